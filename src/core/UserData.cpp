#include "core/UserData.h"

#include "platform/UserDefaults.h"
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

void UserData::upDateHOST(const QString &host)
{
    UserDefaults &defaults = UserDefaults::standard();
    if (!host.isNull()) {
        defaults.setObject(QJsonValue(host), kHostSetKey);
        defaults.synchronize();
        m_strHOST = host;
        return;
    }
    const QJsonValue stored = defaults.objectForKey(kHostSetKey);
    if (stored.isString())
        m_strHOST = stored.toString();
    else
        m_strHOST = QStringLiteral("http://") + QString::fromUtf8(QuorvelConfig::kApiHost);
}

void UserData::setStrNewVersionHOST()
{
    m_strNewVersionHOST = QString::fromUtf8(QuorvelConfig::kApiHost);
}

void UserData::useHostForTesting(const QString &hostPort)
{
    UserData &data = sharedUserData();
    data.m_strNewVersionHOST = hostPort;
    data.m_strHOST = QStringLiteral("http://") + hostPort;
}
