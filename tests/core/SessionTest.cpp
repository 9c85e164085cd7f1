/*
 * Checks what Session's sign-in, sign-out and password change do to UserDefaults, LoginRecord and
 * the push client. PushLog stands in for the push client: it records each alias or tags call as
 * text and keeps the last callback, so a test can answer it as the client would. The fixture
 * clears the three stored keys before and after each test, and storedKeys reports which of them
 * exist, in the order of kKeys.
 */
#include "core/Session.h"
#include "core/LoginRecord.h"
#include "core/PasswordVerifier.h"
#include "device/UserDefaults.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The keys a session writes; storedKeys returns them in this order, so comparing with kKeys
// depends on it.
const QStringList kKeys{"userInfo", "UDID", "password"};

// Records the session's push calls as text, in order, and keeps the last
// callback so a test can answer it.
struct PushLog
{
    QStringList calls;
    Session::AliasCallback lastCallback;
    QObject *owner = nullptr;

    // Names the context passed to the push client: none for null, app for the application object,
    // owner for the object a test registered, and other for anything else.
    QString name(QObject *context) const
    {
        if (!context)
            return "none";
        if (context == QCoreApplication::instance())
            return "app";
        return context == owner ? "owner" : "other";
    }
    // Both push functions capture this, so the PushLog must outlive the Session built from them;
    // each keeps only the newest callback.
    Session::Push push()
    {
        return {
            [this](const QString &alias, QObject *context, Session::AliasCallback callback) {
                // A call text reads, for example, alias '101' owner answered when a callback was
                // passed.
                calls.append(QString("alias '%1' %2%3").arg(alias, name(context), callback ? " answered" : ""));
                lastCallback = std::move(callback);
            },
            [this](const QStringList &tags, const QString &alias, QObject *context, Session::AliasCallback callback) {
                calls.append(QString("tags (%1) alias '%2' %3%4")
                                 .arg(tags.join(','), alias, name(context), callback ? " answered" : ""));
                lastCallback = std::move(callback);
            }};
    }
};

class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        for (const QString &key : kKeys)
            UserDefaults::standard().removeObjectForKey(key);
    }
    // Qt gives an empty object when the text is not a JSON object, so a bad literal compares as
    // empty rather than failing here.
    static QJsonObject answer(const char *json) { return QJsonDocument::fromJson(json).object(); }
    static QStringList storedKeys()
    {
        QStringList keys;
        for (const QString &key : kKeys)
            if (UserDefaults::standard().contains(key))
                keys.append(key);
        return keys;
    }
};

