/*
 * Each addRefreshView() call replaces the previous footer and callback. The footer's trigger
 * reaches the callback through refreshFoot() only while this object still exists.
 */
#include "ui/MoreDataView.h"

#include "viewkit/LoadMoreFooter.h"
#include "viewkit/ScrollView.h"

MoreDataView::MoreDataView(QObject *parent) : QObject(parent) {}

void MoreDataView::addRefreshView(ScrollView *scrollView, std::function<void()> finishBlock)
{
    m_viewTemp = scrollView;
    m_moreBlock = std::move(finishBlock);
    if (m_footer)
        m_footer->deleteLater();
    // Guarded, so a trigger that arrives after this object is deleted does nothing.
    QPointer<MoreDataView> self(this);
    m_footer = LoadMoreFooter::attach(scrollView, [self] {
        if (self)
            self->refreshFoot();
    });
}

void MoreDataView::refreshFoot()
{
    if (m_moreBlock)
        m_moreBlock();
}

void MoreDataView::requestEnd()
{
    if (m_footer)
        m_footer->endLoading();
}
