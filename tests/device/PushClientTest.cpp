/*
 * Exercises the local push socket end to end: a PushClient receiving on a named local socket, the
 * static senders that deliver one payload and wait for its acknowledgement, and the built app run
 * as a command-line sender or as a second instance. The receiver runs on this thread, and
 * spinUntil and drainEvents keep its event loop turning while peers connect, write and wait.
 * Helpers build odd or hostile peers: raw writers, squatting clients holding every connection
 * slot, a bound socket file nobody listens on, and plain QLocalServers that hang, close or refuse.
 * Registration ids, tag and alias answers, and the fallback without the network module are checked
 * too.
 */
#include "ClientsTestSupport.h"

#include "device/DeviceModule.h"
#include "device/PushClient.h"
#include "device/PushTransport.h"
#include "device/Ticker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace clients_test;

namespace {

QJsonObject newOrderPayload()
{
    // The pjson value is itself a JSON string, so received payloads compare it as text rather than
    // as a nested object.
    return QJsonObject{{"aps", QJsonObject{{"alert", "您有新的订单"}, {"sound", "default"}}},
                       {"pjson", R"({"type":2,"tag":0})"}};
}

QByteArray compact(const QJsonObject &o)
{
    // Compact form puts the whole object on one line with no trailing newline.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A valid JSON object of exactly n bytes.
QByteArray objectOfSize(qsizetype n)
{
    QByteArray head = R"({"aps":{},"pad":")";
    QByteArray tail = R"("})";
    // Head and tail together take 19 bytes, so for n = 65536 the pad holds 65517 'x' characters; n
    // has to be at least 19.
    return head + QByteArray(n - head.size() - tail.size(), 'x') + tail;
}

// A socket file nobody listens on, as a killed app leaves behind.
void leaveStaleSocketFile(const QString &path)
{
    // Binding creates the socket file; closing without listen or unlink leaves the file on disk,
    // and a connect to it is refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    // Strictly less keeps at least one zeroed byte after the path in the value-initialised
    // address, so the path stays NUL-terminated.
    ASSERT_LT(size_t(p.size()), sizeof(addr.sun_path));
    memcpy(addr.sun_path, p.constData(), p.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    ::close(fd);
}

// Writes raw bytes as a hostile client would, and closes once written. It
// runs on the event loop, so the server in this thread can read meanwhile.
void sendRaw(const QString &name, const QByteArray &bytes)
{
    // The socket owns itself: it is deleted later on disconnect or error, so the caller keeps no
    // handle and just returns.
    auto *s = new QLocalSocket;
    QObject::connect(s, &QLocalSocket::bytesWritten, s, [s] {
        // Disconnecting only once nothing is left to write keeps the close from cutting the
        // payload short.
        if (s->bytesToWrite() == 0)
            s->disconnectFromServer();
    });
    QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    QObject::connect(s, &QLocalSocket::errorOccurred, s, &QObject::deleteLater);
    s->connectToServer(name);
    // An empty payload becomes a connect followed at once by a disconnect, a connection that sends
    // nothing.
    if (bytes.isEmpty())
        s->disconnectFromServer();
    else
        s->write(bytes);
}

class PushSocket : public ::testing::Test
{
protected:
    // Each test gets a fresh socket path in its own temporary folder, and both signals are hooked
    // up before start so nothing emitted during start is lost.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        name = dir.filePath("push");
        client.setSocketName(name);
        QObject::connect(&client, &PushClient::remoteNotificationReceived, &client,
                         [this](const QJsonObject &p) { received.append(p); });
        QObject::connect(&client, &PushClient::networkDidReceiveMessage, &client,
                         [this](const QString &, const QJsonObject &m) { messages.append(m); });
        // Every test of this fixture sends to name, so start has to succeed here.
        client.start();
        ASSERT_TRUE(client.isReceiving());
    }

    // Declared before client, so the client is destroyed, closing its server, before the folder
    // holding the socket file is removed.
    QTemporaryDir dir;
    QString name;
    PushClient client;
    QList<QJsonObject> received;
    QList<QJsonObject> messages;
};

}

