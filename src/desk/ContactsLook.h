#pragma once

#include "core/JsonModel.h"
#include "core/ZepHttpRequest.h"

#include <QJsonObject>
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
    // Owners the server sent past the directory's bound: not in `list`, so
    // neither shown nor searched (ContactsLook::read).
    qsizetype leftOut = 0;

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
    // Owners of the directory past its bound, in all buildings.
    qsizetype leftOut = 0;

    static const JsonModel::Schema<ContactsDirectoryModel> &schema()
    {
        static const auto s = JsonModel::Schema<ContactsDirectoryModel>{
            JSON_FIELD(ContactsDirectoryModel, volist),
        };
        return s;
    }
};

namespace ContactsLook {

// The most owners read from one answer, all buildings together (and the most
// buildings): far past a building of any real size and past what a real
// directory of 16 MB holds, while an answer of empty owners stays some 10 MB
// of models.
constexpr qsizetype kMaxOwners = 100000;

inline const QString kPath = QStringLiteral("/index.php/Manage/getmember");

// The directory's request, with the login record read now: estate-office
// accounts ("type" 0) name their estate by "estate_id".
ZepHttpRequest request();

// The directory of a successful answer (the mapping of its request, run
// where the answer is parsed): owners past `maxOwners` are counted in their
// building's `leftOut` and the directory's, not read. A building's name is
// kept apart from the answer's document, which it would otherwise hold.
std::optional<ContactsDirectoryModel> read(const QJsonObject &answer, qsizetype maxOwners = kMaxOwners);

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

// The header's count: "共%d户", the owners the server sent for the building.
QString countText(const ContactsBuildingModel &building);
// What the list says of owners past the bound: empty when none were left out.
QString leftOutText(const ContactsDirectoryModel &directory);
// A search without a match: "未搜索到相关业主", and when owners were left
// out, that they were not searched.
QString noMatchText(const ContactsDirectoryModel &base);
// The room line of a row: "房间号 : %1".
QString roomText(const ContactsMemberModel &member);
// The alert for an owner who cannot be called, empty when the call may go:
// "无电话号码" or "电话号码不正确" (not an 11-digit mobile number).
QString callRefusal(const QString &userid);

// The open building after a tap on the header of `section`.
qint64 toggledSection(qint64 open, qint64 section);

}
