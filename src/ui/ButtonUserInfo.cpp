/*
 * Stores a text value on a button: a UserInfoButton keeps the value itself, and any other button
 * keeps it as a dynamic property under kKey.
 */
#include "ui/ButtonUserInfo.h"

#include "ui/UserInfoButton.h"

#include <QAbstractButton>
#include <QVariant>

namespace {
const char *const kKey = "quorvelStrUserInfo";
}

QString ButtonUserInfo::strUserInfo(const QAbstractButton *button)
{
    // A null button reads as empty text here, and setStrUserInfo ignores it.
    if (!button)
        return {};
    if (auto *own = qobject_cast<const UserInfoButton *>(button))
        return own->strUserInfo();
    const QVariant v = button->property(kKey);
    return v.isValid() ? v.toString() : QString();
}

void ButtonUserInfo::setStrUserInfo(QAbstractButton *button, const QString &text)
{
    if (!button)
        return;
    if (auto *own = qobject_cast<UserInfoButton *>(button)) {
        own->setStrUserInfo(text);
        return;
    }
    button->setProperty(kKey, text);
}
