/*
 * Tests the guest verification screen in two layers: the GuestLook checks that decide whether a
 * typed code may be sent and whether a server answer names a verified owner, and the full
 * GuestVerificationViewController pushed onto the window of DeskWindowTest. Screen tests stub the
 * kTestQRcode endpoint on the shared fake service. They type or scan a code, press verify, wait
 * for the request and for the overlay to go, then inspect the success or failure view, the alerts
 * and the list of dialled numbers. Each looped case closes old alerts, pops the controller and
 * flushes deferred deletes, so the next case opens a fresh screen. The camera feed file a test
 * sets is cleared again in TearDown.
 */
#include "DeskTestSupport.h"

#include "CodePictures.h"

#include "desk/GuestCodeReaderViewController.h"
#include "desk/GuestLook.h"
#include "desk/GuestVerificationViewController.h"
#include "device/CameraFeed.h"
#include "device/CodeScanner.h"
#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace desktest;

namespace {

// Codes of one to nine ASCII digits pass with an empty refusal, leading zeros included. A leading
// space, a letter, full-width digits or a tenth digit get the wrong-code text, and an empty code
// gets its own prompt to fill in or scan.
TEST(GuestCode, OneToNineDigitsGoAsTyped)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", "请填写或扫描验证码"},
        {"12a4", "请使用正确的验证码"},
        {"1234567890", "请使用正确的验证码"},
        {" 123", "请使用正确的验证码"},
        {"１２３", "请使用正确的验证码"},
        {"123456789", ""},
        {"0123", ""},
        {"7", ""},
    };
    // The code is streamed after each check, so a failure names the case that broke.
    for (const auto &[code, expected] : cases)
        EXPECT_EQ(GuestLook::codeRefusal(QString::fromUtf8(code)), QString::fromUtf8(expected)) << code;
}

// Only status 0, as a number or as the text "0", yields an owner. The owner line joins building
// and unit and drops a part that is empty or absent. Numbers are read as their decimal text, so 5
// and 1201 give the same line as "5" and "1201".
TEST(GuestCode, OnlyAStatusOfZeroVerifiesAndTheOwnerLineReadsNumbersAsText)
{
    struct Case
    {
        // An absent answer has to be refused in the same way as a bad status.
        std::optional<QJsonObject> answer;
        const char *ownerLine; // nullptr: not verified
    };
    const Case cases[] = {
        {object(R"({"status":0,"balcony":"3","address":"502","userid":"13912345678","name":"陈女士"})"),
         "你要拜访的业主是3栋502"},
        {object(R"({"status":"0","balcony":"","address":"502"})"), "你要拜访的业主是502"},
        {object(R"({"status":0,"balcony":"3"})"), "你要拜访的业主是3栋"},
        {object(R"({"status":0,"balcony":5,"address":1201,"userid":null})"), "你要拜访的业主是5栋1201"},
        {object(R"({"status":1,"balcony":"3","address":"502"})"), nullptr},
        // The gate fails closed: no status is no verified visitor.
        {object(R"({"balcony":"3","address":"502","userid":"13912345678"})"), nullptr},
        {object(R"({"status":null})"), nullptr},
        {object(R"({"status":"ok"})"), nullptr},
        {std::nullopt, nullptr},
    };
    for (const Case &c : cases) {
        const auto owner = GuestLook::verifiedOwner(c.answer);
        // ASSERT ends the case here, so an owner that should not exist is never dereferenced
        // below.
        ASSERT_EQ(owner.has_value(), c.ownerLine != nullptr) << (c.ownerLine ? c.ownerLine : "refused");
        if (owner) {
            EXPECT_EQ(GuestLook::ownerLine(*owner), QString::fromUtf8(c.ownerLine));
        }
    }
}

// Fixture for the screen tests. Its temporary folder holds the pictures that the camera feed
// reads.
class GuestScreen : public DeskWindowTest
{
protected:
    void TearDown() override
    {
        // An empty path drops any feed file this test set, so later tests do not read its picture.
        CameraFeed::setFeedFile(QString());
        DeskWindowTest::TearDown();
    }

    GuestVerificationViewController *open() { return push<GuestVerificationViewController>(); }

