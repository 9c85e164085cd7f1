/*
 * Exercises a Qt widget navigation framework: an AppWindow holding a NavigationController stack of
 * ViewController screens, with push, pop, present and dismiss, slide transitions run by
 * ScreenTransition, input blocking during slides, deferred deletion of removed screens, and the
 * stacking order of overlays and alerts. Probe screens append each lifecycle hook to a shared
 * QStringList journal, and most tests compare that journal with the exact expected hook sequence.
 * The fixture zeroes the transition duration in SetUp, and tests that watch a slide set their own.
 * Tests call open() or build a window before using nav(). TearDown destroys the window, flushes
 * deferred deletes, restores the duration and closes any open alerts.
 */
#include "device/AlertService.h"
#include "support/TestSupport.h"
#include "viewkit/AlertView.h"
#include "viewkit/AppWindow.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/ScreenTransition.h"
#include "viewkit/ViewController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// A screen that writes every hook into a shared journal as "name:hook".
class Probe : public ViewController
{
    Q_OBJECT
public:
    // The journal pointer may be null. In that case note() records nothing, which suits tests that
    // check only the shape of the stack.
    Probe(const QString &name, QStringList *journal) : m_name(name), m_journal(journal) {}
    // Logging "deleted" shows when a deferred deletion has run compared with the other hooks. The
    // fixture's journal member is declared before the window, so it outlives any screen the window
    // destroys.
    ~Probe() override { note("deleted"); }

protected:
    // Each hook ignores its animated flag and records only its own name, so the expected sequences
    // show order and never whether a transition was animated.
    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

    // Lets subclasses such as SignInGate create further probes that write to the same journal.
    QStringList *journal() const { return m_journal; }

private:
    // Each entry is the screen name plus the hook, for example Probe("hub") loading appends
    // "hub:load".
    void note(const char *hook)
    {
        if (m_journal)
            m_journal->append(m_name + ':' + QLatin1String(hook));
    }
    QString m_name;
    QStringList *m_journal;
};

// Hub and Detail are separate classes so that the metaobject queries (lowestViewControllerOf,
// topIs) can tell screens apart. SpecialDetail checks that a subclass matches its base class.
class Hub : public Probe
{
    Q_OBJECT
public:
    using Probe::Probe;
};
class Detail : public Probe
{
    Q_OBJECT
public:
    using Probe::Probe;
};
class SpecialDetail : public Detail
{
    Q_OBJECT
public:
    using Detail::Detail;
};

using testsupport::flushDeletes;
using testsupport::spinUntil;

// Runs the event loop until no slide is left running, so the "did" hooks and the deferred work
// queued by the slides have happened.
void waitForTransitions()
{
    spinUntil([] { return ScreenTransition::runningCount() == 0; });
}

class Navigation : public ::testing::Test
{
protected:
    // A zero duration is the starting point for every test. Tests that need an observable slide
    // raise it after open().
    void SetUp() override { ViewController::setTransitionDuration(0); }
    void TearDown() override
    {
        // The window goes first so that its screens are queued for deletion or destroyed.
        // flushDeletes then runs those deletions before the next test. The 300 default is restored
        // for code outside this suite, and the singleton alert service is cleared so that no alert
        // carries into the next test.
        window.reset();
        flushDeletes();
        ViewController::setTransitionDuration(300);
        AlertService::instance().closeAllForTesting();
    }
    // A shown window with a Hub root; the journal starts empty after that.
    Hub *open()
    {
        // The root is handed to the window, and the test keeps only a raw pointer to it.
        auto *root = new Hub("hub", &journal);
        window = std::make_unique<AppWindow>(root);
        window->show();
        // Clearing after show() drops the hub's load and appear hooks, so each test's expectations
        // start from its own actions.
        journal.clear();
        return root;
    }
    // Valid only after open() or a test has created the window.
    NavigationController *nav() { return window->nav(); }

    QStringList journal;
    std::unique_ptr<AppWindow> window;
};

