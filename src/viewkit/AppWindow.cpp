/*
 * Builds the app's single window at DisplaySize's size, with a NavigationController filling it at
 * the bottom. It records itself as the current window and as AlertService's host, with AlertView
 * as the presenter. Overlays are kept in a guarded list, and restack orders the children: stack
 * lowest, then overlays in the order they were added, then every AlertView. Show and hide events
 * that are not spontaneous are passed to the stack as appearance changes.
 */
#include "viewkit/AppWindow.h"

#include "device/AlertService.h"
#include "viewkit/AlertView.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"

#include <QShowEvent>

namespace {
QPointer<AppWindow> &currentWindow()
{
    // A QPointer goes null when its window is destroyed, so current() never returns a deleted
    // window.
    static QPointer<AppWindow> w;
    return w;
}
}

AppWindow::AppWindow(ViewController *root, QWidget *parent) : QWidget(parent)
{
    const QSizeF s = DisplaySize::size();
    setFixedSize(qRound(s.width()), qRound(s.height()));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    m_nav = new NavigationController(root, this);
    m_nav->setGeometry(rect());
    m_nav->lower();

    currentWindow() = this;
    AlertService::instance().setHost(this, AlertView::presenter());
}

AppWindow::~AppWindow()
{
    // The host is cleared only if it is still this window, so a newer window keeps its alerts.
    if (AlertService::instance().host() == this)
        AlertService::instance().setHost(nullptr);
}

AppWindow *AppWindow::current()
{
    return currentWindow();
}

ViewController *AppWindow::visibleViewController() const
{
    return m_nav->visibleViewController();
}

void AppWindow::addOverlayView(QWidget *view)
{
    if (!view)
        return;
    if (view->parentWidget() != this)
        view->setParent(this);
    m_overlays.removeAll(nullptr);
    // Removing the view before appending it moves a view that is added again to the top of the
    // overlays.
    m_overlays.removeAll(view);
    m_overlays.append(view);
    view->show();
    restack();
}

void AppWindow::restack()
{
    m_nav->lower();
    m_overlays.removeAll(nullptr);
    for (const QPointer<QWidget> &w : m_overlays) {
        // An overlay that has since moved to another parent is left alone.
        if (w->parentWidget() == this)
            w->raise();
    }
    for (QObject *child : children()) {
        if (auto *alert = qobject_cast<AlertView *>(child))
            alert->raise();
    }
}

void AppWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Checking isOnScreen keeps a repeated show from starting a second appearance; hideEvent
    // checks the same way.
    if (!event->spontaneous() && !m_nav->isOnScreen()) {
        m_nav->beginAppearance(true, false);
        m_nav->endAppearance();
    }
}

void AppWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && m_nav->isOnScreen()) {
        m_nav->beginAppearance(false, false);
        m_nav->endAppearance();
    }
}

void AppWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_nav->setGeometry(rect());
}
