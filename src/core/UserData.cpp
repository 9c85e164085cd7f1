/*
 * Holds the run's two API bases. The constructor loads the settable one from "HOST_SET" (or falls
 * back to the built-in base) and takes the built-in one from the configuration. upDateHOST either
 * accepts and stores a newly typed address or re-reads the stored one.
 */
#include "core/UserData.h"

#include "core/ServerAddress.h"
#include "device/UserDefaults.h"
#include "quorvel_config.h"

#include <QJsonValue>

namespace {
const QString kHostSetKey = QStringLiteral("HOST_SET");
}

UserData::UserData()
{
    upDateHOST(QString());
    setStrNewVersionHOST();
}

UserData &UserData::sharedUserData()
{
    static UserData instance;
    return instance;
}

bool UserData::upDateHOST(const QString &host)
{
    UserDefaults &defaults = UserDefaults::standard();
    // Null and empty differ here: QString() re-reads the stored value, while "" goes through
    // baseFromTyped, fails, and returns false without touching m_strHOST.
    if (!host.isNull()) {
        const std::optional<QString> base = ServerAddress::baseFromTyped(host);
        if (!base)
            return false;
        defaults.setObject(QJsonValue(*base), kHostSetKey);
        defaults.synchronize();
        m_strHOST = *base;
        return true;
    }
    // A value stored by an older version (a bare host, plain http elsewhere)
    // is read under today's rules; what they refuse falls back to the built-in base.
    const QJsonValue stored = defaults.objectForKey(kHostSetKey);
    const std::optional<QString> base =
        stored.isString() ? ServerAddress::baseFromTyped(stored.toString()) : std::nullopt;
    m_strHOST = base ? *base : QString::fromUtf8(QuorvelConfig::kApiBase);
    return true;
}

void UserData::setStrNewVersionHOST()
{
    m_strNewVersionHOST = QString::fromUtf8(QuorvelConfig::kApiBase);
}

void UserData::useHostForTesting(const QString &hostPort)
{
    UserData &data = sharedUserData();
    data.m_strNewVersionHOST = QStringLiteral("http://") + hostPort;
    data.m_strHOST = data.m_strNewVersionHOST;
}
