#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class NavigationController;

// A screen. It sizes itself to the phone screen and builds its views in
// viewDidLoad (called once, before it first appears). The appearance hooks
// follow the phone's order: will* when a change starts, did* when its slide
// has ended. Screens that other code looks up by class (the lowest screen of
// a class, popping back to one) must declare Q_OBJECT.
class ViewController : public QWidget
{
    Q_OBJECT
public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }

    // The stack this screen is on (a presented stack for screens inside a
    // presented NavigationController); null elsewhere.
    NavigationController *navigationController() const;

    // Shows `vc` over the whole window (slides up) and takes ownership of it.
    // A screen (or stack) that already presents one presents nothing more:
    // `vc` is deleted and `completion` never runs. `completion` runs after
    // the slide.
    void presentViewController(ViewController *vc, bool animated, std::function<void()> completion = {});
    // On a presenting screen: removes what it presents. On a presented screen
    // (or a screen inside a presented stack): removes that presentation. The
    // removed screen is deleted after its slide; `completion` runs then.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController *presentingViewController() const;
    ViewController *presentedViewController() const { return m_presented; }

    Appearance appearance() const { return m_appearance; }
    // Appearing or appeared: the screen is (becoming) the one on screen.
    bool isOnScreen() const;
    // The screen's own background, filled behind its views.
    void setBackgroundColor(const QColor &color);

    // Slide length of pushes, pops and presentations; 0 makes them instant.
    static int transitionDuration();
    static void setTransitionDuration(int ms);

protected:
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }

    // A container passes its own appearance on to the screen it shows.
    virtual ViewController *appearanceChild() const { return nullptr; }

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class NavigationController;
    friend class AppWindow;

    void beginAppearance(bool appearing, bool animated);
    void endAppearance();
    // The outermost container holding this screen (itself when none).
    ViewController *containerRoot();
    void removePresentedAtOnce();

    bool m_loaded = false;
    bool m_appearAnimated = false;
    Appearance m_appearance = Appearance::Disappeared;
    QPointer<NavigationController> m_nav;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
};
