#pragma once

#include "support/ServiceFixture.h"
#include "support/Toasts.h"

#include "account/LoginViewController.h"
#include "account/VornFirstViewController.h"
#include "app/AppDelegate.h"
#include "core/UserData.h"
#include "device/AlertService.h"
#include "device/Dialer.h"
#include "device/LocalNotifications.h"
#include "device/LocationService.h"
#include "device/MapTileSource.h"
#include "device/NetworkAccess.h"
#include "device/PushClient.h"
#include "device/SystemSounds.h"
#include "device/Ticker.h"
#include "device/UserDefaults.h"
#include "fakeservice/FakeService.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/VornImageDisplayView.h"
#include "ui/VornPageController.h"
#include "viewkit/AlertView.h"
#include "viewkit/AppWindow.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/KeyboardMonitor.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"
#include "viewkit/ScreenTransition.h"
#include "viewkit/ScrollView.h"
#include "viewkit/ViewController.h"

#include <QNetworkAccessManager>
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <iostream>
#include <memory>

// The whole app in-process, as a person meets it: the real delegate and hub,
// the sample service, real timers and slides, and a finger on the window.
namespace realtime {

using testsupport::flushDeletes;
using testsupport::saveShot;
using testsupport::spinUntil;

// Touches through the window, so Qt picks the widget under the point and
// keeps the pressed one as the receiver of moves, as with a real touch.
class Finger
{
public:
    // A touch lasts about this long; moves come a frame apart.
    static constexpr int kHoldMs = 60;
    static constexpr int kFrameMs = 16;

    explicit Finger(QWidget *window) : m_window(window) {}

    QPoint on(const QWidget *w, QPointF local) const { return w->mapTo(m_window, local.toPoint()); }
    QPoint centreOf(const QWidget *w) const { return on(w, QRectF(w->rect()).center()); }

    void press(QPoint at) { QTest::mousePress(handle(), Qt::LeftButton, Qt::NoModifier, at); }
    void moveTo(QPoint at) { QTest::mouseMove(handle(), at); }
    void release(QPoint at) { QTest::mouseRelease(handle(), Qt::LeftButton, Qt::NoModifier, at); }

    void tap(QPoint at)
    {
        press(at);
        QTest::qWait(kHoldMs);
        release(at);
    }
    void tap(const QWidget *w) { tap(centreOf(w)); }

    // Press, `steps` moves a frame apart along the line, release where it ends.
    void drag(QPoint from, QPoint to, int steps)
    {
        press(from);
        for (int i = 1; i <= steps; ++i) {
            QTest::qWait(kFrameMs);
            moveTo(from + (to - from) * i / steps);
        }
        QTest::qWait(kFrameMs);
        release(to);
    }

    // A real double click: two clicks `gapMs` apart that Qt takes for one
    // double click (it tells them by the events' times).
    void doubleClick(QPoint at, int gapMs = 50)
    {
        constexpr int kClickMs = 10;
        const int start = QTest::lastMouseTimestamp + 1000; // no double click with what came before
        send(at, Qt::LeftButton, QEvent::MouseButtonPress, start);
        QTest::qWait(kClickMs);
        send(at, Qt::NoButton, QEvent::MouseButtonRelease, start + kClickMs);
        QTest::qWait(gapMs);
        send(at, Qt::LeftButton, QEvent::MouseButtonPress, start + kClickMs + gapMs);
        QTest::qWait(kClickMs);
        send(at, Qt::NoButton, QEvent::MouseButtonRelease, start + 2 * kClickMs + gapMs);
        QTest::lastMouseTimestamp = start + 2 * kClickMs + gapMs + 1000;
    }
    void doubleClick(const QWidget *w, int gapMs = 50) { doubleClick(centreOf(w), gapMs); }

