/*
 * Maps the "recordHistory" answer to a point and its record list. Key renames point fromJson at
 * "recordHistory.pointinfo" and "recordHistory.list", so the whole answer is parsed. The schema is
 * built once, in a function-local static.
 */
#pragma once

#include "core/JsonModel.h"
#include "patrol/VornRecordHistoryListModel.h"
#include "patrol/VornRecordHistoryPointinfoModel.h"

#include <QList>

// A page of a point's records ("recordHistory").
struct VornRecordHistoryModel
{
    VornRecordHistoryPointinfoModel pointinfoModel;
    QList<VornRecordHistoryListModel> listArray;

    static const JsonModel::Schema<VornRecordHistoryModel> &schema()
    {
        static const auto s =
            JsonModel::Schema<VornRecordHistoryModel>{
                JSON_FIELD(VornRecordHistoryModel, pointinfoModel),
                JSON_FIELD(VornRecordHistoryModel, listArray),
            }
                .keyRenames({{"pointinfoModel", "recordHistory.pointinfo"}, {"listArray", "recordHistory.list"}});
        return s;
    }
};
