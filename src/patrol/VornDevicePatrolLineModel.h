#pragma once

#include "core/JsonModel.h"

#include <QString>

// One point of a patrol route, or one device of an inspection.
struct VornDevicePatrolLineModel
{
    QString deviceId; // sent as "point_id"
    QString name;
    QString status; // -1 missed, 0 to check, 1 normal, 2 problem reported, 3 unable to check
    QString ctime;  // seconds since 1970 of the last check or report

    static const JsonModel::Schema<VornDevicePatrolLineModel> &schema()
    {
        static const auto s =
            JsonModel::Schema<VornDevicePatrolLineModel>{
                JSON_FIELD(VornDevicePatrolLineModel, deviceId),
                JSON_FIELD(VornDevicePatrolLineModel, name),
                JSON_FIELD(VornDevicePatrolLineModel, status),
                JSON_FIELD(VornDevicePatrolLineModel, ctime),
            }
                .keyRenames({{"deviceId", "id"}});
        return s;
    }
};
