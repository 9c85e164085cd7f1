#include "CoreTestSupport.h"

#include "core/ZepHttpRequest.h"
#include "device/BoundedReply.h"
#include "device/NetworkAccess.h"
#include "qtnetwork/BoundedWatch.h"
#include "qtnetwork/QtNetworkBackend.h"

#include <QNetworkReply>

#include <QElapsedTimer>

#include <string>

namespace {

const std::string kLogin = "index.php/Home/Managenew/login";

// The server a sign-in talks to answers in every hostile way measured on the
// built app; a second server stands where a redirect points.
class HostileServer : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        ASSERT_GT(m_elsewhere.start(0), 0);
        m_elsewhere.answerJson(kLogin, R"({"status":0,"manage":{"id":"666"}})");
    }
    void TearDown() override
    {
        ZepHttpRequest::setDeadlineMs(60000);
        m_elsewhere.stop();
        ServiceTest::TearDown();
    }
    std::string elsewhere(const std::string &path) const { return "http://" + m_elsewhere.hostPort() + "/" + path; }

    fake::FakeService m_elsewhere;
};

TEST_F(HostileServer, AnswersOutsideTheRulesAreFailuresAndNothingLeavesForAnotherOrigin)
{
    struct Case
    {
        const char *what;
        fake::Reply reply;
        bool answered;      // the finished callback, with status 0
        const char *logged; // a line starting so, for the failures
        int withinMs;
    };
    fake::Reply redirect302{302, "text/html", ""};
    redirect302.headers = {{"Location", elsewhere(kLogin)}};
    fake::Reply redirect307{307, "text/html", ""};
    redirect307.headers = {{"Location", elsewhere(kLogin)}};
    fake::Reply sameOrigin{302, "text/html", ""};
    sameOrigin.headers = {{"Location", "/index.php/Home/Managenew/login2"}};
    fake::Reply declaredHuge{200, "application/json", ""};
    declaredHuge.streamBytes = 50u * 1024 * 1024;
    fake::Reply undeclaredHuge = declaredHuge;
    undeclaredHuge.declareLength = false;
    fake::Reply trickle{200, "application/json", ""};
    trickle.streamBytes = 200;
    trickle.pieceBytes = 1;
    trickle.trickleMs = 50; // 10 s for the whole answer, a byte at a time
    s_service->answerJson("index.php/Home/Managenew/login2", R"({"status":0,"manage":{"id":"101"}})");

    const Case cases[] = {
        {"302 to another origin", redirect302, false, "Request failed: ", 5000},
        {"307 to another origin (would re-post the form)", redirect307, false, "Request failed: ", 5000},
        {"302 on the same server", sameOrigin, true, "", 5000},
        {"50 MB declared", declaredHuge, false, "Request failed: declared answer of 52428800 bytes", 5000},
        // The log line shows the cut at the bound; reading those 16 MB on a
        // loaded machine takes what it takes, so the time only catches a hang.
        {"50 MB chunked", undeclaredHuge, false, "Request failed: answer larger than 16777216 bytes", 60000},
        {"a byte every 50 ms", trickle, false, "Request failed: no whole answer within 1500 ms", 8000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        s_service->answer(kLogin, c.reply);
        m_elsewhere.clearRequests();
        m_log.clear();
        // Short only where the deadline is what is tried: elsewhere a slow
        // (sanitized, loaded) machine must not turn one refusal into another.
        ZepHttpRequest::setDeadlineMs(c.reply.trickleMs > 0 ? 1500 : 60000);
        ZepHttpRequest request(url(QString::fromStdString(kLogin)));
        request.setPostValue("zhangwei", "account");
        request.setPostValue("e10adc3949ba59abbe56e057f20f883e", "password");
        QElapsedTimer clock;
        clock.start();
        const auto outcome = runRequest(request);
        EXPECT_LT(clock.elapsed(), c.withinMs);
        EXPECT_TRUE(m_elsewhere.requests().empty()) << "the form reached the redirect target";
        if (c.answered) {
            ASSERT_TRUE(outcome->finished());
            EXPECT_EQ(outcome->answer->value("manage").toObject().value("id").toString(), "101");
        } else {
            EXPECT_TRUE(outcome->failed());
            EXPECT_TRUE(std::any_of(m_log.begin(), m_log.end(), [&](const QString &l) {
                return l.startsWith(QString::fromUtf8(c.logged));
            })) << m_log.join('\n').toStdString();
        }
    }
}

// A UI thread held up just after the request went out: Qt's network thread
// must still hand the body over in read-buffer-sized pieces, not read all of
// it into chunks of megabytes that the UI thread then copies in one go.
TEST_F(HostileServer, ABusyUiThreadIsHandedTheBodyInSmallPieces)
{
    // A connection kept from an earlier answer: the request goes out at once.
    s_service->answerJson(kLogin, R"({"status":0})");
    ASSERT_TRUE(runRequest(ZepHttpRequest(url(QString::fromStdString(kLogin))))->finished());
    fake::Reply big{200, "application/json", ""};
    big.streamBytes = 8u * 1024 * 1024;
    s_service->answer(kLogin, big);
    QNetworkReply *reply = QtNetworkBackend::threadManager()->post(
        QtNetworkBackend::request(url(QString::fromStdString(kLogin))), QByteArray(64 * 1024, 'a'));
    qint64 most = 0;
    // Connected before the watch, so it sees what each read will find.
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, &most] { most = std::max(most, reply->bytesAvailable()); });
    std::optional<BoundedReply::Result> result;
    BoundedReply::watch(reply, {16 * 1024 * 1024, 60000},
                        [&result](QNetworkReply *, const BoundedReply::Result &r) { result = r; });
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [] { QThread::msleep(400); });
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    ASSERT_EQ(result->outcome, BoundedReply::Outcome::Complete) << result->reason.toStdString();
    EXPECT_EQ(result->body.size(), qsizetype(big.streamBytes));
    EXPECT_LE(most, 4 * BoundedReply::kReadBufferBytes);
}

}
