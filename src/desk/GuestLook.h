#pragma once

#include "core/JsonModel.h"
#include "core/ZepHttpRequest.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// What a verified code's answer names: the visited owner. Numbers the server
// sends for these texts read as their decimal text.
struct GuestVerificationModel
{
    QString balcony; // building
    QString address; // room
    QString userid;  // telephone number
    QString name;

    static const JsonModel::Schema<GuestVerificationModel> &schema()
    {
        static const auto s = JsonModel::Schema<GuestVerificationModel>{
            JSON_FIELD(GuestVerificationModel, balcony),
            JSON_FIELD(GuestVerificationModel, address),
            JSON_FIELD(GuestVerificationModel, userid),
            JSON_FIELD(GuestVerificationModel, name),
        };
        return s;
    }
};

namespace GuestLook {

inline const QString kPath = QStringLiteral("/index.php/System/testQRcode");

// The alert for a code that may not be sent, empty when it may: a visitor's
// code is 1 to 9 decimal digits, sent as typed.
QString codeRefusal(const QString &code);

// The request that verifies `code` for the account's estate (the login
// record read now).
ZepHttpRequest request(const QString &code);

// The visited owner when the answer verifies the code: only an answer object
// whose "status" is there and 0. The gate fails closed: an answer without a
// "status" verifies nothing.
std::optional<GuestVerificationModel> verifiedOwner(const std::optional<QJsonObject> &answer);

// "你要拜访的业主是" with "<building>栋" (nothing for no building) and the room.
QString ownerLine(const GuestVerificationModel &owner);

}
