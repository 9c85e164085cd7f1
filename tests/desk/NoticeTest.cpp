/*
 * Tests the notice posting screen: NoticeLook's form check and answer-to-message mapping, then
 * PostNoticeViewController driven by clicks, typing and alerts. Publishing first opens a password
 * alert. The typed password is checked against the verifier stored at login, then the form is
 * checked in order. After that, an attached picture is written to disk, and only then does one
 * kInsert request go out, whose answer picks the last alert. Screen cases set a login record, push
 * a fresh controller, then pop it and flush deletes. NoticeAtSize builds a separate window at a
 * phone size for the layout tests.
 */
#include "DeskTestSupport.h"

#include "core/Session.h"
#include "desk/NoticeLook.h"
#include "desk/PostNoticeViewController.h"
#include "device/AppFolders.h"
#include "support/Toasts.h"

#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/KeyboardBar.h"
#include "ui/UserInfoButton.h"
#include "viewkit/AppWindow.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/KeyboardMonitor.h"
#include "viewkit/NavigationController.h"
#include "viewkit/ScrollView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>

using namespace desktest;

namespace {

// The title is checked first, then the content, then the SMS text, which only counts with SMS on.
// A title equal to "标题" is refused like an empty one, while a single space passes as a title.
TEST(NoticeChecks, RefuseInTheirOrder)
{
    struct Case
    {
        const char *title;
        const char *content;
        bool sms;
        const char *smsText;
        const char *expected;
    };
    const Case cases[] = {
        {"", "", true, "", "请填写标题"},
        {"标题", "正文", false, "", "请填写标题"},
        {"停水通知", "", true, "", "请填写内容"},
        {"停水通知", "明日停水", true, "", "请填写短信内容"},
        {"停水通知", "明日停水", false, "", ""},
        // Placeholders that were never cleared count as typed text.
        {"停水通知", "亲，请在这里发布通知告示内容", true, "亲，请在这里发布短信内容", ""},
        {" ", "x", false, "", ""},
    };
    for (const Case &c : cases) {
        // The third field is true in every case and is not varied here.
        const NoticeLook::Form form{QString::fromUtf8(c.title), QString::fromUtf8(c.content), true, c.sms,
                                    QString::fromUtf8(c.smsText)};
        EXPECT_EQ(NoticeLook::refusal(form), QString::fromUtf8(c.expected)) << c.title << "/" << c.content;
    }
}

// An absent status reads as 0, and "0" as text counts too. 404, 405 and 406 each have their own
// message. Any other status, or no object at all, reads as a plain failure.
TEST(NoticeChecks, TheAnswerDecidesTheAlert)
{
    struct Case
    {
        std::optional<QJsonObject> answer;
        const char *expected;
    };
    const Case cases[] = {
        {object(R"({"status":0})"), "发布成功"},
        {object(R"({"msg":"ok"})"), "发布成功"}, // no status reads as 0
        {object(R"({"status":"0"})"), "发布成功"},
        {object(R"({"status":404})"), "发布失败短信账号余额不足"},
        {object(R"({"status":405})"), "回话超时"},
        {object(R"({"status":406})"), "发送出错"},
        {object(R"({"status":1,"msg":"x"})"), "发布失败"},
        {std::nullopt, "发布失败"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NoticeLook::answerMessage(c.answer), QString::fromUtf8(c.expected)) << c.expected;
}

class NoticeScreen : public DeskWindowTest
{
protected:
    // Stores the verifier for 123456 as the login password. It also answers kInsert with success
    // by default, so tests that only need the request sent do not have to stub it.
    void SetUp() override
    {
        DeskWindowTest::SetUp();
        Session::passwordChanged(QStringLiteral("123456"));
        s_service->answerJson(kInsert, R"({"status":0,"msg":"发布成功"})");
    }

    PostNoticeViewController *open() { return push<PostNoticeViewController>(); }

    // Clicking first gives the input focus, which also clears a placeholder before the text goes
    // in.
    static void type(QWidget *input, const QString &text)
    {
        click(input);
        typeText(input, text);
    }

    // Fills the form so that every check passes.
    static void fill(PostNoticeViewController *vc)
    {
        type(vc->textFieldTitle(), QStringLiteral("停水通知"));
        type(vc->textViewContent(), QStringLiteral("明日停水"));
    }

    // Publish, then the password; returns once the check has answered
    // (an alert, or the request sent).
    void publish(PostNoticeViewController *vc, const QString &password)
    {
        // The wait below ends on either an alert with the overlay gone or one more kInsert request
        // than counted here.
        const std::size_t requestsBefore = requestCount(kInsert);
        click(vc->postButton());
        // The first alert must be the secure password prompt, tagged kPasswordAlertTag, with a
        // single confirm button.
        const AlertService::Open *open = AlertService::instance().lastOpen();
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->alert.tag, PostNoticeViewController::kPasswordAlertTag);
        EXPECT_EQ(open->alert.title + "/" + open->alert.message, "信息/请输入您账号的密码，以保证安全！");
        EXPECT_TRUE(open->alert.hasTextField && open->alert.secureTextEntry);
        EXPECT_EQ(open->alert.buttons, QStringList{"确定"});
        answer(QStringLiteral("确定"), password);
        ASSERT_TRUE(spinUntil([&] {
            return (AlertService::instance().lastOpen() && !overlayShown(vc)) || requestCount(kInsert) > requestsBefore;
        }));
    }

    // Drops phonetype and appversion, so cases compare the notice's own fields exactly.
    static std::map<std::string, std::string> fieldsOf(const fake::RecordedRequest &r)
    {
        std::map<std::string, std::string> fields = r.fields;
        fields.erase("phonetype");
        fields.erase("appversion");
        return fields;
    }
};

// Only 123456 passes. A wrong password, an empty one and one a digit short all give the password
// alert and send nothing, even when the form is also incomplete. The right password with an empty
// form gets the title prompt.
TEST_F(NoticeScreen, ThePasswordIsCheckedAgainstTheLoginVerifierBeforeTheForm)
{
    struct Case
    {
        const char *password;
        bool filled;
        const char *alert; // empty: the notice goes
    };
    const Case cases[] = {
        {"654321", true, "提示/密码错误！/确定"},
        {"", true, "提示/密码错误！/确定"},
        // A wrong password is told before an incomplete form.
        {"12345", false, "提示/密码错误！/确定"},
        {"123456", false, "提示/请填写标题/确定"},
        {"123456", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password);
        AlertService::instance().closeAllForTesting();
        s_service->clearRequests();
        PostNoticeViewController *vc = open();
        if (c.filled)
            fill(vc);
        publish(vc, QString::fromUtf8(c.password));
        if (*c.alert) {
            EXPECT_EQ(lastAlert(), QString::fromUtf8(c.alert));
            EXPECT_EQ(requestCount(kInsert), 0u);
        } else {
            ASSERT_TRUE(waitForRequests(kInsert, 1));
        }
        nav()->popViewControllerAnimated(false);
        flushDeletes();
    }
    // The stored verifier is no clear password, and a missing one matches nothing.
    EXPECT_TRUE(PasswordVerifier::isVerifier(Session::passwordVerifier()));
    // With the stored verifier removed, even the right password is refused.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("password"));
    AlertService::instance().closeAllForTesting();
    PostNoticeViewController *vc = open();
    fill(vc);
    publish(vc, QStringLiteral("123456"));
    EXPECT_EQ(lastAlert(), "提示/密码错误！/确定");
    // The login record is never written to the log.
    for (const QString &line : m_log)
        EXPECT_FALSE(line.contains("smsaccount") || line.contains("张伟")) << line.toStdString();
}

// The fields are set directly after a click, so only the form check's order decides the alert.
TEST_F(NoticeScreen, FormChecksRunInOrderAndSendNothing)
{
    struct Case
    {
        const char *title;
        const char *content;
        bool sms;
        const char *smsText;
        const char *alert;
    };
    // A null field is left untouched, placeholder and all. A non-null one is clicked, which clears
    // the placeholder, and then set.
    const Case cases[] = {
        {nullptr, nullptr, false, nullptr, "请填写标题"}, // the placeholder "标题" left as it is
        {"", "正文", false, nullptr, "请填写标题"},       {"标题", "正文", false, nullptr, "请填写标题"},
        {"停水通知", "", false, nullptr, "请填写内容"},   {"停水通知", "正文", true, "", "请填写短信内容"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alert);
        AlertService::instance().closeAllForTesting();
        PostNoticeViewController *vc = open();
        if (c.title) {
            click(vc->textFieldTitle());
            vc->textFieldTitle()->setText(QString::fromUtf8(c.title));
        }
        if (c.content) {
            click(vc->textViewContent());
            vc->textViewContent()->setPlainText(QString::fromUtf8(c.content));
        }
        if (c.sms) {
            click(vc->dxButton());
            click(vc->textViewDX());
            vc->textViewDX()->setPlainText(QString::fromUtf8(c.smsText));
        }
        publish(vc, QStringLiteral("123456"));
        EXPECT_EQ(lastAlert(), QStringLiteral("提示/%1/确定").arg(QString::fromUtf8(c.alert)));
        nav()->popViewControllerAnimated(false);
        flushDeletes();
    }
    // Requests are never cleared in this loop, so zero proves that none of the cases sent
    // anything.
    EXPECT_EQ(requestCount(kInsert), 0u);
}

// The content and SMS views share one budget. The counter shows the length of the view changed
// last, and isInput goes false once that view reaches 160. That blocks typing and pasting into
// either view, while deletion still passes.
TEST_F(NoticeScreen, BothTextViewsShareOneLimitOf160Units)
{
    PostNoticeViewController *vc = open();
    NoticeTextView *content = vc->textViewContent();
    NoticeTextView *sms = vc->textViewDX();
    click(vc->dxButton());

    // Clearing the placeholders counts nothing.
    click(content);
    EXPECT_EQ(content->toPlainText(), "");
    EXPECT_EQ(vc->labelNumText()->text(), "0");

    // Set directly to 159 characters, which the counter follows.
    content->setPlainText(QString(159, u'字'));
    content->moveCursor(QTextCursor::End);
    EXPECT_EQ(vc->labelNumText()->text(), "159");
    QTest::keyClicks(content, "a");
    EXPECT_EQ(content->toPlainText().size(), 160);
    // Reaching 160 turns isInput off, which is what the next key runs into.
    EXPECT_FALSE(vc->isInput());
    QTest::keyClicks(content, "b");
    EXPECT_EQ(content->toPlainText().size(), 160) << "refused at 160";

    // The other view refuses too, though it is empty.
    click(sms);
    EXPECT_EQ(sms->toPlainText(), "");
    QTest::keyClicks(sms, "c");
    EXPECT_EQ(sms->toPlainText(), "");
    QApplication::clipboard()->setText(QStringLiteral("粘贴"));
    sms->paste();
    EXPECT_EQ(sms->toPlainText(), "");

    // A deletion always passes, and once the view changed last is below 160 typing works again.
    click(content);
    content->moveCursor(QTextCursor::End);
    QTest::keyClick(content, Qt::Key_Backspace);
    EXPECT_EQ(content->toPlainText().size(), 159);
    EXPECT_TRUE(vc->isInput());
    click(sms);
    QTest::keyClicks(sms, "d");
    EXPECT_EQ(sms->toPlainText(), "d");
    EXPECT_EQ(vc->labelNumText()->text(), "1") << "the count follows the view changed last";

    // A paste into a view below 160 is taken whole, past the limit.
    sms->clear();
    QApplication::clipboard()->setText(QString(300, u'x'));
    sms->paste();
    EXPECT_EQ(sms->toPlainText().size(), 300);
    EXPECT_EQ(vc->labelNumText()->text(), "300");
    EXPECT_FALSE(vc->isInput());
    click(content);
    QTest::keyClicks(content, "e");
    EXPECT_EQ(content->toPlainText().size(), 159);
    // The text views' limit is not the title's.
    click(vc->textFieldTitle());
    // All 200 characters are kept, so the title's own limit is at least 200.
    QTest::keyClicks(vc->textFieldTitle(), QString(200, u't'));
    EXPECT_EQ(vc->textFieldTitle()->text().size(), 200);
}

// Opening the SMS panel needs messages left on the account. A balance of 0 gives an alert and
// leaves the switch at "0". A record with no balance field shows an empty count and still opens.
// When open, the panel is 165 design points tall and moves the publish button down by that height
// plus 10 pixels. When closed, both return.
TEST_F(NoticeScreen, TheSmsSwitchOpensThePanelUnlessTheAccountHasNoMessages)
{
    struct Case
    {
        QJsonObject record;
        bool opens;
        const char *balance;
        const char *signature;
    };
    // QJsonObject values are copies, so the edited manage object has to be written back into the
    // record.
    QJsonObject withoutBalance = staffAccount();
    QJsonObject manage = withoutBalance["manage"].toObject();
    manage.remove("smsaccount");
    withoutBalance["manage"] = manage;
    const Case cases[] = {
        {staffAccount(), true, "120", "短信签名：［阳光花园］［Quorvel］"},
        {estateOffice(), false, "0", "短信签名：［李娜］［Quorvel］"},
        {withoutBalance, true, "", "短信签名：［阳光花园］［Quorvel］"},
    };
    const double s = designScale();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.balance);
        AlertService::instance().closeAllForTesting();
        useRecord(c.record);
        PostNoticeViewController *vc = open();
        EXPECT_EQ(vc->labelNumDX()->text(), QString::fromUtf8(c.balance));
        EXPECT_EQ(vc->signatureLabel()->text(), QString::fromUtf8(c.signature));
        const double postTop = FrameQuick::frame(vc->postButton()).top();
        click(vc->dxButton());
        if (!c.opens) {
            EXPECT_EQ(lastAlert(), "提示/该账号剩余短信数量不足/确定");
            // strUserInfo holds the switch state as "0" or "1".
            EXPECT_EQ(vc->dxButton()->strUserInfo(), "0");
            EXPECT_FALSE(vc->isPanelMoving());
            nav()->popViewControllerAnimated(false);
            flushDeletes();
            continue;
        }
        EXPECT_EQ(vc->dxButton()->strUserInfo(), "1");
        ASSERT_TRUE(spinUntil([&] { return !vc->isPanelMoving(); }));
        EXPECT_NEAR(FrameQuick::frame(vc->viewDX()).height(), 165 * s, 0.01);
        EXPECT_NEAR(FrameQuick::frame(vc->postButton()).top(), postTop + 165 * s + 10, 0.01);
        click(vc->dxButton());
        EXPECT_EQ(vc->dxButton()->strUserInfo(), "0");
        ASSERT_TRUE(spinUntil([&] { return !vc->isPanelMoving(); }));
        EXPECT_EQ(FrameQuick::frame(vc->viewDX()).height(), 0);
        EXPECT_NEAR(FrameQuick::frame(vc->postButton()).top(), postTop, 0.01);
        EXPECT_EQ(lastAlert(), "");
        nav()->popViewControllerAnimated(false);
        flushDeletes();
    }
}

