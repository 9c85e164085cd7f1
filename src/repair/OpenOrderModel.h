#pragma once

#include "core/JsonModel.h"

#include <QString>

// One open order of "index.php/Repair/getRepairList": an order that an owner
// submitted and nobody has taken yet. Null fields stay empty.
struct OpenOrderModel
{
    static constexpr int kTypeResidence = 1;
    static constexpr int kTypePublicArea = 2;

    QString id;   // sent back unchanged when the order is grabbed
    int type = 0; // 1 a residence; anything else is shown as a public area
    QString bxname;
    QString ordertime; // seconds since 1970 as text; empty when null
    QString serviceadd;
    QString content;

    bool isResidence() const { return type == kTypeResidence; }
    // Grabbing sends the id back: an order without one is never offered.
    bool hasUsableId() const { return !id.trimmed().isEmpty(); }

    static const JsonModel::Schema<OpenOrderModel> &schema()
    {
        static const auto s = JsonModel::Schema<OpenOrderModel>{
            JSON_FIELD(OpenOrderModel, id),         JSON_FIELD(OpenOrderModel, type),
            JSON_FIELD(OpenOrderModel, bxname),     JSON_FIELD(OpenOrderModel, ordertime),
            JSON_FIELD(OpenOrderModel, serviceadd), JSON_LONG_TEXT(OpenOrderModel, content),
        };
        return s;
    }
};
