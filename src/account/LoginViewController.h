#pragma once

#include "platform/ViewController.h"

#include <QStringList>
#include <functional>

// The sign-in screen, presented over the hub while no one is signed in.
class LoginViewController : public ViewController
{
    Q_OBJECT
public:
    using AliasCallback = std::function<void(int resCode, const QStringList &tags, const QString &alias)>;

    explicit LoginViewController(QWidget *parent = nullptr);
    ~LoginViewController() override;

    // Set by whoever creates the screen: the answer to the push alias request.
    void setAliasCallback(AliasCallback callback) { m_aliasCallback = std::move(callback); }

private:
    AliasCallback m_aliasCallback;
};
