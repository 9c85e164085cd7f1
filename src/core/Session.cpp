/*
 * Keeps sign-in state and the push service in step. signIn sets the account as alias and stores
 * the account, login record and password verifier. It then re-aliases to the staff id. signOut
 * clears only the record and resets tags and alias. Alias answers go to the callback from
 * setAliasCallback, guarded by its optional context.
 */
#include "core/Session.h"

#include "core/LoginRecord.h"
#include "core/PasswordVerifier.h"
#include "device/Log.h"
#include "device/UserDefaults.h"

#include <QCoreApplication>

#include <utility>

namespace {
const QString kAccountKey = QStringLiteral("UDID");
const QString kPasswordKey = QStringLiteral("password");
}

Session::Push Session::Push::of(PushClient *client)
{
    return Push{[client](const QString &alias, QObject *context, AliasCallback callback) {
                    client->setAlias(alias, context, std::move(callback));
                },
                [client](const QStringList &tags, const QString &alias, QObject *context, AliasCallback callback) {
                    client->setTags(tags, alias, context, std::move(callback));
                }};
}

Session &Session::instance()
{
    static Session session(Push::of(&PushClient::instance()));
    return session;
}

Session::Session(Push push) : m_push(std::move(push)) {}

void Session::setAliasCallback(QObject *context, AliasCallback callback)
{
    m_aliasContext = context;
    // Records whether a context was given, so a null m_aliasContext later means the context was
    // destroyed, not that it was never set.
    m_hasAliasContext = context != nullptr;
    m_aliasCallback = std::move(callback);
}

void Session::signIn(const QString &account, const QString &password, const QJsonObject &answer)
{
    // The account alias carries no callback; m_aliasCallback answers only the staff-id alias and
    // the sign-out reset.
    m_push.setAlias(account, nullptr, {});

    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(account, kAccountKey);
    LoginRecord::store(answer);
    // Only a salted, slow verifier of the password is kept.
    defaults.setObject(PasswordVerifier::makeVerifier(password), kPasswordKey);
    defaults.synchronize();

    const QString staffId = LoginRecord::manageId();
    // With no staff id in the record, or with a context that was given and has since been
    // destroyed, the staff-id alias is never asked for.
    if (staffId.isEmpty() || (m_hasAliasContext && !m_aliasContext))
        return;
    QObject *context = m_hasAliasContext ? m_aliasContext.data() : QCoreApplication::instance();
    m_push.setAlias(staffId, context, m_aliasCallback);
}

void Session::signOut()
{
    LoginRecord::clear();
    UserDefaults::standard().synchronize();

    // The app object outlives every screen, so the answer always has a home.
    QPointer<QObject> context = m_aliasContext;
    const bool hasContext = m_hasAliasContext;
    const AliasCallback callback = m_aliasCallback;
    // The reset is answered on the app object. The copies taken above decide whether the callback
    // runs, so a context destroyed in the meantime silences it, and a later setAliasCallback does
    // not change this answer.
    m_push.setTags({QString()}, QString(), QCoreApplication::instance(),
                   [context, hasContext, callback](int code, const QStringList &tags, const QString &alias) {
                       if (callback && !(hasContext && !context))
                           callback(code, tags, alias);
                   });
}

void Session::passwordChanged(const QString &newPassword)
{
    UserDefaults &defaults = UserDefaults::standard();
    const QString verifier = PasswordVerifier::makeVerifier(newPassword);
    if (verifier.isEmpty()) {
        defaults.removeObjectForKey(kPasswordKey);
        Log::line(QStringLiteral("修改密码：无法生成密码校验值"));
    } else {
        defaults.setObject(verifier, kPasswordKey);
    }
    defaults.synchronize();
}

QString Session::passwordVerifier()
{
    return UserDefaults::standard().stringForKey(kPasswordKey);
}
