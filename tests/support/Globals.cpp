/*
 * Puts process-wide test state back: it closes alerts, stops the push client, resets local
 * notifications, and clears the dialer opener, the position file, muted sound, manual time and the
 * set clock. It then removes the sign-in and host keys from the user defaults and writes them at
 * once.
 */
#include "support/Globals.h"

#include "device/AlertService.h"
#include "device/Clock.h"
#include "device/Dialer.h"
#include "device/LocalNotifications.h"
#include "device/LocationService.h"
#include "device/PushClient.h"
#include "device/SystemSounds.h"
#include "device/Ticker.h"
#include "device/UserDefaults.h"

#include <QDateTime>
#include <QString>

void testsupport::resetGlobals()
{
    AlertService::instance().closeAllForTesting();
    PushClient::instance().stop();
    LocalNotifications::instance().resetForTesting();
    Dialer::setOpenerForTesting({});
    LocationService::setDefaultNmeaFile(QString());
    SystemSounds::setOutputEnabled(true);
    Ticker::setManual(false);
    Clock::setNowForTesting(QDateTime());
    // Only these five keys are removed; any other user default stays from one case to the next.
    for (const char *key : {"userInfo", "UDID", "password", "HOST_SET", "devToken"})
        UserDefaults::standard().removeObjectForKey(QString::fromLatin1(key));
    // Written now: a write left for the exit would find the test's home gone.
    UserDefaults::standard().synchronize();
}