// The request carries exactly uid, usertype, title, content, isreview, option and eid, plus
// hdsmsCount and smsContent with SMS on. Here option is sms or push, and isreview is 1 with
// comments on. A picture goes as one PNG file part named picture.
TEST_F(NoticeScreen, TheRequestCarriesExactlyItsFieldsForEachAccountKind)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    struct Case
    {
        const char *name;
        QJsonObject record;
        bool sms;
        bool comment;
        bool withPicture;
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        {"estate office: estate_id as eid",
         estateOffice(),
         false,
         true,
         false,
         {{"uid", "102"},
          {"usertype", "1"},
          {"title", "停水通知"},
          {"content", "明日停水"},
          {"isreview", "1"},
          {"option", "push"},
          {"eid", "31"}}},
        {"staff with SMS and a picture, comment off",
         staffAccount(),
         true,
         false,
         true,
         {{"uid", "101"},
          {"usertype", "2"},
          {"title", "停水通知"},
          {"content", "明日停水"},
          {"isreview", "0"},
          {"option", "sms"},
          {"eid", "8"},
          {"hdsmsCount", "1"},
          {"smsContent", "明日停水，请储水"}}},
        {"numbers in the record read as their text",
         numericEid(),
         false,
         true,
         true,
         {{"uid", "103"},
          {"usertype", "2"},
          {"title", "停水通知"},
          {"content", "明日停水"},
          {"isreview", "1"},
          {"option", "push"},
          {"eid", "8"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_service->clearRequests();
        useRecord(c.record);
        PostNoticeViewController *vc = open();
        fill(vc);
        if (c.sms) {
            click(vc->dxButton());
            type(vc->textViewDX(), QStringLiteral("明日停水，请储水"));
        }
        if (!c.comment)
            click(vc->commentButton());
        if (c.withPicture)
            vc->addImageViewSelectImage(picture);
        publish(vc, QStringLiteral("123456"));
        // On a timeout, the alert texts explain why nothing was sent.
        ASSERT_TRUE(waitForRequests(kInsert, 1)) << alertTexts().toStdString();
        const fake::RecordedRequest r = lastRequest(kInsert);
        EXPECT_EQ(fieldsOf(r), c.expected);
        if (c.withPicture) {
            ASSERT_EQ(r.files.size(), 1u);
            EXPECT_EQ(r.files[0].field, "picture");
            EXPECT_EQ(r.files[0].filename, "IDImageCache22.png");
            EXPECT_EQ(r.files[0].contentType, "image/png");
            // Decoded back to confirm that the whole 64 by 48 picture arrived.
            EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(r.files[0].content)).size(), QSize(64, 48));
        } else {
            EXPECT_TRUE(r.files.empty());
        }
        // Waits for the answer's alert and closes it, so it does not carry into the next case.
        ASSERT_TRUE(spinUntil([&] { return AlertService::instance().lastOpen() != nullptr; }));
        AlertService::instance().closeAllForTesting();
        nav()->popViewControllerAnimated(false);
        flushDeletes();
    }
}

