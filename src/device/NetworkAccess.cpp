#include "device/NetworkAccess.h"

#include "quorvel_config.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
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
