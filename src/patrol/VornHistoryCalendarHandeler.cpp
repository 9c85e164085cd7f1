/*
 * Builds the "checkHistory" POST from the manager id, the kind and the month, and sends it through
 * RequestHandler with monthOf deciding whether the answer is usable.
 */
#include "patrol/VornHistoryCalendarHandeler.h"

#include "core/LoginRecord.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"

void VornHistoryCalendarHandeler::getHistoryCalendarData(const QString &type, const QString &date,
                                                         HandlerCallback<QJsonObject> callback)
{
    ZepHttpRequest request(setHOST(QStringLiteral("index.php/Home/Guardtour/checkHistory")));
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    request.setPostValue(type, QStringLiteral("type"));
    request.setPostValue(date, QStringLiteral("date"));
    RequestHandler::send<QJsonObject>(request, &VornHistoryCalendarHandeler::monthOf, std::move(callback));
}

std::optional<QJsonObject> VornHistoryCalendarHandeler::monthOf(const QJsonObject &answer)
{
    // A "history" that is absent, null, an array or a plain value makes monthOf return nothing, so
    // a returned answer always holds an object under "history".
    if (!answer.value(QStringLiteral("history")).isObject())
        return std::nullopt;
    return answer;
}
