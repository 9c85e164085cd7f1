#include "device/NetworkAccess.h"

#include "quorvel_config.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QUrl>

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
