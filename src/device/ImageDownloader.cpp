#include "device/ImageDownloader.h"

#include "device/AppFolders.h"
#include "device/BoundedReply.h"
#include "device/NetworkAccess.h"
#include "device/OffThread.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImageReader>

namespace {
// The format named from the first bytes, for the three the server sends:
// left to guess, Qt loads every image plug-in in turn to ask each whether it
// reads the picture (a PNG, read by Qt itself, is asked of all of them
// first). Anything else is left to that search.
QByteArray sniffedFormat(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("png");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    return {};
}
}

ImageDownloader &ImageDownloader::shared()
{
    static QPointer<ImageDownloader> instance;
    if (!instance) {
        // Owned by the application so it goes before Qt shuts down.
        instance = new ImageDownloader(defaultCacheDir(), QCoreApplication::instance());
    }
    return *instance;
}

QString ImageDownloader::defaultCacheDir()
{
    return AppFolders::cache() + "/images";
}

ImageDownloader::ImageDownloader(const QString &cacheDir, QObject *parent, const ImageLimits &limits)
    : QObject(parent),
      m_limits(limits),
      m_cacheDir(cacheDir)
{
    AppFolders::ensurePrivateDir(cacheDir);
    m_memory.setMaxCost(64 * 1024); // kilobytes of pixels
}

PictureStore *ImageDownloader::pictureStore()
{
    // The disk cache is read and written here, by hand: only pictures that
    // decoded within the limits are kept.
    if (!m_storeOpened) {
        m_storeOpened = true;
        if (NetworkBackend *backend = NetworkAccess::backend())
            m_store = backend->openPictureStore(m_cacheDir, 200 * 1024 * 1024);
    }
    return m_store.get();
}

ImageDownloader::~ImageDownloader()
{
    m_waiting.clear();
}

bool ImageDownloader::isProgressiveJpeg(const QByteArray &bytes)
{
    const auto at = [&](qsizetype i) { return quint8(bytes.at(i)); };
    if (bytes.size() < 4 || at(0) != 0xFF || at(1) != 0xD8)
        return false;
    qsizetype i = 2;
    while (i + 3 < bytes.size()) {
        if (at(i) != 0xFF)
            return false;
        const quint8 marker = at(i + 1);
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // image data or end: no frame header met
            return false;
        // Progressive frames: huffman (C2, C6) and arithmetic (CA, CE).
        if (marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE)
            return true;
        i += 2 + ((qsizetype(at(i + 2)) << 8) | at(i + 3));
    }
    return false;
}