    // One notch of a mouse wheel at a point of the window (down is negative).
    void wheel(QPoint at, int notches)
    {
        // A wheel from the system goes to the widget under the pointer and
        // on to its parents until one takes it; a sent one would stop at once.
        for (QWidget *w = m_window->childAt(at); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            const QPointF local = w->mapFrom(m_window, QPointF(at));
            QWheelEvent e(local, w->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &e);
            if (e.isAccepted())
                break;
        }
    }

private:
    void send(QPoint at, Qt::MouseButtons state, QEvent::Type type, int timestamp)
    {
        qt_handleMouseEvent(handle(), at, handle()->mapToGlobal(QPointF(at)), state, Qt::LeftButton, type,
                            Qt::NoModifier, timestamp);
        QApplication::processEvents();
    }
    QWindow *handle() const { return m_window->windowHandle(); }
    QWidget *m_window;
};

// A remote notification as the push service hands it over: "pjson" holds
// the system's part as text.
inline QByteArray pushPayload(const QJsonObject &pjson)
{
    const QJsonObject notification{{"aps", QJsonObject{{"alert", "新消息"}, {"sound", "default"}}},
                                   {"pjson", QString::fromUtf8(QJsonDocument(pjson).toJson(QJsonDocument::Compact))}};
    return QJsonDocument(notification).toJson(QJsonDocument::Compact);
}

// On the shared fixture's log and process-wide resets, with a service of
// its own: a road may stop it halfway, and screens slide as on the phone.
class RealTimeApp : public testsupport::AlertsAndLogTest
{
    // Qt Multimedia reaches the sound server once per process, on first use,
    // and keeps it: a process serves roads of one server only. Under ctest
    // every road has a process of its own.
    void useSoundServer(const QString &address)
    {
        static const QByteArray kNone = "unix:/nonexistent/quorvel-no-sound-server";
        static QByteArray pinned;
        const QByteArray wanted = address.isEmpty() ? kNone : address.toUtf8();
        if (pinned.isEmpty()) {
            pinned = wanted;
            qputenv("PULSE_SERVER", wanted);
        } else if (pinned != wanted) {
            GTEST_SKIP() << "this road needs a process of its own for its sound server (ctest gives it one)";
        }
    }

protected:
    void SetUp() override
    {
        useSoundServer(soundServer());
        if (IsSkipped())
            return;
        // Real time throughout: no manual clock, screens slide as on the phone.
        ASSERT_FALSE(Ticker::isManual());
        ASSERT_GT(ViewController::transitionDuration(), 0);
        AlertsAndLogTest::SetUp();
        ASSERT_TRUE(dir.isValid());

        service.loadSampleData();
        ASSERT_GT(service.start(0), 0);
        UserData::useHostForTesting(QString::fromStdString(service.hostPort()));

        // What would leave the process: speakers, the desktop's dialer, the
        // shared push socket. Positions replay the sample estate's log, as
        // the run command does.
        SystemSounds::setOutputEnabled(false);
        Dialer::setOpenerForTesting([this](const QUrl &url) {
            dialled.append(url.toString());
            return false;
        });
        LocationService::setDefaultNmeaFile(QStringLiteral(":/sample/sample-estate.nmea"));
        PushClient::instance().stop();
        PushClient::instance().setSocketName(dir.filePath(QStringLiteral("push")));
    }

    // The sound server the road's app reaches (a PULSE_SERVER value); none
    // by default, the same on every machine, desktop or not.
    virtual QString soundServer() const { return QString(); }

    void TearDown() override
    {
        if (HasFailure()) {
            const QStringList &lines = log.lines;
            std::string tail;
            for (qsizetype i = std::max<qsizetype>(0, lines.size() - 60); i < lines.size(); ++i)
                tail += "  " + lines[i].toStdString() + "\n";
            std::cerr << "last log lines:\n" << tail;
        }
        delegate.reset();
        AlertsAndLogTest::TearDown();
        stopService();
    }

    void stopService()
    {
        // A spare connection that the app opened but never used would hold
        // the service's stop until the service's read wait (5 s) runs out.
        qobject_cast<QNetworkAccessManager *>(NetworkAccess::manager())->clearConnectionCache();
        service.stop();
    }

    void launch()
    {
        delegate = std::make_unique<AppDelegate>();
        ASSERT_TRUE(delegate->didFinishLaunchingWithOptions());
        ASSERT_TRUE(spinUntil([this] { return delegate->launchFinished() && PushClient::instance().isReceiving(); }));
        // A touch goes to the active window, as the phone's screen always is.
        ASSERT_TRUE(spinUntil([this] { return QGuiApplication::focusWindow() == window()->windowHandle(); }));
        finger = std::make_unique<Finger>(delegate->window());
    }

    AppWindow *window() const { return delegate ? delegate->window() : nullptr; }

