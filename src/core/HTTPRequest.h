#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

// Answer checks of the chat send, the one request that does not go through
// ZepHttpRequest.
namespace HTTPRequest {

// The text from its first "{" to its end; empty when there is no "{".
QString getString(const QString &answer);

// The answer object, or nothing: text that does not end in "}" (or holds no
// "{") shows "数据错误", text that is not a JSON object shows "数据错误.",
// a "status" of 401 gives nothing without an alert.
std::optional<QJsonObject> TestDic(const QString &answer);

// A failed send: logs URL and error, shows "请检查网络连接".
void error(const QUrl &url, const QString &errorText);

}