QImage ImageDownloader::decode(const QByteArray &bytes, const ImageLimits &limits)
{
    if (bytes.isEmpty() || bytes.size() > limits.maxBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = sniffedFormat(bytes);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    // Refuses, before decoding, a picture whose pixels would take more.
    reader.setAllocationLimit(kAllocationLimitMb);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > limits.maxSide || size.height() > limits.maxSide))
        return {};
    // Decoders may hold the whole picture at full size before scaling it (a
    // progressive JPEG keeps every coefficient, 6 bytes a pixel): the limit
    // on the result alone would let a few hundred bytes cost hundreds of MB.
    const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
    const qint64 budget = qint64(kAllocationLimitMb) * 1024 * 1024;
    if (pixels > limits.maxPixels || (isProgressiveJpeg(bytes) && pixels * 6 > budget))
        return {};
    QSize shown = decodedSize(size, limits.maxDecodedSide);
    if (size.isValid() && !limits.cover.isEmpty()) {
        const QSize covering = size.scaled(limits.cover, Qt::KeepAspectRatioByExpanding).expandedTo(QSize(1, 1));
        if (covering.width() < shown.width())
            shown = covering;
    }
    if (shown != size)
        reader.setScaledSize(shown); // formats that can, decode straight at this size
    QImage image;
    if (!reader.read(&image))
        return {};
    if (image.width() > limits.maxSide || image.height() > limits.maxSide)
        return {};
    if (image.width() > limits.maxDecodedSide || image.height() > limits.maxDecodedSide)
        image =
            image.scaled(limits.maxDecodedSide, limits.maxDecodedSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A format that cannot scale while decoding is scaled after.
    if (!limits.cover.isEmpty() && shown.isValid() && image.width() > shown.width())
        image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QSize ImageDownloader::decodedSize(const QSize &size, int maxDecodedSide)
{
    if (!size.isValid() || (size.width() <= maxDecodedSide && size.height() <= maxDecodedSide))
        return size;
    return size.scaled(maxDecodedSide, maxDecodedSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage ImageDownloader::cachedImage(const QUrl &url)
{
    if (QImage *hit = m_memory.object(url))
        return *hit;
    PictureStore *store = pictureStore();
    const std::optional<QByteArray> kept = store ? store->read(url, m_limits.maxBytes + 1) : std::nullopt;
    if (!kept)
        return {};
    const QImage image = decode(*kept, m_limits);
    if (image.isNull()) {
        // Kept by an earlier version, or damaged: not decoded again at every start.
        store->remove(url);
        return {};
    }
    m_memory.insert(url, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

void ImageDownloader::load(const QUrl &url, QObject *receiver, Done done)
{
    if (!receiver || !done)
        return;
    if (!NetworkAccess::isAllowed(url)) {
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
    if (list.size() > 1)
        return; // one download serves every waiter
    HttpCall call;
    call.url = url;
    call.alwaysNetwork = true;
    call.transferTimeoutMs = kDeadlineMs;
    call.limits = {m_limits.maxBytes, kDeadlineMs};
    ++m_requests;
    QPointer<ImageDownloader> self(this);
    NetworkAccess::send(call, [self, url](const HttpAnswer &answer) {
        if (self)
            self->finished(answer, url);
    });
}

void ImageDownloader::finished(const HttpAnswer &answer, const QUrl &url)
{
    const BoundedReply::Result &result = answer.result;
    // A redirect stays on the origin asked (the request's policy; checked
    // again here), and a picture another address gave is shown but never
    // kept under this one.
    if (result.outcome != BoundedReply::Outcome::Complete || !NetworkAccess::isSameOrigin(answer.url, url)) {
        answerWaiters(url, QImage());
        return;
    }
    const QByteArray bytes = result.body;
    const bool keep = NetworkAccess::mayKeepUnder(answer, url);
    const ImageLimits limits = m_limits;
    // A phone photo takes a tenth of a second to decode: not on the UI thread.
    OffThread::run<QImage>(
        this, [bytes, limits] { return decode(bytes, limits); },
        [this, url, bytes, keep](const QImage &image) {
            if (!image.isNull() && keep) {
                m_memory.insert(url, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
                PictureStore *store = pictureStore();
                if (store && !store->contains(url))
                    store->store(url, bytes);
            }
            answerWaiters(url, image);
        });
}

namespace {
// Pictures kept at a drawn size sit in the memory cache beside whole ones.
QUrl drawnKey(const QUrl &url, const QSize &pixels)
{
    QUrl key = url;
    key.setFragment(QStringLiteral("drawn-%1x%2").arg(pixels.width()).arg(pixels.height()));
    return key;
}
}

void ImageDownloader::loadDrawn(const QUrl &url, const QSize &pixels, QObject *receiver, Done done)
{
    if (!receiver || !done)
        return;
    const QUrl key = drawnKey(url, pixels);
    if (QImage *hit = m_memory.object(key)) {
        done(*hit);
        return;
    }
    auto &list = m_waiting[key];
    list.append({receiver, std::move(done)});
    if (list.size() > 1)
        return;
    DrawnStep step;
    step.url = url;
    step.key = key;
    step.pixels = pixels;
    queueDrawn(std::move(step));
}

bool ImageDownloader::fetchDrawn(const QUrl &url, const QUrl &key, const QSize &pixels)
{
    if (pixels.isEmpty() || !NetworkAccess::isAllowed(url)) {
        answerWaiters(key, QImage());
        return false;
    }
    if (QImage *hit = m_memory.object(key)) {
        answerWaiters(key, *hit);
        return false;
    }
    ++m_drawnHeldCount;
    PictureStore *store = pictureStore();
    if (const std::optional<QByteArray> kept = store ? store->read(url, m_limits.maxBytes + 1) : std::nullopt) {
        decodeDrawn(*kept, url, key, pixels, false, true);
        return true;
    }
    HttpCall call;
    call.url = url;
    call.alwaysNetwork = true;
    call.transferTimeoutMs = kDeadlineMs;
    call.limits = {m_limits.maxBytes, kDeadlineMs};
    ++m_requests;
    QPointer<ImageDownloader> self(this);
    NetworkAccess::send(call, [self, url, key, pixels](const HttpAnswer &answer) {
        if (!self)
            return;
        const BoundedReply::Result &result = answer.result;
        if (result.outcome != BoundedReply::Outcome::Complete || !NetworkAccess::isSameOrigin(answer.url, url)) {
            self->releaseDrawn();
            self->answerWaiters(key, QImage());
            return;
        }
        self->decodeDrawn(result.body, url, key, pixels, NetworkAccess::mayKeepUnder(answer, url), false);
    });
    return true;
}

void ImageDownloader::releaseDrawn()
{
    --m_drawnHeldCount;
    if (!m_drawnWaiting.isEmpty())
        queueDrawn(m_drawnWaiting.takeFirst());
}

void ImageDownloader::decodeDrawn(const QByteArray &bytes, const QUrl &url, const QUrl &key, const QSize &pixels,
                                  bool keep, bool fromDisk)
{
    ImageLimits limits = m_limits;
    limits.cover = pixels;
    DrawnStep step{url, key, pixels, true, {}, bytes, keep, fromDisk};
    OffThread::run<QImage>(
        this, [bytes, limits] { return decode(bytes, limits); },
        [this, step = std::move(step)](const QImage &image) mutable {
            step.image = image;
            queueDrawn(std::move(step));
        });
}

void ImageDownloader::queueDrawn(DrawnStep step)
{
    m_drawnSteps.append(std::move(step));
    if (!m_drainPosted)
        postDrain();
}

void ImageDownloader::drainDrawn()
{
    m_drainPosted = false;
    // A frame's worth leaves room for painting and input in the same turn.
    constexpr qint64 kTurnBudgetNs = 6'000'000;
    QElapsedTimer turn;
    turn.start();
    while (m_drawnNext < m_drawnSteps.size()) {
        const DrawnStep step = std::move(m_drawnSteps[m_drawnNext++]);
        if (step.decoded)
            finishDrawn(step);
        else if (m_drawnHeldCount >= kDrawnHeld)
            m_drawnWaiting.append(step);
        else
            fetchDrawn(step.url, step.key, step.pixels);
        if (turn.nsecsElapsed() >= kTurnBudgetNs)
            break;
    }
    if (m_drawnNext >= m_drawnSteps.size()) {
        m_drawnSteps.clear();
        m_drawnNext = 0;
        return;
    }
    if (m_drawnNext > 256) { // done steps go before the list grows on
        m_drawnSteps.remove(0, m_drawnNext);
        m_drawnNext = 0;
    }
    postDrain();
}

void ImageDownloader::postDrain()
{
    m_drainPosted = true;
    // The downloader is the call's context: a call queued before it went is dropped.
    QMetaObject::invokeMethod(this, &ImageDownloader::drainDrawn, Qt::QueuedConnection);
}

void ImageDownloader::finishDrawn(const DrawnStep &step)
{
    releaseDrawn();
    PictureStore *store = pictureStore();
    if (step.image.isNull() && step.fromDisk && store)
        store->remove(step.url);
    if (!step.image.isNull()) {
        m_memory.insert(step.key, new QImage(step.image), qMax<qsizetype>(1, step.image.sizeInBytes() / 1024));
        if (step.keep && store && !store->contains(step.url))
            store->store(step.url, step.bytes);
    }
    answerWaiters(step.key, step.image);
}

void ImageDownloader::answerWaiters(const QUrl &key, const QImage &image)
{
    const QList<Waiter> waiters = m_waiting.take(key);
    for (const Waiter &w : waiters) {
        if (w.receiver)
            w.done(image);
    }
}