    // Sets the text directly, presses verify and waits for exactly one more kTestQRcode request
    // than before, then for the loading overlay to hide. When it returns, the reply has been
    // handled. It is only for codes that pass the check: a refused code sends nothing, and the
    // wait fails.
    void verify(GuestVerificationViewController *vc, const QString &code)
    {
        vc->textField()->setText(code);
        const std::size_t before = requestCount(kTestQRcode);
        click(vc->verifyButton());
        ASSERT_TRUE(waitForRequests(kTestQRcode, before + 1));
        ASSERT_TRUE(spinUntil([&] { return !overlayShown(vc); }));
    }

    // The camera's stand-in shows a code of `text`.
    void showToCamera(const QImage &code)
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("code.png"));
        // Renders the code onto a larger page and saves it as PNG, so the scanner has to find it
        // within a bigger frame. A failed save stops the test.
        ASSERT_TRUE(CodePictures::onPage(code, {640, 480}, {180, 100}).save(path));
        CameraFeed::setFeedFile(path);
        // Confirms the file was taken as a still picture rather than rejected as unusable.
        ASSERT_EQ(CameraFeed::kind(), CameraFeed::Kind::Still);
    }

    QTemporaryDir m_dir;
};

// Each answer maps to one page. A verified status shows the success view with owner and name. A
// refusal, a missing status or a non-object body shows the failure view. A 502 transport error
// shows neither and leaves the field and the alerts untouched.
TEST_F(GuestScreen, EveryKindOfAnswerGivesItsPage)
{
    struct Case
    {
        const char *name;
        fake::Reply reply;
        bool success;
        bool failure;
        const char *owner;
        const char *personName;
        bool callButton;
    };
    // Wraps a JSON body as a 200 reply with a JSON content type.
    const auto reply = [](const char *json) { return fake::Reply{200, "application/json", json}; };
    const Case cases[] = {
        {"verified", reply(R"({"status":0,"balcony":"3","address":"502","userid":"13912345678","name":"陈女士"})"),
         true, false, "你要拜访的业主是3栋502", "陈女士", true},
        {"verified without a number", reply(R"({"status":0,"balcony":5,"address":1201,"userid":"","name":null})"), true,
         false, "你要拜访的业主是5栋1201", "", false},
        {"refused", reply(R"({"status":1,"msg":"验证码已过期"})"), false, true, nullptr, nullptr, false},
        {"no status", reply(R"({"balcony":"3","userid":"13912345678","name":"x"})"), false, true, nullptr, nullptr,
         false},
        {"not an object", reply(R"(["status",0])"), false, true, nullptr, nullptr, false},
        {"transport failure", fake::Reply{502, "text/html", "bad gateway"}, false, false, nullptr, nullptr, false},
    };
    // The 70 point gap under the owner line is in design points and is scaled by this factor,
    // checked to within one pixel.
    const double s = designScale();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Closes alerts left by the previous case, so lastAlert reads only this one.
        AlertService::instance().closeAllForTesting();
        s_service->answer(kTestQRcode, c.reply);
        GuestVerificationViewController *vc = open();
        verify(vc, QStringLiteral("135790"));
        EXPECT_EQ(vc->successView() != nullptr, c.success);
        EXPECT_EQ(vc->failureView() != nullptr, c.failure);
        if (c.success) {
            EXPECT_TRUE(vc->successView()->isVisible());
            EXPECT_TRUE(vc->ownerLabel()->isVisible() && vc->nameLabel()->isVisible());
            // Guarded so that a missing button fails only the equality check further down instead
            // of dereferencing null.
            if (vc->callButton()) {
                EXPECT_TRUE(vc->callButton()->isVisible());
            }
            EXPECT_EQ(vc->ownerLabel()->text(), QString::fromUtf8(c.owner));
            EXPECT_EQ(vc->nameLabel()->text(), QString::fromUtf8(c.personName));
            // The call button exists only when userid is non-empty. The second case has an empty
            // userid, so it has none.
            EXPECT_EQ(vc->callButton() != nullptr, c.callButton);
            // The name keeps its place, call button or not.
            EXPECT_NEAR(FrameQuick::top(vc->nameLabel()), FrameQuick::bottom(vc->ownerLabel()) + 70 * s, 1);
            saveShot(vc, QStringLiteral("guest-success-%1").arg(c.callButton ? "call" : "nocall"));
        }
        if (c.failure) {
            EXPECT_TRUE(vc->failureView()->isVisible());
            // Collects the texts of the visible labels in the order findChildren returns them,
            // which the expected list follows.
            const QStringList texts = [&] {
                QStringList t;
                for (QLabel *l : vc->failureView()->findChildren<QLabel *>())
                    if (l->isVisible())
                        t << l->text();
                return t;
            }();
            EXPECT_EQ(texts, (QStringList{"验证失败!", "对不起！没有您到访的业主."}));
            saveShot(vc, "guest-failure");
        }
        // A failed request leaves the input as it was, with nothing of its own.
        if (!c.success && !c.failure) {
            EXPECT_EQ(vc->textField()->text(), "135790");
            EXPECT_EQ(lastAlert(), "");
        }
        // Popped without animation and flushed, so the controller is deleted before the next case
        // opens another.
        nav()->popViewControllerAnimated(false);
        flushDeletes();
    }
}

