#pragma once

#include "core/RequestHandler.h"

#include <QJsonObject>

// One month of check-in outcomes ("checkHistory"). The callback gets the whole
// answer, whose "history" maps "yyyy-MM-dd" to the day's state.
class VornHistoryCalendarHandeler
{
public:
    VornHistoryCalendarHandeler() = delete;

    // kind "1" inspection or "2" patrol, month "yyyy-MM".
    static void getHistoryCalendarData(const QString &type, const QString &date, HandlerCallback<QJsonObject> callback);
    // The whole answer when its "history" is an object; nothing otherwise.
    static std::optional<QJsonObject> monthOf(const QJsonObject &answer);
};
