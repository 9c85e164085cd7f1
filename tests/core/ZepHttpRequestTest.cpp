/*
 * Drives ZepHttpRequest against the fake service of ServiceTest and checks the recorded wire form
 * and which callback runs. The multipart tests inspect the parts as the service parsed them. The
 * answer test replays a table of replies at two sizes, to cover both in-place and off-thread
 * parsing. The remaining tests cover callback ordering, unresolvable, refused, hanging and
 * untrusted-TLS servers, and a request started from a plain std::thread. runRequest, url, m_log,
 * logged, alertMessages and spinUntil come from the fixture.
 */
#include "CoreTestSupport.h"

#include <httplib.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "device/NetworkAccess.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace {

using fake::RecordedPart;
using fake::Reply;

// Keeps the part order as parsed from the body, so comparing the result checks the order in which
// the request wrote its parts.
std::vector<std::string> partNames(const std::vector<RecordedPart> &parts)
{
    std::vector<std::string> names;
    for (const auto &p : parts)
        names.push_back(p.name);
    return names;
}

// Empty subclass, present only so TEST_F can name this group; all setup is inherited.
class ZepHttpRequestTest : public ServiceTest
{};

TEST_F(ZepHttpRequestTest, MultipartBodyHasSortedTextPartsThenPngFileParts)
{
    QTemporaryDir dir;
    const QString photoPath = dir.filePath("IDImageCache_0.png");
    QFile photo(photoPath);
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    // The size is given explicitly so the embedded NUL and the bytes after it stay in the array.
    // The dash line inside means the file content must arrive byte for byte, not be read as a
    // boundary.
    const QByteArray photoBytes("\x89PNG\r\n\x1a\n--not-a-boundary\r\n\0binary", 32);
    photo.write(photoBytes);
    photo.close();

    s_service->answerJson("index.php/Home/Guardtour/report", R"({"status":0})");
    ZepHttpRequest request(url("index.php/Home/Guardtour/report"));
    // setPostValue takes the value first and the key second, as the 中文 check below confirms.
    request.setPostValue("1", "zeta");
    request.setPostValue("2", "Alpha");
    request.setPostValue("101", "mid");
    request.setPostValue("值 \"quoted\"", "中文");
    request.setFile(photoPath, "img1");
    ASSERT_TRUE(runRequest(request)->finished());

    const auto recorded = s_service->requestsTo("index.php/Home/Guardtour/report");
    ASSERT_EQ(recorded.size(), 1u);
    const auto &r = recorded.front();
    EXPECT_EQ(r.method, "POST");
    // rfind with position 0 only tests whether the content type starts with the multipart prefix.
    EXPECT_EQ(r.contentType.rfind("multipart/form-data; boundary=", 0), 0u) << r.contentType;
    // Content-Length must agree with the body the service actually received.
    EXPECT_EQ(r.headers.at("content-length"), std::to_string(r.body.size()));
    // Plain character order: upper case before lower case, CJK last; the file part after every text part.
    EXPECT_EQ(partNames(r.parts),
              (std::vector<std::string>{"Alpha", "appversion", "mid", "phonetype", "zeta", "中文", "img1"}));
    // `i + 1 < size` skips the last part, the file, which is the only one with a filename and its
    // own content type.
    for (size_t i = 0; i + 1 < r.parts.size(); ++i) {
        const auto &part = r.parts[i];
        ASSERT_EQ(part.headers.size(), 1u) << part.name;
        EXPECT_EQ(part.headers[0].first, "content-disposition");
        EXPECT_EQ(part.headers[0].second, "form-data; name=\"" + part.name + "\"");
        EXPECT_FALSE(part.hasFilename);
    }
    EXPECT_EQ(r.field("中文"), "值 \"quoted\"");
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_EQ(r.files[0].field, "img1");
    EXPECT_EQ(r.files[0].filename, "IDImageCache_0.png");
    EXPECT_EQ(r.files[0].contentType, "image/png");
    EXPECT_EQ(r.files[0].content, photoBytes.toStdString());
}

