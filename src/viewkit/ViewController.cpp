/*
 * Base screen that tracks whether it is on screen through a four-state appearance cycle, presents
 * one screen modally over the root of its container chain and dismisses it. beginAppearance sets
 * Appearing or Disappearing and calls viewWill...; endAppearance completes to Appeared or
 * Disappeared and calls viewDid...; both pass on to appearanceChild and are used in pairs.
 * m_presenting and m_presented link presenter and presented, m_nav a screen and its container, and
 * the destructor unlinks every side. Presenting and dismissing slide a screen through
 * ScreenTransition, whose completion ends the appearances.
 */
#include "viewkit/ViewController.h"

#include "device/Log.h"
#include "viewkit/AppWindow.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/ScreenTransition.h"

#include <QShowEvent>

ViewController::ViewController(QWidget *parent) : QWidget(parent)
{
    const QSizeF s = DisplaySize::size();
    resize(qRound(s.width()), qRound(s.height()));
}

ViewController::~ViewController()
{
    if (m_nav)
        m_nav->forget(this);
    if (m_presenting && m_presenting->m_presented == this)
        m_presenting->m_presented = nullptr;
    // What this screen presents has no presenter left; it goes too.
    if (m_presented) {
        m_presented->m_presenting = nullptr;
        m_presented->deleteLater();
    }
}

void ViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // The flag is set before viewDidLoad so a nested call from inside it does not load again.
    m_loaded = true;
    viewDidLoad();
}

NavigationController *ViewController::navigationController() const
{
    return m_nav;
}

bool ViewController::isOnScreen() const
{
    return m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared;
}

int ViewController::transitionDuration()
{
    return ScreenTransition::durationMs();
}
void ViewController::setTransitionDuration(int ms)
{
    ScreenTransition::setDurationMs(ms);
}

ViewController *ViewController::containerRoot()
{
    ViewController *vc = this;
    while (vc->m_nav)
        vc = vc->m_nav;
    return vc;
}

ViewController *ViewController::presentingViewController() const
{
    if (m_presenting)
        return m_presenting;
    // A screen inside a presented container reports that container's presenter.
    return m_nav ? m_nav->presentingViewController() : nullptr;
}

void ViewController::beginAppearance(bool appearing, bool animated)
{
    if (appearing) {
        // Repeated begin calls for the same direction are ignored, and loading here makes
        // viewDidLoad come before the first viewWillAppear.
        if (isOnScreen())
            return;
        loadViewIfNeeded();
        m_appearance = Appearance::Appearing;
        m_appearAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (!isOnScreen())
            return;
        m_appearance = Appearance::Disappearing;
        m_appearAnimated = animated;
        viewWillDisappear(animated);
    }
    if (ViewController *child = appearanceChild())
        child->beginAppearance(appearing, animated);
}

void ViewController::endAppearance()
{
    // A viewDid... override may delete this screen; then its child is left alone.
    QPointer<ViewController> self(this);
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_appearAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_appearAnimated);
    } else {
        return;
    }
    if (!self)
        return;
    if (ViewController *child = appearanceChild())
        child->endAppearance();
}

void ViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A screen shown as a window of its own (tests, tools) appears like the
    // root of the app window does.
    if (!event->spontaneous() && isWindow() && !m_nav && !m_presenting && !isOnScreen()) {
        beginAppearance(true, false);
        endAppearance();
    }
}

void ViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && isWindow() && !m_nav && !m_presenting && isOnScreen()) {
        beginAppearance(false, false);
        endAppearance();
    }
}