    void expectAlive() const
    {
        ASSERT_NE(delegate, nullptr);
        ASSERT_NE(window(), nullptr) << "the app window is gone";
        EXPECT_TRUE(window()->isVisible());
        EXPECT_EQ(AppWindow::current(), window());
    }

    // The visible screen is a T at rest (slides over, appeared, at the
    // window's top left) and no alert is open unless `alertExpected`.
    template <class T>
    T *waitForScreen(bool alertExpected = false)
    {
        expectAlive();
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        auto settled = [this]() -> T * {
            ViewController *vc = window()->visibleViewController();
            auto *t = dynamic_cast<T *>(vc);
            if (!t || t->appearance() != ViewController::Appearance::Appeared ||
                ScreenTransition::runningCount() != 0 || t->mapTo(window(), QPoint(0, 0)) != QPoint(0, 0) ||
                !t->isVisible())
                return nullptr;
            return t;
        };
        spinUntil([&] { return settled() != nullptr; });
        T *t = settled();
        ViewController *vc = window()->visibleViewController();
        EXPECT_NE(t, nullptr) << "visible: " << (vc ? vc->metaObject()->className() : "none") << ", expected "
                              << T::staticMetaObject.className() << "; appearance " << (vc ? int(vc->appearance()) : -1)
                              << ", slides " << ScreenTransition::runningCount() << ", at "
                              << (vc ? vc->mapTo(window(), QPoint(0, 0)).x() : -1) << ","
                              << (vc ? vc->mapTo(window(), QPoint(0, 0)).y() : -1) << ", shown "
                              << (vc && vc->isVisible());
        if (!alertExpected) {
            EXPECT_EQ(alertTexts(), QString()) << "an alert is open";
        }
        return t;
    }

    // The newest alert's drawn button with `text`; null (and a failure) when none.
    QPushButton *alertButton(const QString &text)
    {
        const QList<AlertView *> views = window()->findChildren<AlertView *>(Qt::FindDirectChildrenOnly);
        AlertView *top = nullptr;
        for (AlertView *v : views)
            if (v->isVisible())
                top = v; // the newest is the last child
        QPushButton *button = nullptr;
        if (top) {
            for (QPushButton *b : top->findChildren<QPushButton *>())
                if (b->text() == text)
                    button = b;
        }
        EXPECT_NE(button, nullptr) << "no button " << text.toStdString() << " on " << alertTexts().toStdString();
        return button;
    }

    // As a person would: an alert takes no press in its first moment (the
    // second click of the double click that brought it).
    static void waitUntilAlertTakesPresses(QWidget *inAlert)
    {
        AlertView *view = AlertView::holding(inAlert);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(spinUntil([&] { return view->takesPresses(); }));
    }

    // The newest alert's drawn card; its button with `text` is tapped.
    void answerAlert(const QString &text)
    {
        const AlertService::Open *newest = AlertService::instance().lastOpen();
        ASSERT_NE(newest, nullptr) << "no alert to answer with " << text.toStdString();
        const int id = newest->id;
        QPushButton *button = alertButton(text);
        ASSERT_NE(button, nullptr);
        waitUntilAlertTakesPresses(button);
        finger->tap(button);
        ASSERT_TRUE(spinUntil([&] {
            const QList<AlertService::Open> open = AlertService::instance().openAlerts();
            return std::none_of(open.cbegin(), open.cend(), [&](const AlertService::Open &o) { return o.id == id; });
        }));
    }

    // Signs in by touch and keys on the login screen and waits for the filled hub.
    VornFirstViewController *signIn(const QString &account = QStringLiteral("zhangwei"),
                                    const QString &password = QStringLiteral("123456"))
    {
        auto *login = waitForScreen<LoginViewController>();
        if (!login)
            return nullptr;
        finger->tap(login->textFieldUserName());
        // A desktop has no on-screen keyboard: the form stays where it is.
        EXPECT_TRUE(spinUntil([&] { return KeyboardMonitor::instance().isVisible(); }));
        EXPECT_EQ(FrameQuick::top(login->contentView()), 0);
        QTest::keyClicks(login->textFieldUserName(), account);
        finger->tap(login->textFieldUserPas());
        QTest::keyClicks(login->textFieldUserPas(), password);
        finger->tap(login->loginButton());
        auto *hub = waitForScreen<VornFirstViewController>();
        if (hub) {
            EXPECT_TRUE(
                spinUntil([&] { return !hub->isLoading() && hub->nameLabel() && hub->nameLabel()->text() != "--"; }));
        }
        return hub;
    }

