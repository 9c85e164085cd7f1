/*
 * Checks URL building and the typed host setting: setHOST and setNewVersionHOST joining paths onto
 * a base, UserData parsing and storing a typed host under HOST_SET, the refusal of plain http to
 * other machines, the request target as sent, and pictureURL. The fixture removes HOST_SET and
 * reloads the host from empty text before and after each test, so every test starts from the
 * built-in API base. Several expectations depend on build settings in QuorvelConfig: the scheme of
 * the base and whether cleartext is allowed.
 */
#include "CoreTestSupport.h"

#include "core/UserData.h"
#include "core/Verification.h"
#include "device/NetworkAccess.h"
#include "device/UserDefaults.h"
#include "quorvel_config.h"

namespace {

class UrlAndSettingTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        UserDefaults::standard().removeObjectForKey("HOST_SET");
        // Empty text reloads the host from the stored setting, which was just removed, so strHOST
        // falls back to the API base.
        UserData::sharedUserData().upDateHOST(QString());
    }
    void TearDown() override
    {
        UserDefaults::standard().removeObjectForKey("HOST_SET");
        UserData::sharedUserData().upDateHOST(QString());
        ServiceTest::TearDown();
    }
    const QString apiBase = QString::fromUtf8(QuorvelConfig::kApiBase);
};

