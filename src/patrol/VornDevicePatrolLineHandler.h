#pragma once

#include "core/RequestHandler.h"
#include "patrol/VornDevicePatrolInfoModel.h"

// One task's detail and points ("missionDetail"); no staff id is sent.
class VornDevicePatrolLineHandler
{
public:
    VornDevicePatrolLineHandler() = delete;

    static void getDevicePatrolSingleLineData(const QString &planId, const QString &lineId, const QString &date,
                                              HandlerCallback<VornDevicePatrolInfoModel> callback);
};
