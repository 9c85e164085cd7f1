#include "ui/MoreDataView.h"

#include "platform/LoadMoreFooter.h"
#include "platform/ScrollView.h"

MoreDataView::MoreDataView(QObject *parent) : QObject(parent) {}

void MoreDataView::addRefreshView(ScrollView *scrollView, std::function<void()> finishBlock)
{
    viewTemp_ = scrollView;
    moreBlock_ = std::move(finishBlock);
    if (footer_)
        footer_->deleteLater();
    QPointer<MoreDataView> self(this);
    footer_ = LoadMoreFooter::attach(scrollView, [self] {
        if (self)
            self->refreshFoot();
    });
}

void MoreDataView::refreshFoot()
{
    if (moreBlock_)
        moreBlock_();
}

void MoreDataView::requestEnd()
{
    if (footer_)
        footer_->endLoading();
}
