/*
 * Exercises the change-password screen through its widgets: fill pushes the screen and types into
 * its three fields, submit clicks confirm, and waitForAnswer spins until the busy overlay goes
 * away or the screen is destroyed. The first test walks a table of inputs through the screen's
 * checks. Each row expects either one alert and no request, or an overlay and exactly one request
 * carrying hashed passwords. Later tests cover the stored verifier after success, the screen and
 * stored value kept after refusal or failure, and a late reply arriving after the screen is
 * popped. Each case pops back to the root, so the next fill starts on a fresh screen.
 */
#include "AccountTestSupport.h"

#include "account/ChangePasswordViewController.h"
#include "core/Md5.h"
#include "core/PasswordVerifier.h"
#include "ui/TarnShowView.h"
#include "viewkit/PlainButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace accounttest;

namespace {

// Request path the screen posts to; every answer and request check in this file is keyed on it.
const std::string kPath = "index.php/Home/Managenew/updatepwd";

class PasswordChange : public AccountScreenTest
{
protected:
    // Keystrokes go through QTest, so the fields receive real input events; the returned screen
    // belongs to the navigation stack and dies when it is popped.
    ChangePasswordViewController *fill(const QString &oldPw, const QString &newPw, const QString &confirm)
    {
        auto *screen = push<ChangePasswordViewController>();
        QTest::keyClicks(screen->textFieldOldPassword(), oldPw);
        QTest::keyClicks(screen->textFieldNewPassword(), newPw);
        QTest::keyClicks(screen->textFieldConfirm(), confirm);
        return screen;
    }
    void submit(ChangePasswordViewController *screen) { QTest::mouseClick(screen->confirmButton(), Qt::LeftButton); }
    // Takes a QPointer because a success answer can pop and delete the screen; a null pointer
    // counts as answered, so the lambda never touches a deleted object. Returns false if spinUntil
    // gives up.
    bool waitForAnswer(QPointer<ChangePasswordViewController> screen)
    {
        return spinUntil([&] { return !screen || !overlayShown(screen); });
    }
};

// One row of the check table; message is the text expected between the title and the button in
// lastAlert.
struct CheckCase
{
    const char *name;
    QString oldPw, newPw, confirm;
    QString message; // empty: every check passes and the request goes out
};

TEST_F(PasswordChange, ChecksRunInOrderAndOnlyAPassingFormIsSent)
{
    // Boundary values: 5 and 21 characters sit one past each end of the 6 to 20 range, and 6 and
    // 20 sit on it.
    const QString six = "abc123", twenty = QString(20, 'x'), five = "abc12", twentyOne = QString(21, 'y');
    // Row order shows the check order: "all empty" fails on the old password first, and "new 21
    // equal confirm" fails on length although the two fields agree, so length is checked before
    // equality.
    const QList<CheckCase> cases{
        {"all empty", "", "", "", "请输入旧密码"},
        {"old empty, rest filled", "", "newpass1", "newpass1", "请输入旧密码"},
        {"old 5", five, "newpass1", "newpass1", "请输入6-20位的旧密码"},
        {"old 21", twentyOne, "newpass1", "newpass1", "请输入6-20位的旧密码"},
        {"new empty", six, "", "newpass1", "请输入新密码"},
        {"confirm empty", six, "newpass1", "", "请输入确认密码"},
        {"new 5", six, five, five, "请输入6-20位的新密码"},
        {"new 21 equal confirm: length before equality", six, twentyOne, twentyOne, "请输入6-20位的新密码"},
        {"new 21 and a short confirm", six, twentyOne, "x", "请输入6-20位的新密码"},
        {"differ in one character", six, "newpass1", "newpass2", "输入的新密码与确认密码不一致"},
        {"same as old", six, six, six, "输入的新密码不能与旧密码一致"},
        {"no trimming: a space makes them differ", six, "newpass1", "newpass1 ", "输入的新密码与确认密码不一致"},
        {"old 6, new 20", six, twenty, twenty, ""},
        {"old 20, new 6", twenty, six, six, ""},
    };
    // A refusal answer is enough for the two passing rows, since only the request itself is
    // checked there, and it keeps the screen on the stack.
    s_service->answerJson(kPath, R"({"status":1,"msg":"原密码错误"})");
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Requests and alerts are cleared each round, so a count of zero or one describes only
        // this case.
        s_service->clearRequests();
        AlertService::instance().closeAllForTesting();
        QPointer<ChangePasswordViewController> screen = fill(c.oldPw, c.newPw, c.confirm);
        submit(screen);
        if (!c.message.isEmpty()) {
            // lastAlert joins title, message and buttons with slashes, as "提示/<message>/确定".
            EXPECT_EQ(lastAlert(), "提示/" + c.message + "/确定");
            EXPECT_FALSE(overlayShown(screen));
            EXPECT_TRUE(s_service->requestsTo(kPath).empty());
        } else {
            // Checked right after the click, before the event loop runs, so a shown overlay means
            // the request is in flight.
            EXPECT_TRUE(overlayShown(screen));
            ASSERT_TRUE(waitForAnswer(screen));
            const auto sent = s_service->requestsTo(kPath);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].field("account"), "zhangsan");
            // Both passwords travel as MD5 hex digests of the typed text, never as typed.
            EXPECT_EQ(sent[0].field("oldpassword"), md5Hex(c.oldPw).toStdString());
            EXPECT_EQ(sent[0].field("password"), md5Hex(c.newPw).toStdString());
            EXPECT_EQ(sent[0].field("mid"), "101");
            EXPECT_EQ(sent[0].field("type"), "1");
            EXPECT_EQ(sent[0].field("phonetype"), "ios");
            EXPECT_TRUE(sent[0].hasField("appversion"));
            EXPECT_EQ(md5Hex(c.newPw).size(), 32);
        }
        // Pops the screen so the next fill pushes a fresh, empty one instead of adding keystrokes
        // to old text.
        nav()->popToRootViewControllerAnimated(false);
    }
}

