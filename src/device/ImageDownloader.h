#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

#include "device/BoundedReply.h"

class QNetworkDiskCache;
class QNetworkReply;

// Downloads pictures for photos and avatars, keeping them in memory and in a
// disk cache under the cache folder. A picture already cached is answered
// from the cache without touching the network. Downloaded bytes are outside
// input: size-limited and decoded with an allocation limit.
class ImageDownloader : public QObject
{
    Q_OBJECT
public:
    // The image is null when the download or the decoding failed.
    using Done = std::function<void(const QImage &image)>;

    static ImageDownloader &shared();
    // The disk cache's folder under the app's cache folder, made private.
    static QString defaultCacheDir();
    explicit ImageDownloader(const QString &cacheDir, QObject *parent = nullptr);
    ~ImageDownloader() override;

    // done runs once on the main thread, and only while receiver lives; a
    // cached picture is answered before load() returns.
    void load(const QUrl &url, QObject *receiver, Done done);
    // Memory or disk only.
    QImage cachedImage(const QUrl &url);

    int networkRequestCount() const { return m_requests; }
    void clearMemoryCache() { m_memory.clear(); }
    QNetworkDiskCache *diskCache() const { return m_disk; }

    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
    static constexpr int kMaxSide = 8192;
    // Pixels a decoder may allocate, in MB; larger pictures are refused
    // before decoding (formats that scale while decoding stay under it).
    static constexpr int kAllocationLimitMb = 48;
    // No picture is kept larger than the phone could show it.
    static constexpr int kMaxDecodedSide = 2048;
    static constexpr int kDeadlineMs = 30000;
    // Pictures with more pixels are refused before decoding (a phone photo has 12 M).
    static constexpr qint64 kMaxPixels = 4096LL * 4096;
    static bool isProgressiveJpeg(const QByteArray &bytes);
    // Decodes outside bytes with the limits above, at most maxSide on a
    // side; null on any failure.
    static QImage decode(const QByteArray &bytes, int maxSide = kMaxDecodedSide);
    // The size a picture of `size` is decoded at.
    static QSize decodedSize(const QSize &size, int maxSide = kMaxDecodedSide);

private:
    struct Waiter
    {
        QPointer<QObject> receiver;
        Done done;
    };
    void finished(QNetworkReply *reply, const BoundedReply::Result &result, const QUrl &url);
    void storeOnDisk(const QUrl &url, const QByteArray &bytes);

    QNetworkDiskCache *m_disk;
    QCache<QUrl, QImage> m_memory;
    QHash<QUrl, QList<Waiter>> m_waiting;
    int m_requests = 0;
};
