/*
 * Checks the raw answer text of the chat send and reports failures. getString drops whatever
 * precedes the first brace, TestDic checks the result step by step, and error reports a failed
 * request; each failure is logged before its alert.
 */
#include "core/HTTPRequest.h"

#include "core/JsonConvert.h"

#include "device/AlertService.h"
#include "device/Log.h"

#include <QJsonDocument>

namespace HTTPRequest {

QString getString(const QString &answer)
{
    // Any text before the first brace is dropped: "ok{}" gives "{}".
    const qsizetype brace = answer.indexOf(u'{');
    return brace < 0 ? QString() : answer.mid(brace);
}

std::optional<QJsonObject> TestDic(const QString &answer)
{
    const QString text = getString(answer);
    Log::line(text);
    if (!text.endsWith(u'}')) {
        // Logs a marker for empty text, otherwise only the last character, the one that failed the
        // check.
        Log::line(text.isEmpty() ? QStringLiteral("(空)") : text.right(1));
        AlertService::instance().showMessage(QStringLiteral("数据错误"));
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (!document.isObject()) {
        Log::line(QStringLiteral("JSON 格式错误：%1").arg(parseError.errorString()));
        AlertService::instance().showMessage(QStringLiteral("数据错误."));
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    // A status of 401, sent as a number or as text, rejects the answer with only its msg logged.
    if (JsonConvert::toInt(object.value(QStringLiteral("status"))) == 401) {
        Log::line(JsonConvert::toText(object.value(QStringLiteral("msg"))));
        return std::nullopt;
    }
    return object;
}

void error(const QUrl &url, const QString &errorText)
{
    Log::line(url.toString());
    Log::line(errorText);
    AlertService::instance().showMessage(QStringLiteral("请检查网络连接"));
}

}
