/*
 * Walks the settings screen. Each of its four rows opens its own screen, and the navigation bar's
 * left button returns. The logout button asks first; on yes it removes only the login record,
 * clears the push alias and tags, and presents the login screen. clickRow clicks a row's centre
 * shifted by the table's scroll offset, then processes events so the push lands before the caller
 * reads the stack.
 */
#include "AccountTestSupport.h"

#include "account/AboutViewController.h"
#include "account/ChangePasswordViewController.h"
#include "account/FeedbackViewController.h"
#include "account/LoginViewController.h"
#include "account/MoreViewController.h"
#include "account/PersonalInforViewController.h"
#include "core/Session.h"
#include "device/PushClient.h"
#include "ui/NavBarView.h"
#include "viewkit/PlainButton.h"

#include <QTest>

using namespace accounttest;

namespace {

class SettingsScreen : public AccountScreenTest
{
protected:
    void clickRow(MoreViewController *more, IndexPath ip)
    {
        TableView *table = more->tableView();
        // Subtracting contentOffset turns the row rectangle into widget coordinates for the click;
        // an empty rectangle fails the test and returns from clickRow only.
        const QRectF r = table->rectForRow(ip);
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(table, Qt::LeftButton, {}, r.center().toPoint() - table->contentOffset().toPoint());
        QCoreApplication::processEvents();
    }
    // Finds the NavBarView inside the screen and returns its left button.
    static PlainButton *backButton(ViewController *screen) { return screen->findChild<NavBarView *>()->btnLeft(); }
};

TEST_F(SettingsScreen, EachRowOpensItsScreenAndItsBackButtonReturns)
{
    // Sample data gives the profile row's request an answer.
    s_service->loadSampleData();
    auto *more = push<MoreViewController>();
    saveShot(m_window, "settings");
    EXPECT_EQ(more->listData(), (QStringList{"查看个人资料", "修改密码", "意见反馈", "关于"}));

    struct Row
    {
        IndexPath ip;
        std::function<bool(ViewController *)> isExpected;
    };
    // Two sections of two rows, in the same order as listData.
    const QList<Row> rows{
        {{0, 0}, [](ViewController *v) { return qobject_cast<PersonalInforViewController *>(v) != nullptr; }},
        {{0, 1}, [](ViewController *v) { return qobject_cast<ChangePasswordViewController *>(v) != nullptr; }},
        {{1, 0}, [](ViewController *v) { return qobject_cast<FeedbackViewController *>(v) != nullptr; }},
        {{1, 1}, [](ViewController *v) { return qobject_cast<AboutViewController *>(v) != nullptr; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "section " << row.ip.section << " row " << row.ip.row);
        clickRow(more, row.ip);
        ViewController *top = nav()->topViewController();
        ASSERT_TRUE(row.isExpected(top));
        // Let the profile's request land before the picture is taken.
        spinUntil([&] { return !overlayShown(top); });
        saveShot(m_window, QStringLiteral("settings_row_%1_%2").arg(row.ip.section).arg(row.ip.row));
        // Closes any alert a screen opened so it cannot catch the back click.
        AlertService::instance().closeAllForTesting();
        QTest::mouseClick(backButton(top), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(nav()->topViewController(), more);
    }
    // The settings screen's own back button returns to the root.
    QTest::mouseClick(backButton(more), Qt::LeftButton);
    EXPECT_EQ(nav()->topViewController(), m_root);
}

TEST_F(SettingsScreen, LogoutAsksFirstAndNoKeepsEverything)
{
    auto *more = push<MoreViewController>();
    QTest::mouseClick(more->logoutButton(), Qt::LeftButton);
    // Title, message and the two buttons, where 0 is no and 1 is yes.
    EXPECT_EQ(lastAlert(), "信息/是否退出登录？/否,是");
    ASSERT_TRUE(AlertService::instance().answerLast(0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(UserDefaults::standard().contains("userInfo"));
    EXPECT_EQ(nav()->topViewController(), more);
    // No login screen was presented after no.
    EXPECT_EQ(nav()->presentedViewController(), nullptr);
}

TEST_F(SettingsScreen, LogoutRemovesOnlyTheRecordResetsPushAndPresentsLogin)
{
    UserDefaults &d = UserDefaults::standard();
    // Values under other keys that logout must leave alone.
    d.setObject(QStringLiteral("zhangsan"), "UDID");
    d.setObject(QStringLiteral("pbkdf2-sha256$stand-in"), "password");
    d.setObject(QStringLiteral("http://10.0.0.2"), "HOST_SET");
    d.setObject(QStringLiteral("reg-1"), "devToken");

    struct Answer
    {
        int calls = 0;
        QStringList tags;
        QString alias;
    } answer;
    // Records the arguments of every alias callback Session receives.
    Session::instance().setAliasCallback(nullptr, [&answer](int, const QStringList &tags, const QString &alias) {
        ++answer.calls;
        answer.tags = tags;
        answer.alias = alias;
    });
    // Sets a starting alias so the logout has something to clear.
    PushClient::instance().setAlias(QStringLiteral("101"), nullptr, {});

    auto *more = push<MoreViewController>();
    QPointer<MoreViewController> guard(more);
    QTest::mouseClick(more->logoutButton(), Qt::LeftButton);
    ASSERT_TRUE(AlertService::instance().answerLast(1));
    // Waits for both the push callback and the settings screen's destruction, since either can
    // come last.
    spinUntil([&] { return answer.calls > 0 && !guard; });
    // Removes the callback so it cannot reach the local answer after the test returns.
    Session::instance().setAliasCallback(nullptr, {});

    EXPECT_FALSE(d.contains("userInfo"));
    EXPECT_EQ(d.stringForKey("UDID"), "zhangsan");
    EXPECT_EQ(d.stringForKey("password"), "pbkdf2-sha256$stand-in");
    EXPECT_EQ(d.stringForKey("HOST_SET"), "http://10.0.0.2");
    EXPECT_EQ(d.stringForKey("devToken"), "reg-1");
    // The stored file agrees, not only the memory copy.
    UserDefaults::resetForTesting();
    EXPECT_FALSE(UserDefaults::standard().contains("userInfo"));
    EXPECT_EQ(UserDefaults::standard().stringForKey("UDID"), "zhangsan");

    // Asked with one empty tag and an empty alias: the client cleared both.
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.tags, QStringList{QString()});
    EXPECT_EQ(answer.alias, QString());
    EXPECT_TRUE(PushClient::instance().tags().isEmpty());
    EXPECT_EQ(PushClient::instance().alias(), QString());

    EXPECT_FALSE(guard) << "the settings screen leaves the stack";
    EXPECT_EQ(nav()->topViewController(), m_root);
    EXPECT_TRUE(qobject_cast<LoginViewController *>(nav()->presentedViewController()));
    // No request reached the service during logout.
    EXPECT_TRUE(s_service->requests().empty()) << "logout is local";
    saveShot(m_window, "logout_login");
}

}
