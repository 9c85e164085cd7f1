/*
 * Tests the login screen presented over a signed-out window. It covers the checks of empty fields,
 * the form posted to kLoginPath, what a reply stores and shows, the long press that opens the host
 * setting, the lift of the form while editing and the finished picture. openScreen builds a fresh
 * window and login screen, and a test can call it again to start a case over. Replies come from
 * the fake service, the session's alias answers are recorded as "code:alias" in aliasAnswers, and
 * view timers move when Ticker::advance is called.
 */
#include "AccountTestSupport.h"

#include "account/LoginViewController.h"
#include "core/Md5.h"
#include "core/PasswordVerifier.h"
#include "core/Session.h"
#include "device/PushClient.h"
#include "ui/FrameQuick.h"
#include "viewkit/AppWindow.h"
#include "viewkit/PlainButton.h"
#include "viewkit/ProgressOverlay.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace accounttest;

namespace {

const std::string kLoginPath = "index.php/Home/Managenew/login";

class Login : public SignedOutTest
{
protected:
    void SetUp() override
    {
        SignedOutTest::SetUp();
        openScreen();
    }
    void openScreen()
    {
        // The old window goes first and pending deletions are flushed, so a case does not see the
        // screen or callbacks of the case before it.
        window.reset();
        flushDeletes();
        aliasAnswers.clear();
        root = new ViewController;
        window = std::make_unique<AppWindow>(root);
        window->show();
        login = new LoginViewController;
        // The session's alias result is tied to this window; TearDown clears the callback before
        // the window is destroyed.
        Session::instance().setAliasCallback(window.get(), [this](int code, const QStringList &, const QString &alias) {
            aliasAnswers.append(QStringLiteral("%1:%2").arg(code).arg(alias));
        });
        root->presentViewController(login, false);
        window->activateWindow();
        // The window must be active for focus checks and key clicks to reach the fields.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Clears the push alias, so the checks of alias() see only what this sign-in sets.
        PushClient::instance().setAlias(QString(), nullptr, {});
    }
    void TearDown() override
    {
        Session::instance().setAliasCallback(nullptr, {});
        window.reset();
        SignedOutTest::TearDown();
    }

    void type(const QString &account, const QString &password)
    {
        QTest::keyClicks(login->textFieldUserName(), account);
        QTest::keyClicks(login->textFieldUserPas(), password);
    }
    void tapLogin() { QTest::mouseClick(login->loginButton(), Qt::LeftButton); }
    bool stored(const char *key) const { return UserDefaults::standard().contains(QString::fromLatin1(key)); }

