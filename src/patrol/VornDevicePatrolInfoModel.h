#pragma once

#include "core/JsonModel.h"
#include "patrol/VornDevicePatrolLineModel.h"

#include <QList>
#include <QString>

// A task's detail: the route, its plan and progress, and its points in the
// route's order. The counter is "check_count" here, "checked_count" in the
// task list.
struct VornDevicePatrolInfoModel
{
    QString linename;
    QString plan_start;
    QString plan_end;
    QString check_count;
    QString point_count;
    QList<VornDevicePatrolLineModel> deviceArray;

    static const JsonModel::Schema<VornDevicePatrolInfoModel> &schema()
    {
        static const auto s =
            JsonModel::Schema<VornDevicePatrolInfoModel>{
                JSON_FIELD(VornDevicePatrolInfoModel, linename),    JSON_FIELD(VornDevicePatrolInfoModel, plan_start),
                JSON_FIELD(VornDevicePatrolInfoModel, plan_end),    JSON_FIELD(VornDevicePatrolInfoModel, check_count),
                JSON_FIELD(VornDevicePatrolInfoModel, point_count), JSON_FIELD(VornDevicePatrolInfoModel, deviceArray),
            }
                .keyRenames({{"deviceArray", "missiondetail"}});
        return s;
    }
};
