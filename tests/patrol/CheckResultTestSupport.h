/*
 * Test support for the check-result and problem-report screens. ResultScreenTest extends
 * PatrolScreenTest: SetUp makes LocationService injection-only with a when-in-use permission, and
 * TearDown undoes both, so tests supply positions themselves. openResult and openReport push a
 * screen filled with a task built from today's day number, a point and a read answer; openResult
 * also waits until the screen's position fix is decided. The static helpers drive input: clicks,
 * long presses, key text, clipboard pastes and solid-colour photos, advancing the ticker where
 * animations or timers must finish. sendSettled and alertCount let a test observe what a send did.
 */
#pragma once

#include "PatrolTestSupport.h"

#include "device/LocationService.h"
#include "patrol/PatrolPhotoRow.h"
#include "patrol/PatrolPositionFix.h"
#include "patrol/VornCheckDeviceSucceedViewController.h"
#include "patrol/VornCheckSuccessViewController.h"
#include "patrol/VornReportProblemViewController.h"
#include "ui/FrameQuick.h"
#include "viewkit/PlainButton.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

namespace patroltest {

// Builds a solid-filled RGB32 image, 512 by 384 unless a size is given, so each photo's content is
// predictable.
inline QImage photo(const QColor &colour, QSize size = {512, 384})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The result and report screens with a pinned position layer: no real
// position source, the permission as each test sets it.
class ResultScreenTest : public PatrolScreenTest
{
protected:
    void SetUp() override
    {
        PatrolScreenTest::SetUp();
        LocationService::setInjectionOnlyForTesting(true);
        LocationService::setPermission({true, LocationService::AuthorizedWhenInUse});
        m_window->activateWindow();
        // Setup blocks until the window reports itself active, because the tests send key text and
        // pastes to widgets in this window.
        spinUntil([this] { return m_window->isActiveWindow(); });
    }
    void TearDown() override
    {
        PatrolScreenTest::TearDown();
        // The base teardown runs first, while injection is still on; the shared location state is
        // reset only after it.
        LocationService::setInjectionOnlyForTesting(false);
        LocationService::setPermission({});
    }

    static VornDevicePatrolALLLineModel task(unsigned kind)
    {
        VornDevicePatrolALLLineModel t;
        // The sample day's task 5 (patrol, in progress) or 3 (inspection).
        t.plan_id = kind == 1 ? "1" + todayNumber() + "03" : "2" + todayNumber() + "05";
        t.line_id = kind == 1 ? "L104" : "L206";
        return t;
    }
    static QString todayNumber()
    {
        // The UTC moment is shifted eight hours ahead before the date is taken, so the day changes
        // at that offset's midnight; for example, 20:00 UTC already counts as the next day.
        const QDate today = QDateTime::currentDateTimeUtc().addSecs(8 * 3600).date();
        // Counts days since 1970-01-01. On day 19800, task() builds plan_id "11980003" for kind 1
        // and "21980005" for any other kind.
        return QString::number(QDate(1970, 1, 1).daysTo(today));
    }
    static VornScanTwoDimensionCodeModel readAnswer(const QString &pointId, const QString &standard = "检查门窗照明")
    {
        VornScanTwoDimensionCodeModel m;
        m.point_id = pointId;
        m.location = "地下车库B1入口";
        m.standard = standard;
        m.nowTime = "1709618700";
        return m;
    }

    template <class T>
    T *openResult(unsigned kind, const QString &pointId, const QString &standard = "检查门窗照明")
    {
        // Every model is set through the push callback. Kind 1 gets the first point name and
        // device SB-004; any other kind gets the second name and XG-004.
        T *vc = push<T>([&](T *r) {
            r->setALLLineModel(task(kind));
            VornDevicePatrolLineModel point;
            point.deviceId = pointId;
            point.name = kind == 1 ? "二次供水泵房" : "中心花园凉亭";
            r->setDeviceModel(point);
            r->setReadDeviceModel(readAnswer(pointId, standard));
            r->setDeviceID(kind == 1 ? "SB-004" : "XG-004");
        });
        // The fix is decided asynchronously, so reading it earlier would race. On timeout the
        // failed expectation is recorded, but the screen is still returned.
        EXPECT_TRUE(spinUntil([&] { return vc->positionFix()->isDecided(); }));
        return vc;
    }
    VornReportProblemViewController *openReport(unsigned kind, const QString &pointId)
    {
        return push<VornReportProblemViewController>([&](VornReportProblemViewController *r) {
            r->setALLLineModel(task(kind));
            VornDevicePatrolLineModel point;
            point.deviceId = pointId;
            point.name = "南门岗亭";
            r->setDeviceModel(point);
            // The report type reuses the same kind value that chose the task.
            r->setReportProblemType(kind);
        });
    }

    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }
    static void addPhotos(PatrolPhotoRow *row, int n)
    {
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < n; ++i)
            row->addImageViewSelectImage(photo(colours[i % 3]));
        // Advancing by the row's move time once, after the last photo is added, lets the row's
        // movement finish before the test goes on.
        Ticker::advance(PatrolPhotoRow::kMoveMs);
    }
    // A press held past the long-press time, then let go.
    static void longPress(QWidget *w)
    {
        const QPoint at = w->rect().center();
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
        Ticker::advance(600);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
        // One more tick after the release lets any timer queued by the release fire.
        Ticker::advance(1);
    }
    static void type(QWidget *view, const QString &t)
    {
        // The text travels in a key event with Key_unknown, so strings with no key code, such as
        // Chinese text, still arrive.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, t);
        QApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, t);
        QApplication::sendEvent(view, &release);
    }
    static void paste(QWidget *view, const QString &t)
    {
        // This replaces the application clipboard's text, and the paste shortcut then inserts it
        // through the widget's own paste handling.
        QApplication::clipboard()->setText(t);
        QTest::keySequence(view, QKeySequence::Paste);
    }
    static int alertCount() { return int(AlertService::instance().openAlerts().size()); }
    // Waits for the overlay of a send to come down again, or for the screen
    // to go (a success may pop it).
    bool sendSettled(QWidget *screen)
    {
        // The QPointer becomes null if the screen is deleted, so the check never reads a freed
        // widget.
        QPointer<QWidget> alive(screen);
        return spinUntil([&] { return !alive || !overlayShown(alive); });
    }
};

}
