#pragma once

#include "support/ServiceFixture.h"

#include "core/UserData.h"
#include "core/ZepHttpRequest.h"
#include "device/AlertService.h"
#include "device/Clock.h"
#include "device/SystemSounds.h"
#include "device/Ticker.h"
#include "device/UserDefaults.h"
#include "fakeservice/FakeService.h"
#include "repair/OwnersRepairViewController.h"
#include "repair/RepairCircleButton.h"
#include "viewkit/AppWindow.h"
#include "viewkit/NavigationController.h"
#include "viewkit/ProgressOverlay.h"
#include "viewkit/ViewController.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace repairtest {

using testsupport::flushDeletes;
using testsupport::saveShot;
using testsupport::spinUntil;

const std::string kWyInit = "index.php/Repair/wyInit";
const std::string kOpenWork = "index.php/Repair/openWork";
const std::string kRepairList = "index.php/Repair/getRepairList";
const std::string kAcceptOrder = "index.php/Repair/acceptOrder";

inline QJsonObject loginRecord()
{
    return QJsonDocument::fromJson(R"({"status":0,"type":2,"manage":{"id":"101","account":"zhangwei",
        "eid":"8","name":"张伟","ename":"阳光花园","rule_repair":1}})")
        .object();
}

// An open-order record as the server sends it.
inline std::string residence(const char *id, const char *item = "水管漏水", long long at = 1709620200,
                             const char *address = "3栋801")
{
    return std::string(R"({"id":")") + id + R"(","type":1,"bxname":")" + item + R"(","ordertime":)" +
           std::to_string(at) + R"(,"serviceadd":")" + address + R"(","content":"滴水"})";
}
inline std::string listOf(const std::string &records, int status = 0)
{
    return R"({"status":)" + std::to_string(status) + R"(,"msg":"","list":[)" + records + "]}";
}

// The signed-in worker's window over the fake service, sounds recorded but
// not played, manual view time and a set "now".
class RepairScreenTest : public testsupport::WindowTest
{
protected:
    QJsonObject loginRecord() const override { return repairtest::loginRecord(); }

    void prepare() override
    {
        SystemSounds::setOutputEnabled(false);
        SystemSounds::clearHistory();
        Ticker::setManual(true);
        Clock::setNowForTesting(QDateTime(QDate(2024, 3, 5), QTime(1, 0), Qt::UTC));
    }

    // A repair home on the stack, its duty status answered with `status`.
    OwnersRepairViewController *
    openHome(const std::string &status = R"({"status":0,"ordercount":3,"money":12.5,"is_line":0})")
    {
        s_service->answerJson(kWyInit, status);
        auto *home = new OwnersRepairViewController;
        home->setComeFromWhere(OwnersRepairViewController::kComeFromViewController);
        nav()->pushViewController(home, false);
        QCoreApplication::processEvents();
        waitFor(kWyInit, 1);
        settle();
        return home;
    }

    static bool waitFor(const std::string &path, std::size_t n) { return waitForRequests(path, n); }
    // Lets every answer on its way arrive and be handled, quiet requests too
    // (an answer that comes after the next tap would show what that tap
    // closed), and the home's overlay go.
    void settle(OwnersRepairViewController *home = nullptr)
    {
        ASSERT_TRUE(spinUntil(
            [&] { return ZepHttpRequest::requestsOnTheirWay() == 0 && (!home || !overlayShown(home)); }, 60000))
            << ZepHttpRequest::requestsOnTheirWay() << " answers still on their way"
            << (home && overlayShown(home) ? ", the overlay still shown" : "");
    }
    // A finger's tap on a button (press and release inside it).
    static void tap(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The main button's look as "fill/title/title colour/enabled".
    static QString mainLook(OwnersRepairViewController *home)
    {
        RepairCircleButton *b = home->buttonWorkingRelax();
        return b->fill().name() + "/" + b->title() + "/" + b->titleColor().name() + "/" +
               (b->isEnabled() ? "enabled" : "disabled");
    }
};

inline const QString kOffDutyLook = "#ff5a5f/开工/#ffffff/enabled";
inline const QString kIdleLook = "#d5d5d5/接单/#989898/enabled";
inline const QString kIdleDisabledLook = "#d5d5d5/接单/#989898/disabled";
inline const QString kOfferedLook = "#ff5a5f/接单/#ffffff/enabled";

}