TEST_F(Navigation, RootAppearsWhenTheWindowIsShown)
{
    auto *root = new Hub("hub", &journal);
    window = std::make_unique<AppWindow>(root);
    // Loaded with the stack; appears only once the window is shown.
    EXPECT_EQ(journal, QStringList({"hub:load"}));
    window->show();
    EXPECT_EQ(journal, QStringList({"hub:load", "hub:willAppear", "hub:didAppear"}));
    EXPECT_EQ(AppWindow::current(), window.get());
    EXPECT_EQ(root->navigationController(), nav());
    // The root fills the window's content area at the default display size.
    EXPECT_EQ(root->size(), QSize(375, 667));
}

TEST_F(Navigation, PushAndPopCallTheHooksInOrderAndDeleteThePopped)
{
    open();
    // The QPointer becomes null once the Detail is really deleted, which is how the test detects
    // deferred deletion.
    QPointer<Detail> detail = new Detail("detail", &journal);
    nav()->pushViewController(detail, false);
    // The new screen loads first. Then both "will" hooks run, outgoing before incoming, and then
    // both "did" hooks in the same order.
    EXPECT_EQ(journal, QStringList({"detail:load", "hub:willDisappear", "detail:willAppear", "hub:didDisappear",
                                    "detail:didAppear"}));
    EXPECT_EQ(nav()->topViewController(), detail);
    EXPECT_EQ(detail->navigationController(), nav());
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(detail->geometry(), nav()->rect());

    journal.clear();
    EXPECT_TRUE(nav()->popViewControllerAnimated(false));
    EXPECT_EQ(journal, QStringList({"detail:willDisappear", "hub:willAppear", "detail:didDisappear", "hub:didAppear"}));
    EXPECT_EQ(nav()->viewControllers().size(), 1);
    // Straight after the pop the screen still exists, because deletion is deferred until
    // flushDeletes processes pending events.
    ASSERT_TRUE(detail);
    flushDeletes();
    EXPECT_FALSE(detail);
    // The root never leaves.
    EXPECT_FALSE(nav()->popViewControllerAnimated(false));
}

TEST_F(Navigation, AnimatedPushCallsDidHooksWhenTheSlideEnds)
{
    open();
    // 40 is long enough to see the slide mid-way but short enough that waitForTransitions returns
    // quickly.
    ViewController::setTransitionDuration(40);
    auto *detail = new Detail("detail", &journal);
    nav()->pushViewController(detail, true);
    // The stack changes at once; only the "did" hooks wait.
    EXPECT_EQ(nav()->topViewController(), detail);
    EXPECT_EQ(journal, QStringList({"detail:load", "hub:willDisappear", "detail:willAppear"}));
    // While the slide runs, the incoming screen sits away from its resting position.
    EXPECT_NE(detail->pos(), QPoint(0, 0));
    waitForTransitions();
    // mid(3) skips the three entries already checked before the slide ended.
    EXPECT_EQ(journal.mid(3), QStringList({"hub:didDisappear", "detail:didAppear"}));
    EXPECT_EQ(detail->pos(), QPoint(0, 0));
    // Once the slide has ended, the covered root is hidden.
    EXPECT_FALSE(nav()->viewControllers().first()->isVisible());

    journal.clear();
    QPointer<Detail> popped = detail;
    nav()->popViewControllerAnimated(true);
    // Flushing mid-slide checks that the popped screen is kept alive until its slide finishes.
    flushDeletes();
    EXPECT_TRUE(popped) << "deleted before its slide ended";
    waitForTransitions();
    flushDeletes();
    EXPECT_FALSE(popped);
    EXPECT_EQ(journal, QStringList({"detail:willDisappear", "hub:willAppear", "detail:didDisappear", "hub:didAppear",
                                    "detail:deleted"}));
}

