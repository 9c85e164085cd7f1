#pragma once

#include "core/JsonModel.h"

#include <QString>

// One task of the day: a planned run of a route. Every field is text as the
// server sends it; the task's id arrives as "id" and is sent back as "plan_id".
struct VornDevicePatrolALLLineModel
{
    QString plan_id;
    QString line_id;
    QString line_name;
    QString start;
    QString end;
    QString point_count;
    QString checked_count;
    QString act_start; // seconds since 1970, "0" when none
    QString act_end;
    QString status; // 0 not started, 1 in progress, 2 normal, 3 abnormal, 4 missed

    static const JsonModel::Schema<VornDevicePatrolALLLineModel> &schema()
    {
        static const auto s =
            JsonModel::Schema<VornDevicePatrolALLLineModel>{
                JSON_FIELD(VornDevicePatrolALLLineModel, plan_id),
                JSON_FIELD(VornDevicePatrolALLLineModel, line_id),
                JSON_FIELD(VornDevicePatrolALLLineModel, line_name),
                JSON_FIELD(VornDevicePatrolALLLineModel, start),
                JSON_FIELD(VornDevicePatrolALLLineModel, end),
                JSON_FIELD(VornDevicePatrolALLLineModel, point_count),
                JSON_FIELD(VornDevicePatrolALLLineModel, checked_count),
                JSON_FIELD(VornDevicePatrolALLLineModel, act_start),
                JSON_FIELD(VornDevicePatrolALLLineModel, act_end),
                JSON_FIELD(VornDevicePatrolALLLineModel, status),
            }
                .keyRenames({{"plan_id", "id"}});
        return s;
    }
};
