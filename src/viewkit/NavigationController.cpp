/*
 * Keeps a stack of screens as hidden or shown child widgets and slides between them. Push, the
 * three pops and setViewControllers each change m_stack at once, then pass the old top, the new
 * top and the screens that left to transition. transition shows the new top and runs a
 * ScreenTransition slide whose completion hides the old top, ends appearance and deletes the
 * leavers. Each of these calls first runs ScreenTransition::finishAll, so a slide still running
 * completes before the stack changes again. adopt sets a screen's m_nav to this stack, detaching
 * it from any other stack through forget.
 */
#include "viewkit/NavigationController.h"

#include "device/Log.h"
#include "viewkit/ScreenTransition.h"

#include <QMetaObject>

NavigationController::NavigationController(ViewController *root, QWidget *parent) : ViewController(parent)
{
    // A null root leaves the stack empty; with no old top, transition shows the root without a
    // slide.
    if (root)
        setViewControllers({root}, false);
}

NavigationController::~NavigationController()
{
    // The screens go with this widget; they must not call back into it.
    const QList<ViewController *> stack = m_stack;
    m_stack.clear();
    for (ViewController *vc : stack)
        vc->m_nav = nullptr;
    // Children that are no longer on the stack, such as an old top still waiting for its slide to
    // end before deletion, still have m_nav set and are detached here too.
    for (QObject *child : children()) {
        if (auto *vc = qobject_cast<ViewController *>(child))
            vc->m_nav = nullptr;
    }
}

QList<ViewController *> NavigationController::viewControllers() const
{
    return m_stack;
}

ViewController *NavigationController::topViewController() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.last();
}

ViewController *NavigationController::visibleViewController() const
{
    // Follows the chain of presented screens to its end; if that end is itself a stack, the user
    // sees that stack's top.
    ViewController *vc = presentedViewController();
    if (!vc)
        return topViewController();
    while (vc->presentedViewController())
        vc = vc->presentedViewController();
    if (auto *nav = qobject_cast<NavigationController *>(vc))
        return nav->topViewController();
    return vc;
}

ViewController *NavigationController::lowestViewControllerOf(const QMetaObject *cls) const
{
    if (!cls)
        return nullptr;
    // The scan runs from the root upward, so the first match is the lowest; inherits also matches
    // subclasses.
    for (ViewController *vc : m_stack) {
        if (vc->metaObject()->inherits(cls))
            return vc;
    }
    return nullptr;
}

ViewController *NavigationController::lowestViewControllerOf(const QList<const QMetaObject *> &classes) const
{
    // The class order decides, not the stack position: with classes [A, B] and stack [root, B, A],
    // this returns the A at the top, not the lower B.
    for (const QMetaObject *cls : classes) {
        if (ViewController *vc = lowestViewControllerOf(cls))
            return vc;
    }
    return nullptr;
}

void NavigationController::adopt(ViewController *vc)
{
    // An outside stack is told to forget the screen first, which may show that stack's next top.
    // The screen is then resized to fill this stack and hidden until a transition shows it.
    if (vc->m_nav == this)
        return;
    if (vc->m_nav)
        vc->m_nav->forget(vc);
    vc->setParent(this);
    vc->m_nav = this;
    vc->setGeometry(rect());
    vc->hide();
}

void NavigationController::pushViewController(ViewController *vc, bool animated)
{
    if (!vc || vc == this)
        return;
    if (m_stack.contains(vc) || vc->m_presenting) {
        Log::line(QStringLiteral("push: the screen is already shown"));
        return;
    }
    // Finishing running slides first runs their completions, so pending hides and deletions happen
    // before the old top is read.
    ScreenTransition::finishAll();
    ViewController *from = topViewController();
    adopt(vc);
    vc->loadViewIfNeeded();
    m_stack.append(vc);
    transition(from, vc, true, animated, {});
}

bool NavigationController::popViewControllerAnimated(bool animated)
{
    // Needs at least two screens: [A, B, C] pops to B.
    if (m_stack.size() < 2)
        return false;
    return popToViewController(m_stack[m_stack.size() - 2], animated);
}

bool NavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (m_stack.isEmpty())
        return false;
    return popToViewController(m_stack.first(), animated);
}

bool NavigationController::popToViewController(ViewController *vc, bool animated)
{
    const qsizetype index = m_stack.indexOf(vc);
    // A screen not on the stack, or already on top, changes nothing.
    if (index < 0 || index == m_stack.size() - 1)
        return false;
    ScreenTransition::finishAll();
    ViewController *from = topViewController();
    // Example: stack [A, B, C, D] and vc B (index 1) leaves [A, B]; C is deleted at once in
    // transition, while D, the old top, is deleted after its slide.
    const QList<ViewController *> leaving = m_stack.mid(index + 1);
    m_stack.resize(index + 1);
    transition(from, vc, false, animated, leaving);
    return true;
}