TEST_F(Navigation, APushDuringASlideFinishesTheSlideFirst)
{
    open();
    // 1000 keeps the first slide running when the second push arrives.
    ViewController::setTransitionDuration(1000);
    auto *a = new Detail("a", &journal);
    auto *b = new Detail("b", &journal);
    nav()->pushViewController(a, true);
    nav()->pushViewController(b, true);
    // The first slide's "did" hooks (hub:didDisappear, a:didAppear) are forced out before b's
    // hooks begin.
    EXPECT_EQ(journal, QStringList({"a:load", "hub:willDisappear", "a:willAppear", "hub:didDisappear", "a:didAppear",
                                    "b:load", "a:willDisappear", "b:willAppear"}));
    // Completes every remaining slide synchronously instead of waiting a second.
    ScreenTransition::finishAll();
    // The first element is compared with itself, so this checks only that a and b sit above the
    // root in order.
    EXPECT_EQ(nav()->viewControllers(), QList<ViewController *>({nav()->viewControllers().first(), a, b}));
    EXPECT_EQ(b->appearance(), ViewController::Appearance::Appeared);
    EXPECT_EQ(a->appearance(), ViewController::Appearance::Disappeared);
}

// The second click of a double click comes while the screens slide: the one
// being left and the one coming take neither it nor keys, so one tap
// sequence opens one screen; at rest both take input again.
TEST_F(Navigation, ScreensTakeNoInputWhileTheySlide)
{
    Hub *hub = open();
    ViewController::setTransitionDuration(1000);
    // The tile is a child of the hub, so it slides out with the hub.
    auto *tile = new QPushButton(QStringLiteral("tile"), hub);
    tile->setGeometry(10, 100, 100, 40);
    tile->show();
    int opened = 0;
    QPointer<Detail> detail;
    // Each click that gets through builds a new Detail containing a line edit and pushes it with
    // animation. The opened counter shows how many clicks reached the hub.
    QObject::connect(tile, &QPushButton::clicked, hub, [&] {
        ++opened;
        detail = new Detail("detail", &journal);
        auto *field = new QLineEdit(detail);
        field->setObjectName(QStringLiteral("field"));
        field->setGeometry(10, 200, 200, 30);
        nav()->pushViewController(detail, true);
    });
    // Sends the given press type followed by a release at (5, 5). Passing MouseButtonDblClick
    // imitates the second press of a double click.
    auto click = [](QWidget *w, QEvent::Type pressType) {
        testsupport::mouse(w, pressType, {5, 5});
        testsupport::mouse(w, QEvent::MouseButtonRelease, {5, 5});
    };
    click(tile, QEvent::MouseButtonPress);
    ASSERT_EQ(opened, 1);
    // Exactly one slide, the push, must be running for the clicks below to land mid-slide.
    ASSERT_EQ(ScreenTransition::runningCount(), 1);
    // Both the double-click press and a fresh press arrive while the hub is sliding out, and the
    // hub must ignore both.
    click(tile, QEvent::MouseButtonDblClick);
    click(tile, QEvent::MouseButtonPress);
    EXPECT_EQ(opened, 1) << "the screen being left took a click";
    auto *field = detail->findChild<QLineEdit *>(QStringLiteral("field"));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("ab"));
    EXPECT_EQ(field->text(), QString()) << "the screen coming took keys";
    // A widget inside a sliding screen reports as sliding, which is what blocks its key input.
    EXPECT_TRUE(ScreenTransition::isSliding(field));

    ScreenTransition::finishAll();
    EXPECT_FALSE(ScreenTransition::isSliding(field));
    QTest::keyClicks(field, QStringLiteral("ab"));
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    // An unanimated pop returns the hub to rest at once, so the next click must open a second
    // screen.
    nav()->popViewControllerAnimated(false);
    click(tile, QEvent::MouseButtonPress);
    EXPECT_EQ(opened, 2);
}

