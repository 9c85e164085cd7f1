/*
 * Loads http and https images through two caches: decoded images in memory, weighed in kilobytes,
 * and raw bytes on disk through the network manager. A URL that is already being loaded gets no
 * second download; its callers wait on the first. Size is bounded in bytes by kMaxBytes and in
 * pixels by kMaxSide, checked before and after decoding. Callers whose receiver is gone get no
 * callback.
 */
#include "platform/ImageDownloader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>

ImageDownloader &ImageDownloader::shared()
{
    static QPointer<ImageDownloader> instance;
    // A destroyed instance is made again on the next call.
    if (!instance) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/images";
        // Owned by the application so it goes before Qt shuts down.
        instance = new ImageDownloader(dir, QCoreApplication::instance());
    }
    return *instance;
}

ImageDownloader::ImageDownloader(const QString &cacheDir, QObject *parent)
    : QObject(parent), m_net(new QNetworkAccessManager(this)), m_disk(new QNetworkDiskCache(this))
{
    m_disk->setCacheDirectory(cacheDir);
    m_disk->setMaximumCacheSize(200 * 1024 * 1024);
    m_net->setCache(m_disk);
    // 64 * 1024 kilobytes of cost, that is about 64 MB of decoded pixels.
    m_memory.setMaxCost(64 * 1024); // kilobytes of pixels
}

ImageDownloader::~ImageDownloader()
{
    m_waiting.clear();
}

QImage ImageDownloader::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > kMaxBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Qt's reader limit is in megabytes, so a single image may take up to 256 MB.
    reader.setAllocationLimit(256);
    const QSize size = reader.size();
    // The header size is checked before decoding so no pixels are allocated for an oversized
    // image; a header without a size leaves the check to the decoded image.
    if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide))
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    if (image.width() > kMaxSide || image.height() > kMaxSide)
        return {};
    return image;
}

QImage ImageDownloader::cachedImage(const QUrl &url)
{
    if (QImage *hit = m_memory.object(url))
        return *hit;
    std::unique_ptr<QIODevice> dev(m_disk->data(url));
    if (!dev)
        return {};
    // Reading one byte more than kMaxBytes lets decode see and refuse oversized data.
    const QImage image = decode(dev->read(kMaxBytes + 1));
    if (!image.isNull())
        m_memory.insert(url, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

void ImageDownloader::load(const QUrl &url, QObject *receiver, Done done)
{
    if (!receiver || !done)
        return;
    const QString scheme = url.scheme().toLower();
    // A bad URL, another scheme or no host answers at once with a null image.
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
        done(QImage());
        return;
    }
    const QImage hit = cachedImage(url);
    if (!hit.isNull()) {
        done(hit);
        return;
    }
    auto &list = m_waiting[url];
    list.append({receiver, std::move(done)});
    // Later callers for the same URL only join the list that finished will answer.
    if (list.size() > 1)
        return; // one download serves every waiter
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(30000);
    ++m_requests;
    QNetworkReply *reply = m_net->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // Aborts as soon as the received bytes or the size the server announces pass kMaxBytes.
        if (received > kMaxBytes || total > kMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { finished(reply, url); });
}

void ImageDownloader::finished(QNetworkReply *reply, const QUrl &url)
{
    reply->deleteLater();
    QImage image;
    if (reply->error() == QNetworkReply::NoError) {
        const QByteArray bytes = reply->read(kMaxBytes + 1);
        image = decode(bytes);
        if (!image.isNull()) {
            m_memory.insert(url, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
            // Written by hand only when the network cache did not already keep the reply.
            if (!m_disk->metaData(url).isValid())
                storeOnDisk(url, bytes);
        }
    }
    // take empties the waiting list, so the next load of this URL starts a new download; after a
    // failure every waiter gets a null image.
    const QList<Waiter> waiters = m_waiting.take(url);
    for (const Waiter &w : waiters) {
        if (w.receiver)
            w.done(image);
    }
}

void ImageDownloader::storeOnDisk(const QUrl &url, const QByteArray &bytes)
{
    // Servers often send no cache headers; pictures at a path do not change.
    QNetworkCacheMetaData meta;
    meta.setUrl(url);
    meta.setSaveToDisk(true);
    meta.setLastModified(QDateTime::currentDateTimeUtc());
    meta.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(30));
    QIODevice *dev = m_disk->prepare(meta);
    if (!dev)
        return;
    dev->write(bytes);
    m_disk->insert(dev);
}
