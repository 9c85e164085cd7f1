#pragma once

#include "device/PushClient.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

// What signing in and out store, clear and tell the push service, in one
// place: the login record (through LoginRecord), the account ("UDID"), the
// password verifier ("password"), and the push alias and tags. Screens call
// it; the app sets the alias answer once.
class Session
{
public:
    using AliasCallback = PushClient::TagsAliasCallback;

    // The two push calls the session makes; tests record them.
    struct Push
    {
        std::function<void(const QString &alias, QObject *context, AliasCallback callback)> setAlias;
        std::function<void(const QStringList &tags, const QString &alias, QObject *context, AliasCallback callback)>
            setTags;
        static Push of(PushClient *client);
    };

    // The app's session, on the app's push client.
    static Session &instance();
    explicit Session(Push push);

    // The answer to the staff-id alias after signing in and to signing out's
    // reset. With a context, nothing is asked for the staff id once the
    // context is gone, and the callback never runs after it.
    void setAliasCallback(QObject *context, AliasCallback callback);

    // A successful login answer for `account`: the account becomes the alias,
    // the record, account and password verifier are stored, then the staff id
    // (when the record has one) becomes the alias.
    void signIn(const QString &account, const QString &password, const QJsonObject &answer);
    // Only the login record goes; tags and alias are cleared. The account and
    // the verifier stay for the next login.
    void signOut();

    // The server took a new password: keep the verifier in step, or drop it
    // when none can be made (the old one would match a password that no
    // longer works).
    static void passwordChanged(const QString &newPassword);
    // The verifier of the password kept at the last login or password change
    // (PasswordVerifier's form); empty when there is none.
    static QString passwordVerifier();

private:
    Push m_push;
    QPointer<QObject> m_aliasContext;
    bool m_hasAliasContext = false;
    AliasCallback m_aliasCallback;
};
