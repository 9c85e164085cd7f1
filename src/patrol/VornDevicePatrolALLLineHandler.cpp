/*
 * Posts the manager id from LoginRecord with the kind, day and page to the missionList endpoint,
 * and hands the callback the list parsed from the reply's "missionList" key.
 */
#include "patrol/VornDevicePatrolALLLineHandler.h"

#include "core/LoginRecord.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"

void VornDevicePatrolALLLineHandler::getDevicePatrolALLLineData(
    const QString &type, const QString &date, const QString &page,
    HandlerCallback<QList<VornDevicePatrolALLLineModel>> callback)
{
    ZepHttpRequest request(setHOST(QStringLiteral("index.php/Home/Guardtour/missionList")));
    // setPostValue takes the value first and the field name second.
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    request.setPostValue(type, QStringLiteral("type"));
    request.setPostValue(date, QStringLiteral("date"));
    request.setPostValue(page, QStringLiteral("page"));
    RequestHandler::send<QList<VornDevicePatrolALLLineModel>>(
        request, RequestHandler::listAt<VornDevicePatrolALLLineModel>(QStringLiteral("missionList")),
        std::move(callback));
}
