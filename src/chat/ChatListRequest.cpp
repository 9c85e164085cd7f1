/*
 * Builds the conversation list's POST body and reads its answer into the conversations, a none-yet
 * flag, or neither.
 */
#include "chat/ChatListRequest.h"

#include "core/JsonConvert.h"
#include "core/StatusAnswer.h"

const JsonModel::Schema<ChatListRequest::Conversations> &ChatListRequest::Conversations::schema()
{
    static const auto s = JsonModel::Schema<Conversations>{JSON_FIELD(Conversations, vo)};
    return s;
}

ZepHttpRequest ChatListRequest::request(const QString &url, const QString &manageId, const QString &eid)
{
    ZepHttpRequest request(url);
    request.setPostValue(manageId, QStringLiteral("manage_id"));
    request.setPostValue(eid, QStringLiteral("eid"));
    return request;
}

ChatListRequest::Reading ChatListRequest::read(const std::optional<QJsonObject> &answer)
{
    // No answer gives neither conversations nor noneYet, and the screen leaves its list as it was.
    if (!answer)
        return {};
    const StatusAnswer status(*answer);
    if (status.isSuccess())
        return {
            // A success always sets noneYet to false, even when vo is empty.
            JsonConvert::firstRows(JsonModel::fromJson<Conversations>(*answer).vo, QStringLiteral("conversation list")),
            false};
    // Any other refusal sets noneYet only when the status equals kNoMoreData.
    return {std::nullopt, status.status() == StatusAnswer::kNoMoreData};
}