    // Launched, signed in, and the screen of the hub's tile `tile` opened with a
    // tap; none when a step fails.
    template <class Screen>
    Screen *openFromHub(int tile, VornFirstViewController *&hub)
    {
        launch();
        hub = signIn();
        if (!hub)
            return nullptr;
        finger->tap(hub->tile(tile));
        return waitForScreen<Screen>();
    }

    // The screen's own top bar's back button.
    void tapBack(ViewController *screen)
    {
        ASSERT_NE(screen, nullptr);
        auto *bar = screen->findChild<NavBarView *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(bar, nullptr) << screen->metaObject()->className() << " has no top bar";
        ASSERT_NE(bar->btnLeft(), nullptr);
        finger->tap(bar->btnLeft());
    }

    // The photo viewer open on its last page: a finger swipes it back a page
    // (the drag starts on a zoomable page, which hands it to the pager), the
    // wheel turns it forward again; a tap closes it.
    void pageThroughViewer(VornImageDisplayView *viewer, int pages)
    {
        ASSERT_GE(pages, 2);
        ScrollView *pager = viewer->myScrollView();
        ASSERT_NE(pager, nullptr);
        auto settledOn = [&](int index) {
            return spinUntil([&] {
                return viewer->currentIndex() == index && !pager->isDragging() && !pager->isDecelerating() &&
                       pager->contentOffset().x() == index * pager->width();
            });
        };
        ASSERT_TRUE(settledOn(pages - 1));
        const QPoint middle = finger->centreOf(pager);
        // Over half a page, so it pages even when a loaded machine delivers
        // the release late and the pager sees a finger that stopped.
        const QPoint half(int(pager->width() * 0.35), 0);
        finger->drag(middle - half, middle + half, 8);
        ASSERT_TRUE(settledOn(pages - 2)) << viewer->currentIndex() << " at " << pager->contentOffset().x();
        expectAlive();
        finger->wheel(middle, -1);
        ASSERT_TRUE(settledOn(pages - 1)) << viewer->currentIndex() << " at " << pager->contentOffset().x();
        finger->tap(viewer->page(pages - 1));
        ASSERT_TRUE(spinUntil([&] { return viewer->alpha() == 0.0; }));
    }

    bool sendPush(const QJsonObject &pjson)
    {
        QString error;
        const bool sent = PushClient::sendPayload(pushPayload(pjson), &error, PushClient::instance().socketName());
        EXPECT_TRUE(sent) << error.toStdString();
        return sent;
    }

    std::size_t requestCount(const std::string &path) const { return service.requestsTo(path).size(); }

    QStringList toastTexts() const { return testsupport::toastTexts(window()); }
    // The toasts shown since the case began (see testsupport::ToastLog).
    QStringList toastsShown() const { return toastLog.texts; }

    QTemporaryDir dir;
    fake::FakeService service;
    testsupport::ToastLog toastLog;
    testsupport::LogCapture &log = m_logCapture;
    QStringList dialled;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<Finger> finger;
};

// A road at the phone size its parameter names; the size is put back after.
class WidthRoads : public RealTimeApp, public ::testing::WithParamInterface<QSizeF>
{
protected:
    void SetUp() override
    {
        DisplaySize::setSize(GetParam());
        RealTimeApp::SetUp();
    }
    void TearDown() override
    {
        RealTimeApp::TearDown();
        DisplaySize::setSize(QSizeF(375, 667));
    }
};

// A road over the staff map at one phone size, its tiles drawn by the road's own service.
class MapWidthRoads : public RealTimeApp, public ::testing::WithParamInterface<QSize>
{
protected:
    void SetUp() override
    {
        DisplaySize::setSize(QSizeF(GetParam()));
        RealTimeApp::SetUp();
        MapTileSource::useTemplateForTesting(
            QStringLiteral("http://%1/tiles/{z}/{x}/{y}.png").arg(QString::fromStdString(service.hostPort())));
    }
    void TearDown() override
    {
        RealTimeApp::TearDown();
        MapTileSource::useTemplateForTesting(QString());
        DisplaySize::setSize({375, 667});
    }
};

}
