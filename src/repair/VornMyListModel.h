#pragma once

#include "core/JsonModel.h"

#include <QString>

// One of the worker's own orders in the order lists. Every field is text as
// the server sends it; the order's id arrives as "id".
struct VornMyListModel
{
    QString strId;
    QString type;      // "1" private residence, "2" public area
    QString ordertime; // appointment, seconds since 1970
    QString serviceadd;
    QString status; // reply state: 0 not yet replied, 1 replied
    QString ser_status;
    QString bxname;

    // The order opens by its id: a row without one is not listed.
    bool hasUsableId() const { return !strId.trimmed().isEmpty(); }

    static const JsonModel::Schema<VornMyListModel> &schema()
    {
        static const auto s =
            JsonModel::Schema<VornMyListModel>{
                JSON_FIELD(VornMyListModel, strId),     JSON_FIELD(VornMyListModel, type),
                JSON_FIELD(VornMyListModel, ordertime), JSON_FIELD(VornMyListModel, serviceadd),
                JSON_FIELD(VornMyListModel, status),    JSON_FIELD(VornMyListModel, ser_status),
                JSON_FIELD(VornMyListModel, bxname),
            }
                .keyRenames({{"strId", "id"}});
        return s;
    }
};
