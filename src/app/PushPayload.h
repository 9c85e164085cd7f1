#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The system's part of a remote notification: the JSON object held as text
// in "pjson". The notification comes from outside and is read defensively:
// anything that is not text holding a JSON object gives no object, and then
// "type" and "tag" count as 0.
struct PushPayload
{
    static constexpr int kTypeRepair = 2;
    static constexpr int kTypeRingingChat = 7;
    static constexpr int kTagNewOrder = 0;
    static constexpr int kTagOrderCancelled = 109;
    static constexpr int kTagOwnerMessage = 202;

    std::optional<QJsonObject> object;
    int type = 0;
    int tag = 0;

    static PushPayload fromNotification(const QJsonObject &notification);

    // "str" (the order id of an owner's message) as text; empty when missing
    // or of another kind.
    QString str() const;
    // {"unread", "f_id"} of a chat message, with those of the two that are
    // present as text or number.
    QJsonObject refreshMessage() const;

    // A JSON value read as an integer: a number (truncated) or a text's
    // leading integer (JsonConvert::leadingInteger); anything else, true
    // included, or out of the int range, is 0 (not held to the range as
    // JsonConvert::toInt does).
    static int integerValue(const QJsonValue &value);
};
