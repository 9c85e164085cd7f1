#include "RealTimeApp.h"

#include "account/LoginViewController.h"
#include "viewkit/DisplaySize.h"

#include <QLineEdit>

// Enter in the login's password field does what "登录" does: it asks for a
// missing password, says a wrong one is wrong, and signs in with the right
// one, once however often it is struck. At each phone width.
using namespace realtime;

namespace {

const std::string kLoginPath = "index.php/Home/Managenew/login";

class LoginEnterRoads : public WidthRoads
{
protected:
    // The password field tapped, its text replaced by `password` and Enter struck.
    void enterPassword(LoginViewController *login, const QString &password)
    {
        finger->tap(login->textFieldUserPas());
        ASSERT_TRUE(spinUntil([&] { return login->textFieldUserPas()->hasFocus(); }));
        QTest::keyClick(login->textFieldUserPas(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(login->textFieldUserPas(), Qt::Key_Backspace);
        QTest::keyClicks(login->textFieldUserPas(), password);
        QTest::keyClick(login->textFieldUserPas(), Qt::Key_Return);
    }

    void expectAlertAndClose(const QString &message)
    {
        ASSERT_TRUE(spinUntil([] { return AlertService::instance().lastOpen() != nullptr; }));
        EXPECT_EQ(AlertService::instance().lastOpen()->alert.message, message);
        answerAlert(AlertService::instance().lastOpen()->alert.buttons.value(0));
    }
};

TEST_P(LoginEnterRoads, EnterInThePasswordSignsIn)
{
    launch();
    auto *login = waitForScreen<LoginViewController>();
    ASSERT_NE(login, nullptr);
    finger->tap(login->textFieldUserName());
    ASSERT_TRUE(spinUntil([&] { return login->textFieldUserName()->hasFocus(); }));
    QTest::keyClicks(login->textFieldUserName(), QStringLiteral("zhangwei"));

    enterPassword(login, QString());
    expectAlertAndClose(QStringLiteral("请填写密码"));
    EXPECT_EQ(requestCount(kLoginPath), 0u);

    enterPassword(login, QStringLiteral("654321"));
    ASSERT_TRUE(spinUntil([&] { return requestCount(kLoginPath) == 1; }));
    expectAlertAndClose(QStringLiteral("账号或密码错误"));
    EXPECT_EQ(waitForScreen<LoginViewController>(), login);

    // Struck twice: one request.
    enterPassword(login, QStringLiteral("123456"));
    QTest::qWait(50);
    QTest::keyClick(window()->windowHandle(), Qt::Key_Return);
    auto *hub = waitForScreen<VornFirstViewController>();
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(spinUntil([&] { return !hub->isLoading() && hub->nameLabel()->text() != "--"; }));
    EXPECT_EQ(requestCount(kLoginPath), 2u);
    expectAlive();
}

INSTANTIATE_TEST_SUITE_P(Widths, LoginEnterRoads,
                         ::testing::Values(QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)),
                         [](const ::testing::TestParamInfo<QSizeF> &info) {
                             return "W" + std::to_string(int(info.param.width()));
                         });

}
