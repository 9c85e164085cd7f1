/*
 * Holds the endpoint keys and the base fixture shared by the repair order tests. The keys have no
 * leading slash, while a recorded request's path has one, so they serve to script answers and
 * count requests rather than to compare against r.path. OrdersScreenTest supplies the signed-in
 * login record, the setup of the fake service and devices, and small readers for headers, alerts
 * and toasts.
 */
#pragma once

#include "support/ServiceFixture.h"
#include "support/Toasts.h"

#include "core/UserData.h"
#include "device/AlertService.h"
#include "device/Clock.h"
#include "device/Dialer.h"
#include "device/Ticker.h"
#include "device/UserDefaults.h"
#include "fakeservice/FakeService.h"
#include "fakeservice/SampleRepairOrders.h"
#include "ui/TarnRefreshView.h"
#include "ui/TarnShowView.h"
#include "viewkit/AppWindow.h"
#include "viewkit/NavigationController.h"
#include "viewkit/ProgressOverlay.h"
#include "viewkit/ScrollView.h"
#include "viewkit/ViewController.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orderstest {

using testsupport::compact;
using testsupport::flushDeletes;
using testsupport::jsonReply;
using testsupport::saveShot;
using testsupport::spinUntil;

const std::string kMyOrder = "index.php/Repair/myorder";
const std::string kOrderDetail = "index.php/Repair/orderDetail";
const std::string kReply = "index.php/Repair/reply";
const std::string kOffer = "index.php/Repair/offer";
const std::string kFinish = "index.php/Repair/finishOrder";
const std::string kSeeMore = "index.php/Repair/seeMore";

// The signed-in worker's window over the fake service with the sample orders
// and their pictures, manual view time, and calls recorded instead of dialled.
class OrdersScreenTest : public testsupport::WindowTest
{
protected:
    // The login answer the signed-in state is built from. Its mid 101 and eid 8 are the values the
    // tests expect in request fields.
    QJsonObject loginRecord() const override
    {
        return QJsonDocument::fromJson(R"({"status":0,"type":2,"manage":{"id":"101","account":"zhangwei","eid":"8",
            "name":"张伟","rule_repair":1}})")
            .object();
    }

    // Serves the sample image directory under Uploads/, loads the sample repair orders, and fixes
    // Clock at one moment for the whole test.
    void prepare() override
    {
        s_service->serveFiles("Uploads/", fake::FakeService::sampleImageDir());
        fake::loadRepairOrderSamples(*s_service);
        Ticker::setManual(true);
        Clock::setNowForTesting(QDateTime::currentDateTime());
        // The opener returns true, reporting each dial as opened, and records the URL in dialled
        // for checks.
        Dialer::setOpenerForTesting([this](const QUrl &url) {
            dialled.append(url.toString());
            return true;
        });
    }

    AppWindow *window() const { return m_window; }
    ViewController *root() const { return m_root; }

    // A header that is still opening counts as busy, as does one that is loading, so a false
    // result means the pull has fully ended.
    static bool headerBusy(const TarnRefreshView *header)
    {
        return header->state() == TarnRefreshView::Opening || header->state() == TarnRefreshView::Loading;
    }
    // Open alerts as "title/message/buttons", oldest first.
    static QString alerts() { return alertTexts(); }
    // The texts of the toasts shown on `parent` and still alive.
    static QStringList toasts(QWidget *parent) { return testsupport::toastTexts(parent); }

    // URLs handed to the dialer, in call order.
    QStringList dialled;
};

}
