#pragma once

#include "core/RequestHandler.h"
#include "patrol/VornRecordHistoryModel.h"

// The check-in records of one point, a page at a time ("recordHistory").
class VornRecordHistoryHandler
{
public:
    VornRecordHistoryHandler() = delete;

    // Sends only "point_id" and "page" (no "mid").
    static void getRecordHistoryData(const QString &pointId, const QString &page,
                                     HandlerCallback<VornRecordHistoryModel> callback);
    // A null "recordHistory" is refused; a missing one gives an empty page.
    static std::optional<VornRecordHistoryModel> pageOf(const QJsonObject &answer);
};
