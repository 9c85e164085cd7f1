#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The login answer kept whole under the user default "userInfo". Nothing is
// cached: every call reads the defaults afresh, so a new login or a logout is
// seen by the next read.
namespace LoginRecord {

// Written only by Session, when signing in and out.
void store(const QJsonObject &answer);
void clear();

bool hasRecord();
QJsonObject record(); // the whole answer; empty without a record
QJsonObject manage(); // "manage"; empty when missing

// Top-level "type" as an integer (number or numeric text); 0 when missing.
int type();
// "type" as text, number or text alike ("" when missing): the form some requests send.
QString typeText();

// Fields under "manage", numbers given as decimal text, "" when missing.
QString manageId();
QString eid();
QString estateId();
bool hasEstateId();
QString account();
QString name();
QString ename();
QString smsaccount();
QString picurl();
// Any "manage" value as text.
QString manageText(const QString &key);

// A permission flag under "manage" ("rule_sign", ...); 0 (or missing) = no right.
int rule(const QString &flag);

}
