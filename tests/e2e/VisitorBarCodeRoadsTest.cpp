/*
 * Runs the visitor path end to end at three phone widths. A Code 39 picture of a visitor code is
 * placed on a 640×480 page and set as the camera's still feed. The guest verification screen scans
 * it into its text field, and verifying shows the owner and sends exactly one request. Each width
 * is its own test instance, and TearDown clears the feed so no later test reads this picture.
 */
#include "RealTimeApp.h"

#include "CodePictures.h"
#include "support/Code39.h"

#include "desk/GuestCodeReaderViewController.h"
#include "desk/GuestVerificationViewController.h"
#include "device/CameraFeed.h"
#include "viewkit/DisplaySize.h"

#include <QLabel>
#include <QLineEdit>

// A visitor's code printed as a Code 39 bar code, read through the camera's
// stand-in (what `--camera-feed` names) and verified, at each phone width.
using namespace realtime;

namespace {

// Request path counted at the end, where verification must have called it exactly once.
const std::string kTestQRcode = "index.php/System/testQRcode";
// Index of the hub tile whose tap opens the guest verification screen.
constexpr int kVisitorTile = 5;

class VisitorBarCodeRoads : public WidthRoads
{
protected:
    void TearDown() override
    {
        // An empty path clears the feed set in the test, so a later test does not read this
        // picture.
        CameraFeed::setFeedFile(QString());
        WidthRoads::TearDown();
    }
};

TEST_P(VisitorBarCodeRoads, ACode39VisitorCodeIsReadAndVerified)
{
    // The code the scanner must decode and that the text field must later hold.
    const QImage code = testsupport::code39(QStringLiteral("135790"));
    ASSERT_FALSE(code.isNull());
    const QString feed = dir.filePath(QStringLiteral("visitor-code39.png"));
    // The bar code is centred across the page (x = (640 − width) / 2) and placed 200 pixels down;
    // a failed save stops the test before the app starts.
    ASSERT_TRUE(CodePictures::onPage(code, {640, 480}, {(640 - code.width()) / 2, 200}).save(feed));
    CameraFeed::setFeedFile(feed);
    // A PNG file must be taken as a still picture, not a moving feed, or the scan would not see
    // this image.
    ASSERT_EQ(CameraFeed::kind(), CameraFeed::Kind::Still);

    launch();
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);
    finger->tap(hub->tile(kVisitorTile));
    auto *guest = waitForScreen<GuestVerificationViewController>();
    ASSERT_NE(guest, nullptr);
    finger->tap(guest->scanButton());
    // The scan ends only when the decoded digits reach the field, so this wait covers both reading
    // and closing the reader.
    ASSERT_TRUE(spinUntil([&] { return guest->textField()->text() == "135790"; }));
    // The reader has closed itself over the screen it came from.
    ASSERT_EQ(waitForScreen<GuestVerificationViewController>(), guest);
    finger->tap(guest->verifyButton());
    ASSERT_TRUE(spinUntil([&] { return guest->successView() != nullptr; }));
    // Text the success view must show for this visitor code.
    EXPECT_EQ(guest->ownerLabel()->text(), "你要拜访的业主是3栋502");
    // A second call would mean the verify tap was sent twice or retried.
    EXPECT_EQ(requestCount(kTestQRcode), 1u);
    tapBack(guest);
    ASSERT_NE(waitForScreen<VornFirstViewController>(), nullptr);
    // Checks after going back that the app still runs.
    expectAlive();
}

INSTANTIATE_TEST_SUITE_P(Widths, VisitorBarCodeRoads,
                         ::testing::Values(QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)),
                         [](const ::testing::TestParamInfo<QSizeF> &info) {
                             // Names each instance by its width, for example W375.
                             return "W" + std::to_string(int(info.param.width()));
                         });

}