// On a starved machine the slide a first click started may end before the
// second click of the pair is handled: that click belongs to the screen left,
// not to the one that came, even at rest.
TEST_F(Navigation, TheSecondClickOfADoubleClickThatOpenedAScreenIsNotTheNewScreens)
{
    Hub *hub = open();
    ViewController::setTransitionDuration(1000);
    auto *tile = new QPushButton(QStringLiteral("tile"), hub);
    tile->setGeometry(10, 100, 100, 40);
    tile->show();
    int rowTaps = 0;
    QPointer<QPushButton> row;
    QObject::connect(tile, &QPushButton::clicked, hub, [&] {
        auto *detail = new Detail("detail", &journal);
        // Where the tile was: the second click lands here.
        row = new QPushButton(QStringLiteral("row"), detail);
        row->setGeometry(10, 100, 100, 40);
        // The row's clicked handler counts taps, capturing rowTaps by reference for the test's
        // lifetime.
        QObject::connect(row, &QPushButton::clicked, detail, [&] { ++rowTaps; });
        nav()->pushViewController(detail, true);
    });
    auto click = [](QWidget *w, QEvent::Type pressType) {
        testsupport::mouse(w, pressType, {5, 5});
        testsupport::mouse(w, QEvent::MouseButtonRelease, {5, 5});
    };
    click(tile, QEvent::MouseButtonPress);
    ASSERT_TRUE(row);
    // Ending the slide before the second click models a starved machine where the slide finishes
    // first.
    ScreenTransition::finishAll();
    // The double-click press that pairs with the opening click is swallowed even though the new
    // screen is at rest.
    click(row, QEvent::MouseButtonDblClick);
    EXPECT_EQ(rowTaps, 0) << "the new screen took the second click of the pair that opened it";
    // A fresh press-release after that belongs to the new screen and counts.
    click(row, QEvent::MouseButtonPress);
    EXPECT_EQ(rowTaps, 1) << "a click of its own";
    // A later double click on the row is not part of the opening pair, so its second press counts.
    click(row, QEvent::MouseButtonDblClick);
    EXPECT_EQ(rowTaps, 2) << "the second click of a double click on it";
}

// A toast placed on the stack's view before a push ("抢单成功", then my
// orders) stays above the pushed screen, and above the one a pop shows.
TEST_F(Navigation, ViewsOnTheStacksOwnViewStayAboveItsScreens)
{
    open();
    // The toast is a child of the stack's own widget, not of any screen.
    auto *toast = new QWidget(nav());
    toast->setGeometry(60, 300, 250, 60);
    toast->show();
    // childAt returns the topmost child at that point. If a pushed or uncovered screen were raised
    // above the toast, this would return the screen instead.
    auto topAtToast = [&] { return nav()->childAt(toast->geometry().center()); };
    nav()->pushViewController(new Detail("a", &journal), false);
    EXPECT_EQ(topAtToast(), toast);
    nav()->pushViewController(new Detail("b", &journal), true);
    EXPECT_EQ(topAtToast(), toast);
    nav()->popViewControllerAnimated(false);
    EXPECT_EQ(topAtToast(), toast);
}

TEST_F(Navigation, PopToAScreenDeletesEveryScreenAboveIt)
{
    Hub *hub = open();
    QPointer<Detail> a = new Detail("a", &journal);
    QPointer<Detail> b = new Detail("b", &journal);
    QPointer<Detail> c = new Detail("c", &journal);
    // Unanimated pushes, so each finishes before the next and the journal clear below starts from
    // rest.
    for (Detail *d : {a.data(), b.data(), c.data()})
        nav()->pushViewController(d, false);
    journal.clear();

    EXPECT_TRUE(nav()->popToViewController(a, false));
    EXPECT_EQ(nav()->viewControllers(), QList<ViewController *>({hub, a}));
    // Only the old top and the new top see the change.
    EXPECT_EQ(journal, QStringList({"c:willDisappear", "a:willAppear", "c:didDisappear", "a:didAppear"}));
    flushDeletes();
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);

    // popToViewController returns false when the target is already on top or is not in the stack,
    // and leaves the stack unchanged.
    EXPECT_FALSE(nav()->popToViewController(a, false)) << "already on top";
    // A null journal keeps the stranger's hooks and its deletion out of the journal. It never
    // joins the stack, so the test deletes it itself.
    auto *stranger = new Detail("stranger", nullptr);
    EXPECT_FALSE(nav()->popToViewController(stranger, false));
    delete stranger;

    // Returns true here because a sits above the root. The removed screens are deleted on the next
    // flush.
    EXPECT_TRUE(nav()->popToRootViewControllerAnimated(false));
    EXPECT_EQ(nav()->viewControllers(), QList<ViewController *>({hub}));
    flushDeletes();
    EXPECT_FALSE(a);
}