TEST_F(UrlAndSettingTest, JoinersLeaveThePathAlone)
{
    struct Case
    {
        QString path;
        QString expectedTail;
    };
    // The joiners add one slash and never strip one: a path with a leading slash gives a double
    // slash, and an empty path gives only the added slash.
    const Case cases[] = {
        {"index.php/Home/Property/index", "/index.php/Home/Property/index"},
        {"/index.php/Manage/insert", "//index.php/Manage/insert"},
        {"", "/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(setNewVersionHOST(c.path), apiBase + c.expectedTail);
        EXPECT_EQ(setHOST(c.path), apiBase + c.expectedTail);
    }
}

// The "修改 HOST" text: a host or a base URL, https unless it is this machine.
TEST_F(UrlAndSettingTest, TypedHostsBecomeBaseUrlsOrChangeNothing)
{
    struct Case
    {
        QString typed;
        QString stored; // empty: refused, "HOST_SET" unchanged
    };
    // A bare host becomes https only when the built-in base is https, and is refused otherwise.
    // Accepted values lose surrounding spaces and a trailing slash. http is kept only for this
    // machine, by loopback address or localhost, unless cleartext is allowed. Other schemes,
    // credentials, a query, a fragment, inner spaces and an empty host are all refused.
    const Case cases[] = {
        {"192.168.1.100", QUrl(apiBase).scheme() == "https" ? "https://192.168.1.100" : ""},
        {"api.example.org:8443", QUrl(apiBase).scheme() == "https" ? "https://api.example.org:8443" : ""},
        {"https://10.0.0.9", "https://10.0.0.9"},
        {"https://api.example.org/base/", "https://api.example.org/base"},
        {" https://api.example.org ", "https://api.example.org"},
        {"http://127.0.0.1:18080", "http://127.0.0.1:18080"},
        {"http://localhost:8080", "http://localhost:8080"},
        {"http://[::1]:8080", "http://[::1]:8080"},
        // Plain http to another machine would carry the password digest readable.
        {"http://10.0.0.9", QuorvelConfig::kAllowCleartext ? "http://10.0.0.9" : ""},
        {"ftp://10.0.0.9", ""},
        {"file:///etc/passwd", ""},
        {"https://user:pw@api.example.org", ""},
        {"https://api.example.org/?x=1", ""},
        {"https://api.example.org/#top", ""},
        {"192.168 .1.100", ""},
        {"https://", ""},
        {"://", ""},
        {"   ", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each row starts with no stored host, so a refused row must leave HOST_SET absent and
        // strHOST at the API base.
        UserDefaults::standard().removeObjectForKey("HOST_SET");
        UserData::sharedUserData().upDateHOST(QString());
        const bool accepted = UserData::sharedUserData().upDateHOST(c.typed);
        EXPECT_EQ(accepted, !c.stored.isEmpty());
        if (accepted) {
            EXPECT_EQ(UserData::sharedUserData().strHOST(), c.stored);
            EXPECT_EQ(UserDefaults::standard().stringForKey("HOST_SET"), c.stored);
        } else {
            EXPECT_EQ(UserData::sharedUserData().strHOST(), apiBase);
            EXPECT_FALSE(UserDefaults::standard().contains("HOST_SET"));
        }
    }
}

TEST_F(UrlAndSettingTest, TypedHostIsUsedAtOnceBySetHOSTOnlyAndSurvivesARestart)
{
    // Only setHOST follows the typed host; setNewVersionHOST and strNewVersionHOST keep the
    // built-in base.
    ASSERT_TRUE(UserData::sharedUserData().upDateHOST("https://192.168.1.20:8080"));
    EXPECT_EQ(setHOST("index.php/Home/Property/index"), "https://192.168.1.20:8080/index.php/Home/Property/index");
    EXPECT_EQ(setNewVersionHOST("index.php/x"), apiBase + "/index.php/x");
    EXPECT_EQ(UserData::sharedUserData().strNewVersionHOST(), apiBase);

    // Written to disk at once: a fresh run reads it back.
    UserDefaults::resetForTesting();
    EXPECT_EQ(UserDefaults::standard().stringForKey("HOST_SET"), "https://192.168.1.20:8080");
    // Empty text reloads from the stored setting, which is how the host survives the reset.
    UserData::sharedUserData().upDateHOST(QString());
    EXPECT_EQ(UserData::sharedUserData().strHOST(), "https://192.168.1.20:8080");

    // What an older version stored as typed is read under today's rules.
    struct Stored
    {
        QString value;
        QString base;
    };
    // Values written straight under HOST_SET pass the same checks on load; a value that fails them
    // falls back to the API base and is not used.
    const Stored stored[] = {
        {"http://127.0.0.1:9", "http://127.0.0.1:9"},
        {"192.168.1.100 junk", apiBase},
        {"http://10.0.0.2", QuorvelConfig::kAllowCleartext ? "http://10.0.0.2" : apiBase},
    };
    for (const Stored &st : stored) {
        SCOPED_TRACE(st.value.toStdString());
        UserDefaults::standard().setObject(st.value, "HOST_SET");
        UserData::sharedUserData().upDateHOST(QString());
        EXPECT_EQ(UserData::sharedUserData().strHOST(), st.base);
    }
}

// Nothing goes out in the clear to another machine, whatever builds the URL.
TEST_F(UrlAndSettingTest, PlainHttpToAnotherMachineIsNeverSent)
{
    // Skipped when cleartext is allowed, because the request would then really be attempted.
    if (QuorvelConfig::kAllowCleartext)
        GTEST_SKIP() << "built with plain http allowed";
    // A plain-http address on another machine must fail before anything is sent, with a log line
    // that gives the reason.
    const auto outcome =
        runRequest(ZepHttpRequest(QStringLiteral("http://192.0.2.1:1/index.php/Home/Managenew/login")));
    EXPECT_TRUE(outcome->failed());
    EXPECT_TRUE(logged("Request refused: 192.0.2.1 is not an https address, nor this machine"));
}

// The request line carries what the joiner gave, "//" and all.
TEST_F(UrlAndSettingTest, RequestLineCarriesTheJoinedPathAsWritten)
{
    const QString base = "http://" + QString::fromStdString(s_service->hostPort());
    // Points setHOST at the fake service, so the requests really reach it and the target it
    // received can be compared.
    UserData::sharedUserData().upDateHOST(base);
    const QString paths[] = {"/index.php/Manage/getlist", "/index.php/Manage/insert", "/index.php/System/testQRcode",
                             "/index.php/Manage/getmember", "index.php/Repair/seeMore"};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QString url = setHOST(path);
        // The joiner adds one slash, so a path that already starts with a slash arrives with two.
        const std::string expected = "/" + path.toStdString();
        EXPECT_EQ(url, base + QString::fromStdString(expected));
        s_service->clearRequests();
        s_service->answerJson(path.toStdString(), R"({"status":0,"list":[]})");
        ASSERT_TRUE(runRequest(ZepHttpRequest(url))->finished());
        const auto requests = s_service->requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests.front().target, expected);
    }
    // Dot segments and inner double slashes are no business of the joiners; the fold is only at the front.
    EXPECT_EQ(NetworkAccess::requestUrl(base + "//a//b").toString(), base + "/.//a//b");
    EXPECT_EQ(NetworkAccess::requestUrl(base + "/a//b").toString(), base + "/a//b");
}

TEST(PictureUrl, ExactlyOneSlashBetweenImageHostAndPath)
{
    // Zero, one or two leading slashes all give exactly one slash after the image base, and an
    // empty path gives an empty URL.
    const QString base = QString::fromUtf8(QuorvelConfig::kImageBase);
    EXPECT_EQ(pictureURL("Uploads/staff/a.png"), base + "/Uploads/staff/a.png");
    EXPECT_EQ(pictureURL("/Uploads/staff/a.png"), base + "/Uploads/staff/a.png");
    EXPECT_EQ(pictureURL("//Uploads/a.png"), base + "/Uploads/a.png");
    EXPECT_TRUE(pictureURL("").isEmpty());
}

} // namespace