TEST_F(PushSocket, PayloadFromTheCommandLineArrivesAsOneSignal)
{
    QString error;
    // The send returns once the receiver acknowledged, but the app's signal is still awaited
    // separately instead of being assumed to have fired during the send.
    ASSERT_TRUE(PushClient::sendPayload(compact(newOrderPayload()), &error, name)) << error.toStdString();
    ASSERT_TRUE(spinUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received.size(), 1);
    EXPECT_EQ(received.first(), newOrderPayload());
    // A payload with an aps object is reported as a notification only, never also as a custom
    // message.
    EXPECT_TRUE(messages.isEmpty());

    // A file holding the payload, and a second delivery on the same server.
    QFile f(dir.filePath("payload.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QJsonObject chat{{"aps", QJsonObject{}}, {"pjson", R"({"type":7,"unread":"3","f_id":"9"})"}};
    f.write(QJsonDocument(chat).toJson());
    f.close();
    // The file holds indented JSON spread over several lines, and it still arrives equal to the
    // object written.
    ASSERT_TRUE(PushClient::sendPayloadFile(f.fileName(), &error, name)) << error.toStdString();
    ASSERT_TRUE(spinUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received.last(), chat);
}

TEST_F(PushSocket, ObjectWithoutApsIsACustomMessage)
{
    // An aps value that is not an object is routed to the custom-message signal, the same as a
    // missing aps.
    QJsonObject message{{"content", "hello"}, {"aps", "not an object"}};
    ASSERT_TRUE(PushClient::sendPayload(compact(message), nullptr, name));
    ASSERT_TRUE(spinUntil([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages.first(), message);
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(PushSocket, HostileBytesAreRejectedAndTheServerKeepsServing)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QString logPart;
    };
    // Size is checked before parsing: a 300 KiB run of braces is refused for its size, not as bad
    // JSON. Whitespace alone counts as empty, and a bare JSON string only needs a reason
    // containing "not".
    const Case cases[] = {
        {"one byte over the bound", objectOfSize(PushTransport::kMaxPayloadBytes + 1), "larger than 65536 bytes"},
        {"far over the bound", QByteArray(300 * 1024, '{'), "larger than 65536 bytes"},
        {"not JSON", "rm -rf /; echo", "not JSON"},
        {"truncated JSON", R"({"aps":{},"pjson":)", "not JSON"},
        {"a JSON array", R"([{"aps":{}}])", "not a JSON object"},
        {"a JSON text", R"("aps")", "not"},
        {"only spaces", "  \n ", "empty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LogLines log;
        sendRaw(name, c.bytes);
        // A fresh LogLines per case, so a rejection logged by an earlier case cannot satisfy this
        // one.
        EXPECT_TRUE(spinUntil([&] { return log.any("push: payload rejected"); }));
        EXPECT_TRUE(log.any(c.logPart)) << log.lines.join('\n').toStdString();
        // Both lists stay empty through every case, so no rejected payload reached either signal.
        EXPECT_TRUE(received.isEmpty());
        EXPECT_TRUE(messages.isEmpty());
    }

    // Exactly at the bound still passes, and the server is still there.
    const QByteArray atBound = objectOfSize(PushTransport::kMaxPayloadBytes);
    // Guards the 19-byte arithmetic in objectOfSize: the payload at the bound must be exactly the
    // bound.
    ASSERT_EQ(atBound.size(), PushTransport::kMaxPayloadBytes);
    sendRaw(name, atBound);
    ASSERT_TRUE(spinUntil([&] { return !received.isEmpty(); }));
    // The pad length is the payload size minus the 19 bytes of head and tail, which shows the
    // whole object arrived unclipped.
    EXPECT_EQ(received.first().value("pad").toString().size(), atBound.size() - 19);

    // An empty connection (another instance checking for this one) is dropped quietly.
    LogLines log;
    // Sent just before a good payload: the empty connection must neither log a rejection nor hold
    // up the next delivery.
    sendRaw(name, "");
    sendRaw(name, compact(newOrderPayload()));
    ASSERT_TRUE(spinUntil([&] { return received.size() == 2; }));
    EXPECT_FALSE(log.any("rejected"));
}

namespace {

// Clients that hold every connection of the receiver and come back whenever
// one is dropped: idle ones send nothing, slow ones start a payload and
// never end it.
class Squatters
{
public:
    // Opens kMaxConnections clients at once, so together they claim every slot the receiver
    // allows.
    Squatters(const QString &name, const QByteArray &opening) : m_name(name), m_opening(opening)
    {
        for (int i = 0; i < PushTransport::kMaxConnections; ++i)
            connectOne();
    }
    ~Squatters()
    {
        // Set first so that a disconnected handler run during the deletes below returns instead of
        // reconnecting.
        m_closing = true;
        // QPointer reads null for sockets already freed by deleteLater, and deleting a null
        // pointer does nothing.
        for (const QPointer<QLocalSocket> &s : m_sockets)
            delete s.data();
    }
    // Counts how often the receiver dropped a squatter; the idle-clients case expects at least
    // one.
    int reconnects = 0;
    // Every client connected, its opening written.
    bool settled() const
    {
        for (const QPointer<QLocalSocket> &s : m_sockets) {
            // Null entries are sockets already dropped and replaced, so only live ones are
            // checked; a pending write means the opening has not left yet.
            if (s && (s->state() != QLocalSocket::ConnectedState || s->bytesToWrite() > 0))
                return false;
        }
        return true;
    }

private:
    void connectOne()
    {
        auto *s = new QLocalSocket;
        // The list only grows: each reconnect appends a new entry, and the dropped one turns null
        // once it is freed.
        m_sockets.append(s);
        QObject::connect(s, &QLocalSocket::disconnected, s, [this, s] {
            s->deleteLater();
            if (m_closing)
                return;
            ++reconnects;
            // Reconnecting at once retakes a freed slot unless another client claimed it first.
            connectOne();
        });
        QObject::connect(s, &QLocalSocket::connected, s, [this, s] {
            // Idle squatters write nothing; slow ones write an unfinished JSON opening and never
            // its end.
            if (!m_opening.isEmpty())
                s->write(m_opening);
        });
        s->connectToServer(m_name);
    }

    QString m_name;
    QByteArray m_opening;
    bool m_closing = false;
    QList<QPointer<QLocalSocket>> m_sockets;
};

// Holds the receiver's time limits (they run on Ticker) while it lives, so
// clients still sending keep their slots however late the sender comes: a
// loaded machine may take longer to start the sender than the receiver's
// read limit.
class HeldReceiverLimits
{
public:
    // Only the busy case holds the limits; every other case needs the receiver's idle and read
    // limits running.
    explicit HeldReceiverLimits(bool hold) : m_hold(hold)
    {
        if (m_hold)
            Ticker::setManual(true);
    }
    ~HeldReceiverLimits()
    {
        if (m_hold)
            Ticker::setManual(false);
    }
    // Copying is removed so setManual(false) runs exactly once, from the single owner.
    HeldReceiverLimits(const HeldReceiverLimits &) = delete;
    HeldReceiverLimits &operator=(const HeldReceiverLimits &) = delete;

private:
    bool m_hold;
};

// Stand-ins for what may sit on the socket instead of a working app.
std::unique_ptr<QLocalServer> oddReceiver(const QString &name, const QByteArray &answer, bool accept)
{
    auto server = std::make_unique<QLocalServer>();
    // Room for many queued connections, so clients can still connect to a server that never
    // accepts them, and then wait.
    server->setMaxPendingConnections(100);
    EXPECT_TRUE(server->listen(name));
    // Without accept nothing is taken off the queue, which gives the hung receiver. With accept,
    // each connection is sent the answer (possibly empty) and closed at once.
    if (accept) {
        QLocalServer *raw = server.get();
        QObject::connect(raw, &QLocalServer::newConnection, raw, [raw, answer] {
            // Takes every pending connection on each signal, since one signal may cover several
            // connections.
            while (QLocalSocket *s = raw->nextPendingConnection()) {
                s->write(answer);
                s->disconnectFromServer();
            }
        });
    }
    return server;
}

// What may be at the other end of the socket, for one send.
enum class Receiver {
    Accepting,
    // Nothing exists at the path.
    NoSocket,
    StaleSocketFile,
    FullOfIdleClients,
    FullOfUnfinishedPayloads,
    // A server that queues connections but never takes them off the queue.
    Hung,
    ClosesWithoutAnswer,
    Refusing,
};

struct SendCase
{
    const char *what;
    Receiver receiver;
    QByteArray payload;
    bool delivered;
    QString error; // its beginning, with %1 for the socket name
    // How many payloads the app's receiver must report after the send.
    int receivedByApp;
    // Upper bound on how long the send may block.
    qint64 withinMs;
};

// A notification whose pjson is an escaped JSON string.
const QByteArray kGoodPayload = R"({"aps":{"alert":"业主留言"},"pjson":"{\"type\":7}"})";

// The busy and hung rows end at the sender's own limit, hence that limit plus a second. The idle
// row must finish within the idle limit, so the sender gets a slot from an idle client instead of
// waiting for one to time out.
const SendCase kSendCases[] = {
    {"receiver accepting", Receiver::Accepting, kGoodPayload, true, "", 1, 1000},
    {"receiver gone: no socket", Receiver::NoSocket, kGoodPayload, false, "no running app on %1: no socket there", 0,
     1000},
    {"receiver gone: its socket file left by a crash", Receiver::StaleSocketFile, kGoodPayload, false,
     "no running app on %1: nothing listens on the socket (left by an app that ended)", 0, 1000},
    // An idle client gives its slot to a sender at once.
    {"receiver full of idle clients that come back", Receiver::FullOfIdleClients, kGoodPayload, true, "", 1,
     PushTransport::kIdleTimeoutMs},
    {"receiver full of clients still sending", Receiver::FullOfUnfinishedPayloads, kGoodPayload, false,
     "the running app is busy: all its 8 push connections are taken", 0, PushTransport::kSendTimeoutMs + 1000},
    {"receiver hung: never reads", Receiver::Hung, kGoodPayload, false,
     "no acknowledgement from the running app within 3000 ms", 0, PushTransport::kSendTimeoutMs + 1000},
    {"receiver closes without answering", Receiver::ClosesWithoutAnswer, kGoodPayload, false,
     "the running app closed the connection without acknowledging it", 0, 1000},
    {"receiver refuses, with control characters in its reason", Receiver::Refusing, kGoodPayload, false,
     "the running app refused it: [31mnot today", 0, 1000},
    {"payload not JSON", Receiver::Accepting, "{\"aps\":", false, "payload refused: not JSON", 0, 1000},
    {"payload too large", Receiver::Accepting, objectOfSize(PushTransport::kMaxPayloadBytes + 1), false,
     "payload refused: larger than 65536 bytes", 0, 1000},
};

}

// The sender says "delivered" only on the receiver's acknowledgement, and
// otherwise why not.
TEST(PushSender, ResultAndReasonForEachReceiver)
{
    for (const SendCase &c : kSendCases) {
        SCOPED_TRACE(c.what);
        // Declared first, so it is destroyed last: the limits are released only after the app and
        // the squatters are gone.
        const HeldReceiverLimits held(c.receiver == Receiver::FullOfUnfinishedPayloads);
        QTemporaryDir dir;
        const QString name = dir.filePath("push");
        PushClient app;
        QList<QJsonObject> received;
        QObject::connect(&app, &PushClient::remoteNotificationReceived, &app,
                         [&](const QJsonObject &p) { received << p; });
        std::unique_ptr<QLocalServer> odd;
        std::unique_ptr<Squatters> squatters;
        switch (c.receiver) {
        case Receiver::Accepting:
        case Receiver::FullOfIdleClients:
        case Receiver::FullOfUnfinishedPayloads:
            app.setSocketName(name);
            app.start();
            ASSERT_TRUE(app.isReceiving());
            break;
        case Receiver::NoSocket:
            break;
        case Receiver::StaleSocketFile:
            leaveStaleSocketFile(name);
            break;
        case Receiver::Hung:
            odd = oddReceiver(name, {}, false);
            break;
        case Receiver::ClosesWithoutAnswer:
            odd = oddReceiver(name, {}, true);
            break;
        case Receiver::Refusing:
            // The reason carries an escape byte that the expected error lacks, so the sender drops
            // it before reporting the text that follows.
            odd = oddReceiver(name, "refused: \x1b[31mnot today\r\n", true);
            break;
        }
        // Squatters connect after the app listens, taking every slot before the send.
        if (c.receiver == Receiver::FullOfIdleClients)
            squatters = std::make_unique<Squatters>(name, QByteArray());
        if (c.receiver == Receiver::FullOfUnfinishedPayloads)
            squatters = std::make_unique<Squatters>(name, R"({"aps":{"alert":")");
        if (squatters) {
            // If the send ran before every squatter held its slot, it could take a free one and
            // slip in.
            ASSERT_TRUE(spinUntil([&] { return squatters->settled(); }));
        }
        // Runs pending accepts and writes, so the receiver has taken in every squatter before the
        // clock starts.
        drainEvents();

        QString error;
        QElapsedTimer took;
        took.start();
        // The receiver shares this thread, so a delivered result shows the acknowledgement arrived
        // while this call waited.
        const bool delivered = PushClient::sendPayload(c.payload, &error, name);
        const qint64 ms = took.elapsed();
        EXPECT_EQ(delivered, c.delivered) << error.toStdString();
        // QString::arg warns when there is no placeholder, so only patterns containing %1 get the
        // name filled in.
        const QString expected = c.error.contains("%1") ? c.error.arg(name) : c.error;
        if (c.delivered) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        } else {
            // Only the start of the reason is fixed; the sender may add detail after it.
            EXPECT_TRUE(error.startsWith(expected)) << error.toStdString();
        }
        EXPECT_LT(ms, c.withinMs);
        // Taking over an idle squatter's slot disconnects that squatter, which bumps the reconnect
        // counter.
        if (c.receiver == Receiver::FullOfIdleClients) {
            EXPECT_GE(squatters->reconnects, 1) << "an idle client made room";
        }
        // The app's signal may be queued behind the acknowledgement, so the count is taken after a
        // drain.
        drainEvents();
        EXPECT_EQ(received.size(), c.receivedByApp);
        if (c.receivedByApp == 1) {
            EXPECT_EQ(received.first(), QJsonDocument::fromJson(kGoodPayload).object());
        }
        // Squatters go first and their deferred deletes run now, before the app and the folder are
        // torn down at the end of the iteration.
        squatters.reset();
        drainEvents();
    }
}

// The receiver answers every payload that ends in a newline on the same
// connection; one ended by closing is still taken.
TEST_F(PushSocket, ReceiverAnswersEachPayloadOnItsConnection)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QByteArray answer;
        int received;
    };
    // Each row uses one connection: the answer ends in a newline and the receiver closes right
    // after. Bytes past the first newline are ignored, and an empty line is refused, unlike a
    // connection that sends nothing.
    const Case cases[] = {
        {"a payload", compact(newOrderPayload()) + "\n", "ok", 1},
        {"bytes after the newline are not read", compact(newOrderPayload()) + "\n{junk", "ok", 1},
        {"the bound and its newline", objectOfSize(PushTransport::kMaxPayloadBytes) + "\n", "ok", 1},
        {"one byte over the bound", objectOfSize(PushTransport::kMaxPayloadBytes + 1) + "\n",
         "refused: larger than 65536 bytes", 0},
        {"not JSON", "rm -rf /\n", "refused: not JSON (", 0},
        {"a JSON array", "[1]\n", "refused: not a JSON object", 0},
        {"an empty line", "\n", "refused: empty", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's list persists across iterations, so it is cleared per case.
        received.clear();
        QLocalSocket s;
        s.connectToServer(name);
        ASSERT_TRUE(s.waitForConnected(testsupport::kWaitGuardMs));
        s.write(c.bytes);
        QByteArray answer;
        // Reads until a full answer line arrives or the socket closes, so a receiver that closes
        // without a newline still ends the wait.
        ASSERT_TRUE(spinUntil([&] {
            answer += s.readAll();
            return answer.contains('\n') || s.state() == QLocalSocket::UnconnectedState;
        }));
        // Trimmed to drop the newline; matched by prefix because "refused: not JSON (" continues
        // with more text.
        EXPECT_TRUE(answer.trimmed().startsWith(c.answer)) << answer.toStdString();
        EXPECT_TRUE(spinUntil([&] { return s.state() == QLocalSocket::UnconnectedState; }))
            << "closed after the answer";
        EXPECT_EQ(received.size(), c.received);
    }
}

// A client that connects and sends nothing loses its slot after the short
// idle limit, without anyone else arriving.
TEST_F(PushSocket, IdleClientIsDroppedSoon)
{
    LogLines log;
    QLocalSocket idle;
    idle.connectToServer(name);
    ASSERT_TRUE(idle.waitForConnected(testsupport::kWaitGuardMs));
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(spinUntil([&] { return idle.state() == QLocalSocket::UnconnectedState; }));
    // This clock starts only after the connect completes, so the drop may come slightly before the
    // full limit; 100 ms of slack below and a second above allow for that and for scheduling.
    EXPECT_GE(t.elapsed(), PushTransport::kIdleTimeoutMs - 100);
    EXPECT_LT(t.elapsed(), PushTransport::kIdleTimeoutMs + 1000);
    EXPECT_TRUE(log.any("push: connection dropped: nothing sent"));
}

// The built app's command line, as a person runs it: exit status and message.
TEST(PushCommandLine, ExitStatusAndMessageOfTheBuiltApp)
{
    struct Case
    {
        const char *what;
        Receiver receiver;
        QStringList args;
        int exitCode;
        QString out;
        QString err; // its beginning, with %1 for the socket name
    };
    // Success is exit code 0 with "push delivered" on stdout and an empty stderr. Failure is code
    // 1 with the sender's reason after "push not delivered: ".
    const Case cases[] = {
        {"receiver accepting",
         Receiver::Accepting,
         {"--push", QString::fromUtf8(kGoodPayload)},
         0,
         "push delivered\n",
         ""},
        {"receiver gone",
         Receiver::NoSocket,
         {"--push", QString::fromUtf8(kGoodPayload)},
         1,
         "",
         "push not delivered: no running app on %1: no socket there\n"},
        {"receiver full",
         Receiver::FullOfUnfinishedPayloads,
         {"--push", QString::fromUtf8(kGoodPayload)},
         1,
         "",
         "push not delivered: the running app is busy: all its 8 push connections are taken"},
        {"payload refused",
         Receiver::Accepting,
         {"--push", "{\"aps\":"},
         1,
         "",
         "push not delivered: payload refused: not JSON"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // As in the in-process table, only the busy row holds the limits, here for the whole life
        // of the child process.
        const HeldReceiverLimits held(c.receiver == Receiver::FullOfUnfinishedPayloads);
        QTemporaryDir dir;
        const QString name = dir.filePath("push");
        PushClient app;
        QList<QJsonObject> received;
        QObject::connect(&app, &PushClient::remoteNotificationReceived, &app,
                         [&](const QJsonObject &p) { received << p; });
        std::unique_ptr<Squatters> squatters;
        // Every row but NoSocket runs a real receiver at the path.
        if (c.receiver != Receiver::NoSocket) {
            app.setSocketName(name);
            app.start();
            ASSERT_TRUE(app.isReceiving());
        }
        if (c.receiver == Receiver::FullOfUnfinishedPayloads)
            squatters = std::make_unique<Squatters>(name, R"({"aps":{"alert":")");
        if (squatters) {
            ASSERT_TRUE(spinUntil([&] { return squatters->settled(); }));
        }
        drainEvents();

        QProcess sender;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child finds this receiver through the environment instead of the per-user default
        // path.
        env.insert("QUORVEL_PUSH_SOCKET", name);
        sender.setProcessEnvironment(env);
        // The macro holds the path of the built app; arguments are passed separately, so the JSON
        // needs no shell quoting.
        sender.start(QString::fromUtf8(QUORVEL_APP_BINARY), c.args);
        ASSERT_TRUE(sender.waitForStarted(testsupport::kWaitGuardMs)) << "the built app did not start";
        // The receiver lives in this process: its event loop runs meanwhile.
        // The sender gives up by itself after its own limit; starting an
        // instrumented app on a loaded machine takes the rest.
        ASSERT_TRUE(spinUntil([&] { return sender.state() == QProcess::NotRunning; })) << "the sender did not end";
        const QString out = QString::fromUtf8(sender.readAllStandardOutput());
        const QString err = QString::fromUtf8(sender.readAllStandardError());
        // A normal exit separates a reported failure, code 1, from a crash.
        EXPECT_EQ(sender.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(sender.exitCode(), c.exitCode) << err.toStdString();
        EXPECT_EQ(out, c.out);
        const QString expectedErr = c.err.contains("%1") ? c.err.arg(name) : c.err;
        if (expectedErr.isEmpty()) {
            // When no reason is expected, stderr must be entirely empty.
            EXPECT_EQ(err, QString());
        } else {
            EXPECT_TRUE(err.startsWith(expectedErr)) << err.toStdString();
        }
        drainEvents();
        // Delivered rows must reach the app exactly once; failed rows not at all.
        EXPECT_EQ(received.size(), c.exitCode == 0 ? 1 : 0);
        squatters.reset();
        drainEvents();
    }
}

// A second start of the built app on the same profile (the same push
// socket) asks the running one to come forward and exits with a line,
// touching nothing of the profile; the request is no push.
TEST(PushCommandLine, ASecondStartBringsTheRunningWindowForwardAndExits)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("push");
    PushClient running;
    int shows = 0;
    QList<QJsonObject> other;
    // showRequested counts requests to bring the window forward; any push signal would land in
    // other instead.
    QObject::connect(&running, &PushClient::showRequested, &running, [&] { ++shows; });
    QObject::connect(&running, &PushClient::remoteNotificationReceived, &running,
                     [&](const QJsonObject &p) { other << p; });
    QObject::connect(&running, &PushClient::networkDidReceiveMessage, &running,
                     [&](const QString &, const QJsonObject &m) { other << m; });
    running.setSocketName(name);
    running.start();
    ASSERT_TRUE(running.isReceiving());
    drainEvents();

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVEL_PUSH_SOCKET", name);
    // The offscreen Qt platform means the second instance needs no display; the XDG folders point
    // into the temporary folder, so any write to the profile would show up there.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
    second.setProcessEnvironment(env);
    // Options that would set up a new app are dropped, and said to be.
    second.start(QString::fromUtf8(QUORVEL_APP_BINARY), {"--screen", "320x568", "--camera-feed", "code.png"});
    ASSERT_TRUE(second.waitForStarted(testsupport::kWaitGuardMs));
    // The second instance must exit on its own after asking the running one.
    ASSERT_TRUE(spinUntil([&] { return second.state() == QProcess::NotRunning; }));
    const QString errors = QString::fromUtf8(second.readAllStandardError());
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << errors.toStdString();
    EXPECT_EQ(QString::fromUtf8(second.readAllStandardOutput()),
              "quorvel is already running: its window was brought forward\n");
    EXPECT_TRUE(errors.contains("options not applied") && errors.contains("--screen 320x568, --camera-feed code.png"))
        << errors.toStdString();
    drainEvents();
    // Exactly one request to show, and no push signal came from it.
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(other.isEmpty());
    EXPECT_FALSE(QDir(dir.filePath("data")).exists()) << "the second start wrote into the profile";
}

TEST(PushTransport, SenderRefusesWhatTheAppWouldRefuseBeforeConnecting)
{
    QTemporaryDir dir;
    const QString nobody = dir.filePath("nobody-listens");
    QString error;
    // Payload checks come before any connect: "not json" is refused as a payload even though
    // nothing listens.
    EXPECT_FALSE(PushClient::sendPayload("not json", &error, nobody));
    EXPECT_TRUE(error.startsWith("payload refused")) << error.toStdString();
    EXPECT_FALSE(PushClient::sendPayload(objectOfSize(PushTransport::kMaxPayloadBytes + 1), &error, nobody));
    EXPECT_TRUE(error.contains("larger than")) << error.toStdString();
    // A valid payload passes the checks and only then fails because no receiver is there.
    EXPECT_FALSE(PushClient::sendPayload(compact(newOrderPayload()), &error, nobody));
    EXPECT_TRUE(error.startsWith("no running app")) << error.toStdString();
    // A missing file is reported as unreadable before any payload check.
    EXPECT_FALSE(PushClient::sendPayloadFile(dir.filePath("missing.json"), &error, nobody));
    EXPECT_TRUE(error.startsWith("cannot read")) << error.toStdString();
}

TEST(PushTransport, DefaultSocketIsPerUserAndCanBeNamedByTheEnvironment)
{
    // Unset first so a value in the outer environment cannot change the default under test.
    qunsetenv("QUORVEL_PUSH_SOCKET");
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    EXPECT_EQ(PushTransport::defaultServerName(), QDir(runtime).filePath("quorvel-push"));
    qputenv("QUORVEL_PUSH_SOCKET", "/tmp/elsewhere");
    // The variable's value is used as it stands, with no folder added.
    EXPECT_EQ(PushTransport::defaultServerName(), "/tmp/elsewhere");
    // Unset again so later tests see the default.
    qunsetenv("QUORVEL_PUSH_SOCKET");
}

TEST(PushClientStart, ConnectionEventsAndASecondInstance)
{
    QTemporaryDir dir;
    QStringList events;
    auto watch = [&events](PushClient &c, const QString &who) {
        QObject::connect(&c, &PushClient::networkDidSetup, &c,
                         [&events, who](const QString &n) { events << who + ":" + n; });
        QObject::connect(&c, &PushClient::networkDidRegister, &c,
                         [&events, who](const QString &n) { events << who + ":" + n; });
        QObject::connect(&c, &PushClient::networkDidLogin, &c,
                         [&events, who](const QString &n) { events << who + ":" + n; });
        QObject::connect(&c, &PushClient::networkDidClose, &c,
                         [&events, who](const QString &n) { events << who + ":" + n; });
    };
    PushClient first;
    first.setSocketName(dir.filePath("push"));
    watch(first, "first");
    // The launch options are accepted, and the connection events are queued rather than emitted
    // during start.
    first.start({{"launch", true}});
    EXPECT_TRUE(events.isEmpty()); // announced on the next turn, like a real connection

    PushClient second;
    second.setSocketName(dir.filePath("push"));
    watch(second, "second");
    {
        LogLines log;
        second.start();
        // The second start finds the socket taken, logs it and stays off.
        EXPECT_TRUE(log.any("another instance"));
    }
    EXPECT_FALSE(second.isReceiving());
    drainEvents();
    // After one drain, the first client has reported setup, register and login in that order, and
    // the second only a close.
    EXPECT_EQ(events, (QStringList{"first:" + PushClient::kNetworkDidSetup, "first:" + PushClient::kNetworkDidRegister,
                                   "first:" + PushClient::kNetworkDidLogin, "second:" + PushClient::kNetworkDidClose}));

    events.clear();
    // stop reports the close immediately: the list is checked without draining.
    first.stop();
    EXPECT_EQ(events, QStringList{"first:" + PushClient::kNetworkDidClose});
}

TEST(PushClientStart, TakesOverTheSocketFileOfACrashedRun)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("push");
    leaveStaleSocketFile(path);
    // Confirms the dead socket file is really there before start.
    ASSERT_TRUE(QFile::exists(path));

    PushClient client;
    client.setSocketName(path);
    // The path is unchanged, so start has to replace the dead file and listen there.
    client.start();
    ASSERT_TRUE(client.isReceiving());
    QList<QJsonObject> received;
    // Connected after start, which still catches the payload because it is only handed over while
    // spinUntil runs events.
    QObject::connect(&client, &PushClient::remoteNotificationReceived, &client,
                     [&](const QJsonObject &o) { received << o; });
    ASSERT_TRUE(PushClient::sendPayload(compact(newOrderPayload()), nullptr, path));
    EXPECT_TRUE(spinUntil([&] { return !received.isEmpty(); }));
}

TEST(PushClientRegistration, IdIsStablePerInstallAndRepairedWhenDamaged)
{
    const QString file =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("push-registration-id");
    // Removing the stored id makes the first client create a new one.
    QFile::remove(file);
    QString id;
    {
        PushClient a;
        id = a.registrationID();
    }
    // The id is 32 lowercase hex characters and is written to the file, so a later client reads
    // back the same id.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch()) << id.toStdString();
    EXPECT_TRUE(QFile::exists(file));
    PushClient b;
    EXPECT_EQ(b.registrationID(), id);

    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Text that fails the hex pattern is discarded and replaced by a fresh id.
    damaged.write("../../etc/passwd");
    damaged.close();
    PushClient c;
    const QString repaired = c.registrationID();
    EXPECT_NE(repaired, id);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(repaired).hasMatch());
    PushClient d;
    // The replacement is stored as well: another new client reads it back.
    EXPECT_EQ(d.registrationID(), repaired);

    // The device token handed to the app is derived from it, 32 bytes.
    QByteArray token;
    QObject::connect(&d, &PushClient::didRegisterForRemoteNotifications, &d, [&](const QByteArray &t) { token = t; });
    d.registerForRemoteNotifications(PushClient::Badge | PushClient::Sound | PushClient::Alert);
    // The token arrives on a later turn, not during the call.
    EXPECT_TRUE(token.isEmpty());
    drainEvents();
    EXPECT_EQ(token.size(), 32);
}

