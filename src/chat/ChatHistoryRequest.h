#pragma once

#include "core/JsonModel.h"
#include "core/ZepHttpRequest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The conversation's history fetch: the messages after the store's read mark.
// What an answer says is read here, so the screen only acts on it: an accepted
// answer's messages go to the store import, a refusal is told when the
// conversation opens.
class ChatHistoryRequest
{
public:
    // An accepted answer: the messages as the server sent them; the store's
    // import reads each one, measuring a voice note before it copies it.
    struct History
    {
        QJsonArray volist;

        static const JsonModel::Schema<History> &schema();
    };

    struct Reading
    {
        std::optional<History> history;
        // The alert of the opening fetch; none when there is nothing to say.
        std::optional<QString> alert;
    };

    // Said for a fetch that got no answer at all, after a push too.
    static inline const QString kFailedText = QStringLiteral("数据请求失败");
    // A refusal that only means there is nothing new: not told.
    static inline const QString kNothingFound = QStringLiteral("查询不到信息");

    static ZepHttpRequest request(const QString &fId, const QString &readId, const QString &unread);
    static Reading read(const std::optional<QJsonObject> &answer);
};
