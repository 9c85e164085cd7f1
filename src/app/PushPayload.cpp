/*
 * Reads the "pjson" text of a remote notification into an optional JSON object, with its "type"
 * and "tag" as integers, and hands out its "str" and chat refresh fields. On every failure path
 * the payload keeps its defaults: no object, type 0 and tag 0.
 */
#include "app/PushPayload.h"

#include "core/JsonConvert.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

PushPayload PushPayload::fromNotification(const QJsonObject &notification)
{
    PushPayload payload;
    const QJsonValue pjson = notification.value(QStringLiteral("pjson"));
    if (!pjson.isString())
        return payload;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(pjson.toString().toUtf8(), &error);
    // Text that fails to parse, or parses to an array, returns the default payload.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return payload;
    payload.object = document.object();
    payload.type = integerValue(payload.object->value(QStringLiteral("type")));
    payload.tag = integerValue(payload.object->value(QStringLiteral("tag")));
    return payload;
}

QString PushPayload::str() const
{
    if (!object)
        return {};
    const QJsonValue value = object->value(QStringLiteral("str"));
    if (value.isString())
        return value.toString();
    // Fifteen significant digits keep an id such as 123456789012 exact; the default of six would
    // give 1.23457e+11.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    return {};
}

QJsonObject PushPayload::refreshMessage() const
{
    QJsonObject message;
    if (!object)
        return message;
    for (const QString &key : {QStringLiteral("unread"), QStringLiteral("f_id")}) {
        const QJsonValue value = object->value(key);
        if (value.isString() || value.isDouble())
            message.insert(key, value);
    }
    return message;
}

int PushPayload::integerValue(const QJsonValue &value)
{
    constexpr double kMin = std::numeric_limits<int>::min();
    constexpr double kMax = std::numeric_limits<int>::max();
    if (value.isDouble()) {
        const double d = std::trunc(value.toDouble());
        // The value is truncated first and then checked against the int range: 3.9 gives 3 and
        // -2.5 gives -2. A value of 3e9 lies past the int maximum and gives 0, as does a
        // non-finite value.
        return std::isfinite(d) && d >= kMin && d <= kMax ? int(d) : 0;
    }
    if (!value.isString())
        return 0;
    const qint64 n = JsonConvert::leadingInteger(value.toString());
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? int(n) : 0;
}