TEST_F(Navigation, SetViewControllersReplacesTheStack)
{
    // A QPointer root lets the test see that a root left out of the new list gets deleted.
    QPointer<Hub> hub = open();
    auto *a = new Detail("a", &journal);
    auto *b = new Detail("b", &journal);
    // Only the new top loads and appears. The old root gets its disappear hooks and is then
    // deleted because it is not in the list.
    nav()->setViewControllers({a, b}, false);
    EXPECT_EQ(nav()->viewControllers(), QList<ViewController *>({a, b}));
    EXPECT_EQ(journal, QStringList({"b:load", "hub:willDisappear", "b:willAppear", "hub:didDisappear", "b:didAppear"}));
    // Screens below the top of a replaced stack are not loaded until they first appear.
    EXPECT_FALSE(a->isViewLoaded()) << "loads when it first appears";
    flushDeletes();
    EXPECT_FALSE(hub);
    // Popping b uncovers a, which triggers its load and its appearance.
    nav()->popViewControllerAnimated(false);
    EXPECT_TRUE(a->isViewLoaded());
    EXPECT_EQ(a->appearance(), ViewController::Appearance::Appeared);
}

TEST_F(Navigation, LowestScreenOfAClassCountsFromTheRoot)
{
    Hub *hub = open();
    // Null journals, because only the stack queries matter here.
    auto *special = new SpecialDetail("special", nullptr);
    auto *detail = new Detail("detail", nullptr);
    auto *secondHub = new Hub("hub2", nullptr);
    // The hub is kept in the new list, so it stays in the stack and is not deleted.
    nav()->setViewControllers({hub, special, detail, secondHub}, false);

    EXPECT_EQ(nav()->lowestViewControllerOf<Hub>(), hub);
    EXPECT_EQ(nav()->lowestViewControllerOf<Detail>(), special) << "a subclass counts as its class";
    EXPECT_EQ(nav()->lowestViewControllerOf<SpecialDetail>(), special);
    // The metaobject overload gives the same answer as the template.
    EXPECT_EQ(nav()->lowestViewControllerOf(&Detail::staticMetaObject), special);
    // No screen in the stack matches, so the result is nullptr.
    EXPECT_EQ(nav()->lowestViewControllerOf(&NavigationController::staticMetaObject), nullptr);
    // The list order decides, not the nearness to the root.
    EXPECT_EQ(nav()->lowestViewControllerOf({&Detail::staticMetaObject, &Hub::staticMetaObject}), special);
    // A class with no match is skipped and the next class in the list is tried, which gives the
    // hub.
    EXPECT_EQ(nav()->lowestViewControllerOf({&NavigationController::staticMetaObject, &Hub::staticMetaObject}), hub);
    // secondHub is the top, so only Hub matches.
    EXPECT_TRUE(nav()->topIs<Hub>());
    EXPECT_FALSE(nav()->topIs<Detail>());
}

