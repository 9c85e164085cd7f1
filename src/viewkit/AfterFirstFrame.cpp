/*
 * Runs work once, after a widget has been shown and its QWindow exposed, by posting a low-priority
 * custom event to itself. The constructor either filters the hidden widget for Show or goes
 * straight to waitForExpose. That starts a two-second fallback timer and either filters the
 * QWindow for Expose or posts at once. Whichever comes first, the posted event or the timer, runs
 * the work; the other then finds m_work empty.
 */
#include "viewkit/AfterFirstFrame.h"

#include "device/StartupProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {
// Counted from the show: a window never shown keeps the work waiting.
constexpr int kFirstFrameGiveUpMs = 2000;

QEvent::Type runEventType()
{
    // The type is registered once per process, so every instance posts and recognises the same
    // type.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
}

AfterFirstFrame::AfterFirstFrame(QWidget *window, QObject *context, std::function<void()> work)
    : QObject(context),
      m_work(std::move(work))
{
    if (window && !window->isVisible())
        window->installEventFilter(this);
    else
        waitForExpose(window);
}

void AfterFirstFrame::waitForExpose(QWidget *window)
{
    // The timer is tied to this object, so it does not fire once the object is deleted.
    QTimer::singleShot(kFirstFrameGiveUpMs, this, [this] { run(); });
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (handle && !handle->isExposed())
        handle->installEventFilter(this);
    else
        post();
}

bool AfterFirstFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        watched->removeEventFilter(this);
        waitForExpose(static_cast<QWidget *>(watched));
    } else if (event->type() == QEvent::Expose && watched->isWindowType() &&
               static_cast<QWindow *>(watched)->isExposed()) {
        watched->removeEventFilter(this);
        post();
    }
    // The filter never consumes anything: the widget and window still get their Show and Expose.
    return false;
}

bool AfterFirstFrame::event(QEvent *event)
{
    if (event->type() != runEventType())
        return QObject::event(event);
    run();
    return true;
}

void AfterFirstFrame::post()
{
    QCoreApplication::postEvent(this, new QEvent(runEventType()), Qt::LowEventPriority);
}

void AfterFirstFrame::run()
{
    if (!m_work)
        return;
    // m_work is emptied before anything else so that a later timer or event does nothing.
    // deleteLater only takes effect back in the event loop, so work still runs on a live object.
    const std::function<void()> work = std::exchange(m_work, nullptr);
    deleteLater();
    StartupProbe::reached(StartupProbe::Milestone::DeferredWork);
    work();
}
