/*
 * Posts the point, day, plan and manager id to "recordDetail" and lets recordOf turn the answer
 * into a VornProblemDetailModel for the callback.
 */
#include "patrol/VornProblemDetailHandler.h"

#include "core/Verification.h"
#include "core/ZepHttpRequest.h"

void VornProblemDetailHandler::getDeviceProblemDetailData(const QString &pointId, const QString &date,
                                                          const QString &planId, const QString &mid,
                                                          HandlerCallback<VornProblemDetailModel> callback)
{
    ZepHttpRequest request(setHOST(QStringLiteral("index.php/Home/Guardtour/recordDetail")));
    request.setPostValue(mid, QStringLiteral("mid"));
    request.setPostValue(pointId, QStringLiteral("point_id"));
    request.setPostValue(date, QStringLiteral("date"));
    request.setPostValue(planId, QStringLiteral("plan_id"));
    RequestHandler::send<VornProblemDetailModel>(request, &VornProblemDetailHandler::recordOf, std::move(callback));
}

std::optional<VornProblemDetailModel> VornProblemDetailHandler::recordOf(const QJsonObject &answer)
{
    // QJsonValue::isNull is false for an absent key, so only an explicit JSON null stops here.
    if (answer.value(QStringLiteral("recordDetail")).isNull())
        return std::nullopt;
    return JsonModel::fromJson<VornProblemDetailModel>(answer);
}
