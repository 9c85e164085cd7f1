/*
 * Stands in for a vibration motor: each call is counted, logged, recorded and played as a bundled
 * sound, and tests read or reset the count.
 */
#include "device/Vibration.h"

#include "device/Log.h"
#include "device/Resources.h"
#include "device/SystemSounds.h"

namespace {
int &count()
{
    static int n = 0;
    return n;
}
}

void Vibration::vibrate()
{
    ++count();
    Log::line(QStringLiteral("vibrate"));
    SystemSounds::detail::record(QStringLiteral("vibrate"));
    SystemSounds::detail::output(Resources::soundPath(QStringLiteral("system_4095")));
}

int Vibration::countForTesting()
{
    return count();
}

void Vibration::resetForTesting()
{
    count() = 0;
}