void ViewController::presentViewController(ViewController *vc, bool animated, std::function<void()> completion)
{
    if (!vc || vc == this)
        return;
    // A screen already presented or held by a navigation container is refused and left as it is.
    if (vc->m_presenting || vc->m_nav) {
        Log::line(QStringLiteral("present: the screen is already shown elsewhere"));
        return;
    }
    // Presenting goes from the root of the container chain, so the new screen covers the whole
    // stack.
    ViewController *presenter = containerRoot();
    // One presentation at a time, as on the phone: a second request (two
    // roads that both want the login screen, say) is dropped, not stacked.
    if (presenter->m_presented) {
        Log::line(QStringLiteral("present: %1 is already presenting %2")
                      .arg(QString::fromUtf8(presenter->metaObject()->className()),
                           QString::fromUtf8(presenter->m_presented->metaObject()->className())));
        // The dropped screen is deleted, so the caller must not use it after this call.
        vc->deleteLater();
        return;
    }
    ScreenTransition::finishAll();

    QWidget *host = presenter->window();
    vc->setParent(host);
    vc->setGeometry(host->rect());
    vc->m_presenting = presenter;
    presenter->m_presented = vc;
    vc->loadViewIfNeeded();
    // The screen starts one host height below the top, out of sight; the transition slides it to
    // (0, 0).
    vc->move(0, host->height());
    vc->show();
    vc->raise();
    if (auto *w = qobject_cast<AppWindow *>(host))
        w->restack();

    // covering records whether the presenter got a begin, so its end call in the completion is
    // paired with it.
    const bool covering = presenter->isOnScreen();
    if (covering)
        presenter->beginAppearance(false, animated);
    vc->beginAppearance(true, animated);

    QPointer<ViewController> shown(vc);
    QPointer<ViewController> covered(presenter);
    ScreenTransition::run(host, {{vc, QPoint(0, host->height()), QPoint(0, 0)}}, animated,
                          [shown, covered, covering, completion] {
                              if (covering && covered)
                                  covered->endAppearance();
                              if (shown)
                                  shown->endAppearance();
                              if (completion)
                                  completion();
                          });
}

void ViewController::removePresentedAtOnce()
{
    // Whatever is presented over this screen goes first, top down.
    if (!m_presented)
        return;
    QPointer<ViewController> top = m_presented;
    // Screens presented over this one are removed top first; the QPointer catches the top one
    // being deleted meanwhile.
    top->removePresentedAtOnce();
    if (!top)
        return;
    m_presented = nullptr;
    top->beginAppearance(false, false);
    top->endAppearance();
    if (top) {
        top->hide();
        top->m_presenting = nullptr;
        top->deleteLater();
    }
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    ViewController *target = nullptr;
    if (m_presented) {
        target = m_presented;
    } else {
        // A screen inside a presented stack dismisses that stack.
        ViewController *vc = this;
        // Walks up the container chain to the first screen that was presented; null when none was.
        while (vc && !vc->m_presenting)
            vc = vc->m_nav;
        target = vc;
    }
    if (!target || !target->m_presenting) {
        if (completion)
            completion();
        return;
    }
    ScreenTransition::finishAll();
    // finishAll runs the completions of other transitions, which may change these links, so they
    // are checked again.
    if (!target || !target->m_presenting)
        return;

    target->removePresentedAtOnce();
    ViewController *presenter = target->m_presenting;
    presenter->m_presented = nullptr;

    const bool wasShown = target->isOnScreen();
    target->beginAppearance(false, animated);
    // The presenter appears again only if the dismissed screen was on screen, matching the end
    // call in the completion.
    if (wasShown)
        presenter->beginAppearance(true, animated);

    QPointer<ViewController> gone(target);
    QPointer<ViewController> back(presenter);
    QWidget *host = target->parentWidget();
    const QPoint from = target->pos();
    const QPoint to(0, host ? host->height() : target->height());
    ScreenTransition::run(host ? static_cast<QObject *>(host) : presenter, {{target, from, to}}, animated,
                          [gone, back, wasShown, completion] {
                              if (gone)
                                  gone->endAppearance();
                              if (wasShown && back)
                                  back->endAppearance();
                              if (gone) {
                                  gone->hide();
                                  gone->m_presenting = nullptr;
                                  gone->deleteLater();
                              }
                              if (completion)
                                  completion();
                          });
}

void ViewController::setBackgroundColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    setAutoFillBackground(true);
}
