/*
 * Builds the history fetch's POST body and turns the server's answer into a Reading that holds
 * either the messages, an alert, or neither. The two functions share no state: the screen sends
 * what request builds and passes the answer it gets back to read.
 */
#include "chat/ChatHistoryRequest.h"

#include "chat/ChatSendRequest.h"
#include "core/StatusAnswer.h"

// The schema is built once, on the first call, and every later fromJson<History> reuses it.
const JsonModel::Schema<ChatHistoryRequest::History> &ChatHistoryRequest::History::schema()
{
    static const auto s = JsonModel::Schema<History>{JSON_FIELD(History, volist)};
    return s;
}

ZepHttpRequest ChatHistoryRequest::request(const QString &fId, const QString &readId, const QString &unread)
{
    ZepHttpRequest request(ChatServer::historyURL());
    request.setPostValue(fId, QStringLiteral("f_id"));
    request.setPostValue(QStringLiteral("2"), QStringLiteral("is_member"));
    request.setPostValue(readId, QStringLiteral("readid"));
    request.setPostValue(unread, QStringLiteral("unread"));
    return request;
}

ChatHistoryRequest::Reading ChatHistoryRequest::read(const std::optional<QJsonObject> &answer)
{
    // Nothing could be read: an alert without a message.
    if (!answer)
        return {std::nullopt, QString()};
    // Three outcomes follow: success gives the History with no alert; a refusal whose msg equals
    // kNothingFound gives an empty Reading, so nothing is told; any other refusal gives its msg as
    // the alert.
    const StatusAnswer status(*answer);
    if (status.isSuccess())
        return {JsonModel::fromJson<History>(*answer), std::nullopt};
    if (status.msg() == kNothingFound)
        return {};
    return {std::nullopt, status.msg()};
}
