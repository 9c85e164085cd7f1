#pragma once

#include "device/MapGeometry.h"

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>

class PictureStore;

// The map's raster tiles: fetched from the tile server of the build's URL
// template ("{z}/{x}/{y}"), kept on disk and in memory, and answered from
// there without the network. Tiles are outside bytes: they pass the picture
// limits below before they are decoded, and one that fails them or does not
// decode counts as missing. Decoding runs on the pool, never on the UI
// thread. Only the tiles a map asks for last are fetched: one that left the
// view before its turn is never requested, and one on its way is stopped,
// so that a slow server's tiles never hold back those on screen.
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

    // The tiles a map shows now, most wanted first, from `from` (the map):
    // those in memory are reported by tileArrived before this returns, the
    // others later, from disk or the network (a few at a time). What an
    // earlier call asked for and this one does not is no longer fetched: a
    // request on its way is stopped at once.
    void request(const QList<MapTile> &tiles, const QObject *from = nullptr);
    // Stops all `from` asked for, when it asked last (a map that goes off
    // screen).
    void withdraw(const QObject *from = nullptr);
    bool hasFailed(const MapTile &tile) const { return m_failed.contains(tile); }
    // Failed tiles are asked for again.
    void forgetFailures() { m_failed.clear(); }

    // Requests sent to the tile server, and those stopped on their way.
    int networkRequestCount() const { return m_requests; }
    int stoppedCount() const { return m_stopped; }
    int waitingCount() const { return int(m_waiting.size()); }
    int onNetworkCount() const { return int(m_onNetwork.size()); }
    // Nothing waiting, on its way or being decoded.
    bool isIdle() const { return m_waiting.isEmpty() && m_onNetwork.isEmpty() && m_decoding.isEmpty(); }
    // Decoded tiles are dropped from memory (tests: what a new run finds).
    void clearMemory() { m_memory.clear(); }

    // A tile is a 256-pixel picture; anything much bigger is not one.
    static constexpr qint64 kMaxTileBytes = 1024 * 1024;
    static constexpr int kMaxTileSide = 512;
    // Requests on their way at once: as many as Qt's client opens to a host,
    // so the order of the wait is ours, most wanted first.
    static constexpr int kInFlight = 6;
    static constexpr int kDeadlineMs = 30000;

signals:
    // A tile from memory, disk or the network, or a null image when it
    // failed or was no picture.
    void tileArrived(const MapTile &tile, const QImage &image);

private:
    void pump();
    void fetch(const MapTile &tile, const QUrl &url);
    void decode(const MapTile &tile, const QUrl &url, const QByteArray &bytes, bool fromDisk, bool keep);
    void decoded(const MapTile &tile, const QUrl &url, const QByteArray &bytes, bool fromDisk, bool keep,
                 const QImage &image);
    PictureStore *store();

    QString m_template;
    QString m_cacheDir;
    bool m_storeOpened = false;
    std::unique_ptr<PictureStore> m_store;
    QCache<MapTile, QImage> m_memory;
    const QObject *m_asker = nullptr;
    QSet<MapTile> m_wanted;
    QList<MapTile> m_waiting;
    // Each request on its way is bound to its token: deleting it stops it.
    QHash<MapTile, QObject *> m_onNetwork;
    QSet<MapTile> m_decoding;
    QSet<MapTile> m_failed;
    int m_requests = 0;
    int m_stopped = 0;
};
