#pragma once

#include <QString>

class QAbstractButton;

// The text value that a UserInfoButton carries, on any button: kept with
// the button, and a UserInfoButton's own text where the button is one.
namespace ButtonUserInfo {
QString strUserInfo(const QAbstractButton *button);
void setStrUserInfo(QAbstractButton *button, const QString &text);
}
