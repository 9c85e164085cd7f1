#pragma once

#include "support/ServiceFixture.h"

#include "core/UserData.h"
#include "device/AlertService.h"
#include "device/Clock.h"
#include "device/Ticker.h"
#include "device/UserDefaults.h"
#include "fakeservice/FakeService.h"
#include "fakeservice/SamplePatrol.h"
#include "viewkit/AppWindow.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/ProgressOverlay.h"
#include "viewkit/ScrollView.h"
#include "viewkit/ViewController.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string>

namespace patroltest {

using testsupport::flushDeletes;
using testsupport::saveShot;
using testsupport::spinUntil;

const std::string kMissionList = "index.php/Home/Guardtour/missionList";
const std::string kMissionDetail = "index.php/Home/Guardtour/missionDetail";
const std::string kReadDevice = "index.php/Home/Guardtour/readDevice";
const std::string kReport = "index.php/Home/Guardtour/report";

// The signed-in window over the fake service with the patrol samples, manual
// view timers, and "now" the real moment, so that the sample service's today
// (real time) is the screens' today.
class PatrolScreenTest : public testsupport::WindowTest
{
protected:
    QJsonObject loginRecord() const override
    {
        return QJsonDocument::fromJson(R"({"status":0,"type":2,"manage":{"id":"101","account":"zhangwei",
            "eid":"8","name":"张伟","ename":"阳光花园","rule_sign":1,"rule_check":1}})")
            .object();
    }

    void prepare() override
    {
        fake::loadPatrolSamples(*s_service);
        Ticker::setManual(true);
        Clock::setNowForTesting(QDateTime::currentDateTime());
    }
};

// Sets the phone screen for one test and puts the default back.
class ScreenSize
{
public:
    explicit ScreenSize(QSizeF size) { DisplaySize::setSize(size); }
    ~ScreenSize() { DisplaySize::setSize({375, 667}); }
};

}
