#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

// One slide of screens between two positions. The animation is visual only:
// callers change their state at once and finish the bookkeeping in `done`.
// A widget destroyed during the slide is skipped; a transition whose owner is
// destroyed never calls `done`.
class ScreenTransition : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double progress READ progress WRITE setProgress)
public:
    struct Move
    {
        QPointer<QWidget> widget;
        QPoint from;
        QPoint to;
    };

    // Runs the moves over durationMs() when animated and the duration is
    // above 0, else places the widgets and calls `done` before returning.
    static void run(QObject *owner, const QList<Move> &moves, bool animated, std::function<void()> done);
    // Jumps every running transition to its end (before a new one starts).
    static void finishAll();
    static int runningCount();
    // A widget inside a screen that is sliding: it takes no touch, click,
    // wheel or key until the slide ends, so the second click of a double
    // click neither lands on the screen being left nor on the one coming.
    static bool isSliding(const QWidget *widget);

    // 300 ms by default; 0 makes every transition instant (tests).
    static int durationMs();
    static void setDurationMs(int ms);

    double progress() const { return m_progress; }
    void setProgress(double p);

private:
    ScreenTransition(QObject *owner, const QList<Move> &moves, std::function<void()> done);
    ~ScreenTransition() override;
    void finish();

    QList<Move> m_moves;
    std::function<void()> m_done;
    double m_progress = 0;
    bool m_finished = false;
};
