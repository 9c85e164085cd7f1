/*
 * Covers the personal info screen, the dialer and the about screen. Profile's openWith sets the
 * userinfo answer, pushes PersonalInforViewController and waits for its overlay to clear, and rows
 * reads the four labels in screen order. DialerTest swaps Dialer's URL opener for one that records
 * each URL and reports success, and restores it in TearDown, so tests see what would be dialled
 * without placing a call. Dialer::call shows a confirmation alert first, and only answering it
 * with button 1 hands the tel URL to the opener.
 */
#include "AccountTestSupport.h"

#include "account/AboutViewController.h"
#include "account/PersonalInforViewController.h"
#include "core/Verification.h"
#include "device/Dialer.h"
#include "quorvel_config.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"

#include <QLabel>
#include <QTest>

using namespace accounttest;

namespace {

// Request path for the personal info fetch.
const std::string kPath = "index.php/Home/Managenew/userinfo";

class Profile : public AccountScreenTest
{
protected:
    PersonalInforViewController *openWith(const std::string &answer)
    {
        s_service->answerJson(kPath, answer);
        auto *screen = push<PersonalInforViewController>();
        // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function returning a
        // pointer; on a timeout the screen is still returned.
        EXPECT_TRUE(spinUntil([&] { return !overlayShown(screen); }));
        return screen;
    }
    // Order: name, phone, position, location.
    static QStringList rows(PersonalInforViewController *s)
    {
        return {s->labelPersonName()->text(), s->labelPhoneNO()->text(), s->labelPosition()->text(),
                s->labelLocation()->text()};
    }
};

TEST_F(Profile, FillingFollowsNullMissingAndPresent)
{
    struct Case
    {
        const char *name;
        std::string info;
        QStringList expected;
        QString pictureUrl; // empty: the placeholder stays
    };
    // Three filling rules: null shows "--", a missing key shows empty text, and a number is shown
    // as its digits. A picture URL is set, via pictureURL, only for a non-empty string.
    const QList<Case> cases{
        {"all present",
         R"({"name":"张三","phone":"13800000000","job":"保安","ename":"绿洲花园","picurl":"/upload/a.png"})",
         {"张三", "13800000000", "保安", "绿洲花园"},
         pictureURL("/upload/a.png")},
        {"null phone keeps the dash",
         R"({"name":"张三","phone":null,"job":"保安","ename":"绿洲花园","picurl":null})",
         {"张三", "--", "保安", "绿洲花园"},
         ""},
        {"missing job empties the row",
         R"({"name":"张三","phone":"138","ename":"绿洲花园","picurl":""})",
         {"张三", "138", "", "绿洲花园"},
         ""},
        {"numbers shown as text, markup as typed",
         R"({"name":"<b>李四</b>","phone":13800000000,"job":null,"ename":"x"})",
         {"<b>李四</b>", "13800000000", "--", "x"},
         ""},
        {"info of other keys only", R"({"status":0})", {"", "", "", ""}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_service->clearRequests();
        // Each case wraps its info in a success envelope with status 0.
        auto *screen = openWith(R"({"status":0,"msg":"","info":)" + c.info + "}");
        EXPECT_EQ(rows(screen), c.expected);
        EXPECT_EQ(screen->potoImage()->imageUrl().toString(), c.pictureUrl);
        // Even with a URL set, the placeholder image stays until a download finishes.
        EXPECT_FALSE(screen->potoImage()->image().isNull()) << "the placeholder shows until a picture arrives";
        // Plain text format keeps "<b>" from being rendered as markup.
        EXPECT_EQ(screen->labelPersonName()->textFormat(), Qt::PlainText);
        nav()->popToRootViewControllerAnimated(false);
    }
    // clearRequests runs at the start of each case, so these are the last case's requests only.
    const auto sent = s_service->requestsTo(kPath);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].field("mid"), "101");
    EXPECT_EQ(sent[0].field("type"), "1");
}

