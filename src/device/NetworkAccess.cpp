#include "device/NetworkAccess.h"

#include "device/DeviceModule.h"

#include "quorvel_config.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>

// Every TCP connection of the process sends without Nagle's delay. Qt's HTTP
// client writes a request in pieces (the header with the first 16 KiB of the
// body, then 16 KiB at a time); with Nagle's algorithm the last short piece
// waits until the server acknowledges the one before, which a server delays
// by up to 40 ms: a report with three photos took 45 ms where it takes 4.
// The client keeps its sockets to itself, so the option is set where every
// connection starts.
extern "C" int connect(int fd, const struct sockaddr *address, socklen_t length)
{
    using Connect = int (*)(int, const struct sockaddr *, socklen_t);
    static const auto next = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "connect"));
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    if (address && (address->sa_family == AF_INET || address->sa_family == AF_INET6)) {
        int type = 0;
        socklen_t size = sizeof type;
        if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) == 0 && type == SOCK_STREAM) {
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        }
    }
    return next(fd, address, length);
}

NetworkBackend *NetworkAccess::backend()
{
    return DeviceModule::backend<NetworkBackend>();
}

QObject *NetworkAccess::manager()
{
    NetworkBackend *b = backend();
    return b ? b->manager() : nullptr;
}

void NetworkAccess::send(const HttpCall &call, std::function<void(const HttpAnswer &)> done)
{
    if (NetworkBackend *b = backend()) {
        b->send(call, std::move(done));
        return;
    }
    HttpAnswer answer;
    answer.result.reason = QStringLiteral("no network module");
    answer.errorString = answer.result.reason;
    answer.networkError = NetworkError::UnknownNetwork;
    answer.url = call.url;
    auto fail = [answer, done = std::move(done)] { done(answer); };
    if (call.owner)
        QTimer::singleShot(0, call.owner, std::move(fail));
    else
        QTimer::singleShot(0, std::move(fail));
}

bool NetworkAccess::isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // An address in brackets is how a URL writes IPv6; the host it gives has none.
    QString text = host;
    if (text.startsWith(u'[') && text.endsWith(u']'))
        text = text.mid(1, text.size() - 2);
    const QByteArray bytes = text.toLatin1();
    // IPv4 in every form an address may take ("127.1" too), as Qt reads it.
    in_addr v4{};
    if (inet_aton(bytes.constData(), &v4) != 0)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, bytes.constData(), &v6) != 1)
        return false;
    // ::1, or an IPv4 loopback address mapped into IPv6.
    return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
}

bool NetworkAccess::isAllowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && (QuorvelConfig::kAllowCleartext || isLoopbackHost(url.host()));
}

QUrl NetworkAccess::requestUrl(const QString &address)
{
    QUrl url(address);
    const QString path = url.path(QUrl::FullyEncoded);
    if (path.startsWith(QLatin1String("//")))
        url.setPath(QLatin1String("/.") + path, QUrl::TolerantMode);
    return url;
}

bool NetworkAccess::isSameOrigin(const QUrl &a, const QUrl &b)
{
    return a.isValid() && b.isValid() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}

bool NetworkAccess::mayKeepUnder(const HttpAnswer &answer, const QUrl &asked)
{
    return answer.url == asked && !answer.redirected;
}
