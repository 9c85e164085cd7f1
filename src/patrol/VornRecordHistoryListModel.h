#pragma once

#include "core/JsonModel.h"

#include <QString>

// One check-in record of a point: who, when, and how it went.
struct VornRecordHistoryListModel
{
    QString mid;
    QString point_id;
    QString plan_id;
    QString status; // 0 normal, 1 problem found, 2 unable to check
    QString ctime;  // seconds since 1970
    QString name;
    QString username;

    static const JsonModel::Schema<VornRecordHistoryListModel> &schema()
    {
        static const auto s = JsonModel::Schema<VornRecordHistoryListModel>{
            JSON_FIELD(VornRecordHistoryListModel, mid),      JSON_FIELD(VornRecordHistoryListModel, point_id),
            JSON_FIELD(VornRecordHistoryListModel, plan_id),  JSON_FIELD(VornRecordHistoryListModel, status),
            JSON_FIELD(VornRecordHistoryListModel, ctime),    JSON_FIELD(VornRecordHistoryListModel, name),
            JSON_FIELD(VornRecordHistoryListModel, username),
        };
        return s;
    }
};
