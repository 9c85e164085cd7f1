#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs `work` once after `window` has drawn its first frame: its first expose
// paints it, and the low priority lets what that frame queued go first. A
// window not shown yet is waited for; one shown but never exposed (e.g. started
// minimised) still gets the work two seconds after its show. Owned by `context`: nothing runs
// once the context is gone.
class AfterFirstFrame : public QObject
{
public:
    AfterFirstFrame(QWidget *window, QObject *context, std::function<void()> work);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void waitForExpose(QWidget *window);
    void post();
    void run();

    std::function<void()> m_work;
};