// The code goes exactly as typed, leading zeros included. Each of the three login records must
// yield eid 8.
TEST_F(GuestScreen, TheRequestSendsTheCodeAsTypedWithTheEstate)
{
    // Status 1 keeps each screen on the failure page, since only the request fields matter here.
    s_service->answerJson(kTestQRcode, R"({"status":1})");
    const std::pair<QJsonObject, const char *> records[] = {
        {staffAccount(), "8"}, {estateOffice(), "8"}, {numericEid(), "8"}};
    for (const auto &[record, eid] : records) {
        useRecord(record);
        GuestVerificationViewController *vc = open();
        verify(vc, QStringLiteral("0086420"));
        const fake::RecordedRequest r = lastRequest(kTestQRcode);
        EXPECT_EQ(r.field("code"), "0086420");
        EXPECT_EQ(r.field("eid"), eid);
        nav()->popViewControllerAnimated(false);
        flushDeletes();
    }
    // Refused codes send nothing.
    s_service->clearRequests();
    GuestVerificationViewController *vc = open();
    // Each refused code raises an alert instead of sending. The request count below covers all
    // three codes.
    for (const char *code : {"", "1234567890", "12a"}) {
        AlertService::instance().closeAllForTesting();
        vc->textField()->setText(QString::fromUtf8(code));
        click(vc->verifyButton());
        EXPECT_NE(lastAlert(), "");
    }
    EXPECT_EQ(requestCount(kTestQRcode), 0u);
    // Typing gives digits only.
    vc->textField()->clear();
    click(vc->textField());
    // The field filters keystrokes: of "1a2-3" only 1, 2 and 3 remain.
    QTest::keyClicks(vc->textField(), "1a2-3");
    EXPECT_EQ(vc->textField()->text(), "123");
}

