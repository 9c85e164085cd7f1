/*
 * Gets one position for a result screen. start tests the permission on a pool thread, decided acts
 * on the answer on the main thread, and the service callbacks store and announce the fix.
 * positionChanged carries longitude first; the Nothing answer sends no signal.
 */
#include "patrol/PatrolPositionFix.h"

#include "device/Log.h"

#include <QCoreApplication>
#include <QThreadPool>

PatrolPositionFix::Permission PatrolPositionFix::permissionFor(bool servicesEnabled,
                                                               LocationService::AuthorizationStatus status)
{
    // Example: services off with Denied gives Denied; services off with AuthorizedAlways gives
    // Nothing.
    if (servicesEnabled && (status == LocationService::NotDetermined || status == LocationService::AuthorizedAlways ||
                            status == LocationService::AuthorizedWhenInUse))
        return Permission::Start;
    if (status == LocationService::Denied)
        return Permission::Denied;
    return Permission::Nothing;
}

QString PatrolPositionFix::longitudeText(float x)
{
    // Zero and negatives take W with the sign printed: 0 gives "0.00°W".
    return x > 0 ? QString::asprintf("%.2f°E", double(x)) : QString::asprintf("%.2f°W", double(x));
}

QString PatrolPositionFix::latitudeText(float y)
{
    return y > 0 ? QString::asprintf("%.2f°N", double(y)) : QString::asprintf("%.2f°S", double(y));
}

QString PatrolPositionFix::sentText(float degrees)
{
    // The float widened to double with six decimals: 116.4f prints "116.400002".
    return QString::asprintf("%f", double(degrees));
}

PatrolPositionFix::PatrolPositionFix(QObject *parent) : QObject(parent) {}

void PatrolPositionFix::start()
{
    QPointer<PatrolPositionFix> self(this);
    QThreadPool::globalInstance()->start([self] {
        // Both queries run on the pool thread. The answer is posted to the application object, so
        // decided runs on the main thread, and self is checked only there.
        const Permission permission =
            permissionFor(LocationService::locationServicesEnabled(), LocationService::authorizationStatus());
        // Back on the main thread; the screen may be gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, permission] {
                if (self)
                    self->decided(permission);
            },
            Qt::QueuedConnection);
    });
}

void PatrolPositionFix::decided(Permission permission)
{
    m_decided = true;
    switch (permission) {
    case Permission::Start:
        m_locService = new LocationService(this);
        connect(m_locService, &LocationService::didUpdateLocation, this, &PatrolPositionFix::didUpdate);
        connect(m_locService, &LocationService::didFailToLocate, this, &PatrolPositionFix::didFail);
        m_locService->start();
        break;
    case Permission::Denied:
        emit positionChanged(0, 0);
        break;
    case Permission::Nothing:
        break;
    }
}

void PatrolPositionFix::didUpdate(double latitude, double longitude)
{
    Log::line(QString::asprintf("didUpdateUserLocation lat %f,long %f", latitude, longitude));
    m_latitude = float(latitude);
    m_longitude = float(longitude);
    // One fix is all a result needs.
    if (m_locService)
        m_locService->stop();
    // Sent as longitude then latitude, the reverse of the order this slot receives.
    emit positionChanged(m_longitude, m_latitude);
}

void PatrolPositionFix::didFail()
{
    // The stored position stays as it was; only the signal reports 0 and 0.
    emit positionChanged(0, 0);
}
