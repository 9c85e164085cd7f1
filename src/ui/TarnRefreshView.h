#pragma once

#include "platform/Ticker.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class ImageView;
class QLabel;
class ScrollView;

// The pull-to-refresh header of the lists: a looping mascot and a state text
// in the 60 points above the content. Attached, it follows the scroll view's
// signals itself; an owner that also forwards them does no harm.
class TarnRefreshView : public QWidget
{
    Q_OBJECT
public:
    // States of state().
    enum { Pulling = 0, Armed = 1, Opening = 2, Loading = 3, Idle = 4 };
    static constexpr int kListTag = 250000;
    static constexpr double kHeight = 60;
    static constexpr int kPullStepMs = 20;

    TarnRefreshView();
    ~TarnRefreshView() override;

    void addWithScrollView(ScrollView *scrollView, std::function<void()> releasePull);
    void scrollViewDidScroll();
    void scrollViewDidEndDragging();
    void loadDataRefresh();
    void endRefresh();

    int state() const { return state_; }
    QString title() const;
    ImageView *mascot() const { return imgAnimation_; }
    bool isPullTimerRunning() const { return Ticker::isActive(time_); }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void startMascot(int loopMs);
    void stopMascot();
    void open(int ms);

    int state_ = Idle;
    ImageView *imgAnimation_;
    QLabel *labelTitle_;
    QPointer<ScrollView> scrollView_;
    std::function<void()> releasePull_;
    Ticker::Handle time_ = 0;
    int intOffSet_ = 0;
};
