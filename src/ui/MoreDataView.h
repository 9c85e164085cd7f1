#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "viewkit/LoadMoreFooter.h"
class ScrollView;

// Attaches the pull-up load-more footer to a list and runs the owner's
// callback when the user pulls for more; requestEnd() ends the loading state.
class MoreDataView : public QObject
{
    Q_OBJECT
public:
    explicit MoreDataView(QObject *parent = nullptr);

    void addRefreshView(ScrollView *scrollView, std::function<void()> finishBlock);
    void refreshFoot();
    void requestEnd();

    ScrollView *viewTemp() const { return m_viewTemp; }
    LoadMoreFooter *footer() const { return m_footer; }

private:
    QPointer<ScrollView> m_viewTemp;
    std::function<void()> m_moreBlock;
    QPointer<LoadMoreFooter> m_footer;
};
