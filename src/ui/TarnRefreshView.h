#pragma once

#include "device/Ticker.h"

#include <QList>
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
    // A refresh from code: the pull is shown as a person's pull would be, but
    // the reload callback runs at once, so the load is on its way while the
    // header slides down and opens. False (nothing done) while a pull from
    // code still runs.
    bool loadDataRefresh();
    // Runs `apply` (an answer of the load) now, or once the header is open
    // when a refresh from code is still sliding it down or opening it: the
    // rows never come in before the header shows that they are loading.
    void whenOpen(std::function<void()> apply);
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
    void open(int ms, bool reload);
    void applyHeld();

    int m_state = Idle;
    ImageView *m_imgAnimation;
    QLabel *m_labelTitle;
    QPointer<ScrollView> m_scrollView;
    std::function<void()> m_releasePull;
    Ticker::Handle m_time = 0;
    int m_intOffSet = 0;
    // A refresh from code has not opened the header yet.
    bool m_openingFromCode = false;
    QList<std::function<void()>> m_held;
};
