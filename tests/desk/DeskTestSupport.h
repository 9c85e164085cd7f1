#pragma once

#include "support/ServiceFixture.h"

#include "core/PasswordVerifier.h"
#include "device/AlertService.h"
#include "device/Dialer.h"
#include "device/UserDefaults.h"
#include "viewkit/PlainButton.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace desktest {

using testsupport::flushDeletes;
using testsupport::saveShot;
using testsupport::spinUntil;
using testsupport::typeText;

const std::string kInsert = "index.php/Manage/insert";
const std::string kTestQRcode = "index.php/System/testQRcode";
const std::string kGetMember = "index.php/Manage/getmember";

inline QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The three account kinds the desk tells apart: an estate office ("type" 0,
// with "estate_id"), a staff account of another kind without "estate_id",
// and one whose "eid" comes as a JSON number.
inline QJsonObject estateOffice()
{
    return object(R"({"status":0,"type":0,"manage":{"id":"102","eid":"8","estate_id":"31","name":"李娜",
        "ename":"阳光花园","smsaccount":"0"}})");
}
inline QJsonObject staffAccount()
{
    return object(R"({"status":0,"type":2,"manage":{"id":"101","eid":"8","name":"张伟","ename":"阳光花园",
        "smsaccount":"120"}})");
}
inline QJsonObject numericEid()
{
    return object(R"({"status":0,"type":1,"manage":{"id":103,"eid":8,"name":"王强","ename":"阳光花园"}})");
}

// A window test whose login record a test may change before it builds its
// screen, with the desktop's dialer intercepted.
class DeskWindowTest : public testsupport::WindowTest
{
protected:
    QJsonObject loginRecord() const override { return staffAccount(); }

    void SetUp() override
    {
        WindowTest::SetUp();
        Dialer::setOpenerForTesting([this](const QUrl &url) {
            dialled.append(url.toString());
            return true;
        });
    }

    static void useRecord(const QJsonObject &record)
    {
        UserDefaults::standard().setObject(record, QStringLiteral("userInfo"));
    }

    static void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    }

    // The alert on screen answered with the button `text`.
    static void answer(const QString &text, const QString &field = QString())
    {
        const AlertService::Open *open = AlertService::instance().lastOpen();
        ASSERT_NE(open, nullptr) << "no alert to answer with " << text.toStdString();
        const int index = int(open->alert.buttons.indexOf(text));
        ASSERT_GE(index, 0) << "no button " << text.toStdString();
        AlertService::instance().answerLast(index, field);
    }

    QStringList dialled;
};

}
