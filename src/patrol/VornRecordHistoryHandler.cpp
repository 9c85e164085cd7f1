/*
 * Posts a point id and page number to "recordHistory" and lets pageOf turn the answer into one
 * page of records for the callback.
 */
#include "patrol/VornRecordHistoryHandler.h"

#include "core/Verification.h"
#include "core/ZepHttpRequest.h"

void VornRecordHistoryHandler::getRecordHistoryData(const QString &pointId, const QString &page,
                                                    HandlerCallback<VornRecordHistoryModel> callback)
{
    ZepHttpRequest request(setHOST(QStringLiteral("index.php/Home/Guardtour/recordHistory")));
    request.setPostValue(pointId, QStringLiteral("point_id"));
    request.setPostValue(page, QStringLiteral("page"));
    RequestHandler::send<VornRecordHistoryModel>(request, &VornRecordHistoryHandler::pageOf, std::move(callback));
}

std::optional<VornRecordHistoryModel> VornRecordHistoryHandler::pageOf(const QJsonObject &answer)
{
    // QJsonValue::isNull is false for an absent key, so only an explicit JSON null stops here.
    if (answer.value(QStringLiteral("recordHistory")).isNull())
        return std::nullopt;
    return JsonModel::fromJson<VornRecordHistoryModel>(answer);
}
