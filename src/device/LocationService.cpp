#include "device/LocationService.h"

#include "device/Log.h"

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <cmath>

namespace {
bool &injectionOnly()
{
    static bool on = false;
    return on;
}

QString &defaultNmeaFile()
{
    static QString path;
    return path;
}
}

LocationService::LocationService(QObject *parent)
    : QObject(parent)
    , m_injectionOnly(injectionOnly())
{
}

LocationService::~LocationService()
{
    dropSource();
}

void LocationService::setInjectionOnlyForTesting(bool on)
{
    injectionOnly() = on;
}

void LocationService::setDefaultNmeaFile(const QString &path)
{
    defaultNmeaFile() = path;
}

QString LocationService::nmeaFile() const
{
    if (!m_nmeaFile.isEmpty())
        return m_nmeaFile;
    if (!defaultNmeaFile().isEmpty())
        return defaultNmeaFile();
    return qEnvironmentVariable("QUORVEL_NMEA_FILE");
}

void LocationService::start()
{
    if (m_running)
        return;
    m_running = true;
    if (m_injectionOnly)
        return;
    const QString nmea = nmeaFile();
    if (!nmea.isEmpty() ? startNmea(nmea) : startDefault())
        return;
    m_running = false;
}

void LocationService::stop()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_source)
        m_source->stopUpdates();
}

bool LocationService::startNmea(const QString &path)
{
    // A fresh reader per start, so every start replays the log from its top.
    dropSource();
    auto *file = new QFile(path, this);
    if (!file->open(QIODevice::ReadOnly)) {
        Log::line(QStringLiteral("location: cannot read NMEA log %1").arg(path));
        delete file;
        return false;
    }
    auto *source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, this);
    source->setDevice(file);
    m_log = file;
    m_source = source;
    connect(source, &QGeoPositionInfoSource::positionUpdated, this, &LocationService::onPosition);
    connect(source, &QGeoPositionInfoSource::errorOccurred, this, [](QGeoPositionInfoSource::Error e) {
        Log::line(QStringLiteral("location: NMEA source error %1").arg(int(e)));
    });
    source->startUpdates();
    return true;
}

bool LocationService::startDefault()
{
    if (!m_source && !m_noDefaultSource) {
        m_source = QGeoPositionInfoSource::createDefaultSource(this);
        if (!m_source) {
            m_noDefaultSource = true;
            Log::line(QStringLiteral("location: no position source"));
        } else {
            connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, &LocationService::onPosition);
            connect(m_source, &QGeoPositionInfoSource::errorOccurred, this, [](QGeoPositionInfoSource::Error e) {
                Log::line(QStringLiteral("location: source error %1").arg(int(e)));
            });
        }
    }
    if (!m_source)
        return false;
    m_source->startUpdates();
    return true;
}

void LocationService::dropSource()
{
    if (m_source) {
        m_source->stopUpdates();
        delete m_source;
    }
    delete m_log;
}

void LocationService::onPosition(const QGeoPositionInfo &info)
{
    if (!m_running || !info.isValid() || !info.coordinate().isValid())
        return;
    emit didUpdateLocation(info.coordinate().latitude(), info.coordinate().longitude());
}

void LocationService::injectFix(double latitude, double longitude)
{
    if (!m_running || !std::isfinite(latitude) || !std::isfinite(longitude))
        return;
    emit didUpdateLocation(latitude, longitude);
}