// Status 0 gives the untitled success alert, tagged kSuccessAlertTag, and confirming it leaves the
// screen. Every other answer gives a titled alert and keeps the screen and its form, including a
// non-object body and an HTTP 500.
TEST_F(NoticeScreen, EachAnswerHasItsAlertAndOnlySuccessLeaves)
{
    struct Case
    {
        fake::Reply reply;
        const char *alert;
    };
    const Case cases[] = {
        {fake::Reply{200, "application/json", R"({"status":0})"}, "/发布成功/确定"},
        {fake::Reply{200, "application/json", R"({"status":404})"}, "提示/发布失败短信账号余额不足/确定"},
        {fake::Reply{200, "application/json", R"({"status":405})"}, "提示/回话超时/确定"},
        {fake::Reply{200, "application/json", R"({"status":406})"}, "提示/发送出错/确定"},
        {fake::Reply{200, "application/json", R"({"status":7})"}, "提示/发布失败/确定"},
        {fake::Reply{200, "application/json", R"([1])"}, "提示/发布失败/确定"},
        {fake::Reply{500, "text/html", "oops"}, "提示/发布失败/确定"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alert);
        AlertService::instance().closeAllForTesting();
        s_service->clearRequests();
        s_service->answer(kInsert, c.reply);
        PostNoticeViewController *vc = open();
        fill(vc);
        publish(vc, QStringLiteral("123456"));
        ASSERT_TRUE(spinUntil([&] { return AlertService::instance().lastOpen() != nullptr && !overlayShown(vc); }));
        EXPECT_EQ(lastAlert(), QString::fromUtf8(c.alert));
        // Each answer is logged under this marker, whatever its outcome.
        EXPECT_TRUE(logged("---------------post2"));
        const bool success = QString::fromUtf8(c.alert).contains("发布成功");
        if (success) {
            EXPECT_EQ(AlertService::instance().lastOpen()->alert.tag, PostNoticeViewController::kSuccessAlertTag);
        }
        answer(QStringLiteral("确定"));
        // Lets the pop that follows the alert run before the top controller is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(nav()->topViewController() == vc, !success);
        // The form is kept for another try.
        if (!success) {
            EXPECT_EQ(vc->textFieldTitle()->text(), "停水通知");
        }
        // Pops to the root because a failed case leaves vc on top.
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

TEST_F(NoticeScreen, APictureThatCannotBeWrittenIsToldAndNothingIsSent)
{
    // A folder where the picture file should be: the write fails.
    const QString path = NoticeLook::picturePath();
    QFile::remove(path);
    // A directory at the picture path makes writing the PNG fail.
    ASSERT_TRUE(QDir().mkpath(path));
    PostNoticeViewController *vc = open();
    fill(vc);
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    vc->addImageViewSelectImage(picture);
    publish(vc, QStringLiteral("123456"));
    EXPECT_EQ(lastAlert(), "提示/图片保存失败，请重新选择图片/确定");
    EXPECT_FALSE(overlayShown(vc));
    EXPECT_EQ(requestCount(kInsert), 0u);
    QDir(path).removeRecursively();

    // Written again, the next notice goes with it, private to this user.
    AlertService::instance().closeAllForTesting();
    // Publishing again from the same screen, the picture is written and sent. The file then has no
    // group or other read permission.
    publish(vc, QStringLiteral("123456"));
    ASSERT_TRUE(waitForRequests(kInsert, 1));
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

// A second click while the password alert is open must not open another one.
TEST_F(NoticeScreen, ADoubleTapOnPublishAsksForThePasswordOnce)
{
    PostNoticeViewController *vc = open();
    fill(vc);
    click(vc->postButton());
    click(vc->postButton());
    EXPECT_EQ(AlertService::instance().openAlerts().size(), 1);
}

// A window of its own at a phone size, with the notice screen on it.
class NoticeAtSize
{
public:
    // Sets the display size before the window is built, so the layout uses it. It waits up to 2000
    // ms for the window to become active, so focus and keys reach it, then pushes the screen
    // without animation.
    explicit NoticeAtSize(QSizeF size)
    {
        DisplaySize::setSize(size);
        m_window = std::make_unique<AppWindow>(new ViewController);
        m_window->show();
        m_window->activateWindow();
        EXPECT_TRUE(spinUntil([&] { return m_window->isActiveWindow(); }, 2000));
        screen = new PostNoticeViewController;
        m_window->nav()->pushViewController(screen, false);
        QCoreApplication::processEvents();
    }
    // The window is destroyed and its deletes flushed before the size goes back to 375 by 667.
    ~NoticeAtSize()
    {
        m_window.reset();
        flushDeletes();
        DisplaySize::setSize({375, 667});
    }
    // The widget's rectangle in window coordinates, so bar and field can be compared across
    // parents.
    QRect inWindow(const QWidget *w) const { return QRect(w->mapTo(m_window.get(), QPoint(0, 0)), w->size()); }
    PostNoticeViewController *screen = nullptr;

private:
    std::unique_ptr<AppWindow> m_window;
};

// At each width, on a desktop and over the phone's keyboard: the input being
// typed in stays in sight above the "确定" bar, which rides on the keyboard
// (the window's bottom on a desktop), and after "确定" the form is back within
// its ends, where it was on a desktop.
TEST_F(NoticeScreen, TheInputBeingTypedInStaysAboveTheDoneBarAndTheFormComesBack)
{
    for (const bool phone : {false, true}) {
        for (const QSizeF size : {QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)}) {
            SCOPED_TRACE(std::to_string(int(size.width())) + (phone ? " phone" : " desktop"));
            testsupport::PhoneKeyboard keyboard(phone);
            NoticeAtSize at(size);
            PostNoticeViewController *vc = at.screen;
            click(vc->dxButton());
            ASSERT_TRUE(spinUntil([&] { return !vc->isPanelMoving(); }));
            ScrollView *form = vc->scrollView();
            // On a desktop the bar's bottom is the window's bottom, 667 at 375 by 667. On a phone
            // it is that height less the keyboard height for this width.
            const double keyboardTop = size.height() - (phone ? KeyboardMonitor::keyboardHeight(size.width()) : 0);
            for (QWidget *input :
                 std::initializer_list<QWidget *>{vc->textFieldTitle(), vc->textViewContent(), vc->textViewDX()}) {
                // Kept so that, on a desktop, the form must come back to exactly this offset.
                const QPointF before = form->contentOffset();
                // Where a finger lands: a text view's page.
                auto *area = qobject_cast<QAbstractScrollArea *>(input);
                click(area ? area->viewport() : input);
                ASSERT_TRUE(input->hasFocus());
                ASSERT_TRUE(spinUntil([&] { return !form->isDecelerating(); }));
                ASSERT_TRUE(vc->keyboardBar()->isVisible());
                const QRect bar = at.inWindow(vc->keyboardBar());
                const QRect field = at.inWindow(input);
                EXPECT_NEAR(bar.top() + bar.height(), keyboardTop, 1);
                EXPECT_LE(field.top() + field.height(), bar.top());
                // The form is the window height less 64, so 64 is its top, and the field must not
                // rise above it.
                EXPECT_GE(field.top(), 64);

                click(vc->keyboardDoneButton());
                ASSERT_TRUE(spinUntil([&] { return !form->isDecelerating(); }));
                EXPECT_FALSE(input->hasFocus());
                EXPECT_FALSE(vc->keyboardBar()->isVisible());
                // After "确定", no keyboard inset remains, the form has its full height, and the
                // offset lies within its bounds.
                EXPECT_EQ(form->contentInset().bottom(), 0);
                EXPECT_EQ(form->height(), qRound(size.height() - 64));
                EXPECT_GE(form->contentOffset().y(), form->minOffset().y());
                EXPECT_LE(form->contentOffset().y(), form->maxOffset().y());
                if (!phone) {
                    EXPECT_EQ(form->contentOffset(), before);
                }
            }
        }
    }
}

// The title takes up to its limit however the text comes and says when it
// refused some; a cut through a two-unit character keeps no half of it.
TEST_F(NoticeScreen, ATitleIsTakenUpToItsLimitAndACutIsSaid)
{
    const int limit = NoticeLook::kTitleLimit;
    const QString emoji = QStringLiteral("😀");
    struct Case
    {
        const char *name;
        QString before;
        QString pasted;
        QString typed;
        QString expected;
        bool said;
    };
    // For example, with limit-1 'a' already in the title, the emoji's two UTF-16 units would end
    // past the limit. So neither it nor the 'b' after it is kept, and the toast is shown once.
    const Case cases[] = {
        {"a paste that fits",
         QStringLiteral("通知"),
         QString(limit - 2, u'x'),
         {},
         "通知" + QString(limit - 2, u'x'),
         false},
        {"ten million characters", {}, QString(10'000'000, u'字'), {}, QString(limit, u'字'), true},
        {"a character across the limit", QString(limit - 1, u'a'), emoji + "b", {}, QString(limit - 1, u'a'), true},
        {"a key at the limit", QString(limit, u'a'), {}, QStringLiteral("b"), QString(limit, u'a'), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Captures the toasts shown during this case only.
        testsupport::ToastLog toasts;
        PostNoticeViewController *vc = open();
        QLineEdit *title = vc->textFieldTitle();
        click(title);
        title->setText(c.before);
        // Moves the cursor to the end, so the paste and the typing append.
        title->end(false);
        if (!c.pasted.isEmpty()) {
            QApplication::clipboard()->setText(c.pasted);
            QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
        }
        typeText(title, c.typed);
        EXPECT_EQ(title->text().size(), c.expected.size());
        // Compared with == so that a mismatch of ten million characters is not printed in the
        // failure message.
        EXPECT_TRUE(title->text() == c.expected);
        EXPECT_EQ(toasts.texts, c.said ? QStringList{NoticeLook::titleLimitText()} : QStringList());
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
    // Cleared so the large text does not stay on the clipboard.
    QApplication::clipboard()->clear();
}

// The SMS limit note shows whole at each width: on two lines where one is too
// narrow (320 wide), the lines below it and the panel a line lower.
TEST_F(NoticeScreen, TheSmsLimitNoteShowsWholeAtEachWidth)
{
    for (const QSizeF size : {QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)}) {
        SCOPED_TRACE(int(size.width()));
        NoticeAtSize at(size);
        PostNoticeViewController *vc = at.screen;
        const double s = designScale();
        QLabel *note = vc->labelLimitNote();
        const QFontMetricsF metrics(note->font());
        const double width = metrics.horizontalAdvance(note->text());
        // One line if the note's full text fits the label width, otherwise two.
        const int lines = width <= note->width() ? 1 : 2;
        if (size.width() == 320) {
            EXPECT_EQ(lines, 2) << "the note fits one line at 320: nothing left to show";
        }
        EXPECT_TRUE(note->wordWrap());
        // 20 design points per line, for example 40 times the scale on two lines.
        EXPECT_NEAR(note->height(), 20 * s * lines, 1);
        const QRectF wrapped = metrics.boundingRect(QRectF(0, 0, note->width(), 1e6), Qt::TextWordWrap, note->text());
        EXPECT_LE(wrapped.height(), note->height());
        // The panel is 145 design points plus 20 per note line: 165 on one line, matching the
        // switch test, and 185 on two.
        EXPECT_NEAR(vc->panelHeight(), (145 + 20 * lines) * s, 0.01);
        // Every line of the panel lies inside it, none over the note.
        double lowest = 0;
        for (QLabel *label : vc->viewDX()->findChildren<QLabel *>()) {
            const QRect r = label->geometry();
            lowest = std::max(lowest, double(r.top() + r.height()));
            // A label starting at or below the note's top must start at its bottom, with one pixel
            // of slack.
            if (label != note && r.top() >= note->y()) {
                EXPECT_GE(r.top(), note->y() + note->height() - 1) << label->text().toStdString();
            }
        }
        // The lowest label bottom must meet the panel's height, so nothing hangs below it.
        EXPECT_NEAR(lowest, vc->panelHeight(), 1);
        const double postTop = FrameQuick::frame(vc->postButton()).top();
        click(vc->dxButton());
        ASSERT_TRUE(spinUntil([&] { return !vc->isPanelMoving(); }));
        EXPECT_NEAR(FrameQuick::frame(vc->viewDX()).height(), vc->panelHeight(), 0.01);
        EXPECT_NEAR(FrameQuick::frame(vc->postButton()).top(), postTop + vc->panelHeight() + 10, 0.01);
        saveShot(vc, QStringLiteral("notice-sms-panel-%1").arg(int(size.width())));
    }
}

}