TEST_F(PasswordChange, SuccessStoresAVerifierNotThePasswordAndLeaves)
{
    // Status 0 means success; msg becomes the toast text checked at the end.
    s_service->answerJson(kPath, R"({"status":0,"msg":"修改成功"})");
    QPointer<ChangePasswordViewController> screen = fill("oldpass1", "newpass1", "newpass1");
    submit(screen);
    // On success the screen pops itself, and the QPointer turning null signals that.
    ASSERT_TRUE(spinUntil([&] { return !screen; }));

    // The stored value must be a verifier that accepts the new password and rejects the old one,
    // with the plain text nowhere inside it.
    const QString stored = UserDefaults::standard().stringForKey("password");
    EXPECT_NE(stored, "newpass1");
    EXPECT_FALSE(stored.contains("newpass1"));
    EXPECT_TRUE(PasswordVerifier::verify("newpass1", stored));
    EXPECT_FALSE(PasswordVerifier::verify("oldpass1", stored));
    // The login record itself stays as it was.
    EXPECT_EQ(UserDefaults::standard().objectForKey("userInfo").toObject(), loginRecord());

    // Exactly one TarnShowView toast on the navigation controller carries the server's msg.
    EXPECT_EQ(nav()->topViewController(), m_root);
    const auto toasts = nav()->findChildren<TarnShowView *>();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0]->labelTS()->text(), "修改成功");
}

TEST_F(PasswordChange, RefusalAndFailureKeepTheScreenAndThePassword)
{
    // A known earlier value lets each outcome show that the stored verifier was left untouched.
    UserDefaults::standard().setObject(QStringLiteral("earlier-verifier"), "password");
    struct Outcome
    {
        const char *name;
        fake::Reply reply;
        QString alert;
    };
    // Three failure shapes: status 1 shows the server msg, an empty body shows an empty message,
    // and HTTP 500 shows the screen's own failure text.
    const QList<Outcome> outcomes{
        {"refused with a message",
         {200, "application/json", R"({"status":1,"msg":"原密码错误"})"},
         "提示/原密码错误/确定"},
        {"no answer", {200, "application/json", ""}, "提示//确定"},
        {"server error", {500, "text/plain", "boom"}, "提示/修改密码失败/确定"},
    };
    for (const Outcome &o : outcomes) {
        SCOPED_TRACE(o.name);
        AlertService::instance().closeAllForTesting();
        s_service->answer(kPath, o.reply);
        QPointer<ChangePasswordViewController> screen = fill("oldpass1", "newpass1", "newpass1");
        submit(screen);
        // Here the screen must survive the answer, so waitForAnswer ends when the overlay goes
        // away, and the next assertion checks the screen is still alive.
        ASSERT_TRUE(waitForAnswer(screen));
        ASSERT_TRUE(screen);
        EXPECT_EQ(nav()->topViewController(), screen.data());
        EXPECT_EQ(lastAlert(), o.alert);
        EXPECT_EQ(screen->textFieldNewPassword()->text(), "newpass1") << "input kept for another try";
        EXPECT_EQ(UserDefaults::standard().stringForKey("password"), "earlier-verifier");
        nav()->popToRootViewControllerAnimated(false);
    }
}

TEST_F(PasswordChange, AnAnswerAfterTheScreenLeftStillUpdatesTheVerifier)
{
    // The fourth Reply field delays the answer, 300 here, so the pop below happens while the
    // request is still out.
    s_service->answer(kPath, fake::Reply{200, "application/json", R"({"status":0})", 300});
    QPointer<ChangePasswordViewController> screen = fill("oldpass1", "newpass2", "newpass2");
    submit(screen);
    nav()->popToRootViewControllerAnimated(false);
    // Waits on the stored verifier itself, since no screen remains to watch.
    ASSERT_TRUE(spinUntil([] { return !UserDefaults::standard().stringForKey("password").isEmpty(); }));
    EXPECT_TRUE(PasswordVerifier::verify("newpass2", UserDefaults::standard().stringForKey("password")));
    // The screen was destroyed by the pop, yet its request still wrote the new verifier.
    EXPECT_FALSE(screen);
}

TEST_F(PasswordChange, Shot)
{
    // Only the old field is filled, so the picture shows one masked field beside two empty ones.
    auto *screen = fill("oldpass1", "", "");
    saveShot(m_window, "password_change");
    EXPECT_EQ(screen->textFieldOldPassword()->echoMode(), QLineEdit::Password);
}

}
