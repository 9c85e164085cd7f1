#pragma once

#include "core/JsonModel.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// One owner (household) of the directory. Numbers the server sends for these
// texts read as their decimal text; null or missing is the empty text.
struct ContactsMemberModel
{
    QString userid;   // telephone number
    QString address;  // room
    QString nickname; // name as shown
    QString m_comface;

    static const JsonModel::Schema<ContactsMemberModel> &schema()
    {
        static const auto s = JsonModel::Schema<ContactsMemberModel>{
            JSON_FIELD(ContactsMemberModel, userid),
            JSON_FIELD(ContactsMemberModel, address),
            JSON_FIELD(ContactsMemberModel, nickname),
            JSON_LONG_TEXT(ContactsMemberModel, m_comface),
        };
        return s;
    }
};

// One building: its name as sent (the header tells the empty text from a
// missing one) and its owners.
struct ContactsBuildingModel
{
    QJsonValue balcony;
    QList<ContactsMemberModel> list;

    // The name as text: empty when missing or null.
    QString balconyText() const;
    // What its header shows: "未分组" for the empty text.
    QString headerTitle() const;

    static const JsonModel::Schema<ContactsBuildingModel> &schema()
    {
        static const auto s = JsonModel::Schema<ContactsBuildingModel>{
            JSON_FIELD(ContactsBuildingModel, balcony),
            JSON_FIELD(ContactsBuildingModel, list),
        };
        return s;
    }
};

// The directory answer, or a search result of the same shape.
struct ContactsDirectoryModel
{
    QList<ContactsBuildingModel> volist;

    static const JsonModel::Schema<ContactsDirectoryModel> &schema()
    {
        static const auto s = JsonModel::Schema<ContactsDirectoryModel>{
            JSON_FIELD(ContactsDirectoryModel, volist),
        };
        return s;
    }
};

namespace ContactsDirectory {

// A match counts only where it starts below this index.
constexpr int kMatchWindow = 50;

// Whether `needle` first occurs in `text` at an index below 50 (case-sensitive,
// literal); an empty needle matches nothing.
bool matches(const QString &text, const QString &needle);

// The owners found for `needle` over the whole directory `base`: a building
// whose name matches comes whole; otherwise the owners of a named building
// whose telephone number, or else room, matches, under a copy of that
// building. Buildings without a name and owners without a number are never
// found. Empty when nothing matches.
ContactsDirectoryModel search(const ContactsDirectoryModel &base, const QString &needle);

// The header's count: "共%d户".
QString countText(const ContactsBuildingModel &building);
// The room line of a row: "房间号 : %1".
QString roomText(const ContactsMemberModel &member);
// The alert for an owner who cannot be called, empty when the call may go:
// "无电话号码" or "电话号码不正确" (not an 11-digit mobile number).
QString callRefusal(const QString &userid);

// The open building after a tap on the header of `section`.
qint64 toggledSection(qint64 open, qint64 section);

}