TEST_F(Profile, RefusalAndFailureKeepTheDashes)
{
    // Status 1 shows the server msg and leaves the initial dashes in all four rows.
    auto *refused = openWith(R"({"status":1,"msg":"账号已停用"})");
    EXPECT_EQ(lastAlert(), "提示/账号已停用/确定");
    EXPECT_EQ(rows(refused), (QStringList{"--", "--", "--", "--"}));
    nav()->popToRootViewControllerAnimated(false);

    AlertService::instance().closeAllForTesting();
    // HTTP 500 leads to the screen's own failure text instead of a server message.
    s_service->answer(kPath, fake::Reply{500, "text/plain", "down"});
    auto *failed = push<PersonalInforViewController>();
    ASSERT_TRUE(spinUntil([&] { return !overlayShown(failed); }));
    EXPECT_EQ(lastAlert(), "提示/获取个人资料失败/确定");
    EXPECT_EQ(rows(failed), (QStringList{"--", "--", "--", "--"}));
}

TEST_F(Profile, AnAnswerAfterTheScreenLeftTouchesNothing)
{
    // The answer is delayed by 100, so it arrives after the pop below.
    s_service->answer(kPath, fake::Reply{200, "application/json", R"({"status":0,"info":{"name":"x"}})", 100});
    push<PersonalInforViewController>();
    nav()->popToRootViewControllerAnimated(false);
    // Waiting for the request shows it was sent before the screen left.
    ASSERT_TRUE(spinUntil([&] { return !s_service->requestsTo(kPath).empty(); }));
    // Give the late answer time to arrive; it must find the screen gone.
    QTest::qWait(250);
    // The root is still on top, so the late answer pushed or presented nothing.
    EXPECT_EQ(nav()->topViewController(), m_root);
}

class DialerTest : public AccountScreenTest
{
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        // Reports success to Dialer; m_opened records every URL it receives.
        Dialer::setOpenerForTesting([this](const QUrl &url) {
            m_opened.append(url);
            return true;
        });
    }
    void TearDown() override
    {
        // An empty function puts Dialer's own opener back for later tests.
        Dialer::setOpenerForTesting({});
        AccountScreenTest::TearDown();
    }
    QList<QUrl> m_opened;
};

TEST_F(DialerTest, OnlyTelephoneNumbersAreDialledAndOnlyAfterConfirmation)
{
    struct Case
    {
        QString input;
        bool accepted;
    };
    // Accepted: digits with an optional leading plus and hyphens between digit groups. Refused: a
    // lone plus, leading, trailing or doubled hyphens, a plus inside, spaces, letters, full-width
    // digits, a run of 40 digits, and any character before or after the number. The fromUtf16 row
    // passes length 12 so the embedded NUL is kept rather than ending the string.
    const QList<Case> cases{
        {"4000000000", true},
        {"+8613800000000", true},
        {"010-12345678", true},
        {"400-000-0000", true},
        {"", false},
        {"+", false},
        {"-123", false},
        {"123-", false},
        {"12--34", false},
        {"1+23", false},
        {"123 456", false},
        {"123;rm -rf", false},
        {"javascript:alert(1)", false},
        {"１２３", false} /* full-width digits */,
        {QString(40, '1'), false},
        // Nothing before or after the number, not even a line break.
        {"13800138000", true},
        {"13800138000\n", false},
        {"13800138000\r", false},
        {"13800138000\r\n", false},
        {"\n13800138000", false},
        {QString::fromUtf16(u"138\u000000138000", 12), false},
        {"138\x1b[2J00138000", false},
        {" 13800138000", false},
        {"13800138000 ", false},
        {"转 8021", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        AlertService::instance().closeAllForTesting();
        m_log.clear();
        // A refused input returns false without opening any alert and writes exactly one log line,
        // which must not contain the input.
        EXPECT_EQ(Dialer::call(c.input), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(AlertService::instance().lastOpen(), nullptr);
            ASSERT_EQ(m_log.size(), 1);
            EXPECT_FALSE(c.input.isEmpty() ? false : m_log[0].contains(c.input)) << "the refused text is not echoed";
        }
    }
    // Accepted inputs only opened confirmations, so nothing has reached the opener yet.
    EXPECT_TRUE(m_opened.isEmpty()) << "nothing dialled without a confirmation";

    AlertService::instance().closeAllForTesting();
    ASSERT_TRUE(Dialer::call("400-000-0000"));
    // Button 0 cancels the confirmation; button 1 confirms and hands "tel:" plus the number to the
    // opener.
    ASSERT_TRUE(AlertService::instance().answerLast(0)); // cancel
    EXPECT_TRUE(m_opened.isEmpty());
    ASSERT_TRUE(Dialer::call("400-000-0000"));
    ASSERT_TRUE(AlertService::instance().answerLast(1));
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl("tel:400-000-0000")});

    // openTelUrl checks the URL itself: a non-tel scheme, a parameter after the number and an
    // encoded line break are each refused.
    EXPECT_FALSE(Dialer::openTelUrl(QUrl("http://example.invalid/4000000000")));
    EXPECT_FALSE(Dialer::openTelUrl(QUrl("tel:123;ext=abc")));
    EXPECT_FALSE(Dialer::openTelUrl(QUrl("tel:13800138000%0A")));
    EXPECT_TRUE(Dialer::openTelUrl(QUrl("tel:+8613800000000")));
}