TEST_F(Navigation, PresentCoversTheStackAndDismissBringsItBack)
{
    open();
    auto *modal = new Probe("modal", &journal);
    int presented = 0;
    // Without animation the completion runs once, before presentViewController returns.
    nav()->topViewController()->presentViewController(modal, false, [&] { ++presented; });
    EXPECT_EQ(journal, QStringList({"modal:load", "hub:willDisappear", "modal:willAppear", "hub:didDisappear",
                                    "modal:didAppear"}));
    EXPECT_EQ(presented, 1);
    // The modal screen is parented to the window, not to the stack, and fills the window. Its
    // presenter is reported as the stack, even though the call was made on the hub.
    EXPECT_EQ(modal->parentWidget(), window.get());
    EXPECT_EQ(modal->geometry(), window->rect());
    EXPECT_EQ(window->visibleViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), nav());
    EXPECT_EQ(nav()->presentedViewController(), modal);

    // A push under the modal screen waits to appear until it is uncovered.
    journal.clear();
    auto *pushed = new Detail("pushed", &journal);
    // A push under a modal screen only loads the new screen. Its appear hooks are held back until
    // the modal screen is dismissed.
    nav()->pushViewController(pushed, false);
    EXPECT_EQ(journal, QStringList({"pushed:load"}));

    journal.clear();
    QPointer<Probe> gone = modal;
    int dismissed = 0;
    // Dismissal uncovers the current top of the stack, pushed, not the hub that made the
    // presentation.
    modal->dismissViewController(false, [&] { ++dismissed; });
    EXPECT_EQ(journal,
              QStringList({"modal:willDisappear", "pushed:willAppear", "modal:didDisappear", "pushed:didAppear"}));
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(nav()->presentedViewController(), nullptr);
    flushDeletes();
    EXPECT_FALSE(gone);
}

// The start-up road: the root presents a sign-in screen as it first appears
// and comes back on screen (to reload) once that screen dismisses itself.
class SignInGate : public Probe
{
    Q_OBJECT
public:
    using Probe::Probe;
    // A QPointer so the test can check the sign-in screen after it is dismissed and deleted.
    QPointer<Probe> signIn;

protected:
    // Presents only on the first willAppear. Without the signedIn flag, the hub reappearing after
    // dismissal would present a new login screen, and the expected journal has none.
    void viewWillAppear(bool animated) override
    {
        Probe::viewWillAppear(animated);
        if (!signedIn) {
            signedIn = true;
            // Shares the gate's journal so that the login hooks appear in the same sequence.
            signIn = new Probe("login", journal());
            presentViewController(signIn, true);
        }
    }

private:
    bool signedIn = false;
};

TEST_F(Navigation, TheRootCanPresentWhileItAppears)
{
    // A short slide so the presentation started inside viewWillAppear actually animates and is
    // then waited out.
    ViewController::setTransitionDuration(40);
    auto *gate = new SignInGate("hub", &journal);
    window = std::make_unique<AppWindow>(gate);
    window->show();
    waitForTransitions();
    ASSERT_TRUE(gate->signIn);
    EXPECT_EQ(window->visibleViewController(), gate->signIn);
    EXPECT_EQ(gate->signIn->appearance(), ViewController::Appearance::Appeared);
    // The gate counts as disappeared while the sign-in screen covers it.
    EXPECT_EQ(gate->appearance(), ViewController::Appearance::Disappeared);
    EXPECT_EQ(gate->signIn->pos(), QPoint(0, 0));

    journal.clear();
    gate->signIn->dismissViewController(true);
    waitForTransitions();
    flushDeletes();
    // The login screen is deleted only after its dismissal slide and the flush, so "login:deleted"
    // comes last.
    EXPECT_EQ(journal, QStringList({"login:willDisappear", "hub:willAppear", "login:didDisappear", "hub:didAppear",
                                    "login:deleted"}));
    EXPECT_EQ(window->visibleViewController(), gate);
}