TEST(PushClientTagsAlias, AnswersLaterWithTheValuesAskedFor)
{
    struct Answer
    {
        int code;
        QStringList tags;
        QString alias;
    };
    struct Case
    {
        const char *what;
        // Makes the request with the case's owner object and callback.
        std::function<void(PushClient &, QObject *, PushClient::TagsAliasCallback)> call;
        int code;
        QStringList tags;
        QString alias;
        QStringList tagsAfter;
        QString aliasAfter;
    };
    // 41 characters is more than an alias may hold.
    const QString tooLong(41, 'a');
    // Answers echo the tags and alias as asked, duplicates included, while the stored tags are
    // deduplicated: {"a","b","a"} is kept as {"a","b"}. Invalid input answers with its error code
    // and leaves the starting "old" and "start"; setAlias leaves the tags alone; one empty tag
    // with an empty alias clears both.
    const Case cases[] = {
        {"alias of a staff id",
         [](PushClient &c, QObject *o, auto cb) { c.setAlias("12", o, cb); },
         0,
         {},
         "12",
         {"old"},
         "12"},
        {"alias of an account",
         [](PushClient &c, QObject *o, auto cb) { c.setAlias("wang.li@estate_1", o, cb); },
         0,
         {},
         "wang.li@estate_1",
         {"old"},
         "wang.li@estate_1"},
        {"logout: one empty tag and an empty alias",
         [](PushClient &c, QObject *o, auto cb) { c.setTags({""}, "", o, cb); },
         0,
         {""},
         "",
         {},
         ""},
        {"tags and alias",
         [](PushClient &c, QObject *o, auto cb) {
             c.setTags({"a", "b", "a"}, "7", o, cb);
         },
         0,
         {"a", "b", "a"},
         "7",
         {"a", "b"},
         "7"},
        {"alias with a space",
         [](PushClient &c, QObject *o, auto cb) { c.setAlias("a b", o, cb); },
         PushClient::ResultInvalidAlias,
         {},
         "a b",
         {"old"},
         "start"},
        {"alias too long",
         [tooLong](PushClient &c, QObject *o, auto cb) { c.setAlias(tooLong, o, cb); },
         PushClient::ResultInvalidAlias,
         {},
         tooLong,
         {"old"},
         "start"},
        {"empty tag among others",
         [](PushClient &c, QObject *o, auto cb) {
             c.setTags({"a", ""}, "7", o, cb);
         },
         PushClient::ResultInvalidTags,
         {"a", ""},
         "7",
         {"old"},
         "start"},
        {"tag with a newline",
         [](PushClient &c, QObject *o, auto cb) { c.setTags({"a\nb"}, "7", o, cb); },
         PushClient::ResultInvalidTags,
         {"a\nb"},
         "7",
         {"old"},
         "start"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PushClient client;
        QObject owner;
        // The starting state for every case; with no owner and no callback, its answer goes to
        // nobody.
        client.setTags({"old"}, "start", nullptr, {});
        QList<Answer> answers;
        c.call(client, &owner, [&](int code, const QStringList &tags, const QString &alias) {
            answers.append({code, tags, alias});
        });
        EXPECT_TRUE(answers.isEmpty()); // never inside the call
        drainEvents();
        // Exactly one answer, the request's own; the starting call adds none.
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(answers[0].code, c.code);
        EXPECT_EQ(answers[0].tags, c.tags);
        EXPECT_EQ(answers[0].alias, c.alias);
        EXPECT_EQ(client.tags(), c.tagsAfter);
        EXPECT_EQ(client.alias(), c.aliasAfter);
    }
}

TEST(PushClientTagsAlias, NoAnswerAfterTheCallersEnd)
{
    PushClient client;
    int calls = 0;
    auto *owner = new QObject;
    client.setAlias("12", owner, [&](int, const QStringList &, const QString &) { ++calls; });
    // The owner is deleted before the answer's turn, so the callback is never run.
    delete owner;
    drainEvents();
    EXPECT_EQ(calls, 0);
    // The alias is still applied even though nobody hears the answer.
    EXPECT_EQ(client.alias(), "12");
}

TEST(PushClientKeys, NoKeyInTheLog)
{
    LogLines log;
    PushClient client;
    QTemporaryDir dir;
    client.setSocketName(dir.filePath("push"));
    client.start();
    // A 32-byte token and one notification run the paths most likely to log a key.
    client.registerDeviceToken(QByteArray(32, '\x7f'));
    client.handleRemoteNotification(newOrderPayload());
    drainEvents();
    // One notification handled, so its path really ran.
    EXPECT_EQ(client.handledCountForTesting(), 1);
    // An empty key would match every line, so the check below needs a non-empty one.
    ASSERT_FALSE(PushClient::appKey().isEmpty());
    for (const QString &l : log.lines)
        EXPECT_FALSE(l.contains(PushClient::appKey())) << l.toStdString();
}

// A start asks for a running app before its first frame. Most find none,
// and learn it without opening the network module (Qt Network and what it
// loads), for the reason send() would give.
TEST(PushAskToShow, NobodyThereIsToldWithoutTheNetworkModule)
{
    struct Case
    {
        const char *what;
        bool staleSocketFile;
        QString error;
    };
    const Case cases[] = {
        {"no socket", false, "no running app on %1: no socket there"},
        {"a socket file left by a crash", true,
         "no running app on %1: nothing listens on the socket (left by an app that ended)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets an opening by an earlier suite of this process: asking
        // would open the module again.
        DeviceModule::setFileForTesting(DeviceModule::Module::Network, QString());
        QTemporaryDir dir;
        const QString name = dir.filePath("push");
        if (c.staleSocketFile)
            leaveStaleSocketFile(name);
        QString error;
        // Fails with the exact reason, and the network module stays closed.
        EXPECT_FALSE(PushClient::askRunningAppToShow(&error, name));
        EXPECT_EQ(error, c.error.arg(name));
        EXPECT_FALSE(DeviceModule::isOpen(DeviceModule::Module::Network));

        QString sendError;
        EXPECT_FALSE(PushClient::sendPayload(compact(newOrderPayload()), &sendError, name));
        // sendPayload gives the same reason, word for word.
        EXPECT_EQ(sendError, error);
    }
}

// The running app is found where its server listens: the name itself when
// it is a path, else a file of that name in the temporary folder.
TEST(PushAskToShow, ARunningAppIsAskedOnceWhateverItsName)
{
    QTemporaryDir dir;
    // The process id keeps the plain name apart from other test processes sharing the temporary
    // folder.
    const QString names[] = {dir.filePath("push"),
                             QStringLiteral("quorvel-test-%1-push").arg(QCoreApplication::applicationPid())};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        PushClient running;
        int shows = 0;
        QObject::connect(&running, &PushClient::showRequested, &running, [&] { ++shows; });
        running.setSocketName(name);
        running.start();
        ASSERT_TRUE(running.isReceiving());
        LogLines log;
        QString error;
        // The request succeeds, and after a drain the running client has signalled showRequested
        // exactly once.
        EXPECT_TRUE(PushClient::askRunningAppToShow(&error, name)) << error.toStdString();
        drainEvents();
        EXPECT_EQ(shows, 1);
        EXPECT_FALSE(log.any("rejected")) << "the check before the request is no payload";
    }
}

// Without the network module push neither arrives nor goes, the app goes
// on, and the log says so once.
TEST(PushWithoutNetworkModule, NothingIsReceivedOrSentAndItIsSaidOnce)
{
    // Points the module at a file that does not exist, so loading it fails.
    DeviceModule::setFileForTesting(DeviceModule::Module::Network,
                                    QStringLiteral("/nonexistent/quorvel/libquorvel_qtnetwork.so"));
    LogLines log;
    QTemporaryDir dir;
    const QString name = dir.filePath("push");
    PushClient client;
    int closed = 0;
    QObject::connect(&client, &PushClient::networkDidClose, &client, [&] { ++closed; });
    client.setSocketName(name);
    client.start();
    // Start fails without throwing: the client is not receiving, and one close is reported on the
    // next turn.
    EXPECT_FALSE(client.isReceiving());
    drainEvents();
    EXPECT_EQ(closed, 1);
    client.stop();

    // A receiver in this process, as another running app would be.
    QLocalServer other;
    // A plain server listens here, so the failures below come from the missing module and not from
    // an empty path.
    ASSERT_TRUE(other.listen(name));
    QString error;
    EXPECT_FALSE(PushClient::sendPayload(compact(newOrderPayload()), &error, name));
    EXPECT_TRUE(error.contains("network module")) << error.toStdString();
    EXPECT_FALSE(PushClient::askRunningAppToShow(&error, name));
    EXPECT_TRUE(error.contains("network module")) << error.toStdString();

    // Start, send and ask all ran without the module, yet the log names it exactly once.
    EXPECT_EQ(log.lines.filter("device module").size(), 1) << log.lines.join('\n').toStdString();
    // Resets the module file so later tests load the module normally.
    DeviceModule::setFileForTesting(DeviceModule::Module::Network, QString());
}