// A scanned QR code of 135790 fills the field and is sent on verify. A Code 128 barcode of AB12
// also fills the field, but the same digit check then refuses it and no request goes out.
TEST_F(GuestScreen, AScannedCodeFillsTheFieldAndIsCheckedLikeATypedOne)
{
    s_service->answerJson(kTestQRcode, R"({"status":0,"balcony":"3","address":"502","userid":"13912345678"})");
    struct Case
    {
        QImage code;
        const char *field;
        const char *alert; // after "验证"; empty: sent
    };
    const Case cases[] = {
        {CodePictures::qrCode(QStringLiteral("135790"), 6), "135790", ""},
        {CodePictures::code128(QStringLiteral("AB12"), 3), "AB12", "提示/请使用正确的验证码/确定"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        AlertService::instance().closeAllForTesting();
        s_service->clearRequests();
        showToCamera(c.code);
        GuestVerificationViewController *vc = open();
        click(vc->scanButton());
        QPointer<GuestCodeReaderViewController> reader = vc->reader();
        ASSERT_NE(reader, nullptr);
        // The reader counts as finished once it drops its scanner or is already destroyed.
        ASSERT_TRUE(spinUntil([&] { return !reader || reader->scanner() == nullptr; }))
            << "the reader closes once it has read";
        ASSERT_TRUE(spinUntil([&] { return vc->textField()->text() == QString::fromUtf8(c.field); }));
        // The reader is destroyed after handing over the text, and the QPointer turns null.
        ASSERT_TRUE(spinUntil([&] { return !reader; }));
        // Nothing goes before "验证".
        EXPECT_EQ(requestCount(kTestQRcode), 0u);
        click(vc->verifyButton());
        if (*c.alert) {
            EXPECT_EQ(lastAlert(), QString::fromUtf8(c.alert));
            EXPECT_EQ(requestCount(kTestQRcode), 0u);
        } else {
            ASSERT_TRUE(waitForRequests(kTestQRcode, 1));
            EXPECT_EQ(lastRequest(kTestQRcode).field("code"), "135790");
        }
        nav()->popViewControllerAnimated(false);
        flushDeletes();
    }
}

// Cancelling a reader that found nothing leaves the typed "42". A feed file that cannot be read
// gives the no-camera alert, and no reader is presented.
TEST_F(GuestScreen, CancellingTheReaderLeavesTheFieldAndNoCameraIsTold)
{
    ASSERT_TRUE(m_dir.isValid());
    // A picture without a code: the reader keeps looking until cancelled.
    QImage blank(640, 480, QImage::Format_RGB32);
    blank.fill(Qt::gray);
    const QString path = m_dir.filePath(QStringLiteral("blank.png"));
    ASSERT_TRUE(blank.save(path));
    CameraFeed::setFeedFile(path);
    GuestVerificationViewController *vc = open();
    vc->textField()->setText(QStringLiteral("42"));
    click(vc->scanButton());
    QPointer<GuestCodeReaderViewController> reader = vc->reader();
    ASSERT_NE(reader, nullptr);
    // Waits until the reader has fully appeared, so its back button responds.
    ASSERT_TRUE(spinUntil([&] { return reader->appearance() == ViewController::Appearance::Appeared; }));
    click(reader->navBar()->btnLeft());
    ASSERT_TRUE(spinUntil([&] { return !reader; }));
    EXPECT_EQ(vc->textField()->text(), "42");

    // No usable camera: told, and no reader.
    const QString bad = m_dir.filePath(QStringLiteral("bad.png"));
    // Creates an empty file, which cannot be decoded as a picture.
    QFile(bad).open(QIODevice::WriteOnly);
    CameraFeed::setFeedFile(bad);
    click(vc->scanButton());
    EXPECT_EQ(lastAlert(), "提示/没有摄像头或摄像头不可用/确定");
    EXPECT_EQ(vc->presentedViewController(), nullptr);
}

// In these cases, a number made of digits, optionally with hyphens, offers a confirm alert with
// cancel and call. Spaces, other characters, a tail after a semicolon or a trailing newline give
// the wrong-number alert, and nothing is dialled.
TEST_F(GuestScreen, TheCallGoesOnlyToATelephoneNumberAfterConfirming)
{
    struct Case
    {
        const char *userid;
        const char *alert;
        const char *dialled;
    };
    const Case cases[] = {
        {"13912345678", "13912345678/取消,呼叫", "tel:13912345678"},
        {"021-62345678", "021-62345678/取消,呼叫", "tel:021-62345678"},
        {"400-800 转 6", "提示/电话号码不正确/确定", nullptr},
        {"13912345678;reboot", "提示/电话号码不正确/确定", nullptr},
        {"13912345678\n", "提示/电话号码不正确/确定", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.userid);
        AlertService::instance().closeAllForTesting();
        dialled.clear();
        // Built as a QJsonObject, so a userid with a newline is escaped into valid JSON.
        const QJsonObject reply{{"status", 0}, {"balcony", "3"}, {"address", "502"}, {"userid", c.userid}};
        s_service->answerJson(kTestQRcode, QJsonDocument(reply).toJson().toStdString());
        GuestVerificationViewController *vc = open();
        verify(vc, QStringLiteral("135790"));
        ASSERT_NE(vc->callButton(), nullptr);
        click(vc->callButton());
        const AlertService::Open *open = AlertService::instance().lastOpen();
        ASSERT_NE(open, nullptr);
        // Title, then the message followed by a slash only when there is one, then the buttons
        // joined by commas. The confirm alert has the number as its title and no message.
        EXPECT_EQ(open->alert.title + "/" + (open->alert.message.isEmpty() ? QString() : open->alert.message + "/") +
                      open->alert.buttons.join(","),
                  QString::fromUtf8(c.alert));
        if (c.dialled) {
            // Cancelling first must dial nothing. Calling on the second press records exactly one
            // tel: URL.
            answer(QStringLiteral("取消"));
            EXPECT_TRUE(dialled.isEmpty()) << "refused by the person";
            click(vc->callButton());
            answer(QStringLiteral("呼叫"));
            EXPECT_EQ(dialled, QStringList{QString::fromUtf8(c.dialled)});
        }
        nav()->popViewControllerAnimated(false);
        flushDeletes();
    }
}

}
