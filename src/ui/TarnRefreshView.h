#pragma once

#include "device/Ticker.h"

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

    int state() const { return m_state; }
    QString title() const;
    ImageView *mascot() const { return m_imgAnimation; }
    bool isPullTimerRunning() const { return Ticker::isActive(m_time); }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void startMascot(int loopMs);
    void stopMascot();
    void open(int ms);

    int m_state = Idle;
    ImageView *m_imgAnimation;
    QLabel *m_labelTitle;
    QPointer<ScrollView> m_scrollView;
    std::function<void()> m_releasePull;
    Ticker::Handle m_time = 0;
    int m_intOffSet = 0;
};