// Signing out: the settings screen pops (the hub reappears and presents its
// login screen) and then asks for a login screen of its own. One shows.
TEST_F(Navigation, OnlyOnePresentationAtATime)
{
    Hub *hub = open();
    nav()->pushViewController(new Detail("settings", &journal), false);
    journal.clear();
    // The pop makes the hub appear again, which is the moment it presents login1.
    nav()->popViewControllerAnimated(false);
    auto *first = new Probe("login1", &journal);
    hub->presentViewController(first, false);
    QPointer<Probe> second = new Probe("login2", &journal);
    int completions = 0;
    // A second presentation while one is showing is rejected: the screen is deleted and its
    // completion never runs.
    nav()->presentViewController(second, false, [&] { ++completions; });
    // From a screen on the covered stack too.
    QPointer<Probe> third = new Probe("login3", &journal);
    // The same applies to an animated request from a screen in the covered stack.
    hub->presentViewController(third, true, [&] { ++completions; });
    flushDeletes();
    EXPECT_FALSE(second);
    EXPECT_FALSE(third);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(window->visibleViewController(), first);
    EXPECT_EQ(nav()->presentedViewController(), first);

    // The presented screen itself may present over itself.
    auto *sheet = new Probe("sheet", &journal);
    // The presented screen may stack a presentation of its own on top of itself.
    first->presentViewController(sheet, false);
    EXPECT_EQ(window->visibleViewController(), sheet);

    // Once dismissed (what it presents first, then itself), presenting works again.
    first->dismissViewController(false);
    EXPECT_EQ(window->visibleViewController(), first);
    first->dismissViewController(false);
    flushDeletes();
    auto *again = new Probe("again", &journal);
    hub->presentViewController(again, false);
    EXPECT_EQ(window->visibleViewController(), again);
}

TEST_F(Navigation, AScreenInsideAPresentedStackDismissesTheStack)
{
    open();
    auto *inner = new Probe("inner", &journal);
    // The presented screen is a whole nested stack. Its inner screen reports the outer stack as
    // its presenter.
    auto *presentedNav = new NavigationController(inner);
    nav()->topViewController()->presentViewController(presentedNav, false);
    EXPECT_EQ(journal, QStringList({"inner:load", "hub:willDisappear", "inner:willAppear", "hub:didDisappear",
                                    "inner:didAppear"}));
    EXPECT_EQ(inner->presentingViewController(), nav());
    EXPECT_EQ(window->visibleViewController(), inner);

    journal.clear();
    QPointer<NavigationController> gone = presentedNav;
    // Dismissing from the inner screen removes the entire nested stack, and the nested controller
    // is deleted.
    inner->dismissViewController(false);
    EXPECT_EQ(journal, QStringList({"inner:willDisappear", "hub:willAppear", "inner:didDisappear", "hub:didAppear"}));
    flushDeletes();
    EXPECT_FALSE(gone);
}

TEST_F(Navigation, OverlaysStayAboveTheStackAndPresentedScreensButBelowAlerts)
{
    open();
    // Created without a parent. The test relies on addOverlayView placing it among the window's
    // children.
    auto *banner = new QWidget;
    banner->setGeometry(0, 0, 375, 80);
    window->addOverlayView(banner);
    nav()->pushViewController(new Detail("detail", nullptr), false);
    nav()->topViewController()->presentViewController(new Probe("modal", nullptr), false);
    // The alert is shown on the window, which is the alert service's host.
    AlertService::instance().showMessage("x");

    // For sibling widgets, the children() order is the stacking order, bottom first, so list
    // indexes compare stacking heights.
    QList<QWidget *> order; // bottom to top
    for (QObject *o : window->children()) {
        if (auto *w = qobject_cast<QWidget *>(o))
            order.append(w);
    }
    const qsizetype navAt = order.indexOf(nav());
    const qsizetype modalAt = order.indexOf(nav()->presentedViewController());
    const qsizetype bannerAt = order.indexOf(banner);
    // Keeps the last AlertView found, which is the highest one.
    qsizetype alertAt = -1;
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (qobject_cast<AlertView *>(order[i]))
            alertAt = i;
    }
    ASSERT_GE(alertAt, 0) << "the window hosts the alerts";
    EXPECT_LT(navAt, modalAt);
    EXPECT_LT(modalAt, bannerAt);
    EXPECT_LT(bannerAt, alertAt);

    // A banner added while an alert is open still stays under it.
    auto *second = new QWidget;
    window->addOverlayView(second);
    order.clear();
    for (QObject *o : window->children()) {
        if (auto *w = qobject_cast<QWidget *>(o))
            order.append(w);
    }
    // After another overlay is added while the alert is open, the alert is still the topmost
    // child.
    EXPECT_TRUE(qobject_cast<AlertView *>(order.last()));
}

