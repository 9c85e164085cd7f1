/*
 * Holds the chat server's addresses and the form POST that sends a message. `fieldsFor` picks the
 * fields for the message type, `formBody` percent-encodes them, and `post` checks the address with
 * NetworkAccess, sends under the time-out and size limits, and reports one of its two callbacks.
 * `judge` reads an answer's JSON afterwards. The base address and the time-out are process-wide
 * values that tests can replace.
 */
#include "chat/ChatSendRequest.h"

#include "core/HTTPRequest.h"
#include "core/JsonConvert.h"
#include "core/Verification.h"
#include "device/BoundedReply.h"
#include "device/NetworkAccess.h"
#include "quorvel_config.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTimer>

#include <atomic>

namespace {

QString &chatBaseOverride()
{
    // Created on first use; an empty value means no test has replaced the build's host.
    static QString base;
    return base;
}

// Atomic so a test setting the time-out and a request reading it do not race.
std::atomic<int> g_timeoutMs{ChatSendRequest::kTimeoutMs};

}

namespace ChatServer {

QString chatBase()
{
    const QString base = chatBaseOverride();
    return base.isEmpty() ? QString::fromUtf8(QuorvelConfig::kChatBase) : base;
}

void setChatBaseForTesting(const QString &base)
{
    chatBaseOverride() = base;
}

QString historyURL()
{
    return chatBase() + QStringLiteral("/index.php/Manage/detail2");
}

QString sendURL()
{
    // Built with `setHOST`, not `chatBase`, so `setChatBaseForTesting` does not reach it here.
    return setHOST(QStringLiteral("index.php/Managenew/sendmsg"));
}

}

ChatSendRequest::Fields ChatSendRequest::fieldsFor(const ChatInfo &info)
{
    // Every message gets these four fields in this order, with "state" fixed at "2".
    Fields fields{{QStringLiteral("manage_id"), info.strReceiverUserID},
                  {QStringLiteral("mid"), info.strSenderUserID},
                  {QStringLiteral("state"), QStringLiteral("2")},
                  {QStringLiteral("types"), info.strMessageType}};
    // Types other than "1", "2" and "3" send only the four base fields.
    if (info.strMessageType == u"1") {
        fields.append({QStringLiteral("content"), info.strContent});
    } else if (info.strMessageType == u"2") {
        fields.append({QStringLiteral("vods"), info.strAudio});
        // The file name is taken from the record's time: a time of "123" gives "audio_123.amr".
        fields.append({QStringLiteral("vodurl"), QStringLiteral("audio_%1.amr").arg(info.strTime)});
    } else if (info.strMessageType == u"3") {
        fields.append({QStringLiteral("vods"), info.strBigImage});
        fields.append({QStringLiteral("vodurl"), QStringLiteral("imgs_%1.jpg").arg(info.strTime)});
    }
    return fields;
}

QByteArray ChatSendRequest::formBody(const Fields &fields)
{
    QByteArray body;
    // Keys and values are each encoded as UTF-8 percent form: ("content", "a+b c") becomes
    // "content=a%2Bb%20c".
    for (const auto &[key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // Only the unreserved characters stay as they are: a "+" left in a
        // form body would come back as a space, spoiling base64.
        body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

ChatSendRequest::Verdict ChatSendRequest::judge(const QString &answer, QJsonObject *object)
{
    const QString text = HTTPRequest::getString(answer);
    // The text that `HTTPRequest::getString` gives must end with "}", or the answer is malformed
    // before any JSON is parsed.
    if (!text.endsWith(u'}'))
        return Verdict::Malformed;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return Verdict::Malformed;
    // A 401 returns before `object` is written, so the caller's object is left as it was.
    if (JsonConvert::toInt(document.object().value(QStringLiteral("status"))) == 401)
        return Verdict::Refused;
    if (object)
        *object = document.object();
    return Verdict::Accepted;
}

void ChatSendRequest::setTimeoutMsForTesting(int ms)
{
    // Zero or a negative value restores the default of 100 s.
    g_timeoutMs = ms > 0 ? ms : kTimeoutMs;
}

int ChatSendRequest::timeoutMs()
{
    return g_timeoutMs;
}

void ChatSendRequest::post(const QString &urlText, const Fields &fields, Finished finished, Failed failed)
{
    const QUrl url(urlText);
    // Callbacks always come from the event loop, never from inside post().
    auto fail = [url, failed](const QString &error) {
        // Failure is posted with a zero-delay timer on the application object, so `failed` never
        // runs inside `post`.
        QTimer::singleShot(0, QCoreApplication::instance(), [url, failed, error] { failed(url, error); });
    };
    // An invalid or disallowed address fails without any request being made.
    if (!url.isValid() || !NetworkAccess::isAllowed(url)) {
        fail(QStringLiteral("Request refused: %1 is not an https address, nor this machine").arg(url.host()));
        return;
    }
    HttpCall call;
    call.url = NetworkAccess::requestUrl(urlText);
    call.post = true;
    call.contentType = QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8");
    call.body = formBody(fields);
    call.transferTimeoutMs = timeoutMs();
    // The answer is capped at kMaxAnswerBytes (1 MiB) and the same time-out as the transfer.
    call.limits = {kMaxAnswerBytes, timeoutMs()};
    NetworkAccess::send(call, [url, finished, failed](const HttpAnswer &answer) {
        const BoundedReply::Result &result = answer.result;
        // An incomplete transfer or a missing status reports the reply's reason, or the network
        // error text when there is no reason.
        if (result.outcome != BoundedReply::Outcome::Complete || !answer.status) {
            failed(url, result.reason.isEmpty() ? answer.errorString : result.reason);
            return;
        }
        const int code = *answer.status;
        // Any status outside 2xx fails, for example 404 becomes "HTTP 404".
        if (code < 200 || code > 299) {
            failed(url, QStringLiteral("HTTP %1").arg(code));
            return;
        }
        // The body is passed as UTF-8 text without checking it; `judge` reads it later.
        finished(QString::fromUtf8(result.body));
    });
}
