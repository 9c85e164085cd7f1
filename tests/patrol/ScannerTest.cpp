/*
 * Tests the scan-code screen against a camera feed made of still pictures. Each case writes a 640
 * x 480 picture into a temporary directory and points CameraFeed at it. It then opens the scanner
 * with a task and point and moves the manual Ticker one frame at a time so the scanner reads the
 * picture. A read code sends one read-device request and stops the scanner until the result screen
 * opens or the refusal alert is answered. Coming back resumes scanning, but the code still in view
 * is not sent again. Cases that replace the fake service's answers clear them and reload the
 * patrol samples at the end.
 */
#include "PatrolTestSupport.h"

#include "CodePictures.h"
#include "device/CameraFeed.h"
#include "device/CodeScanner.h"
#include "patrol/ScanLine.h"
#include "patrol/VornCheckDeviceSucceedViewController.h"
#include "patrol/VornCheckSuccessViewController.h"
#include "patrol/VornReportProblemViewController.h"
#include "patrol/VornScanTwoDimensionCodeViewController.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/TarnTool.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>

using namespace patroltest;

namespace {

class Scanner : public PatrolScreenTest
{
protected:
    void TearDown() override
    {
        // The feed file is cleared before the base TearDown so a later test does not start with
        // this test's picture.
        CameraFeed::setFeedFile(QString());
        PatrolScreenTest::TearDown();
    }

    // The camera feed: a 640 x 480 picture, with the code or blank.
    void feed(const QImage &code, const QString &name)
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(name + ".png");
        // For a blank picture, a 1 x 1 image placed at (-5, -5) lies wholly outside the page,
        // leaving it empty. A code is centered horizontally 40 from the top: a 200-wide code, for
        // example, lands at x = 220.
        const QImage page = code.isNull()
                                ? CodePictures::onPage(QImage(1, 1, QImage::Format_RGB32), {640, 480}, {-5, -5})
                                : CodePictures::onPage(code, {640, 480}, {(640 - code.width()) / 2, 40});
        ASSERT_TRUE(page.save(path));
        CameraFeed::setFeedFile(path);
        // The Still kind confirms the feed took the file as a still picture.
        ASSERT_EQ(CameraFeed::kind(), CameraFeed::Kind::Still);
    }

    VornScanTwoDimensionCodeViewController *open(unsigned kind, const QString &pointId)
    {
        // The scanner is filled before it is shown. The plan id is fixed, and the line id and scan
        // view type follow the kind, which also picks the title and the result screen.
        return push<VornScanTwoDimensionCodeViewController>([&](VornScanTwoDimensionCodeViewController *vc) {
            VornDevicePatrolALLLineModel task;
            task.plan_id = "2199990003";
            task.line_id = kind == 1 ? "L102" : "L203";
            vc->setALLLineModel(task);
            VornDevicePatrolLineModel point;
            point.deviceId = pointId;
            point.name = "检查点";
            vc->setDeviceModel(point);
            vc->setScanViewType(kind);
        });
    }

    // Lets the feed run (its frames come with manual time) until `done`.
    template <class Done>
    static bool runCameraUntil(Done done, int guardMs = testsupport::kWaitGuardMs)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        // guardMs bounds the wall-clock time. Each round advances manual time by 34 ms, which is
        // one frame, then processes events for up to 15 ms so that frame is handled before the
        // next.
        while (!done() && elapsed.elapsed() < guardMs) {
            Ticker::advance(34);
            spinUntil(done, 15);
        }
        // done() is evaluated once more so the caller gets the final state even when the guard ran
        // out.
        return done();
    }
    // Lets the feed run for `frames` frames.
    static void runCamera(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            Ticker::advance(34);
            // A predicate that never holds makes spinUntil just process events for 5 ms per frame.
            spinUntil([] { return false; }, 5);
        }
    }

    // Holds the feed pictures. Each case writes its own file name into it.
    QTemporaryDir m_dir;
};

