/*
 * Asks the server for one task's detail and points by posting plan_id, line_id and date to the
 * missionDetail path built by setHOST. The whole answer is parsed as the info model and then
 * handed to the caller's callback.
 */
#include "patrol/VornDevicePatrolLineHandler.h"

#include "core/Verification.h"
#include "core/ZepHttpRequest.h"

void VornDevicePatrolLineHandler::getDevicePatrolSingleLineData(const QString &planId, const QString &lineId,
                                                                const QString &date,
                                                                HandlerCallback<VornDevicePatrolInfoModel> callback)
{
    ZepHttpRequest request(setHOST(QStringLiteral("index.php/Home/Guardtour/missionDetail")));
    request.setPostValue(planId, QStringLiteral("plan_id"));
    request.setPostValue(lineId, QStringLiteral("line_id"));
    request.setPostValue(date, QStringLiteral("date"));
    RequestHandler::send<VornDevicePatrolInfoModel>(request, RequestHandler::wholeAnswer<VornDevicePatrolInfoModel>(),
                                                    std::move(callback));
}
