#pragma once

#include "core/RequestHandler.h"
#include "patrol/VornProblemDetailModel.h"

// One record of a point on a day ("recordDetail"), for the record and problem
// detail screens.
class VornProblemDetailHandler
{
public:
    VornProblemDetailHandler() = delete;

    static void getDeviceProblemDetailData(const QString &pointId, const QString &date, const QString &planId,
                                           const QString &mid, HandlerCallback<VornProblemDetailModel> callback);
    // A null "recordDetail" is refused; a missing one gives an empty record.
    static std::optional<VornProblemDetailModel> recordOf(const QJsonObject &answer);
};