TEST_F(Scanner, AReadCodeGoesOutOnceAndOpensTheResultOfTheKind)
{
    const QString today = TarnTool::getCurrentDayString("yyyy-MM-dd");
    struct Case
    {
        unsigned kind;
        const char *pointId, *label, *title, *result;
    };
    // Kind 2 leads to the patrol check success screen and kind 1 to the device check screen, each
    // with its own title.
    const Case cases[] = {
        {2, "203", "XG-003", "巡更签到", "VornCheckSuccessViewController"},
        {1, "302", "SB-002", "设备巡检", "VornCheckDeviceSucceedViewController"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        s_service->clearRequests();
        feed(CodePictures::qrCode(c.label, 6), c.label);
        VornScanTwoDimensionCodeViewController *scanner = open(c.kind, c.pointId);
        EXPECT_EQ(scanner->navBar()->labelTitle()->text(), c.title);
        ASSERT_NE(scanner->preview(), nullptr);
        EXPECT_TRUE(scanner->isLineMoving());
        saveShot(m_window, QStringLiteral("patrol-scanner-%1").arg(c.kind));

        // The answer comes late enough to see the waiting scanner.
        s_service->handle(kReadDevice, [pointId = std::string(c.pointId)](const fake::RecordedRequest &) {
            return fake::Reply{200, "application/json",
                               "{\"status\":0,\"point_id\":\"" + pointId +
                                   "\",\"location\":\"检查点\",\"standard\":\"\",\"now\":1709618700}",
                               300};
        });
        // The read is sent within the guard, and the delayed answer leaves time to check the
        // stopped state below.
        ASSERT_TRUE(runCameraUntil([&] { return requestCount(kReadDevice) >= 1; }));
        // Stopped: the last picture stays, the line stands, the overlay turns.
        EXPECT_FALSE(scanner->isLineMoving());
        EXPECT_TRUE(overlayShown(scanner));
        saveShot(m_window, QStringLiteral("patrol-scanner-read-%1").arg(c.kind));
        const fake::RecordedRequest r = lastRequest(kReadDevice);
        EXPECT_EQ(r.field("label_id"), c.label);
        EXPECT_EQ(r.field("mid"), "101");
        EXPECT_EQ(r.field("plan_id"), "2199990003");
        EXPECT_EQ(r.field("line_id"), c.kind == 1 ? "L102" : "L203");
        EXPECT_EQ(r.field("point_id"), c.pointId);
        EXPECT_EQ(r.field("date"), today.toStdString());
        EXPECT_EQ(r.field("type"), std::to_string(c.kind));
        // A scan read is sent with flag 2, the device's label as label_id, and the point's own id
        // as point_id.
        EXPECT_EQ(r.field("flag"), "2");
        EXPECT_EQ(r.field("phonetype"), "ios");

        ASSERT_TRUE(spinUntil([&] { return nav()->topViewController() != scanner; }));
        ViewController *result = nav()->topViewController();
        EXPECT_STREQ(result->metaObject()->className(), c.result);
        VornScanTwoDimensionCodeModel model;
        QString deviceId;
        // Each possible result class is tried in turn with qobject_cast, and the parsed answer and
        // read label are taken from whichever matched.
        if (auto *p = qobject_cast<VornCheckSuccessViewController *>(result)) {
            model = p->readDeviceModel();
            deviceId = p->deviceID();
            EXPECT_EQ(p->deviceModel().deviceId, c.pointId);
            EXPECT_EQ(p->aLLLineModel().plan_id, "2199990003");
        } else if (auto *d = qobject_cast<VornCheckDeviceSucceedViewController *>(result)) {
            model = d->readDeviceModel();
            deviceId = d->deviceID();
            EXPECT_EQ(d->deviceModel().deviceId, c.pointId);
            EXPECT_EQ(d->aLLLineModel().plan_id, "2199990003");
        }
        EXPECT_EQ(deviceId, c.label);
        // The answer's point_id, location and now fields reach the result's model.
        EXPECT_EQ(model.point_id, c.pointId);
        EXPECT_FALSE(model.location.isEmpty());
        EXPECT_FALSE(model.nowTime.isEmpty());

        // The scanner below stays stopped: nothing more goes out.
        EXPECT_EQ(scanner->preview(), nullptr);
        EXPECT_FALSE(scanner->isLineMoving());
        runCamera(30);
        EXPECT_EQ(requestCount(kReadDevice), 1u);

        // Back on the scanner it scans again, but not the code still in
        // front of it: no second result opens.
        nav()->popViewControllerAnimated(false);
        QCoreApplication::processEvents();
        EXPECT_NE(scanner->preview(), nullptr);
        EXPECT_TRUE(scanner->isLineMoving());
        // Sixty frames with the same code still in view send nothing, so the result is not opened
        // a second time.
        runCamera(60);
        EXPECT_EQ(requestCount(kReadDevice), 1u);
        EXPECT_EQ(nav()->topViewController(), scanner);
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
        // Dropping the case's kReadDevice handler and reloading the samples gives the next case
        // and later tests the sample answers again.
        s_service->clearAnswers();
        fake::loadPatrolSamples(*s_service);
    }
}

TEST_F(Scanner, BarCodesAreReadToo)
{
    const struct
    {
        const char *name;
        QImage picture;
        QString text;
    } cases[] = {
        {"EAN-13", CodePictures::ean13("690123456789", 3, 120), CodePictures::withEanCheckDigit("690123456789")},
        {"EAN-8", CodePictures::ean8("9638507", 3, 100), CodePictures::withEanCheckDigit("9638507")},
        {"Code 128", CodePictures::code128("SB-004", 3, 100), "SB-004"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.picture.isNull());
        s_service->clearRequests();
        feed(c.picture, c.name);
        // Kind 1 at point 304 is used for every symbology, so only label_id differs between the
        // rows.
        open(1, "304");
        ASSERT_TRUE(runCameraUntil([&] { return requestCount(kReadDevice) >= 1; }));
        EXPECT_EQ(lastRequest(kReadDevice).field("label_id"), c.text.toStdString());
        // Any alert that follows the answer is waited for and closed so it does not carry into the
        // next case.
        spinUntil([] { return AlertService::instance().lastOpen() != nullptr; });
        AlertService::instance().closeAllForTesting();
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

TEST_F(Scanner, APictureWithoutACodeSendsNothing)
{
    // An empty picture gives the feed nothing to read. The scanner keeps running and the line
    // keeps moving through 60 frames.
    feed(QImage(), "blank");
    VornScanTwoDimensionCodeViewController *scanner = open(2, "203");
    runCamera(60);
    EXPECT_EQ(requestCount(kReadDevice), 0u);
    EXPECT_TRUE(scanner->scanner()->isRunning());
    EXPECT_TRUE(scanner->isLineMoving());

    // A symbol without text is no label: nothing goes out and scanning goes on.
    scanner->codeFound(QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(requestCount(kReadDevice), 0u);
    EXPECT_TRUE(scanner->scanner()->isRunning());
    EXPECT_TRUE(scanner->isLineMoving());
    EXPECT_FALSE(overlayShown(scanner));
}

TEST_F(Scanner, ARefusalIsToldAndScanningComesBackAfterItsAlert)
{
    struct Case
    {
        const char *name;
        const char *label;
        std::optional<fake::Reply> reply; // none: the sample service's own answer
        const char *alert;
    };
    // These alerts have an empty title, so the joined text has two slashes. The first two rows
    // rely on the sample answers. A status 3 without a message and a 502 both fall back to the
    // same general message.
    const Case cases[] = {
        {"another point's label", "XG-001", std::nullopt, "二维码与当前检查点不符//确定"},
        {"an unknown label", "XG-999", std::nullopt, "无效的二维码，请扫描巡更点或设备上的标签//确定"},
        {"a refusal without msg", "XG-003", fake::Reply{200, "application/json", R"({"status":3})"},
         "请求失败，请稍后重试//确定"},
        {"no answer", "XG-003", fake::Reply{502, "text/html", "bad gateway"}, "请求失败，请稍后重试//确定"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_service->clearRequests();
        if (c.reply)
            s_service->handle(kReadDevice, [reply = *c.reply](const fake::RecordedRequest &) { return reply; });
        feed(CodePictures::qrCode(c.label, 6), c.label);
        VornScanTwoDimensionCodeViewController *scanner = open(2, "203");
        ASSERT_TRUE(runCameraUntil([] { return AlertService::instance().lastOpen() != nullptr; }));
        EXPECT_EQ(lastAlert(), c.alert);
        // Every refusal alert here carries tag 111.
        EXPECT_EQ(AlertService::instance().lastOpen()->alert.tag, 111);
        EXPECT_EQ(requestCount(kReadDevice), 1u);
        EXPECT_EQ(lastRequest(kReadDevice).field("label_id"), c.label);
        // The camera picture is gone and the line stands while the alert is open.
        EXPECT_EQ(scanner->preview(), nullptr);
        EXPECT_FALSE(scanner->isLineMoving());
        EXPECT_EQ(nav()->topViewController(), scanner);
        // The line's state is saved so the resume can be measured from it.
        const ScanLine::State stoppedAt = scanner->lineState();
        runCamera(30);
        EXPECT_EQ(requestCount(kReadDevice), 1u);
        saveShot(m_window, "patrol-scanner-refused");

        // answerLast returns whether an alert was open to answer. Answering it brings back a
        // visible preview and a moving line.
        ASSERT_TRUE(AlertService::instance().answerLast(0));
        ASSERT_NE(scanner->preview(), nullptr);
        EXPECT_TRUE(scanner->preview()->isVisible());
        EXPECT_TRUE(scanner->isLineMoving());
        // The line goes on from where it stopped.
        Ticker::advance(ScanLine::kTickMs);
        // One tick moves num by one from where it stopped, not from its start.
        EXPECT_EQ(std::abs(scanner->lineState().num - stoppedAt.num), 1);
        // The refused label held steady is not sent again: the way back stays open.
        runCamera(60);
        // The refused label, still in view, is not sent again and raises no new alert, so Back
        // stays usable.
        EXPECT_EQ(requestCount(kReadDevice), 1u);
        EXPECT_EQ(AlertService::instance().lastOpen(), nullptr);
        AlertService::instance().closeAllForTesting();
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
        s_service->clearAnswers();
        fake::loadPatrolSamples(*s_service);
    }
}

TEST_F(Scanner, TheLineSweepsTwoPointsATickAndTheRedButtonReportsTheProblem)
{
    feed(QImage(), "blank");
    for (unsigned kind : {2u, 1u}) {
        SCOPED_TRACE(kind);
        VornScanTwoDimensionCodeViewController *scanner = open(kind, kind == 1 ? "302" : "203");
        EXPECT_EQ(scanner->reportButton()->title(), kind == 1 ? "无法检查，上报问题" : "无法签到，上报问题");
        // The report button has tag 12, and its title follows the kind.
        EXPECT_EQ(scanner->reportButton()->tag(), 12);
        const double first = FrameQuick::top(scanner->line());
        Ticker::advance(ScanLine::kTickMs);
        const double next = FrameQuick::top(scanner->line());
        // After one tick the line's top is 64 plus two points past the top of the bounds.
        EXPECT_DOUBLE_EQ(next - 64, ScanLine::bounds().top + 2);
        EXPECT_NE(first, next);
        Ticker::advance(ScanLine::kTickMs * 10);
        // Ten more ticks move it 20 points, two per tick, and it stays 1 point high.
        EXPECT_DOUBLE_EQ(FrameQuick::top(scanner->line()) - next, 20);
        EXPECT_DOUBLE_EQ(FrameQuick::height(scanner->line()), 1);

        scanner->reportButton()->click();
        auto *report = qobject_cast<VornReportProblemViewController *>(nav()->topViewController());
        ASSERT_NE(report, nullptr);
        // The report screen receives the scanner's kind, point and plan.
        EXPECT_EQ(report->reportProblemType(), kind);
        EXPECT_EQ(report->deviceModel().deviceId, kind == 1 ? "302" : "203");
        EXPECT_EQ(report->aLLLineModel().plan_id, "2199990003");
        // Under the report the scanner is stopped.
        EXPECT_EQ(scanner->preview(), nullptr);
        EXPECT_FALSE(scanner->isLineMoving());
        nav()->popViewControllerAnimated(false);
        QCoreApplication::processEvents();
        // Popping the report restarts both the line and the code scanner.
        EXPECT_TRUE(scanner->isLineMoving());
        ASSERT_NE(scanner->scanner(), nullptr);
        EXPECT_TRUE(scanner->scanner()->isRunning());

        // The bar's back button pops the scanner.
        scanner->navBar()->btnLeft()->click();
        // After the pop only the root controller is left on the stack.
        EXPECT_EQ(nav()->topViewController(), m_root);
        flushDeletes();
    }
}

}