    ViewController *root = nullptr;
    QPointer<LoginViewController> login;
    std::unique_ptr<AppWindow> window;
    QStringList aliasAnswers;
};

TEST_F(Login, EmptyFieldsAreRefusedInOrderAndNothingIsSent)
{
    tapLogin();
    // The account is checked first: with both fields empty, only its alert shows and focus moves
    // to the account field.
    EXPECT_EQ(alertTexts(), "提示/请填写账号/确定");
    EXPECT_EQ(QApplication::focusWidget(), login->textFieldUserName());
    AlertService::instance().closeAllForTesting();

    QTest::keyClicks(login->textFieldUserName(), "zhangwei");
    tapLogin();
    EXPECT_EQ(alertTexts(), "提示/请填写密码/确定");
    EXPECT_EQ(QApplication::focusWidget(), login->textFieldUserPas());

    QCoreApplication::processEvents();
    // Pending events are processed first, so a request sent late would still be counted.
    EXPECT_EQ(requestCount(kLoginPath), 0u);
}

TEST_F(Login, SendsTheTypedAccountTwiceAndOnlyTheDigestOfThePassword)
{
    s_service->answerJson(kLoginPath, R"({"status":1})");
    // Spaces are not empty, one character is enough: only emptiness is checked.
    type("  ", "x");
    tapLogin();
    ASSERT_TRUE(waitForRequests(kLoginPath, 1));
    const auto r = s_service->requestsTo(kLoginPath).front();
    EXPECT_EQ(r.path, "/" + kLoginPath);
    EXPECT_EQ(r.field("account"), "  ");
    // The typed account is sent both as account and as clientid.
    EXPECT_EQ(r.field("clientid"), "  ");
    // The password is sent only as its MD5 digest, 32 hex characters.
    EXPECT_EQ(r.field("password"), md5Hex("x").toStdString());
    EXPECT_EQ(r.field("password").size(), 32u);
    EXPECT_EQ(r.field("phonetype"), "ios");
    EXPECT_TRUE(r.hasField("appversion"));
    // A multipart field holding the plain password would show up as a blank line, x and a line
    // end; its absence shows the plain value is not in the body.
    EXPECT_EQ(r.body.find("\r\n\r\nx\r\n"), std::string::npos) << "the plain password travels";
}

TEST_F(Login, AnswersDecideWhatIsStoredAndShown)
{
    struct Case
    {
        const char *name;
        fake::Reply reply;
        bool signsIn;
    };
    // A status of 0, "0" or no status at all signs in; status 1, a top-level array and a 500 do
    // not.
    const Case cases[] = {
        {"status 0", {200, "application/json", R"({"status":0,"type":2,"manage":{"id":"101","x":null}})"}, true},
        {"status text 0", {200, "application/json", R"({"status":"0","manage":{"id":"101"}})"}, true},
        {"status missing", {200, "application/json", R"({"manage":{"id":"101"}})"}, true},
        {"status 1", {200, "application/json", R"({"status":1,"msg":"账号或密码错误"})"}, false},
        {"not an object", {200, "application/json", R"([{"status":0}])"}, false},
        {"transport failure", {500, "text/plain", "down"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_service->clearRequests();
        for (const char *key : {"userInfo", "UDID", "password"})
            UserDefaults::standard().removeObjectForKey(QString::fromLatin1(key));
        AlertService::instance().closeAllForTesting();
        openScreen();
        s_service->answer(kLoginPath, c.reply);
        type("zhangwei", "123456");
        tapLogin();
        ASSERT_TRUE(waitForRequests(kLoginPath, 1));
        // The progress overlay going away marks the reply as handled.
        ASSERT_TRUE(spinUntil([&] { return !ProgressOverlay::find(login); }));
        QCoreApplication::processEvents();
        flushDeletes();

        EXPECT_EQ(stored("userInfo"), c.signsIn);
        EXPECT_EQ(stored("UDID"), c.signsIn);
        EXPECT_EQ(stored("password"), c.signsIn);
        EXPECT_EQ(login.isNull(), c.signsIn) << "the screen leaves only on success";
        if (c.signsIn) {
            EXPECT_EQ(alertTexts(), "");
            // UDID holds the typed account, and userInfo holds the reply object unchanged.
            EXPECT_EQ(UserDefaults::standard().stringForKey("UDID"), "zhangwei");
            EXPECT_EQ(UserDefaults::standard().objectForKey("userInfo").toObject(),
                      QJsonDocument::fromJson(QByteArray::fromStdString(c.reply.body)).object());
            const QString kept = UserDefaults::standard().stringForKey("password");
            EXPECT_NE(kept, "123456");
            // The stored password is a PBKDF2-SHA256 string that verifies against the typed
            // password, not the plain text.
            EXPECT_TRUE(kept.startsWith("pbkdf2-sha256$"));
            EXPECT_TRUE(PasswordVerifier::verify("123456", kept));
            ASSERT_TRUE(spinUntil([&] { return !aliasAnswers.isEmpty(); }));
            // With a manage id, the alias is that id and the session reports code 0 for it.
            EXPECT_EQ(aliasAnswers, QStringList({"0:101"}));
            EXPECT_EQ(PushClient::instance().alias(), "101");
        } else {
            // Replies with HTTP 200 show the refusal alert, both for status 1 and for the JSON
            // array; the 500 shows none. In every failing case the typed fields are kept.
            EXPECT_EQ(alertTexts(), c.reply.status == 200 ? "提示/账号或密码错误/确定" : "");
            EXPECT_EQ(login->textFieldUserName()->text(), "zhangwei");
            EXPECT_EQ(login->textFieldUserPas()->text(), "123456");
            EXPECT_TRUE(aliasAnswers.isEmpty());
        }
    }
}

TEST_F(Login, WithoutStaffIdTheAccountIsTheOnlyAlias)
{
    // With no manage object, the alias falls back to the account and no alias answer arrives.
    s_service->answerJson(kLoginPath, R"({"status":0,"type":2})");
    type("lina", "123456");
    tapLogin();
    ASSERT_TRUE(spinUntil([&] { return login.isNull(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(PushClient::instance().alias(), "lina");
    EXPECT_TRUE(aliasAnswers.isEmpty());
}

TEST_F(Login, SampleAccountSignsIn)
{
    // The service's sample data includes this account and password.
    s_service->loadSampleData();
    type("zhangwei", "123456");
    tapLogin();
    ASSERT_TRUE(spinUntil([&] { return login.isNull(); }));
    EXPECT_EQ(UserDefaults::standard().objectForKey("userInfo").toObject().value("manage").toObject().value("name"),
              "张伟");
}

TEST_F(Login, TenSecondPressOpensTheHostSettingInsteadOfSigningIn)
{
    type("zhangwei", "123456");
    PlainButton *button = login->loginButton();
    const QPoint centre = button->rect().center();

    // 9.9 s is an ordinary tap.
    s_service->answerJson(kLoginPath, R"({"status":1})");
    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    Ticker::advance(9900);
    EXPECT_EQ(alertTexts(), "");
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
    // The release of the short press sends the login, which is answered with status 1.
    ASSERT_TRUE(waitForRequests(kLoginPath, 1));
    ASSERT_TRUE(spinUntil([&] { return !ProgressOverlay::find(login); }));
    AlertService::instance().closeAllForTesting();

    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    // Holding for kHostPressMs opens the host alert while the button is still down.
    Ticker::advance(LoginViewController::kHostPressMs);
    const AlertService::Open *open = AlertService::instance().lastOpen();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->alert.title, "修改 HOST");
    EXPECT_TRUE(open->alert.message.startsWith("格式："));
    EXPECT_EQ(open->alert.buttons, QStringList({"取消", "修改"}));
    EXPECT_TRUE(open->alert.hasTextField);
    EXPECT_EQ(open->alert.tag, 100);
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
    QCoreApplication::processEvents();
    // The count stays at 1: a press held this long opens the alert and sends no login on release.
    EXPECT_EQ(requestCount(kLoginPath), 1u) << "the held press also signed in";

    const QString before = UserData::sharedUserData().strHOST();
    // Button 0 is the cancel button, so the typed value is ignored.
    AlertService::instance().answerLast(0, "http://10.0.0.9");
    EXPECT_EQ(UserData::sharedUserData().strHOST(), before);

    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    Ticker::advance(LoginViewController::kHostPressMs);
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
    // Choosing modify with an empty field changes neither the host nor the stored HOST_SET.
    AlertService::instance().answerLast(1, "");
    EXPECT_EQ(UserData::sharedUserData().strHOST(), before);
    EXPECT_FALSE(UserDefaults::standard().contains("HOST_SET"));

    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    Ticker::advance(LoginViewController::kHostPressMs);
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
    // Junk is refused with an alert and changes nothing.
    AlertService::instance().answerLast(1, "192.168 .1.100");
    // The refusal is a new alert, and it is answered with 0 before the host is checked.
    ASSERT_NE(AlertService::instance().lastOpen(), nullptr);
    EXPECT_EQ(AlertService::instance().lastOpen()->alert.message, "HOST 格式不正确，未修改");
    AlertService::instance().answerLast(0);
    EXPECT_EQ(UserData::sharedUserData().strHOST(), before);
    EXPECT_FALSE(UserDefaults::standard().contains("HOST_SET"));

    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    Ticker::advance(LoginViewController::kHostPressMs);
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
    // A well-formed value becomes the host at once and is also stored under HOST_SET.
    AlertService::instance().answerLast(1, "https://10.0.0.9");
    EXPECT_EQ(UserData::sharedUserData().strHOST(), "https://10.0.0.9");
    EXPECT_EQ(UserDefaults::standard().stringForKey("HOST_SET"), "https://10.0.0.9");
    QCoreApplication::processEvents();
    // None of the held presses sent a login.
    EXPECT_EQ(requestCount(kLoginPath), 1u);
}

TEST_F(Login, EditingLiftsTheScreenAndATouchOutsideBringsItBack)
{
    QWidget *content = login->contentView();
    // A desktop has no keyboard to make room for: nothing moves.
    QTest::mouseClick(login->textFieldUserName(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), login->textFieldUserName());
    Ticker::advance(LoginViewController::kShiftMs);
    EXPECT_EQ(FrameQuick::top(content), 0);
    // A touch on an empty part of the screen ends editing.
    QTest::mouseClick(login, Qt::LeftButton, {}, QPoint(5, 300));

    // With a PhoneKeyboard object alive, focusing a field lifts the content by kKeyboardShift once
    // kShiftMs has passed.
    testsupport::PhoneKeyboard phone;
    EXPECT_EQ(FrameQuick::top(content), 0);
    QTest::mouseClick(login->textFieldUserPas(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), login->textFieldUserPas());
    Ticker::advance(LoginViewController::kShiftMs);
    EXPECT_DOUBLE_EQ(FrameQuick::top(content), LoginViewController::kKeyboardShift);

    // The login button ends editing but leaves the screen up.
    tapLogin();
    AlertService::instance().closeAllForTesting();
    Ticker::advance(LoginViewController::kShiftMs);
    EXPECT_DOUBLE_EQ(FrameQuick::top(content), LoginViewController::kKeyboardShift);

    QTest::mouseClick(login, Qt::LeftButton, {}, QPoint(5, 300));
    Ticker::advance(LoginViewController::kShiftMs);
    // The touch outside the fields brings the content back to 0 and takes focus away from the
    // password field.
    EXPECT_DOUBLE_EQ(FrameQuick::top(content), 0);
    EXPECT_NE(QApplication::focusWidget(), login->textFieldUserPas());
}

// The picture a person sees: the typed account in plain text, the password
// hidden, the accent-coloured login button.
TEST_F(Login, PictureShowsTheFilledForm)
{
    type("zhangwei", "123456");
    // A touch outside ends editing, and a second of ticks lets any lift settle before the shot.
    QTest::mouseClick(login, Qt::LeftButton, {}, QPoint(5, 600));
    Ticker::advance(1000);
    saveShot(window.get(), "login");

    const QImage shot = window->grab().toImage();
    const double dpr = shot.devicePixelRatio();
    // The grab is in device pixels, so widget points are scaled by the ratio before sampling.
    ASSERT_EQ(shot.size(), window->size() * dpr);
    auto pixel = [&](QWidget *w, QPoint p) { return shot.pixelColor(w->mapTo(window.get(), p) * dpr); };
    EXPECT_EQ(login->textFieldUserName()->displayText(), "zhangwei");
    // The password field shows six mask characters, not the digits.
    EXPECT_EQ(login->textFieldUserPas()->displayText().size(), 6);
    EXPECT_NE(login->textFieldUserPas()->displayText(), "123456");
    PlainButton *button = login->loginButton();
    ASSERT_TRUE(button->isVisibleTo(window.get()));
    // A pixel just inside the button's left edge, at half height, must be the accent colour.
    EXPECT_EQ(pixel(button, QPoint(4, button->height() / 2)), QColor(255, 90, 95));
}

}