TEST_F(Navigation, WindowTakesTheScreenSizeAndIsWhite)
{
    // The display size is saved and put back before the assertions. The window must therefore keep
    // the size it read when it was constructed.
    const QSizeF before = DisplaySize::size();
    DisplaySize::setSize(QSizeF(414, 736));
    auto *root = new Hub("hub", nullptr);
    window = std::make_unique<AppWindow>(root);
    DisplaySize::setSize(before);
    EXPECT_EQ(window->size(), QSize(414, 736));
    EXPECT_EQ(root->size(), QSize(414, 736));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::white));
    // Creating a window makes it the alert service's host.
    EXPECT_EQ(AlertService::instance().host(), window.get());
    EXPECT_TRUE(nav()->isNavigationBarHidden());
}

// Screens and windows destroyed while a slide runs: the slide ends quietly.
TEST_F(Navigation, DestroyingDuringASlideNeverCrashes)
{
    open();
    ViewController::setTransitionDuration(60);

    // The pushed screen itself.
    auto *pushed = new Detail("pushed", &journal);
    nav()->pushViewController(pushed, true);
    // The pushed screen is deleted mid-slide. The stack drops it and the root must end up visible.
    delete pushed;
    EXPECT_EQ(nav()->viewControllers().size(), 1);
    waitForTransitions();
    EXPECT_TRUE(nav()->topViewController()->isVisible());

    // A popped screen before its deferred deletion.
    auto *popped = new Detail("popped", &journal);
    nav()->pushViewController(popped, false);
    nav()->popViewControllerAnimated(true);
    // The popped screen is deleted by hand during its slide, before its deferred deletion runs.
    delete popped;
    waitForTransitions();
    EXPECT_EQ(nav()->topViewController()->appearance(), ViewController::Appearance::Appeared);

    // A presented screen while it slides up, another while it slides down.
    auto *modal = new Probe("modal", &journal);
    nav()->presentViewController(modal, true);
    // The modal screen is deleted while it slides up, and modal2 while it slides down after an
    // animated dismiss.
    delete modal;
    waitForTransitions();
    auto *modal2 = new Probe("modal2", &journal);
    nav()->presentViewController(modal2, false);
    modal2->dismissViewController(true);
    delete modal2;
    waitForTransitions();
    EXPECT_EQ(nav()->presentedViewController(), nullptr);

    // The whole window in the middle of a push.
    nav()->pushViewController(new Detail("last", &journal), true);
    // Destroying the window mid-push. The always-false predicate just runs the event loop until
    // the 100 limit so any orphaned slide can tick.
    window.reset();
    spinUntil([] { return false; }, 100);
    flushDeletes();
    // No slide may outlive the window it belonged to.
    EXPECT_EQ(ScreenTransition::runningCount(), 0);
}

TEST_F(Navigation, AScreenShownAsItsOwnWindowAppears)
{
    // A screen outside any window still gets the full load, appear and disappear cycle from show()
    // and hide().
    auto probe = std::make_unique<Probe>("solo", &journal);
    probe->show();
    probe->hide();
    EXPECT_EQ(journal, QStringList({"solo:load", "solo:willAppear", "solo:didAppear", "solo:willDisappear",
                                    "solo:didDisappear"}));
}

} // namespace

#include "NavigationTest.moc"
