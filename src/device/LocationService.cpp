/*
 * Holds the location permission for the whole process in two atomics and reads positions for one
 * service at a time. start() refuses unless mayLocate() passes, then uses one of three sources. In
 * injection-only mode there is no source and tests call injectFix()/injectFailure(). Otherwise it
 * replays an NMEA log, taken from the instance's path, then the process default, then an
 * environment variable. Failing that, it opens the backend's default source. Source callbacks go
 * through onPosition()/onSourceError(), which pass fixes and failures on as signals only while the
 * service is running.
 */
#include "device/LocationService.h"

#include "device/DeviceModule.h"
#include "device/Log.h"

#include <atomic>
#include <cmath>

namespace {
// The constructor reads this once, so changing it affects only services created afterwards.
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

// Read from the screens' background permission tests: atomics, not a lock.
std::atomic<bool> s_servicesEnabled{true};
std::atomic<int> s_status{LocationService::AuthorizedWhenInUse};
}

bool LocationService::locationServicesEnabled()
{
    return s_servicesEnabled.load();
}

LocationService::AuthorizationStatus LocationService::authorizationStatus()
{
    return AuthorizationStatus(s_status.load());
}

bool LocationService::mayLocate()
{
    const AuthorizationStatus status = authorizationStatus();
    return locationServicesEnabled() && status != Denied && status != Restricted;
}

void LocationService::setPermission(const Permission &permission)
{
    s_servicesEnabled.store(permission.servicesEnabled);
    s_status.store(permission.status);
}

std::optional<LocationService::Permission> LocationService::permissionFromText(const QString &text)
{
    // Accepts exactly one character from '0' to '4' and maps it to the enum by its value.
    auto status = [](QStringView digit) -> std::optional<AuthorizationStatus> {
        if (digit.size() != 1 || digit.at(0) < u'0' || digit.at(0) > u'4')
            return std::nullopt;
        return AuthorizationStatus(digit.at(0).unicode() - u'0');
    };
    // Examples: " OFF " gives services off with AuthorizedWhenInUse; "off:2" gives services off
    // with status 2; "3" gives services on with status 3. Both "off:9" and "12" give nullopt.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("off"))
        return Permission{false, AuthorizedWhenInUse};
    if (t.startsWith(QLatin1String("off:"))) {
        if (const auto s = status(QStringView(t).mid(4)))
            return Permission{false, *s};
        return std::nullopt;
    }
    if (const auto s = status(t))
        return Permission{true, *s};
    return std::nullopt;
}

LocationService::LocationService(QObject *parent) : QObject(parent), m_injectionOnly(injectionOnly()) {}

LocationService::~LocationService() = default;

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
    // A refusal leaves m_running false and is still reported as a failure, so listeners are not
    // left waiting.
    if (!mayLocate()) {
        Log::line(QStringLiteral("location: not permitted; no position is read"));
        reportFailure();
        return;
    }
    // Set before any source starts, so a fix the source delivers during start() already passes
    // onPosition()'s check. In injection-only mode the service just counts as running.
    m_running = true;
    if (m_injectionOnly)
        return;
    const QString nmea = nmeaFile();
    if (!nmea.isEmpty() ? startNmea(nmea) : startDefault())
        return;
    // When no source started, running is undone before the failure is reported.
    m_running = false;
    reportFailure();
}

void LocationService::reportFailure()
{
    // Queued: a receiver may stop or delete the service from its slot, and
    // start() may be running inside a caller that does not expect that.
    QMetaObject::invokeMethod(
        this, [this] { emit didFailToLocate(); }, Qt::QueuedConnection);
}

void LocationService::stop()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_source)
        m_source->stop();
}

bool LocationService::startNmea(const QString &path)
{
    // A fresh reader per start, so every start replays the log from its top.
    m_source.reset();
    // Clearing this makes a later startDefault() open a default source again instead of treating
    // the replay reader as one.
    m_sourceIsDefault = false;
    if (PositionBackend *backend = DeviceModule::backend<PositionBackend>()) {
        m_source = backend->replayNmea(
            path, [this](double latitude, double longitude) { onPosition(latitude, longitude); },
            [this](const QString &reason) { onSourceError(QStringLiteral("NMEA source error %1").arg(reason)); });
    }
    if (!m_source) {
        Log::line(QStringLiteral("location: cannot read NMEA log %1").arg(path));
        return false;
    }
    m_source->start();
    return true;
}

bool LocationService::startDefault()
{
    // The default source is opened once and reused across later starts. A backend that gave none
    // is remembered and not asked again, so those starts fail at once.
    if (!m_sourceIsDefault && !m_noDefaultSource) {
        PositionBackend *backend = DeviceModule::backend<PositionBackend>();
        m_source =
            backend
                ? backend->openDefault(
                      [this](double latitude, double longitude) { onPosition(latitude, longitude); },
                      [this](const QString &reason) { onSourceError(QStringLiteral("source error %1").arg(reason)); })
                : nullptr;
        m_sourceIsDefault = m_source != nullptr;
        if (!m_source) {
            m_noDefaultSource = true;
            Log::line(QStringLiteral("location: no position source"));
        }
    }
    if (!m_source)
        return false;
    m_source->start();
    return true;
}

void LocationService::onSourceError(const QString &reason)
{
    Log::line(QStringLiteral("location: %1").arg(reason));
    // An error after stop() is only logged.
    if (m_running)
        reportFailure();
}

void LocationService::onPosition(double latitude, double longitude)
{
    if (!m_running)
        return;
    emit didUpdateLocation(latitude, longitude);
}

void LocationService::injectFix(double latitude, double longitude)
{
    // Fixes with NaN or infinite coordinates are dropped without a signal.
    if (!m_running || !std::isfinite(latitude) || !std::isfinite(longitude))
        return;
    emit didUpdateLocation(latitude, longitude);
}

void LocationService::injectFailure()
{
    // Unlike reportFailure(), this emits directly, inside the caller's call.
    if (m_running)
        emit didFailToLocate();
}
