/*
 * Adapts Qt Positioning sources to PositionBackend::Source. replayNmea opens a log file and feeds
 * it to an NMEA source in simulation mode, and openDefault asks Qt for the platform's source; both
 * wrap the result in a QtSource. QtSource passes valid coordinates to the fix callback and error
 * codes, as numbers, to the failed callback. The caller starts and stops updates through it, and
 * destroying it stops the source and schedules the source and log for deletion.
 */
#include "qtpositioning/QtPositionBackend.h"

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>

namespace {

// Owns a Qt source (and the log it reads); they are deleted later, as this
// may go from inside one of their signals.
class QtSource final : public PositionBackend::Source
{
public:
    QtSource(QGeoPositionInfoSource *source, QFile *log, PositionBackend::Fix fix, PositionBackend::Failed failed)
        : m_source(source),
          m_log(log)
    {
        // The source itself is the context object, so the connection and the moved callback go
        // away with the source.
        QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, source,
                         [fix = std::move(fix)](const QGeoPositionInfo &info) {
                             // An update without a valid coordinate is dropped, so fix only sees
                             // real latitude and longitude pairs.
                             if (info.isValid() && info.coordinate().isValid())
                                 fix(info.coordinate().latitude(), info.coordinate().longitude());
                         });
        QObject::connect(
            source, &QGeoPositionInfoSource::errorOccurred, source,
            [failed = std::move(failed)](QGeoPositionInfoSource::Error error) { failed(QString::number(int(error))); });
    }
    ~QtSource() override
    {
        // Disconnecting first keeps the callbacks from running for anything the source emits
        // between now and its deferred deletion.
        m_source->disconnect();
        m_source->stopUpdates();
        m_source->deleteLater();
        if (m_log)
            m_log->deleteLater();
    }

    void start() override { m_source->startUpdates(); }
    void stop() override { m_source->stopUpdates(); }

private:
    QGeoPositionInfoSource *m_source;
    QFile *m_log;
};

}

std::unique_ptr<PositionBackend::Source> QtPositionBackend::replayNmea(const QString &path, Fix fix, Failed failed)
{
    auto *log = new QFile(path);
    // A log that cannot be opened yields nullptr, and no source is made.
    if (!log->open(QIODevice::ReadOnly)) {
        delete log;
        return nullptr;
    }
    auto *source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
    source->setDevice(log);
    return std::make_unique<QtSource>(source, log, std::move(fix), std::move(failed));
}

std::unique_ptr<PositionBackend::Source> QtPositionBackend::openDefault(Fix fix, Failed failed)
{
    // No parent is given: the QtSource owns the source from here on. A platform without a source
    // gives nullptr.
    QGeoPositionInfoSource *source = QGeoPositionInfoSource::createDefaultSource(nullptr);
    if (!source)
        return nullptr;
    return std::make_unique<QtSource>(source, nullptr, std::move(fix), std::move(failed));
}
