#include "desk/VornOnjobPersonnelHandler.h"

#include "core/CodeAnswer.h"
#include "core/LoginRecord.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"
#include "device/Log.h"

#include <QJsonArray>

void VornOnjobPersonnelHandler::getUserList(qint64 page, HandlerCallback<VornOnjobPersonnelAnswer> callback)
{
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Home/Managenew/get_user_list")));
    // Estate-office accounts ("type" 0) name their estate by "estate_id".
    request.setPostValue(LoginRecord::type() != 0 ? LoginRecord::eid() : LoginRecord::estateId(),
                         QStringLiteral("eid"));
    request.setPostValue(QString::number(page), QStringLiteral("page"));
    request.setPostValue(QString::number(kPageSize), QStringLiteral("page_size"));
    request.startAsynchronousWithFinished(
        [callback](const std::optional<QJsonObject> &answer) { callback(answerFor(answer)); },
        [callback] { callback(HandlerError::requestFailed()); });
}

VornOnjobPersonnelAnswer VornOnjobPersonnelHandler::answerFor(const std::optional<QJsonObject> &answer)
{
    VornOnjobPersonnelAnswer result;
    if (!answer)
        return result;
    const CodeAnswer code(*answer);
    switch (code.code()) {
    case CodeAnswer::kSuccess:
        result.kind = VornOnjobPersonnelAnswer::List;
        if (code.data().isArray()) {
            QJsonArray data = code.data().toArray();
            // More than was asked for is no page of ours: the rest is dropped, not placed on the map.
            if (data.size() > kPageSize) {
                Log::line(QStringLiteral("get_user_list: %1 entries in one answer, the first %2 kept")
                              .arg(data.size())
                              .arg(kPageSize));
                QJsonArray kept;
                for (int i = 0; i < kPageSize; ++i)
                    kept.append(data.at(i));
                data = kept;
            }
            result.data = JsonModel::listFromJson<VornOnjobPersonnelModel>(data);
        }
        break;
    case CodeAnswer::kFailure:
        result.kind = VornOnjobPersonnelAnswer::NoMoreData;
        break;
    default:
        result.kind = VornOnjobPersonnelAnswer::Refused;
        result.message = code.message();
        break;
    }
    return result;
}
