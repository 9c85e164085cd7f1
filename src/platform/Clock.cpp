/*
 * Gives the pinned moment while it is valid, otherwise the real local time.
 */
#include "platform/Clock.h"

namespace {
QDateTime &pinned()
{
    static QDateTime moment;
    return moment;
}
}

QDateTime Clock::now()
{
    return pinned().isValid() ? pinned() : QDateTime::currentDateTime();
}

void Clock::setNowForTesting(const QDateTime &moment)
{
    pinned() = moment;
}
