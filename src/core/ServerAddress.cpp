/*
 * Turns typed text into a base URL. It adds the built-in base's scheme when none is given and
 * strips trailing slashes. It then refuses anything invalid or hostless, anything with user info,
 * a query or a fragment, any host that needs percent-encoding, and any address NetworkAccess
 * refuses.
 */
#include "core/ServerAddress.h"

#include "device/NetworkAccess.h"
#include "quorvel_config.h"

#include <QUrl>

std::optional<QString> ServerAddress::baseFromTyped(const QString &typed)
{
    QString text = typed.trimmed();
    if (text.isEmpty() || text.size() > 2048)
        return std::nullopt;
    if (!text.contains(QLatin1String("://")))
        text = QUrl(QString::fromUtf8(QuorvelConfig::kApiBase)).scheme() + QLatin1String("://") + text;
    // Example: "host/api///" becomes "host/api" before parsing.
    while (text.endsWith(u'/'))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    // A typed host with spaces or other stray characters is junk, not a host.
    if (url.host(QUrl::FullyEncoded).contains(u'%'))
        return std::nullopt;
    if (!NetworkAccess::isAllowed(url))
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}