void NavigationController::setViewControllers(const QList<ViewController *> &list, bool animated)
{
    QList<ViewController *> wanted;
    // Null entries, this stack itself, screens with m_presenting set and repeats are dropped; the
    // first occurrence keeps its place.
    for (ViewController *vc : list) {
        if (vc && vc != this && !vc->m_presenting && !wanted.contains(vc))
            wanted.append(vc);
    }
    ScreenTransition::finishAll();
    ViewController *from = topViewController();
    QList<ViewController *> leaving;
    for (ViewController *vc : m_stack) {
        if (!wanted.contains(vc))
            leaving.append(vc);
    }
    // A new top that was not on the old stack slides in as a push: [A, B] to [A, C] is forward,
    // [A, B, C] to [A, B] is backward. An empty list is backward.
    const bool forward = !wanted.isEmpty() && !m_stack.contains(wanted.last());
    for (ViewController *vc : wanted)
        adopt(vc);
    m_stack = wanted;
    ViewController *to = topViewController();
    if (to)
        to->loadViewIfNeeded();
    // With the same top, or an empty stack before and after, there is nothing to slide, so the
    // leavers go at once.
    if (from == to) {
        for (ViewController *vc : leaving) {
            vc->hide();
            vc->m_nav = nullptr;
            vc->deleteLater();
        }
        return;
    }
    transition(from, to, forward, animated, leaving);
}

void NavigationController::transition(ViewController *from, ViewController *to, bool forward, bool animated,
                                      const QList<ViewController *> &leaving)
{
    // Screens skipped over (neither the old nor the new top) go at once.
    QList<QPointer<ViewController>> deleteAfter;
    // The old top is still sliding out, so its deletion waits for the slide's completion.
    for (ViewController *vc : leaving) {
        if (vc != from) {
            vc->hide();
            vc->m_nav = nullptr;
            vc->deleteLater();
        } else {
            deleteAfter.append(vc);
        }
    }

    const int w = width();
    const bool visible = isOnScreen();
    // The slide runs only when this stack is visible and has both an old and a new top; showing
    // the first root or emptying the stack jumps.
    if (!isVisible() || !from || !to)
        animated = false;

    if (to) {
        to->setGeometry(rect());
        to->show();
    }
    if (from && to) {
        // The screen that moves across the other is raised: the new top on a push, the old top on
        // a pop.
        if (forward)
            to->raise();
        else
            from->raise();
    }
    // Views placed on the stack's own view (toasts) stay above its screens
    // for their whole time.
    for (QObject *child : children()) {
        auto *view = qobject_cast<QWidget *>(child);
        if (view && !qobject_cast<ViewController *>(view))
            view->raise();
    }
    // Appearance begins now and ends in the completion, only when the stack is on screen.
    if (visible) {
        if (from)
            from->beginAppearance(false, animated);
        if (to)
            to->beginAppearance(true, animated);
    }

    QList<ScreenTransition::Move> moves;
    if (to)
        moves.append({to, forward ? QPoint(w, 0) : QPoint(-w * 3 / 10, 0), QPoint(0, 0)});
    if (from)
        moves.append({from, QPoint(0, 0), forward ? QPoint(-w * 3 / 10, 0) : QPoint(w, 0)});

    QPointer<ViewController> oldTop(from);
    QPointer<ViewController> newTop(to);
    QPointer<NavigationController> self(this);
    // Guarded pointers because either screen, or this stack, may be deleted before the slide ends.
    ScreenTransition::run(this, moves, animated, [self, oldTop, newTop, visible, deleteAfter] {
        // The old top is hidden and reset only if it is not the top again by the time the slide
        // ends.
        if (oldTop && self && oldTop != self->topViewController()) {
            oldTop->hide();
            oldTop->move(0, 0);
        }
        if (visible) {
            if (oldTop)
                oldTop->endAppearance();
            if (newTop)
                newTop->endAppearance();
        }
        for (const QPointer<ViewController> &vc : deleteAfter) {
            if (vc) {
                vc->m_nav = nullptr;
                vc->deleteLater();
            }
        }
    });
}

void NavigationController::forget(ViewController *vc)
{
    // Removes the screen wherever it sits. If it was the top, the one below is shown at once, with
    // no slide and no appearance calls.
    const bool wasTop = topViewController() == vc;
    m_stack.removeAll(vc);
    vc->m_nav = nullptr;
    if (wasTop) {
        // A screen destroyed from outside: the one below takes its place.
        if (ViewController *top = topViewController()) {
            top->setGeometry(rect());
            top->show();
        }
    }
}

void NavigationController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    if (ViewController *top = topViewController()) {
        // While a slide runs only the size changes, because setGeometry would also move the top to
        // (0, 0) and undo its slide position.
        if (ScreenTransition::runningCount() == 0)
            top->setGeometry(rect());
        else
            top->resize(size());
    }
}