TEST_F(ZepHttpRequestTest, ForcedFieldsReplaceTheCallersAndOddFieldsAreHandled)
{
    s_service->answerJson("index.php/x", R"({"status":0})");
    const QString target = url("index.php/x");
    ZepHttpRequest request(target);
    // Callers' phonetype and appversion are overwritten: the values sent are "ios" and the
    // application version.
    request.setPostValue("android", "phonetype");
    request.setPostValue("9.9.9", "appversion");
    // Two values for one key leave a single part holding the later value.
    request.setPostValue("first", "twice");
    request.setPostValue("second", "twice");
    // An empty value with a key is still sent as an empty field. A value without a key is dropped
    // and logged.
    request.setPostValue(QString(), "nothing");
    request.setPostValue("dropped", QString());
    // A file without a path logs the missing-path line. A file without a key logs the
    // keyless-parameter line, which together with the dropped value gives the count of two below.
    request.setFile(QString(), "photo");
    request.setFile("/tmp/x.png", QString());
    ASSERT_TRUE(runRequest(request)->finished());

    EXPECT_EQ(m_log.count(QStringLiteral("参数无键名------%1").arg(target)), 2);
    EXPECT_TRUE(logged(QStringLiteral("无文件路径------%1").arg(target)));
    const auto r = s_service->requestsTo("index.php/x").at(0);
    EXPECT_EQ(partNames(r.parts), (std::vector<std::string>{"appversion", "nothing", "phonetype", "twice"}));
    EXPECT_EQ(r.field("phonetype"), "ios");
    EXPECT_EQ(r.field("appversion"), QCoreApplication::applicationVersion().toStdString());
    EXPECT_EQ(r.field("twice"), "second");
    EXPECT_TRUE(r.hasField("nothing"));
    EXPECT_EQ(r.field("nothing"), "");
    EXPECT_TRUE(r.files.empty());
    // With no file attached, the body is still multipart.
    EXPECT_EQ(r.contentType.rfind("multipart/form-data", 0), 0u);
}

TEST_F(ZepHttpRequestTest, AnswersReachTheRightCallback)
{
    // Object means finished with a JSON object. Nothing means finished with an empty optional plus
    // the 非 NSDictionary 类型 log line. Failed means the failure callback plus the request-failed
    // log line.
    enum Expect { Object, Nothing, Failed };
    struct Case
    {
        const char *name;
        Reply reply;
        Expect expect;
    };
    // A reply finishes when it has status 200 or 201, a content type of application/json,
    // text/json, text/html, text/javascript or text/css (parameters allowed), and a body that is
    // JSON as a whole. Valid non-object JSON or an empty body still finishes, but with no answer.
    // text/plain, 404, 500 or trailing bytes after the object fail.
    const Case cases[] = {
        {"object", {200, "application/json", R"({"status":0,"msg":"好"})"}, Object},
        {"object as text/html with charset", {200, "text/html; charset=utf-8", R"({"status":"0"})"}, Object},
        {"object as text/javascript", {200, "text/javascript", R"({"a":1})"}, Object},
        {"object as text/css", {201, "text/css", R"({"a":1})"}, Object},
        {"array", {200, "application/json", R"([{"status":0}])"}, Nothing},
        {"bare number", {200, "application/json", "42"}, Nothing},
        {"bare text", {200, "text/json", R"("ok")"}, Nothing},
        {"empty body", {200, "application/json", ""}, Nothing},
        {"not JSON", {200, "text/html", "<html>出错了</html>"}, Failed},
        {"object followed by garbage", {200, "application/json", R"({"status":0}x)"}, Failed},
        {"HTTP 500 with JSON", {500, "application/json", R"({"status":0})"}, Failed},
        {"HTTP 404", {404, "application/json", R"({"status":0})"}, Failed},
        {"wrong content type", {200, "text/plain", R"({"status":0})"}, Failed},
    };
    // Each answer as it is, and padded past the size that is parsed in place,
    // so that it is read off the UI thread.
    for (const bool large : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (large ? ", read off the UI thread" : ""));
            m_log.clear();
            Reply reply = c.reply;
            // Trailing spaces are JSON whitespace, so padding changes only where the body is
            // parsed, not the expected outcome.
            if (large)
                reply.body += std::string(ZepHttpRequest::kParseInPlaceBytes + 1, ' ');
            s_service->answer("index.php/answer", reply);
            const auto outcome = runRequest(ZepHttpRequest(url("index.php/answer")));
            // Wherever parsing ran, the callback must come back on the main thread.
            EXPECT_TRUE(outcome->onMainThread);
            switch (c.expect) {
            case Object:
                ASSERT_TRUE(outcome->finished());
                ASSERT_TRUE(outcome->answer.has_value());
                EXPECT_FALSE(logged("非 NSDictionary 类型"));
                break;
            case Nothing:
                ASSERT_TRUE(outcome->finished());
                EXPECT_FALSE(outcome->answer.has_value());
                EXPECT_TRUE(logged("非 NSDictionary 类型"));
                break;
            case Failed:
                EXPECT_TRUE(outcome->failed());
                EXPECT_TRUE(logged("请求失败------:" + url("index.php/answer")));
                break;
            }
            // None of these failures raises an alert, unlike the unresolvable host tested below.
            EXPECT_TRUE(alertMessages().isEmpty());
        }
}

