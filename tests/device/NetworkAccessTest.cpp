#include "device/NetworkAccess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// Qt's HTTP client keeps its sockets to itself; a connection the test makes
// shows what every connection of the process gets. Without TCP_NODELAY the
// last short piece of an upload waits for the server's delayed acknowledgement.
TEST(NetworkAccess, EveryTcpConnectionSendsWithoutNaglesDelay)
{
    ASSERT_TRUE(NetworkAccess::isLoopbackHost(QStringLiteral("127.0.0.1")));
    for (const QHostAddress &host :
         {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}) {
        QTcpServer server;
        if (!server.listen(host)) {
            EXPECT_EQ(host.protocol(), QAbstractSocket::IPv6Protocol) << "no IPv4 loopback";
            continue;
        }
        QTcpSocket socket;
        socket.connectToHost(host, server.serverPort());
        ASSERT_TRUE(socket.waitForConnected(testsupport::kWaitGuardMs)) << host.toString().toStdString();
        EXPECT_EQ(socket.socketOption(QAbstractSocket::LowDelayOption).toInt(), 1) << host.toString().toStdString();
        // The server's side keeps the system's default.
        ASSERT_TRUE(server.waitForNewConnection(testsupport::kWaitGuardMs));
        QTcpSocket *accepted = server.nextPendingConnection();
        EXPECT_EQ(accepted->socketOption(QAbstractSocket::LowDelayOption).toInt(), 0);
    }
}

// Plain http goes only to this machine. The check reads addresses with the C
// library, as Qt's own address class would (which the app no longer loads
// for it): the two agree on every address here.
TEST(NetworkAccess, OnlyThisMachineIsALoopbackHost)
{
    const struct
    {
        const char *host;
        bool loopback;
    } cases[] = {
        {"127.0.0.1", true},
        {"127.255.0.9", true},
        {"::1", true},
        {"[::1]", true},
        {"::ffff:127.0.0.1", true},
        {"localhost", true},
        {"LOCALHOST", true},
        {"128.0.0.1", false},
        {"10.0.0.1", false},
        {"::2", false},
        {"::ffff:10.0.0.1", false},
        {"0.0.0.0", false},
        {"", false},
        {"127.0.0.1.example", false},
        {"example.com", false},
        {"127.0.0", true},
        {"127.1", true},
        {"2130706433", true},
        {"0x7f.1", true},
        {"0177.0.0.1", true},
        {"10.1", false},
    };
    for (const auto &c : cases) {
        const QString host = QString::fromLatin1(c.host);
        EXPECT_EQ(NetworkAccess::isLoopbackHost(host), c.loopback) << c.host;
        QString bare = host;
        if (bare.startsWith('[') && bare.endsWith(']'))
            bare = bare.mid(1, bare.size() - 2);
        QHostAddress address;
        if (address.setAddress(bare)) {
            EXPECT_EQ(address.isLoopback(), c.loopback) << c.host << " (Qt's reading)";
        }
    }
    EXPECT_TRUE(NetworkAccess::isAllowed(QUrl("http://[::1]:8080/a")));
    EXPECT_TRUE(NetworkAccess::isAllowed(QUrl("http://127.0.0.1/a")));
    EXPECT_FALSE(NetworkAccess::isAllowed(QUrl("http://10.0.0.1/a")));
    EXPECT_TRUE(NetworkAccess::isAllowed(QUrl("https://10.0.0.1/a")));
}
