#pragma once

#include "core/RequestHandler.h"
#include "patrol/VornDevicePatrolALLLineModel.h"

#include <QList>

// The day's tasks of one kind, one page at a time ("missionList").
class VornDevicePatrolALLLineHandler
{
public:
    VornDevicePatrolALLLineHandler() = delete;

    // kind "2" patrol or "1" inspection, day "yyyy-MM-dd", page "0", "1", ...
    static void getDevicePatrolALLLineData(const QString &type, const QString &date, const QString &page,
                                           HandlerCallback<QList<VornDevicePatrolALLLineModel>> callback);
};
