#pragma once

#include "device/MapGeometry.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

class ImageDownloader;

// The map's raster tiles: fetched from the tile server of the build's URL
// template ("{z}/{x}/{y}"), kept on disk and in memory, and answered from
// there without the network. Tiles are outside bytes: they pass the picture
// limits below, and one that fails them or does not decode counts as missing.
// Only the tiles a map asks for last are fetched: one that scrolled out of
// view before its turn is never requested.
class MapTileSource : public QObject
{
    Q_OBJECT
public:
    // The app's source, on the build's template and the cache folder's "tiles".
    static MapTileSource &shared();
    // Tests point the shared source at a tile server of their own.
    static void useTemplateForTesting(const QString &urlTemplate);

    MapTileSource(const QString &urlTemplate, const QString &cacheDir, QObject *parent = nullptr);
    ~MapTileSource() override;

    // The template with the tile's numbers; an empty URL when the template
    // is not an allowed http(s) address with all three placeholders.
    static QUrl tileUrl(const QString &urlTemplate, const MapTile &tile);
    QString urlTemplate() const { return m_template; }

    // From memory or disk; null when neither holds it.
    QImage cachedTile(const MapTile &tile);
    // The tiles a map shows now, most wanted first: each one not cached is
    // fetched (a few at a time) and reported by tileArrived; what an earlier
    // call asked for and this one does not is no longer fetched.
    void request(const QList<MapTile> &tiles);
    // Forgets what is waiting (a map that goes off screen).
    void cancelWaiting();
    bool hasFailed(const MapTile &tile) const { return m_failed.contains(tile); }
    // Failed tiles are asked for again.
    void forgetFailures() { m_failed.clear(); }

    int networkRequestCount() const;
    int waitingCount() const { return int(m_waiting.size()); }
    // Nothing waiting and nothing on its way.
    bool isIdle() const { return m_waiting.isEmpty() && m_inFlight.isEmpty(); }
    ImageDownloader &downloader() { return *m_downloader; }

    // A tile is a 256-pixel picture; anything much bigger is not one.
    static constexpr qint64 kMaxTileBytes = 1024 * 1024;
    static constexpr int kMaxTileSide = 512;
    static constexpr int kInFlight = 6;

signals:
    // A fetched tile, or a null image when it failed or was no picture.
    void tileArrived(const MapTile &tile, const QImage &image);

private:
    void pump();

    QString m_template;
    ImageDownloader *m_downloader;
    QList<MapTile> m_waiting;
    QSet<MapTile> m_inFlight;
    QSet<MapTile> m_failed;
};
