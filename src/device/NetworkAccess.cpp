#include "device/NetworkAccess.h"

#include "quorvel_config.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QUrl>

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

QNetworkAccessManager *NetworkAccess::manager()
{
    thread_local QPointer<QNetworkAccessManager> shared;
    if (!shared) {
        QCoreApplication *app = QCoreApplication::instance();
        QThread *thread = QThread::currentThread();
        if (app && app->thread() == thread) {
            shared = new QNetworkAccessManager;
            // Goes before the application does, and lets the network thread
            // finish its own clean-up while events still run.
            qAddPostRoutine([] {
                if (QNetworkAccessManager *m = shared.data()) {
                    m->clearConnectionCache();
                    delete m;
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                }
            });
        } else {
            shared = new QNetworkAccessManager;
            QObject::connect(thread, &QThread::finished, shared.data(), &QObject::deleteLater);
        }
    }
    return shared;
}

bool NetworkAccess::isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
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

QNetworkRequest NetworkAccess::request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

bool NetworkAccess::mayKeepUnder(const QNetworkReply *reply, const QUrl &asked)
{
    return reply && reply->url() == asked && !reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
}
