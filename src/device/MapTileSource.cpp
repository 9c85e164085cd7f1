#include "device/MapTileSource.h"

#include "device/AppFolders.h"
#include "device/ImageDownloader.h"
#include "device/NetworkAccess.h"
#include "quorvel_config.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

QString &testTemplate()
{
    static QString t;
    return t;
}

ImageLimits tileLimits()
{
    ImageLimits limits;
    limits.maxBytes = MapTileSource::kMaxTileBytes;
    limits.maxSide = MapTileSource::kMaxTileSide;
    limits.maxPixels = qint64(MapTileSource::kMaxTileSide) * MapTileSource::kMaxTileSide;
    limits.maxDecodedSide = MapTileSource::kMaxTileSide;
    return limits;
}

}

MapTileSource &MapTileSource::shared()
{
    static QPointer<MapTileSource> instance;
    const QString urlTemplate =
        testTemplate().isEmpty() ? QString::fromUtf8(QuorvelConfig::kMapTileTemplate) : testTemplate();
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
      m_downloader(new ImageDownloader(cacheDir, this, tileLimits()))
{}

MapTileSource::~MapTileSource() = default;

QUrl MapTileSource::tileUrl(const QString &urlTemplate, const MapTile &tile)
{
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

QImage MapTileSource::cachedTile(const MapTile &tile)
{
    const QUrl url = tileUrl(m_template, tile);
    if (url.isEmpty())
        return {};
    return m_downloader->cachedImage(url);
}

void MapTileSource::request(const QList<MapTile> &tiles)
{
    m_waiting.clear();
    for (const MapTile &tile : tiles) {
        if (!m_inFlight.contains(tile) && !m_failed.contains(tile) && !m_waiting.contains(tile))
            m_waiting.append(tile);
    }
    pump();
}

void MapTileSource::cancelWaiting()
{
    m_waiting.clear();
}

int MapTileSource::networkRequestCount() const
{
    return m_downloader->networkRequestCount();
}

void MapTileSource::pump()
{
    while (m_inFlight.size() < kInFlight && !m_waiting.isEmpty()) {
        const MapTile tile = m_waiting.takeFirst();
        const QUrl url = tileUrl(m_template, tile);
        if (url.isEmpty()) {
            m_failed.insert(tile);
            emit tileArrived(tile, QImage());
            continue;
        }
        m_inFlight.insert(tile);
        // Answered at once when memory or disk holds it.
        m_downloader->load(url, this, [this, tile](const QImage &image) {
            m_inFlight.remove(tile);
            if (image.isNull())
                m_failed.insert(tile);
            emit tileArrived(tile, image);
            pump();
        });
    }
}
