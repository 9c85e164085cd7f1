/*
 * Posts the stored manage id as "mid" to the hub's address and parses the answer into a
 * VornFirstViewModel. An answer whose "minfo" is JSON null is refused before any model is built.
 */
#include "account/VornFirstViewHandler.h"

#include "core/LoginRecord.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"

void VornFirstViewHandler::getFirstViewData(HandlerCallback<VornFirstViewModel> callback)
{
    ZepHttpRequest request(setHOST(QStringLiteral("index.php/Home/Property/index")));
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    RequestHandler::send<VornFirstViewModel>(
        request,
        [](const QJsonObject &answer) -> std::optional<VornFirstViewModel> {
            if (answer.value(QStringLiteral("minfo")).isNull())
                return std::nullopt;
            return JsonModel::fromJson<VornFirstViewModel>(answer);
        },
        std::move(callback));
}
