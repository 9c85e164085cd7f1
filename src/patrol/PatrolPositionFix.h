#pragma once

#include "device/LocationService.h"

#include <QObject>
#include <QPointer>
#include <QString>

// The one position fix of a result screen. The permission is tested on a
// worker thread; the location service is then made and started on the main
// thread, which also gets every outcome. The position is kept as 32-bit
// floats, which is what the report sends ("%f").
class PatrolPositionFix : public QObject
{
    Q_OBJECT
public:
    enum class Permission { Start, Denied, Nothing };
    // Services on with status 0, 3 or 4 start; status 2 is denied; the rest
    // (restricted, services off while not denied) do nothing.
    static Permission permissionFor(bool servicesEnabled, LocationService::AuthorizationStatus status);

    // "116.40°E" / "-0.50°W", "39.92°N" / "-1.00°S" (the sign kept).
    static QString longitudeText(float x);
    static QString latitudeText(float y);
    // "%f" of the stored float, as sent.
    static QString sentText(float degrees);

    explicit PatrolPositionFix(QObject *parent);

    // Runs the permission test once.
    void start();
    float longitudeFloat() const { return m_longitude; }
    float latitudeFloat() const { return m_latitude; }
    LocationService *locService() const { return m_locService; }
    // The permission test has answered.
    bool isDecided() const { return m_decided; }

signals:
    // Every change the header shows: a fix, or 0 and 0 after a denial or a failure.
    void positionChanged(float longitude, float latitude);

private:
    void decided(Permission permission);
    void didUpdate(double latitude, double longitude);
    void didFail();

    QPointer<LocationService> m_locService;
    float m_longitude = 0;
    float m_latitude = 0;
    bool m_decided = false;
};
