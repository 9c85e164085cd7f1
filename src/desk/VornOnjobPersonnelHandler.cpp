/*
 * Asks the server for one page of the estate's staff and turns the answer into models. getUserList
 * posts the estate, the page and the page size and hands the answer to RequestHandler::send. The
 * mapper from staffList reads the code answer's data, reads anything but an array as an empty
 * list, trims to kPageSize and builds each entry by the model's schema.
 */
#include "desk/VornOnjobPersonnelHandler.h"

#include "core/CodeAnswer.h"
#include "core/LoginRecord.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"
#include "device/Log.h"

#include <QJsonArray>

void VornOnjobPersonnelHandler::getUserList(qint64 page, HandlerCallback<QList<VornOnjobPersonnelModel>> callback)
{
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Home/Managenew/get_user_list")));
    // Estate-office accounts ("type" 0) name their estate by "estate_id".
    request.setPostValue(LoginRecord::type() != 0 ? LoginRecord::eid() : LoginRecord::estateId(),
                         QStringLiteral("eid"));
    // Page and size go as decimal text.
    request.setPostValue(QString::number(page), QStringLiteral("page"));
    // The same kPageSize is sent here and enforced by the mapper below.
    request.setPostValue(QString::number(kPageSize), QStringLiteral("page_size"));
    RequestHandler::Options options;
    options.refusal = RequestHandler::Refusal::ServerMessage;
    options.form = RequestHandler::AnswerForm::Code;
    RequestHandler::send<QList<VornOnjobPersonnelModel>>(request, staffList(), std::move(callback), options);
}

RequestHandler::Mapper<QList<VornOnjobPersonnelModel>> VornOnjobPersonnelHandler::staffList()
{
    return [](const QJsonObject &answer) -> std::optional<QList<VornOnjobPersonnelModel>> {
        const QJsonValue value = CodeAnswer(answer).data();
        // A missing, null or non-array data is an empty list, not a failed mapping.
        if (!value.isArray())
            return QList<VornOnjobPersonnelModel>();
        QJsonArray data = value.toArray();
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
        return JsonModel::listFromJson<VornOnjobPersonnelModel>(data);
    };
}
