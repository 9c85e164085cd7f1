/*
 * Runs a cycle of one position fix per report. start creates the LocationService once, and each
 * fix is logged and then posted when a manager id is set. After each fix the service stops until
 * the timer restarts it. The server's answer sets the next interval through intervalSeconds. A fix
 * taken while signed out is remembered, so signedIn can ask for a fresh one.
 */
#include "account/LocationReporter.h"

#include "core/CodeAnswer.h"
#include "core/LoginRecord.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"
#include "device/LocationService.h"
#include "device/Log.h"

#include <algorithm>

LocationReporter::LocationReporter(QObject *parent) : QObject(parent) {}

LocationReporter::~LocationReporter()
{
    Ticker::cancel(m_timer);
}

// Non-positive values give 300; others are clamped, so 10 becomes 30, 600 stays 600 and 100000
// becomes 86400.
int LocationReporter::intervalSeconds(int timeInterval)
{
    if (timeInterval <= 0)
        return kDefaultReportSeconds;
    return std::clamp(timeInterval, kMinReportSeconds, kMaxReportSeconds);
}

void LocationReporter::start()
{
    if (m_service)
        return;
    m_service = new LocationService(this);
    connect(m_service, &LocationService::didUpdateLocation, this, &LocationReporter::fixed);
    m_service->start();
}

void LocationReporter::update()
{
    if (m_service)
        m_service->start();
}

void LocationReporter::signedIn()
{
    // Reporting stopped at a fix before the sign-in.
    if (m_fixWithoutRecord) {
        m_fixWithoutRecord = false;
        update();
    }
}

void LocationReporter::fixed(double latitude, double longitude)
{
    Log::line(QString::asprintf("didUpdateUserLocation lat %f,long %f", latitude, longitude));
    if (!LoginRecord::manageId().isEmpty())
        post(QString::asprintf("%f", latitude), QString::asprintf("%f", longitude));
    else
        m_fixWithoutRecord = true;
    // Stopping after every fix keeps the service idle between reports.
    if (m_service)
        m_service->stop();
}

void LocationReporter::post(const QString &latitude, const QString &longitude)
{
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Home/Managenew/change_user_coordinate")));
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    request.setPostValue(latitude, QStringLiteral("lat"));
    request.setPostValue(longitude, QStringLiteral("lng"));
    QPointer<LocationReporter> self(this);
    request.startAsynchronousWithFinished(
        [self](const std::optional<QJsonObject> &answer) {
            if (!self)
                return;
            // Without an answer the code is read from an empty object; the timer is rescheduled
            // for any answer, success or not.
            const CodeAnswer code(answer.value_or(QJsonObject()));
            if (answer && code.code() == CodeAnswer::kSuccess)
                Log::line(QStringLiteral("更新位置成功"));
            else if (answer && code.code() == CodeAnswer::kFailure)
                Log::line(QStringLiteral("更新位置失败"));
            self->scheduleTimer(intervalSeconds(code.timeInterval()));
        },
        [] { Log::line(QStringLiteral("更新位置失败")); });
}

// Cancelling first leaves at most one timer; the largest interval, 86400 seconds, is 86,400,000 ms
// and fits in an int.
void LocationReporter::scheduleTimer(int seconds)
{
    Ticker::cancel(m_timer);
    m_timer = Ticker::every(this, seconds * 1000, [this] { update(); });
}

bool LocationReporter::hasTimer() const
{
    return m_timer != 0 && Ticker::isActive(m_timer);
}

int LocationReporter::timerInterval() const
{
    return hasTimer() ? Ticker::interval(m_timer) : -1;
}
