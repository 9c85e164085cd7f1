/*
 * Carries HTTP calls over Qt's network stack. send builds a request, issues it on the calling
 * thread's own QNetworkAccessManager, hands the reply to BoundedReply::watch for its limits, and
 * turns the watched result plus the reply's status and headers into an HttpAnswer.
 * DiskPictureStore keeps pictures in a QNetworkDiskCache. systemReportsDisconnected asks
 * QNetworkInformation for reachability.
 */
#include "qtnetwork/QtNetworkBackend.h"

#include "qtnetwork/BoundedWatch.h"

#include "device/BoundedRead.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

#include <memory>

// answerOf stores int(reply->error()), so these keep NetworkError's values equal to Qt's codes.
static_assert(NetworkError::None == QNetworkReply::NoError);
static_assert(NetworkError::HostNotFound == QNetworkReply::HostNotFoundError);
static_assert(NetworkError::Timeout == QNetworkReply::TimeoutError);
static_assert(NetworkError::TemporaryNetworkFailure == QNetworkReply::TemporaryNetworkFailureError);
static_assert(NetworkError::NetworkSessionFailed == QNetworkReply::NetworkSessionFailedError);
static_assert(NetworkError::UnknownNetwork == QNetworkReply::UnknownNetworkError);
static_assert(NetworkError::ContentAccessDenied == QNetworkReply::ContentAccessDenied);
static_assert(NetworkError::UnknownContent == QNetworkReply::UnknownContentError);
static_assert(NetworkError::ProtocolUnknown == QNetworkReply::ProtocolUnknownError);
static_assert(NetworkError::ProtocolFailure == QNetworkReply::ProtocolFailure);

namespace {

class DiskPictureStore final : public PictureStore
{
public:
    DiskPictureStore(const QString &dir, qint64 maxBytes)
    {
        m_cache.setCacheDirectory(dir);
        m_cache.setMaximumCacheSize(maxBytes);
    }

    std::optional<QByteArray> read(const QUrl &url, qint64 maxBytes) override
    {
        // The device returned by data() belongs to the caller, so it is held here and deleted on
        // return. A missing entry gives nullopt.
        std::unique_ptr<QIODevice> dev(m_cache.data(url));
        if (!dev)
            return std::nullopt;
        return readAtMost(*dev, maxBytes);
    }

    // Checks the metadata only, without opening the stored bytes.
    bool contains(const QUrl &url) override { return m_cache.metaData(url).isValid(); }

    void remove(const QUrl &url) override { m_cache.remove(url); }

    void store(const QUrl &url, const QByteArray &bytes) override
    {
        // Servers often send no cache headers; pictures at a path do not change.
        QNetworkCacheMetaData meta;
        meta.setUrl(url);
        meta.setSaveToDisk(true);
        meta.setLastModified(QDateTime::currentDateTimeUtc());
        // Entries are dated now and expire 30 days later, whatever the server sent.
        meta.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(30));
        // A null device means the cache declines the entry, and nothing is stored.
        QIODevice *dev = m_cache.prepare(meta);
        if (!dev)
            return;
        dev->write(bytes);
        // insert commits what was written to the prepared device as a cache entry.
        m_cache.insert(dev);
    }

private:
    QNetworkDiskCache m_cache;
};

}

QNetworkAccessManager *QtNetworkBackend::threadManager()
{
    // Each thread has its own manager. The QPointer turns null once the manager is deleted, so a
    // later call on that thread builds a new one.
    thread_local QPointer<QNetworkAccessManager> shared;
    if (!shared) {
        QCoreApplication *app = QCoreApplication::instance();
        QThread *thread = QThread::currentThread();
        // The application thread's manager is torn down by a post routine at shutdown. Any other
        // thread's manager is deleted when that thread finishes.
        if (app && app->thread() == thread) {
            shared = new QNetworkAccessManager;
            // Goes before the application does, and lets the network thread
            // finish its own clean-up while events still run.
            qAddPostRoutine([] {
                if (QNetworkAccessManager *m = shared.data()) {
                    m->clearConnectionCache();
                    delete m;
                    // Runs pending deferred deletes now, so objects released during clean-up are
                    // gone before the application.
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

QObject *QtNetworkBackend::manager()
{
    return threadManager();
}

QNetworkRequest QtNetworkBackend::request(const QUrl &url)
{
    QNetworkRequest request(url);
    // Redirects are followed only to the same scheme, host and port.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

HttpAnswer QtNetworkBackend::answerOf(const QNetworkReply *reply, const BoundedReply::Result &result)
{
    HttpAnswer answer;
    answer.result = result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // With no status attribute, as for a reply that failed before headers, status keeps its
    // default.
    if (status.isValid())
        answer.status = status.toInt();
    answer.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    answer.networkError = int(reply->error());
    answer.errorString = reply->errorString();
    answer.url = reply->url();
    answer.redirected = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
    return answer;
}

void QtNetworkBackend::send(const HttpCall &call, std::function<void(const HttpAnswer &)> done)
{
    QNetworkRequest request = QtNetworkBackend::request(call.url);
    if (!call.contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, call.contentType);
    if (call.transferTimeoutMs > 0)
        request.setTransferTimeout(call.transferTimeoutMs);
    if (call.alwaysNetwork)
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkAccessManager *m = threadManager();
    QNetworkReply *reply = call.post ? m->post(request, call.body) : m->get(request);
    // Stopped by its owner: the abort finishes the reply, and nobody is told.
    auto stopped = std::make_shared<bool>(false);
    // Shared with the callback below, so the callback can cut the owner's link once the answer is
    // in.
    auto ownerGone = std::make_shared<QMetaObject::Connection>();
    if (call.owner)
        *ownerGone = QObject::connect(call.owner, &QObject::destroyed, reply, [reply, stopped] {
            *stopped = true;
            reply->abort();
        });
    BoundedReply::watch(
        reply, call.limits,
        [done = std::move(done), stopped, ownerGone](QNetworkReply *r, const BoundedReply::Result &result) {
            // Without this, an owner destroyed after the answer would still abort a reply already
            // handed to deleteLater.
            QObject::disconnect(*ownerGone);
            if (!*stopped)
                done(answerOf(r, result));
        });
}

bool QtNetworkBackend::systemReportsDisconnected()
{
    // The default backend is loaded once per process, and a failed load is not retried.
    static const bool loaded = QNetworkInformation::loadDefaultBackend();
    const QNetworkInformation *info = QNetworkInformation::instance();
    // No backend, no instance or no reachability support all count as not disconnected.
    return loaded && info && info->supports(QNetworkInformation::Feature::Reachability) &&
           info->reachability() == QNetworkInformation::Reachability::Disconnected;
}

std::unique_ptr<PictureStore> QtNetworkBackend::openPictureStore(const QString &dir, qint64 maxBytes)
{
    return std::make_unique<DiskPictureStore>(dir, maxBytes);
}
