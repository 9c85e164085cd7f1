/*
 * Holds the directory's text helpers and its search, none of which keep state. A building's name
 * is read from its raw JSON value for the header. The search filters a loaded directory into a new
 * one of the same shape. The remaining functions turn models and taps into the texts and the
 * section index the list shows.
 */
#include "desk/ContactsDirectory.h"

#include "core/JsonConvert.h"
#include "core/Verification.h"

#include <QStringView>

QString ContactsBuildingModel::balconyText() const
{
    // Null and empty both come back empty, so callers such as search test isEmpty and skip such
    // buildings.
    const QString text = JsonConvert::toText(balcony);
    return text.isNull() ? QString() : text;
}

QString ContactsBuildingModel::headerTitle() const
{
    // Only a name sent as an actual empty string gets the placeholder; a missing or null name
    // falls through to balconyText and shows as empty.
    if (balcony.isString() && balcony.toString().isEmpty())
        return QStringLiteral("未分组");
    return balconyText();
}

bool ContactsDirectory::matches(const QString &text, const QString &needle)
{
    if (needle.isEmpty())
        return false;
    // A first occurrence below the window lies wholly inside its first
    // window + length - 1 characters: nothing past them needs a look.
    const qsizetype span = kMatchWindow - 1 + needle.size();
    // With a three-character needle the view is 52 characters long. A hit starting at 49 ends at
    // 51 and is found; one starting at 50 would end at 52, outside the view. A text shorter than
    // the span is searched whole.
    return QStringView(text).left(span).indexOf(needle) >= 0;
}

ContactsDirectoryModel ContactsDirectory::search(const ContactsDirectoryModel &base, const QString &needle)
{
    ContactsDirectoryModel result;
    if (needle.isEmpty())
        return result;
    for (const ContactsBuildingModel &building : base.volist) {
        const QString balcony = building.balconyText();
        if (balcony.isEmpty())
            continue;
        // A matching name keeps every owner of the building, without checking them one by one.
        if (matches(balcony, needle)) {
            result.volist.append(building);
            continue;
        }
        ContactsBuildingModel found;
        for (const ContactsMemberModel &member : building.list) {
            if (member.userid.isEmpty())
                continue;
            // The room is tried only when the number misses, and an empty room is never tried.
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

QString ContactsDirectory::countText(const ContactsBuildingModel &building)
{
    return QStringLiteral("共%1户").arg(building.list.size());
}

QString ContactsDirectory::roomText(const ContactsMemberModel &member)
{
    return QStringLiteral("房间号 : %1").arg(member.address);
}

QString ContactsDirectory::callRefusal(const QString &userid)
{
    if (userid.isEmpty())
        return QStringLiteral("无电话号码");
    if (!isMobilePhoneNumber(userid))
        return QStringLiteral("电话号码不正确");
    return QString();
}

qint64 ContactsDirectory::toggledSection(qint64 open, qint64 section)
{
    // Tapping the open header closes it: with 2 open, a tap on 2 gives -1 and a tap on 3 gives 3,
    // so at most one building is open.
    return section == open ? -1 : section;
}
