#pragma once

#include "viewkit/PlainButton.h"

#include <QString>

// A plain button that carries one text for its screen; the button itself
// does nothing with it. A button that never got one answers a null text.
// Any other button carries the same value through ButtonUserInfo.
class UserInfoButton : public PlainButton
{
    Q_OBJECT
public:
    explicit UserInfoButton(QWidget *parent = nullptr);
    QString strUserInfo() const { return m_strUserInfo; }
    void setStrUserInfo(const QString &text) { m_strUserInfo = text; }

private:
    QString m_strUserInfo;
};
