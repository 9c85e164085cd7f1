#pragma once

#include "core/JsonModel.h"

#include <QJsonValue>

// The duty status answer of "index.php/Repair/wyInit". The three figures are
// kept as sent: a null (or missing) one leaves what the screen shows.
struct RepairDutyModel
{
    QJsonValue ordercount; // any scalar, shown as text
    QJsonValue money;      // a number, shown with two decimals
    QJsonValue is_line;    // 0 off duty, anything else on duty

    static const JsonModel::Schema<RepairDutyModel> &schema()
    {
        static const auto s = JsonModel::Schema<RepairDutyModel>{
            JSON_FIELD(RepairDutyModel, ordercount),
            JSON_FIELD(RepairDutyModel, money),
            JSON_FIELD(RepairDutyModel, is_line),
        };
        return s;
    }
};
