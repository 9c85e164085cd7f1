#pragma once

#include "chat/ChatInfo.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

// The chat's own addresses and its send, the one request that does not go
// through ZepHttpRequest: a URL-encoded UTF-8 form POST with a 100 s
// time-out, the record's fields and nothing else.
namespace ChatServer {

// The web host of the history: the build's chat host unless a test set another.
QString chatBase();
void setChatBaseForTesting(const QString &base);
QString historyURL();
QString sendURL();

}

class ChatSendRequest
{
public:
    using Fields = QList<std::pair<QString, QString>>;
    // The answer's text (the body as UTF-8), whatever it holds.
    using Finished = std::function<void(const QString &answer)>;
    // A transport failure: no answer, an HTTP error status, an answer too
    // large or too slow.
    using Failed = std::function<void(const QUrl &url, const QString &error)>;

    static constexpr int kTimeoutMs = 100000;
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

    // The send fields of a message record, in order, for its kind.
    static Fields fieldsFor(const ChatInfo &info);
    // Every value percent-encoded as UTF-8 ("+", "/" and "=" of base64 too).
    static QByteArray formBody(const Fields &fields);

    // What an answer says, read as the answer check reads it (text from the
    // first "{" ending in "}", a JSON object, "status" 401 refused) but
    // without its alerts.
    enum class Verdict { Accepted, Refused, Malformed };
    static Verdict judge(const QString &answer, QJsonObject *object = nullptr);

    // Callbacks run once, on the main thread, whatever became of the sender.
    static void post(const QString &url, const Fields &fields, Finished finished, Failed failed);

    static void setTimeoutMsForTesting(int ms);
    static int timeoutMs();
};
