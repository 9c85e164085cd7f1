/*
 * Holds a point's label id and name, read by field name through a schema built once, on first use,
 * in a function-local static.
 */
#pragma once

#include "core/JsonModel.h"

#include <QString>

// The point or device a record list belongs to.
struct VornRecordHistoryPointinfoModel
{
    QString labelID;
    QString name;

    static const JsonModel::Schema<VornRecordHistoryPointinfoModel> &schema()
    {
        static const auto s = JsonModel::Schema<VornRecordHistoryPointinfoModel>{
            JSON_FIELD(VornRecordHistoryPointinfoModel, labelID),
            JSON_FIELD(VornRecordHistoryPointinfoModel, name),
        };
        return s;
    }
};
