#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "platform/LoadMoreFooter.h"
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

    ScrollView *viewTemp() const { return viewTemp_; }
    LoadMoreFooter *footer() const { return footer_; }

private:
    QPointer<ScrollView> viewTemp_;
    std::function<void()> moreBlock_;
    QPointer<LoadMoreFooter> footer_;
};
