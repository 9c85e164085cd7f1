#include "CoreTestSupport.h"

#include "core/UserData.h"
#include "core/Verification.h"
#include "platform/UserDefaults.h"
#include "quorvel_config.h"

namespace {

class UrlAndSettingTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        UserDefaults::standard().removeObjectForKey("HOST_SET");
        UserData::sharedUserData().upDateHOST(QString());
    }
    void TearDown() override
    {
        UserDefaults::standard().removeObjectForKey("HOST_SET");
        UserData::sharedUserData().upDateHOST(QString());
        ServiceTest::TearDown();
    }
    const QString apiHost = QString::fromUtf8(QuorvelConfig::kApiHost);
};

TEST_F(UrlAndSettingTest, JoinersLeaveThePathAlone)
{
    struct Case
    {
        QString path;
        QString expectedTail;
    };
    const Case cases[] = {
        {"index.php/Home/Property/index", "/index.php/Home/Property/index"},
        {"/index.php/Manage/insert", "//index.php/Manage/insert"},
        {"", "/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(setNewVersionHOST(c.path), "http://" + apiHost + c.expectedTail);
        EXPECT_EQ(setHOST(c.path), "http://" + apiHost + c.expectedTail);
    }
}

TEST_F(UrlAndSettingTest, TypedHostIsStoredAsTypedAndUsedAtOnceBySetHOSTOnly)
{
    UserData::sharedUserData().upDateHOST("192.168.1.20:8080");
    EXPECT_EQ(setHOST("index.php/Home/Property/index"), "192.168.1.20:8080/index.php/Home/Property/index");
    EXPECT_EQ(setNewVersionHOST("index.php/x"), "http://" + apiHost + "/index.php/x");
    EXPECT_EQ(UserData::sharedUserData().strNewVersionHOST(), apiHost);

    // Written to disk at once: a fresh run reads it back.
    UserDefaults::resetForTesting();
    EXPECT_EQ(UserDefaults::standard().stringForKey("HOST_SET"), "192.168.1.20:8080");
    UserData::sharedUserData().upDateHOST(QString());
    EXPECT_EQ(UserData::sharedUserData().strHOST(), "192.168.1.20:8080");

    // Without a scheme the URL is not an http URL: the request fails quietly.
    const auto outcome = runRequest(ZepHttpRequest(setHOST("index.php/x")));
    EXPECT_TRUE(outcome->failed());
    EXPECT_TRUE(alertMessages().isEmpty());
}

TEST_F(UrlAndSettingTest, DoubleSlashPathReachesItsEndpoint)
{
    const QString base = "http://" + QString::fromStdString(s_service->hostPort());
    UserData::sharedUserData().upDateHOST(base);
    const QString target = setHOST("/index.php/Manage/getlist");
    EXPECT_EQ(target, base + "//index.php/Manage/getlist");
    s_service->answerJson("index.php/Manage/getlist", R"({"status":0,"list":[]})");
    // Qt's HTTP client sends the path with its empty segment folded; the server answers both forms alike.
    ASSERT_TRUE(runRequest(ZepHttpRequest(target))->finished());
    EXPECT_EQ(s_service->requestsTo("index.php/Manage/getlist").size(), 1u);
}

TEST(PictureUrl, ExactlyOneSlashBetweenImageHostAndPath)
{
    const QString host = QString::fromUtf8(QuorvelConfig::kImageHost);
    EXPECT_EQ(pictureURL("Uploads/staff/a.png"), "http://" + host + "/Uploads/staff/a.png");
    EXPECT_EQ(pictureURL("/Uploads/staff/a.png"), "http://" + host + "/Uploads/staff/a.png");
    EXPECT_EQ(pictureURL("//Uploads/a.png"), "http://" + host + "/Uploads/a.png");
    EXPECT_TRUE(pictureURL("").isEmpty());
}

} // namespace
