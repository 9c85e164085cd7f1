#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QFile;
class QGeoPositionInfo;
class QGeoPositionInfoSource;

// Position fixes for the app, on Qt Positioning. The source is an NMEA log
// replayed in simulation when one is named (setNmeaFile, else
// setDefaultNmeaFile, else the environment variable QUORVEL_NMEA_FILE), otherwise the platform's default source. With
// no source it logs and delivers nothing. Create and use it on the main
// thread; fixes arrive there as didUpdateLocation while it runs.
class LocationService : public QObject
{
    Q_OBJECT
public:
    explicit LocationService(QObject *parent = nullptr);
    ~LocationService() override;

    // Each start of an NMEA replay begins at the top of the log.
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

signals:
    void didUpdateLocation(double latitude, double longitude);

private:
    void onPosition(const QGeoPositionInfo &info);
    void dropSource();
    bool startNmea(const QString &path);
    bool startDefault();

    bool m_running = false;
    bool m_injectionOnly;
    bool m_noDefaultSource = false;
    QString m_nmeaFile;
    QPointer<QGeoPositionInfoSource> m_source;
    QPointer<QFile> m_log;
};