TEST_F(DialerTest, ARefusedNumberIsToldWhereTheScreenAsksForIt)
{
    for (const QString &number : {QStringLiteral("13800138000\n"), QStringLiteral("转 8021"), QString()}) {
        SCOPED_TRACE(number.toStdString());
        AlertService::instance().closeAllForTesting();
        // callOrSayRefused shows an alert with a fixed message on refusal, where call only logs.
        EXPECT_FALSE(Dialer::callOrSayRefused(number));
        const AlertService::Open *told = AlertService::instance().lastOpen();
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->alert.message, QStringLiteral("电话号码不正确"));
    }
    AlertService::instance().closeAllForTesting();
    EXPECT_TRUE(Dialer::callOrSayRefused(QStringLiteral("13800138000")));
    ASSERT_NE(AlertService::instance().lastOpen(), nullptr);
    // An accepted number opens a confirmation titled with the number, and nothing is dialled until
    // it is answered.
    EXPECT_EQ(AlertService::instance().lastOpen()->alert.title, QStringLiteral("13800138000"));
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(DialerTest, AboutAndProfileCallTheServiceNumberEachTap)
{
    // Both screens dial the configured service number, not the phone from the profile answer.
    const QString tel = QStringLiteral("tel:") + QString::fromUtf8(QuorvelConfig::kServicePhone);
    s_service->answerJson(kPath,
                          R"({"status":0,"info":{"name":"张三","phone":"138","job":"保安","ename":"绿洲花园"}})");
    auto *profile = push<PersonalInforViewController>();
    ASSERT_TRUE(spinUntil([&] { return !overlayShown(profile); }));
    saveShot(m_window, "profile");
    // Two taps per screen, each confirmed, give four identical URLs, so every tap asks again.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(profile->hintButton(), Qt::LeftButton);
        ASSERT_TRUE(AlertService::instance().answerLast(1));
    }
    nav()->popToRootViewControllerAnimated(false);

    auto *about = push<AboutViewController>();
    saveShot(m_window, "about");
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(about->callButton(), Qt::LeftButton);
        ASSERT_TRUE(AlertService::instance().answerLast(1));
    }
    EXPECT_EQ(m_opened, (QList<QUrl>{QUrl(tel), QUrl(tel), QUrl(tel), QUrl(tel)}));
}

TEST_F(DialerTest, AboutShowsTheApplicationVersion)
{
    // The global version is put back at the end, so later tests see the value they started with.
    const QString previous = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("2.1");
    auto *about = push<AboutViewController>();
    // The label is a fixed prefix, "V", then the application version.
    EXPECT_EQ(about->versionLabel()->text(), "Quorvel物业版V2.1");
    QCoreApplication::setApplicationVersion(previous);
}

}

namespace {

TEST_F(DialerTest, ACallNothingCanPlaceIsToldToThePerson)
{
    // Replaces SetUp's opener with one that fails; TearDown still resets it.
    Dialer::setOpenerForTesting([](const QUrl &) { return false; });
    AlertService::instance().closeAllForTesting();
    auto *about = push<AboutViewController>();
    QTest::mouseClick(about->callButton(), Qt::LeftButton);
    // The failure comes after confirmation, and a second alert naming the service number is shown.
    ASSERT_TRUE(AlertService::instance().answerLast(1));
    const AlertService::Open *told = AlertService::instance().lastOpen();
    ASSERT_NE(told, nullptr) << "the failure is shown, not only logged";
    EXPECT_TRUE(told->alert.message.contains(QString::fromUtf8(QuorvelConfig::kServicePhone)));
    EXPECT_TRUE(told->alert.message.startsWith(QStringLiteral("无法拨打电话")));
}

}
