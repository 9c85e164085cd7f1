/*
 * Builds the owners' directory request and reads its answer into models within an overall owner
 * bound. It also serves the directory list: header texts, search, counts of owners left out and
 * the call check. read is the step that sets each leftOut. search, countText, leftOutText and
 * noMatchText pass those counts on to what the list shows, so a count covers owners the server
 * sent even when they were not read.
 */
#include "desk/ContactsLook.h"

#include "core/JsonConvert.h"
#include "core/LoginRecord.h"
#include "core/Verification.h"

#include <QJsonArray>
#include <QStringView>

ZepHttpRequest ContactsLook::request()
{
    ZepHttpRequest request(setHOST(kPath));
    // Any type other than 0 sends eid(); type 0 sends estateId(), both under the same field name.
    request.setPostValue(LoginRecord::type() != 0 ? LoginRecord::eid() : LoginRecord::estateId(),
                         QStringLiteral("eid"));
    // Sets the request's per-list row bound to the same kMaxOwners that read uses by default.
    request.setMaxRows(kMaxOwners);
    return request;
}

QString ContactsBuildingModel::balconyText() const
{
    const QString text = JsonConvert::toText(balcony);
    return text.isNull() ? QString() : text;
}

QString ContactsBuildingModel::headerTitle() const
{
    if (balcony.isString() && balcony.toString().isEmpty())
        return QStringLiteral("未分组");
    return balconyText();
}

bool ContactsLook::matches(const QString &text, const QString &needle)
{
    if (needle.isEmpty())
        return false;
    // A first occurrence below the window lies wholly inside its first
    // window + length - 1 characters: nothing past them needs a look.
    const qsizetype span = kMatchWindow - 1 + needle.size();
    return QStringView(text).left(span).indexOf(needle) >= 0;
}

std::optional<ContactsDirectoryModel> ContactsLook::read(const QJsonObject &answer, qsizetype maxOwners)
{
    // A missing or non-array volist reads as an empty array, giving an empty directory rather than
    // a failure; read never returns an empty optional.
    const QJsonArray volist = answer.value(QStringLiteral("volist")).toArray();
    const JsonConvert::RowBound buildingBound(maxOwners);
    const qsizetype buildings = JsonConvert::rowsToTake(volist.size(), QStringLiteral("directory buildings"));
    ContactsDirectoryModel directory;
    directory.volist.reserve(buildings);
    qsizetype left = maxOwners;
    for (qsizetype i = 0; i < buildings; ++i) {
        const QJsonValue value = volist.at(i);
        // Entries that are not objects are skipped and counted nowhere, neither as buildings nor
        // in leftOut.
        if (!value.isObject())
            continue;
        const QJsonObject object = value.toObject();
        // The list size as sent, taken before parsing, so the count of owners left out does not
        // depend on how many the bounded parse kept.
        const qsizetype sent = object.value(QStringLiteral("list")).toArray().size();
        ContactsBuildingModel building;
        {
            // The owners still within the bound, for this building's list.
            const JsonConvert::RowBound ownerBound(left);
            building = JsonModel::fromJson<ContactsBuildingModel>(object);
        }
        // With maxOwners 100000, a first list of 60000 takes 60000 and leaves 40000. A second list
        // of 50000 takes 40000, giving leftOut 10000. Every later building takes 0, and all its
        // owners are left out.
        const qsizetype taken = qMin(sent, left);
        left -= taken;
        building.leftOut = sent - taken;
        directory.leftOut += building.leftOut;
        // Only a string name is rebuilt; a number or any other value stays as parsed.
        if (building.balcony.isString())
            building.balcony = QJsonValue(building.balcony.toString());
        directory.volist.append(std::move(building));
    }
    return directory;
}

ContactsDirectoryModel ContactsLook::search(const ContactsDirectoryModel &base, const QString &needle)
{
    ContactsDirectoryModel result;
    // What the base left out was not searched either.
    result.leftOut = base.leftOut;
    // An empty needle still returns the base's leftOut, with no buildings.
    if (needle.isEmpty())
        return result;
    for (const ContactsBuildingModel &building : base.volist) {
        const QString balcony = building.balconyText();
        if (balcony.isEmpty())
            continue;
        if (matches(balcony, needle)) {
            // A whole building carries its leftOut along; a partial copy below starts at leftOut
            // 0, so its header counts only the owners found.
            result.volist.append(building);
            continue;
        }
        ContactsBuildingModel found;
        for (const ContactsMemberModel &member : building.list) {
            if (member.userid.isEmpty())
                continue;
            if (matches(member.userid, needle) || (!member.address.isEmpty() && matches(member.address, needle)))
                found.list.append(member);
        }
        if (!found.list.isEmpty()) {
            found.balcony = building.balcony;
            result.volist.append(std::move(found));
        }
    }
    return result;
}

QString ContactsLook::countText(const ContactsBuildingModel &building)
{
    // A building read with 40000 owners and 10000 left out shows 共50000户, the number the server
    // sent.
    return QStringLiteral("共%1户").arg(building.list.size() + building.leftOut);
}

QString ContactsLook::leftOutText(const ContactsDirectoryModel &directory)
{
    // Zero, the value for a directory read within its bound, shows nothing.
    if (directory.leftOut <= 0)
        return QString();
    return QStringLiteral("另有%1户超出上限，未列出、未搜索").arg(directory.leftOut);
}

QString ContactsLook::noMatchText(const ContactsDirectoryModel &base)
{
    const QString text = QStringLiteral("未搜索到相关业主");
    if (base.leftOut <= 0)
        return text;
    // The note goes on a second line below the no-match text.
    return text + QStringLiteral("\n（另有%1户超出上限，未搜索）").arg(base.leftOut);
}

QString ContactsLook::roomText(const ContactsMemberModel &member)
{
    return QStringLiteral("房间号 : %1").arg(member.address);
}

QString ContactsLook::callRefusal(const QString &userid)
{
    // The empty check comes first, so a missing number is never reported as an incorrect one.
    if (userid.isEmpty())
        return QStringLiteral("无电话号码");
    if (!isMobilePhoneNumber(userid))
        return QStringLiteral("电话号码不正确");
    return QString();
}

qint64 ContactsLook::toggledSection(qint64 open, qint64 section)
{
    // With 2 open, a tap on 2 gives -1, closing it; a tap on 3 gives 3.
    return section == open ? -1 : section;
}
