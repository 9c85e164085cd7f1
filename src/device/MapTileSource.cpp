/*
 * Loads map tiles through a pipeline of state sets. request() answers memory hits directly, sends
 * disk hits to a decode on the pool, and queues the rest in m_waiting. pump() moves queued tiles
 * onto the network, up to kInFlight at a time. Every answer is decoded off the UI thread and lands
 * in decoded(), which fills the memory cache, stores allowed bytes on disk, emits tileArrived and
 * pumps again. A tile whose network fetch or fresh decode fails stays in m_failed until
 * forgetFailures(). A tile that left the latest request has its network token deleted.
 */
#include "device/MapTileSource.h"

#include "device/AppFolders.h"
#include "device/ImageDownloader.h"
#include "device/NetworkAccess.h"
#include "device/OffThread.h"
#include "quorvel_config.h"

#include <QCoreApplication>
#include <QPointer>

#include <optional>

namespace {

// An empty template means the build's template is used.
QString &testTemplate()
{
    static QString t;
    return t;
}

// At most 1 MiB of bytes, 512 pixels a side and 262144 pixels.
ImageLimits tileLimits()
{
    ImageLimits limits;
    limits.maxBytes = MapTileSource::kMaxTileBytes;
    limits.maxSide = MapTileSource::kMaxTileSide;
    limits.maxPixels = qint64(MapTileSource::kMaxTileSide) * MapTileSource::kMaxTileSide;
    limits.maxDecodedSide = MapTileSource::kMaxTileSide;
    return limits;
}

// On the pool. In the format a pixmap keeps, so that the UI thread only copies it.
QImage decodeTile(const QByteArray &bytes)
{
    QImage image = ImageDownloader::decode(bytes, tileLimits());
    if (!image.isNull())
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

// The memory cache counts its cost in KiB, so this is 64 MiB of decoded images. A 256×256 RGB32
// tile costs 256, so 256 such tiles fit.
constexpr int kMemoryKb = 64 * 1024;
constexpr qint64 kDiskBytes = 200 * 1024 * 1024;

}

MapTileSource &MapTileSource::shared()
{
    static QPointer<MapTileSource> instance;
    const QString urlTemplate =
        testTemplate().isEmpty() ? QString::fromUtf8(QuorvelConfig::kMapTileTemplate) : testTemplate();
    // A change of test template replaces the shared instance, with its caches, queues and
    // counters.
    if (instance && instance->urlTemplate() != urlTemplate)
        delete instance.data();
    if (!instance) {
        // Owned by the application so it goes before Qt shuts down.
        instance = new MapTileSource(urlTemplate, AppFolders::cache() + "/tiles", QCoreApplication::instance());
    }
    return *instance;
}

void MapTileSource::useTemplateForTesting(const QString &urlTemplate)
{
    testTemplate() = urlTemplate;
}

MapTileSource::MapTileSource(const QString &urlTemplate, const QString &cacheDir, QObject *parent)
    : QObject(parent),
      m_template(urlTemplate),
      m_cacheDir(cacheDir)
{
    AppFolders::ensurePrivateDir(cacheDir);
    m_memory.setMaxCost(kMemoryKb);
}

MapTileSource::~MapTileSource() = default;

QUrl MapTileSource::tileUrl(const QString &urlTemplate, const MapTile &tile)
{
    // All three placeholders are required. A missing one gives an empty URL, which request()
    // records as failed.
    if (!urlTemplate.contains(QLatin1String("{z}")) || !urlTemplate.contains(QLatin1String("{x}")) ||
        !urlTemplate.contains(QLatin1String("{y}")))
        return {};
    QString text = urlTemplate;
    text.replace(QLatin1String("{z}"), QString::number(tile.z));
    text.replace(QLatin1String("{x}"), QString::number(tile.x));
    text.replace(QLatin1String("{y}"), QString::number(tile.y));
    const QUrl url(text, QUrl::StrictMode);
    if (!NetworkAccess::isAllowed(url))
        return {};
    return url;
}

PictureStore *MapTileSource::store()
{
    // Opened with the network module, on first use; only tiles that decoded are kept.
    if (!m_storeOpened) {
        // The flag is set before the attempt, so a missing backend is not asked again. m_store
        // then stays null and every disk step is skipped.
        m_storeOpened = true;
        if (NetworkBackend *backend = NetworkAccess::backend())
            m_store = backend->openPictureStore(m_cacheDir, kDiskBytes);
    }
    return m_store.get();
}

void MapTileSource::request(const QList<MapTile> &tiles, const QObject *from)
{
    // Only the latest asker can withdraw, so a request from a different map takes that right away
    // from an earlier one.
    m_asker = from;
    m_wanted = QSet<MapTile>(tiles.begin(), tiles.end());
    // A tile that left the view gives its place on the network to those in it.
    for (auto it = m_onNetwork.begin(); it != m_onNetwork.end();) {
        if (m_wanted.contains(it.key())) {
            ++it;
            continue;
        }
        QObject *token = it.value();
        it = m_onNetwork.erase(it);
        delete token;
        ++m_stopped;
    }
    // The queue is rebuilt in the order of the new list. Because of that, a repeated tile in the
    // list is skipped by the m_waiting check below.
    m_waiting.clear();
    QList<QPair<MapTile, QImage>> now;
    for (const MapTile &tile : tiles) {
        // Failed tiles are skipped until forgetFailures(). Tiles already on the network or being
        // decoded are left to finish.
        if (m_failed.contains(tile) || m_onNetwork.contains(tile) || m_decoding.contains(tile) ||
            m_waiting.contains(tile))
            continue;
        if (const QImage *kept = m_memory.object(tile)) {
            now.append({tile, *kept});
            continue;
        }
        const QUrl url = tileUrl(m_template, tile);
        if (url.isEmpty()) {
            m_failed.insert(tile);
            now.append({tile, QImage()});
            continue;
        }
        // A small file read here; its decoding goes to the pool.
        PictureStore *disk = store();
        if (const std::optional<QByteArray> bytes = disk ? disk->read(url, kMaxTileBytes + 1) : std::nullopt) {
            // Passing keep = false means a tile read from disk is never stored there again.
            decode(tile, url, *bytes, true, false);
            continue;
        }
        m_waiting.append(tile);
    }
    // Memory hits are emitted only after the queue is settled and pumped, so a slot that calls
    // request() again finds the bookkeeping done.
    pump();
    for (const auto &[tile, image] : now)
        emit tileArrived(tile, image);
}

void MapTileSource::withdraw(const QObject *from)
{
    // An empty request empties the wanted set and the queue and stops every fetch on the network.
    // Decodes already running still finish and emit.
    if (from == m_asker)
        request({}, from);
}

void MapTileSource::pump()
{
    while (m_onNetwork.size() < kInFlight && !m_waiting.isEmpty()) {
        const MapTile tile = m_waiting.takeFirst();
        // Queued tiles passed tileUrl's check in request() against the same template, so this URL
        // is not empty.
        fetch(tile, tileUrl(m_template, tile));
    }
}

void MapTileSource::fetch(const MapTile &tile, const QUrl &url)
{
    // The token is a child of the source, so destroying the source also deletes every token and
    // with it every open request.
    auto *token = new QObject(this);
    m_onNetwork.insert(tile, token);
    ++m_requests;
    HttpCall call;
    call.url = url;
    call.alwaysNetwork = true;
    call.transferTimeoutMs = kDeadlineMs;
    call.limits = {kMaxTileBytes, kDeadlineMs};
    call.owner = token;
    // Called only while the token lives, and so the source.
    NetworkAccess::send(call, [this, tile, url, token](const HttpAnswer &answer) {
        // The entry is removed only while it still belongs to this token.
        if (m_onNetwork.value(tile) == token)
            m_onNetwork.remove(tile);
        token->deleteLater();
        // A redirect stays on the origin asked (the request's policy; checked
        // again here), and a tile another address gave is shown but never
        // kept under this one.
        if (answer.result.outcome == BoundedReply::Outcome::Complete && NetworkAccess::isSameOrigin(answer.url, url)) {
            decode(tile, url, answer.result.body, false, NetworkAccess::mayKeepUnder(answer, url));
        } else {
            // Anything short of a complete answer from the same origin counts as a failure for
            // this tile until forgetFailures().
            m_failed.insert(tile);
            emit tileArrived(tile, QImage());
        }
        pump();
    });
}

void MapTileSource::decode(const MapTile &tile, const QUrl &url, const QByteArray &bytes, bool fromDisk, bool keep)
{
    // While the tile is in m_decoding, request() does not start it again.
    m_decoding.insert(tile);
    OffThread::run<QImage>(
        this, [bytes] { return decodeTile(bytes); },
        [this, tile, url, bytes, fromDisk, keep](const QImage &image) {
            decoded(tile, url, bytes, fromDisk, keep, image);
        });
}

void MapTileSource::decoded(const MapTile &tile, const QUrl &url, const QByteArray &bytes, bool fromDisk, bool keep,
                            const QImage &image)
{
    m_decoding.remove(tile);
    // A disk copy that no longer decodes is removed from the disk. The tile is not marked failed:
    // if it is still wanted, it goes to the front of the queue to be fetched again.
    if (image.isNull() && fromDisk) {
        // Kept by an earlier version, or damaged: fetched again if still wanted.
        if (PictureStore *disk = store())
            disk->remove(url);
        if (m_wanted.contains(tile) && !m_waiting.contains(tile) && !m_onNetwork.contains(tile))
            m_waiting.prepend(tile);
        pump();
        return;
    }
    if (image.isNull()) {
        m_failed.insert(tile);
    } else {
        // The cost is the image's size in KiB, at least 1, which matches the cache's limit in KiB.
        m_memory.insert(tile, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
        PictureStore *disk = keep ? store() : nullptr;
        // Bytes are stored on disk only when keep allows it and the URL is not already there.
        if (disk && !disk->contains(url))
            disk->store(url, bytes);
    }
    // The signal is emitted even when the tile has since left the wanted set.
    emit tileArrived(tile, image);
    pump();
}
