#pragma once

#include "device/PositionBackend.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// Position fixes for the app, on Qt Positioning in the positioning module
// (DeviceModule), opened when a service first starts. The source is an NMEA log
// replayed in simulation when one is named (setNmeaFile, else
// setDefaultNmeaFile, else the environment variable QUORVEL_NMEA_FILE), otherwise the platform's default source. With
// no source it logs and reports a failure. Create and use it on the main
// thread; fixes arrive there as didUpdateLocation while it runs.
//
// The permission queries (whether location services are on, and the
// authorization status) have no platform behind them on a desktop: they
// answer what the command line or a test set, and may be asked from any
// thread.
class LocationService : public QObject
{
    Q_OBJECT
public:
    enum AuthorizationStatus {
        NotDetermined = 0,
        Restricted = 1,
        Denied = 2,
        AuthorizedAlways = 3,
        AuthorizedWhenInUse = 4,
    };
    struct Permission
    {
        bool servicesEnabled = true;
        AuthorizationStatus status = AuthorizedWhenInUse;
    };

    static bool locationServicesEnabled();
    static AuthorizationStatus authorizationStatus();
    // Whether a position may be read at all: services on, and access not
    // denied or restricted (not yet determined counts as asked and allowed,
    // as the check-in screens take it). start() reads nothing otherwise.
    static bool mayLocate();
    // For the command line and tests; thread-safe.
    static void setPermission(const Permission &permission);
    // "0".."4" (the status, services on), "off" (services off, status 4) or
    // "off:<status>"; nothing for any other text.
    static std::optional<Permission> permissionFromText(const QString &text);

    explicit LocationService(QObject *parent = nullptr);
    ~LocationService() override;

    // Each start of an NMEA replay begins at the top of the log. Without
    // mayLocate() nothing starts and didFailToLocate follows.
    void start();
    void stop();
    bool isRunning() const { return m_running; }

    void setNmeaFile(const QString &path) { m_nmeaFile = path; }
    // For every service, e.g. from a command-line option.
    static void setDefaultNmeaFile(const QString &path);
    QString nmeaFile() const;

    // Test hook: services created while it is on use no Positioning source;
    // their fixes come only from injectFix().
    static void setInjectionOnlyForTesting(bool on);
    // Delivered like a real fix while the service runs, ignored otherwise.
    void injectFix(double latitude, double longitude);
    // Reported like a failed fix while the service runs, ignored otherwise.
    void injectFailure();

signals:
    void didUpdateLocation(double latitude, double longitude);
    // A fix could not be had (no source, an unreadable log, a source error);
    // the service keeps running, so a later fix still arrives.
    void didFailToLocate();

private:
    void onPosition(double latitude, double longitude);
    void onSourceError(const QString &reason);
    bool startNmea(const QString &path);
    bool startDefault();
    void reportFailure();

    bool m_running = false;
    bool m_injectionOnly;
    bool m_noDefaultSource = false;
    QString m_nmeaFile;
    std::unique_ptr<PositionBackend::Source> m_source;
    bool m_sourceIsDefault = false;
};
