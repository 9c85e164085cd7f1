#pragma once

#include "viewkit/ViewController.h"

#include <QList>

struct QMetaObject;

// The one stack of screens. It owns its screens: a screen that leaves the
// stack is deleted once its slide has ended. The stack itself changes at
// once; the slide (about 0.3 s) is only what the user sees. It has no bar of
// its own: each screen places its own top bar. Views other than screens placed
// on it (toasts) stay above every screen.
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    explicit NavigationController(ViewController *root = nullptr, QWidget *parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController *vc, bool animated);
    // Each returns false when the stack did not change.
    bool popViewControllerAnimated(bool animated);
    bool popToViewController(ViewController *vc, bool animated);
    bool popToRootViewControllerAnimated(bool animated);
    // Replaces the whole stack; screens not in `list` are deleted.
    void setViewControllers(const QList<ViewController *> &list, bool animated = false);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;
    // The screen the user sees: the topmost presented over the stack, else the top.
    ViewController *visibleViewController() const;

    // The first screen from the bottom (the root first) of that class or a subclass.
    template <class T>
    T *lowestViewControllerOf() const
    {
        for (ViewController *vc : m_stack) {
            if (auto *t = dynamic_cast<T *>(vc))
                return t;
        }
        return nullptr;
    }
    ViewController *lowestViewControllerOf(const QMetaObject *cls) const;
    // Classes in list order: the lowest screen of the first class that has one.
    ViewController *lowestViewControllerOf(const QList<const QMetaObject *> &classes) const;

    template <class T>
    bool topIs() const
    {
        return dynamic_cast<T *>(topViewController()) != nullptr;
    }

    // The bar is always hidden: every screen places its own top bar.
    bool isNavigationBarHidden() const { return true; }
    void setNavigationBarHidden(bool) {}

protected:
    ViewController *appearanceChild() const override { return topViewController(); }
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ViewController;
    void adopt(ViewController *vc);
    // Slides from `from` to `to`; `forward` is a push. `leaving` are deleted after.
    void transition(ViewController *from, ViewController *to, bool forward, bool animated,
                    const QList<ViewController *> &leaving);
    void forget(ViewController *vc);

    QList<ViewController *> m_stack;
};
