#pragma once

#include "support/ServiceFixture.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace accounttest {

using testsupport::flushDeletes;
using testsupport::saveShot;
using testsupport::spinUntil;

inline QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A screen pushed over a signed-in window.
using AccountScreenTest = testsupport::WindowTest;

// Signed out, no stored settings, the host at the fake service, manual view
// timers: the start of the login and the hub.
class SignedOutTest : public testsupport::ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        for (const char *key : {"userInfo", "UDID", "password", "HOST_SET", "devToken"})
            UserDefaults::standard().removeObjectForKey(QString::fromLatin1(key));
        pointAppAtService();
        Ticker::setManual(true);
    }
};

}