// A large answer is parsed off the UI thread; a failure that comes while it
// is parsed waits for it, so callbacks run in the order the answers came.
TEST_F(ZepHttpRequestTest, CallbacksRunInTheOrderTheAnswersCame)
{
    // Parsing a million rows takes far longer than a turn of the event loop.
    std::string rows = R"({"status":0,"list":[)";
    // A million entries make parsing slow enough that the second request fails while the first is
    // still being parsed.
    for (int i = 0; i < 1000000; ++i)
        rows += i ? R"(,{"id":1})" : R"({"id":1})";
    s_service->answerJson("index.php/large", rows + "]}");
    std::vector<std::string> order;
    auto record = [&order](const char *what) {
        // Returns a finished callback that appends its label; the failure callbacks append their
        // own label directly.
        return [&order, what](const std::optional<QJsonObject> &) { order.push_back(what); };
    };
    // Owns both the connection and the timer, so neither outlives the test.
    QObject context;
    // As soon as the large answer is in: a request that fails at once.
    QObject::connect(qobject_cast<QNetworkAccessManager *>(NetworkAccess::manager()), &QNetworkAccessManager::finished,
                     &context, [&] {
                         // Disconnecting at once means only the first finished signal, the large
                         // answer's, starts the second request.
                         QObject::disconnect(NetworkAccess::manager(), nullptr, &context, nullptr);
                         // The zero timer starts the new request from the event loop rather than
                         // from inside the manager's signal.
                         QTimer::singleShot(0, &context, [&] {
                             ZepHttpRequest(QStringLiteral("ftp://127.0.0.1/x"))
                                 .startAsynchronousWithFinished(record("refused answered"),
                                                                [&order] { order.push_back("refused"); });
                         });
                     });
    ZepHttpRequest(url("index.php/large")).startAsynchronousWithFinished(record("large"), [&order] {
        order.push_back("large failed");
    });
    ASSERT_TRUE(spinUntil([&] { return order.size() == 2; }));
    // The failure could have been reported first, but it must wait behind the large parse, so
    // "large" comes first.
    EXPECT_EQ(order, (std::vector<std::string>{"large", "refused"}));
    // Both requests have dropped out of the in-flight count once their callbacks ran.
    EXPECT_EQ(ZepHttpRequest::requestsOnTheirWay(), 0);
}

TEST_F(ZepHttpRequestTest, UnresolvableHostShowsTheOfflineAlertBeforeFailed)
{
    // The .invalid top-level domain is reserved and never resolves, so the lookup fails without
    // depending on the network.
    const QString target = QStringLiteral("https://quorvel-offline.invalid/index.php/x");
    auto outcome = std::make_shared<Outcome>();
    QStringList alertsAtFailure;
    // Alerts are captured inside the failure callback, which proves the offline alert is already
    // up when failed runs.
    ZepHttpRequest(target).startAsynchronousWithFinished(
        [outcome](const std::optional<QJsonObject> &) { ++outcome->finishedCalls; },
        [&, outcome] {
            ++outcome->failedCalls;
            alertsAtFailure = alertMessages();
        });
    ASSERT_TRUE(spinUntil([&] { return outcome->done(); }));
    EXPECT_TRUE(outcome->failed());
    EXPECT_EQ(alertsAtFailure, QStringList{"提示/似乎已断开了与互联网的连接。/确定"});
    EXPECT_TRUE(logged("请求失败------:" + target));
    // Besides the request-failed line, a line prefixed "Error: " is logged.
    EXPECT_TRUE(std::any_of(m_log.begin(), m_log.end(), [](const QString &l) { return l.startsWith("Error: "); }));
}

TEST_F(ZepHttpRequestTest, RefusedConnectionIsAPlainFailure)
{
    // Port 0 picks a free port; closing the server leaves nothing listening there, so the
    // connection is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    const auto outcome = runRequest(ZepHttpRequest(QStringLiteral("http://127.0.0.1:%1/index.php/x").arg(port)));
    EXPECT_TRUE(outcome->failed());
    // A refused connection fails without the offline alert that an unresolvable host shows.
    EXPECT_TRUE(alertMessages().isEmpty());
}

TEST_F(ZepHttpRequestTest, AHangingServerFailsAfterTheTransferTimeout)
{
    const int previous = ZepHttpRequest::transferTimeoutMs();
    ZepHttpRequest::setTransferTimeoutMs(200);
    s_service->answer("index.php/hang", Reply{200, "application/json", "{}", 0, true});
    const auto outcome = runRequest(ZepHttpRequest(url("index.php/hang")));
    // Restored right after the run, so later tests keep the usual timeout.
    ZepHttpRequest::setTransferTimeoutMs(previous);
    EXPECT_TRUE(outcome->failed());
}

