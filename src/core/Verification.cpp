/*
 * Builds request and picture URLs from the current bases, and checks typed phone numbers and
 * integers against whole-text patterns compiled once into function-local statics.
 */
#include "core/Verification.h"

#include "core/UserData.h"
#include "quorvel_config.h"

#include <QRegularExpression>

QString setHOST(const QString &path)
{
    return QStringLiteral("%1/%2").arg(UserData::sharedUserData().strHOST(), path);
}

QString setNewVersionHOST(const QString &path)
{
    return QStringLiteral("%1/%2").arg(UserData::sharedUserData().strNewVersionHOST(), path);
}

QString pictureURL(const QString &path)
{
    if (path.isEmpty())
        return QString();
    qsizetype start = 0;
    // Leading slashes are skipped, so "//img/a.png" becomes "<image base>/img/a.png".
    while (start < path.size() && path.at(start) == u'/')
        ++start;
    return QStringLiteral("%1/%2").arg(QString::fromUtf8(QuorvelConfig::kImageBase), path.mid(start));
}

bool isMobilePhoneNumber(const QString &text)
{
    // [0-9] rather than \d: \d would also accept other scripts' digits.
    static const QRegularExpression pattern(QStringLiteral("\\A(?:1[348][0-9]|15[0-35-9])[0-9]{8}\\z"));
    return pattern.match(text).hasMatch();
}

bool isInteger(const QString &text)
{
    // At most nine digits keeps the value below 2^31, so "999999999" fits an int; leading zeros
    // such as "007" pass.
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9]{1,9}\\z"));
    return pattern.match(text).hasMatch();
}
