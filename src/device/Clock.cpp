#include "device/Clock.h"

#include "device/Ticker.h"

namespace {
// A fixed start keeps manual runs alike from one test run to the next.
QDateTime manualStart()
{
    return QDateTime(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
}

struct Pin
{
    QDateTime moment;
    qint64 tickerMs = 0; // Ticker::now() when pinned under manual time
};

Pin &pin()
{
    static Pin p;
    return p;
}
}

QDateTime Clock::now()
{
    const Pin &p = pin();
    if (!Ticker::isManual())
        return p.moment.isValid() ? p.moment : QDateTime::currentDateTime();
    if (!p.moment.isValid())
        return manualStart().addMSecs(Ticker::now());
    return p.moment.addMSecs(Ticker::now() - p.tickerMs);
}

void Clock::setNowForTesting(const QDateTime &moment)
{
    pin() = Pin{moment, Ticker::isManual() ? Ticker::now() : 0};
}