TEST_F(SessionTest, SignInStoresTheRecordAndSetsTheAliasesInOrder)
{
    struct Case
    {
        const char *name;
        const char *answer;
        // NoCallback sets none, Owner sets one tied to a live object, and OwnerGone sets one and
        // destroys its owner before sign-in.
        enum { NoCallback, Owner, OwnerGone } callback;
        QStringList calls;
    };
    // Sign-in always sets the account alias first with no context. When manage.id exists, as a
    // number or as text, it then sets that id as an alias: with the owner and the callback, with
    // the app when none is set, and not at all when the owner is gone.
    const Case cases[] = {
        {"staff id, app's callback with its owner",
         R"({"status":0,"manage":{"id":101}})",
         Case::Owner,
         {"alias 'zhangwei' none", "alias '101' owner answered"}},
        {"staff id as text, no callback set",
         R"({"status":0,"manage":{"id":"7"}})",
         Case::NoCallback,
         {"alias 'zhangwei' none", "alias '7' app"}},
        {"no staff id: the account is the only alias",
         R"({"status":0,"type":2})",
         Case::Owner,
         {"alias 'zhangwei' none"}},
        {"the callback's owner is gone: no staff alias",
         R"({"status":0,"manage":{"id":101}})",
         Case::OwnerGone,
         {"alias 'zhangwei' none"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        PushLog log;
        Session session(log.push());
        auto owner = std::make_unique<QObject>();
        log.owner = owner.get();
        int answers = 0;
        if (c.callback != Case::NoCallback)
            session.setAliasCallback(owner.get(), [&answers](int, const QStringList &, const QString &) { ++answers; });
        if (c.callback == Case::OwnerGone)
            owner.reset();

        session.signIn("zhangwei", "123456", answer(c.answer));

        EXPECT_EQ(log.calls, c.calls);
        EXPECT_EQ(storedKeys(), kKeys);
        EXPECT_EQ(LoginRecord::record(), answer(c.answer));
        EXPECT_EQ(UserDefaults::standard().stringForKey("UDID"), "zhangwei");
        const QString verifier = UserDefaults::standard().stringForKey("password");
        // The stored value is a PBKDF2 verifier string, never the plain text.
        EXPECT_TRUE(verifier.startsWith("pbkdf2-sha256$")) << "only a verifier, never the password";
        if (&c == &cases[0]) { // the slow check once
            EXPECT_TRUE(PasswordVerifier::verify("123456", verifier));
        }
        // Only rows whose staff alias went out with the owner's callback answer it, and that
        // callback must run exactly once.
        if (c.callback == Case::Owner && c.calls.size() == 2) {
            ASSERT_TRUE(log.lastCallback);
            log.lastCallback(0, {}, "101");
            EXPECT_EQ(answers, 1);
        }
    }
}

TEST_F(SessionTest, SignOutClearsOnlyTheRecordAndResetsTagsAndAlias)
{
    struct Case
    {
        const char *name;
        bool callbackSet;
        bool ownerGone;
        int answers; // after the push client answers
    };
    // Sign-out always asks for the reset, even when the callback's owner is gone; only a live
    // callback sees the answer.
    const Case cases[] = {
        {"app's callback", true, false, 1},
        {"callback's owner gone: the reset is still asked", true, true, 0},
        {"no callback", false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PushLog log;
        Session session(log.push());
        session.signIn("zhangwei", "123456", answer(R"({"status":0,"manage":{"id":101}})"));
        const QString verifier = UserDefaults::standard().stringForKey("password");

        auto owner = std::make_unique<QObject>();
        QStringList answered;
        if (c.callbackSet)
            session.setAliasCallback(owner.get(), [&answered](int code, const QStringList &tags, const QString &alias) {
                answered.append(QString("%1 (%2) '%3'").arg(code).arg(tags.join(','), alias));
            });
        if (c.ownerGone)
            owner.reset();
        // Drops the sign-in calls, so only sign-out's call is compared.
        log.calls.clear();

        session.signOut();

        EXPECT_EQ(log.calls, QStringList{"tags () alias '' app answered"}) << "one empty tag and an empty alias";
        // Only userInfo is removed; UDID and the password verifier stay, and the verifier text is
        // unchanged.
        EXPECT_EQ(storedKeys(), (QStringList{"UDID", "password"}));
        EXPECT_FALSE(LoginRecord::hasRecord());
        EXPECT_EQ(UserDefaults::standard().stringForKey("password"), verifier);
        // The stored file agrees, not only the memory copy.
        UserDefaults::resetForTesting();
        EXPECT_FALSE(LoginRecord::hasRecord());
        EXPECT_EQ(UserDefaults::standard().stringForKey("UDID"), "zhangwei");

        ASSERT_TRUE(log.lastCallback);
        // The client answers with code 0, a single empty tag and an empty alias, which the
        // callback renders as empty parentheses and empty quotes.
        log.lastCallback(0, {QString()}, QString());
        EXPECT_EQ(answered.size(), c.answers);
        if (c.answers) {
            EXPECT_EQ(answered.first(), "0 () ''");
        }
    }
}

TEST_F(SessionTest, ANewPasswordReplacesTheVerifierAndNothingElse)
{
    PushLog log;
    Session session(log.push());
    session.signIn("zhangwei", "123456", answer(R"({"status":0,"manage":{"id":101}})"));
    log.calls.clear();

    // Static: it rewrites the stored verifier for the new password and makes no push call and
    // changes no other key.
    Session::passwordChanged("abc789");

    const QString verifier = UserDefaults::standard().stringForKey("password");
    EXPECT_TRUE(PasswordVerifier::verify("abc789", verifier));
    EXPECT_FALSE(PasswordVerifier::verify("123456", verifier));
    EXPECT_EQ(storedKeys(), kKeys);
    EXPECT_TRUE(log.calls.isEmpty());
}

}
