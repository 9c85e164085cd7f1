#pragma once

#include "core/JsonModel.h"
#include "core/ZepHttpRequest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The conversation list's fetch. A conversation is kept as the whole record
// the server sent: its screen reads its own keys from it.
class ChatListRequest
{
public:
    struct Conversations
    {
        QJsonArray vo;

        static const JsonModel::Schema<Conversations> &schema();
    };

    struct Reading
    {
        // An accepted answer's conversations, at most JsonConvert::kMaxRows.
        std::optional<QJsonArray> conversations;
        // Refused with "status" 401: there are none yet.
        bool noneYet = false;
    };

    static ZepHttpRequest request(const QString &url, const QString &manageId, const QString &eid);
    static Reading read(const std::optional<QJsonObject> &answer);
};