TEST_F(ZepHttpRequestTest, RequestOutlivesItsBuilderAndCallsBackOnTheMainThreadWhenStartedElsewhere)
{
    s_service->answer("index.php/late", Reply{200, "application/json", R"({"status":0})", 100});
    auto outcome = std::make_shared<Outcome>();
    QThread *mainThread = QThread::currentThread();
    // The thread has no Qt event loop and ends before the answer, so the request must keep itself
    // alive and deliver its callbacks to the main thread.
    std::thread worker([&, outcome] {
        ZepHttpRequest request(url("index.php/late"));
        request.startAsynchronousWithFinished(
            [outcome, mainThread](const std::optional<QJsonObject> &answer) {
                ++outcome->finishedCalls;
                outcome->answer = answer;
                outcome->onMainThread = QThread::currentThread() == mainThread;
            },
            [outcome] { ++outcome->failedCalls; });
    }); // the request value is gone before the answer comes
    // Joining first guarantees the request value is destroyed before the main thread spins for the
    // answer.
    worker.join();
    ASSERT_TRUE(spinUntil([&] { return outcome->done(); }));
    EXPECT_TRUE(outcome->finished());
    EXPECT_TRUE(outcome->onMainThread);
}

// A throwaway self-signed certificate for 127.0.0.1, written as PEM files.
bool writeSelfSignedCertificate(const QString &certPath, const QString &keyPath)
{
    // P-256 EC key; the certificate below is valid from now for 3600 seconds.
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        // The version field is zero-based, so 2 marks an X.509 v3 certificate.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME *name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer equals subject, and signing with the same key makes the certificate self-signed.
        X509_set_issuer_name(cert, name);
        ok = X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        FILE *c = std::fopen(certPath.toLocal8Bit().constData(), "wb");
        FILE *k = std::fopen(keyPath.toLocal8Bit().constData(), "wb");
        // Both files are opened before the check, so each one that opened is closed below,
        // whichever open or write failed.
        ok = c && k && PEM_write_X509(c, cert) && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
        if (c)
            std::fclose(c);
        if (k)
            std::fclose(k);
    }
    // OpenSSL's free functions accept null, so cleanup runs on every path.
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

TEST_F(ZepHttpRequestTest, SelfSignedHttpsServerIsRefused)
{
    QTemporaryDir dir;
    const QString certPath = dir.filePath("cert.pem");
    const QString keyPath = dir.filePath("key.pem");
    ASSERT_TRUE(writeSelfSignedCertificate(certPath, keyPath));
    // cpp-httplib TLS server built from the generated files; is_valid reports whether they loaded.
    httplib::SSLServer server(certPath.toLocal8Bit().constData(), keyPath.toLocal8Bit().constData());
    ASSERT_TRUE(server.is_valid());
    std::atomic<int> served{0};
    server.Post(R"(/.*)", [&](const httplib::Request &, httplib::Response &res) {
        ++served;
        res.set_content(R"({"status":0})", "application/json");
    });
    // Binding first gives a known port for the URL before the listen loop starts on its own
    // thread.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    // Waiting until the server runs keeps the failure from coming from connecting too early.
    ASSERT_TRUE(spinUntil([&] { return server.is_running(); }));

    const auto outcome = runRequest(ZepHttpRequest(QStringLiteral("https://127.0.0.1:%1/index.php/x").arg(port)));
    // The server is stopped and its thread joined before the results are checked.
    server.stop();
    thread.join();
    EXPECT_TRUE(outcome->failed());
    // The handler never ran: the untrusted certificate ends the request before any HTTP request
    // reaches the server.
    EXPECT_EQ(served.load(), 0);
    EXPECT_TRUE(alertMessages().isEmpty());
}

TEST(ZepHttpRequestBody, FileThatCannotBeReadIsLeftOutAndNamesCannotBreakHeaders)
{
    // A key holding a quote and CR LF, plus an unreadable file path; the fixed boundary lets the
    // body be parsed back.
    const QByteArray body = ZepHttpRequest::multipartBody({{"a\"b\r\nX-Evil: 1", "v"}},
                                                          {{"photo", "/nonexistent/dir/img.png"}}, "BOUNDARY");
    const auto parts = fake::FakeService::parseMultipart("multipart/form-data; boundary=BOUNDARY", body.toStdString());
    // The unreadable file contributes no part at all, leaving only the text field.
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].headers.size(), 1u);
    // The quote, CR and LF are percent-encoded, so the key stays inside one content-disposition
    // header instead of starting a new header line.
    EXPECT_EQ(parts[0].name, "a%22b%0D%0AX-Evil: 1");
}

} // namespace
