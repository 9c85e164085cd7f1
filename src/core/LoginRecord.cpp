/*
 * Keeps the login answer under one UserDefaults key and reads its fields back from storage on each
 * call. record() is the stored object and manage() its "manage" object, and the text getters read
 * keys of manage through JsonConvert::toText. Nothing is cached, so store and clear take effect on
 * the next read.
 */
#include "core/LoginRecord.h"

#include "core/JsonConvert.h"
#include "device/UserDefaults.h"

namespace LoginRecord {

namespace {
const QString kUserInfoKey = QStringLiteral("userInfo");
}

void store(const QJsonObject &answer)
{
    UserDefaults::standard().setObject(answer, kUserInfoKey);
}

void clear()
{
    UserDefaults::standard().removeObjectForKey(kUserInfoKey);
}

bool hasRecord()
{
    const QJsonValue value = UserDefaults::standard().objectForKey(kUserInfoKey);
    // A missing or JSON null stored value counts as no record.
    return !value.isUndefined() && !value.isNull();
}

QJsonObject record()
{
    return UserDefaults::standard().objectForKey(kUserInfoKey).toObject();
}

QJsonObject manage()
{
    return record().value(QStringLiteral("manage")).toObject();
}

int type()
{
    return JsonConvert::toInt(record().value(QStringLiteral("type")));
}

QString typeText()
{
    const QString text = JsonConvert::toText(record().value(QStringLiteral("type")));
    // A missing or non-scalar "type" gives an empty text rather than a null one; a number comes
    // back as decimal text.
    return text.isNull() ? QStringLiteral("") : text;
}

QString manageText(const QString &key)
{
    const QString text = JsonConvert::toText(manage().value(key));
    // Same empty-text rule for every manage getter below, so callers never see a null QString.
    return text.isNull() ? QStringLiteral("") : text;
}

QString manageId()
{
    return manageText(QStringLiteral("id"));
}
QString eid()
{
    return manageText(QStringLiteral("eid"));
}
QString estateId()
{
    return manageText(QStringLiteral("estate_id"));
}
QString account()
{
    return manageText(QStringLiteral("account"));
}
QString name()
{
    return manageText(QStringLiteral("name"));
}
QString ename()
{
    return manageText(QStringLiteral("ename"));
}
QString smsaccount()
{
    return manageText(QStringLiteral("smsaccount"));
}
QString picurl()
{
    return manageText(QStringLiteral("picurl"));
}

// True for any non-null value, even an empty text, which estateId alone cannot tell from a missing
// key.
bool hasEstateId()
{
    const QJsonValue value = manage().value(QStringLiteral("estate_id"));
    return !value.isUndefined() && !value.isNull();
}

int rule(const QString &flag)
{
    // A flag missing from manage reads as 0; "1" as text reads as 1.
    return JsonConvert::toInt(manage().value(flag));
}

}
