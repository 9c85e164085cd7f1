#include "device/NetworkAccess.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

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
        ASSERT_TRUE(socket.waitForConnected(10000)) << host.toString().toStdString();
        EXPECT_EQ(socket.socketOption(QAbstractSocket::LowDelayOption).toInt(), 1) << host.toString().toStdString();
        // The server's side keeps the system's default.
        ASSERT_TRUE(server.waitForNewConnection(10000));
        QTcpSocket *accepted = server.nextPendingConnection();
        EXPECT_EQ(accepted->socketOption(QAbstractSocket::LowDelayOption).toInt(), 0);
    }
}
