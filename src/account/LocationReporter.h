#pragma once

#include "device/LocationService.h"
#include "device/Ticker.h"

#include <QObject>
#include <QPointer>
#include <QString>

// Reports the signed-in person's position for the on-duty map: one fix, one
// post, then the next fix after the interval the server answers. The hub owns
// it and starts it once its first frame is on screen.
class LocationReporter : public QObject
{
    Q_OBJECT
public:
    // The report interval comes from the server; without a usable one the
    // service would restart at once, again and again.
    static constexpr int kDefaultReportSeconds = 300;
    static constexpr int kMinReportSeconds = 30;
    static constexpr int kMaxReportSeconds = 24 * 3600;

    explicit LocationReporter(QObject *parent = nullptr);
    ~LocationReporter() override;

    // Seconds of the report timer for an answer's "time_interval".
    static int intervalSeconds(int timeInterval);

    // Creates the position source and asks for the first fix; later calls do nothing.
    void start();
    // Asks for the next fix; nothing before start().
    void update();
    // A fix that came while no one was signed in is reported now.
    void signedIn();
    void post(const QString &latitude, const QString &longitude);

    LocationService *service() const { return m_service; }
    bool hasTimer() const;
    // Interval of the report timer in ms; -1 without one.
    int timerInterval() const;

private:
    void fixed(double latitude, double longitude);
    void scheduleTimer(int seconds);

    QPointer<LocationService> m_service;
    Ticker::Handle m_timer = 0;
    bool m_fixWithoutRecord = false;
};
