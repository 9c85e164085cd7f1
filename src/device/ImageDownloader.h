#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>

#include "device/NetworkBackend.h"

// What a downloaded picture may be: bytes, sides and pixels before decoding,
// and the side it is kept at.
struct ImageLimits
{
    qint64 maxBytes = 16 * 1024 * 1024;
    int maxSide = 8192;
    // Pictures with more pixels are refused before decoding (a phone photo has 12 M).
    qint64 maxPixels = 4096LL * 4096;
    // No picture is kept larger than the phone could show it.
    int maxDecodedSide = 2048;
    // When set, no larger than it takes to cover a box of these pixels (a
    // photo filling its view): scaled while decoding where the format can.
    QSize cover;
};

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
    explicit ImageDownloader(const QString &cacheDir, QObject *parent = nullptr, const ImageLimits &limits = {});
    ~ImageDownloader() override;

    // done runs once on the main thread, and only while receiver lives; a
    // cached picture is answered before load() returns.
    void load(const QUrl &url, QObject *receiver, Done done);
    // The picture at the size it is drawn: decoded on the pool no larger than
    // covers `pixels` and kept in memory at that size, never whole. done runs
    // once on the main thread and only while receiver lives: at once for a
    // picture in memory; otherwise the disk is read on a later turn of the
    // event loop, so many pictures asked at once do not hold the UI thread.
    void loadDrawn(const QUrl &url, const QSize &pixels, QObject *receiver, Done done);
    // Memory or disk only.
    QImage cachedImage(const QUrl &url);

    int networkRequestCount() const { return m_requests; }
    void clearMemoryCache() { m_memory.clear(); }
    // The disk cache, opened (with the network module) on first use; null
    // without the module.
    PictureStore *pictureStore();

    static constexpr qint64 kMaxBytes = ImageLimits{}.maxBytes;
    static constexpr int kMaxSide = ImageLimits{}.maxSide;
    // Pixels a decoder may allocate, in MB; larger pictures are refused
    // before decoding (formats that scale while decoding stay under it).
    static constexpr int kAllocationLimitMb = 48;
    static constexpr int kMaxDecodedSide = ImageLimits{}.maxDecodedSide;
    static constexpr int kDeadlineMs = 30000;
    static constexpr qint64 kMaxPixels = ImageLimits{}.maxPixels;
    static bool isProgressiveJpeg(const QByteArray &bytes);
    // Decodes outside bytes within the limits; null on any failure.
    static QImage decode(const QByteArray &bytes, const ImageLimits &limits = {});
    // The size a picture of `size` is decoded at.
    static QSize decodedSize(const QSize &size, int maxDecodedSide = kMaxDecodedSide);
    // The same with the default limits, at most maxSide on a side.
    static QImage decode(const QByteArray &bytes, int maxSide)
    {
        ImageLimits limits;
        limits.maxDecodedSide = maxSide;
        return decode(bytes, limits);
    }

private:
    struct Waiter
    {
        QPointer<QObject> receiver;
        Done done;
    };
    void finished(const HttpAnswer &answer, const QUrl &url);
    // True when it started a read or download whose bytes are held until decoded.
    bool fetchDrawn(const QUrl &url, const QUrl &key, const QSize &pixels);
    // A held read or download is done: the next one waiting starts.
    void releaseDrawn();
    // Decodes on the pool; a picture that decodes is kept under key, its bytes on disk when `keep`.
    void decodeDrawn(const QByteArray &bytes, const QUrl &url, const QUrl &key, const QSize &pixels, bool keep,
                     bool fromDisk);
    void answerWaiters(const QUrl &key, const QImage &image);
    // Drawn pictures asked and decoded are taken up a few milliseconds' worth
    // per turn of the event loop: an estate's photos asked or landing at once
    // never hold the UI thread in one go.
    struct DrawnStep
    {
        QUrl url;
        QUrl key;
        QSize pixels;
        bool decoded = false;
        QImage image;
        QByteArray bytes;
        bool keep = false;
        bool fromDisk = false;
    };
    void queueDrawn(DrawnStep step);
    void drainDrawn();
    void postDrain();
    void finishDrawn(const DrawnStep &step);

    ImageLimits m_limits;
    QString m_cacheDir;
    bool m_storeOpened = false;
    std::unique_ptr<PictureStore> m_store;
    QCache<QUrl, QImage> m_memory;
    QHash<QUrl, QList<Waiter>> m_waiting;
    int m_requests = 0;
    QList<DrawnStep> m_drawnSteps;
    qsizetype m_drawnNext = 0;
    // Pictures read or downloaded and not yet decoded hold their bytes: an
    // estate's photos are fetched a few at a time, the rest wait here.
    static constexpr int kDrawnHeld = 8;
    int m_drawnHeldCount = 0;
    QList<DrawnStep> m_drawnWaiting;
    bool m_drainPosted = false;
};
