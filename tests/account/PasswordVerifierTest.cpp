/*
 * Checks that makeVerifier yields "scheme$rounds$salt$hash" with scheme pbkdf2-sha256, at least
 * 100000 rounds, and a 16-byte salt and 32-byte hash in base64. It also checks that verify accepts
 * only the exact password it was made from. Stored texts that stray from that form are rejected by
 * both verify and isVerifier.
 */
#include "core/PasswordVerifier.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(PasswordVerifier, MatchesOnlyTheSamePasswordAndNeverHoldsIt)
{
    const QString stored = PasswordVerifier::makeVerifier("123456");
    const QStringList parts = stored.split('$');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], "pbkdf2-sha256");
    // toInt returns 0 for non-numeric text, so a malformed round count also fails this bound.
    EXPECT_GE(parts[1].toInt(), 100000);
    EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()).size(), 32);
    EXPECT_FALSE(stored.contains("123456"));

    EXPECT_TRUE(PasswordVerifier::verify("123456", stored));
    // Near misses: empty, one character short, one character extra, a trailing space, and a
    // 32-digit hex string.
    for (const char *wrong : {"", "12345", "1234567", "123456 ", "e10adc3949ba59abbe56e057f20f883e"})
        EXPECT_FALSE(PasswordVerifier::verify(wrong, stored)) << wrong;

    // A fresh salt each time: equal passwords give different texts.
    const QString again = PasswordVerifier::makeVerifier("123456");
    EXPECT_NE(again, stored);
    EXPECT_TRUE(PasswordVerifier::verify("123456", again));
    // Non-ASCII and emoji passwords round-trip as well.
    EXPECT_TRUE(PasswordVerifier::verify("密码😀", PasswordVerifier::makeVerifier("密码😀")));
}

TEST(PasswordVerifier, RefusesStoredTextsNotInItsForm)
{
    const QString good = PasswordVerifier::makeVerifier("pw");
    const QStringList p = good.split('$');
    // Each variant changes one field of a valid verifier: a round count below and one far above
    // the accepted range, another scheme, a salt far shorter than 16 bytes, and a hash that is not
    // base64.
    const QString tooFew = QStringList{p[0], "1000", p[2], p[3]}.join('$');
    const QString tooMany = QStringList{p[0], "2000000000", p[2], p[3]}.join('$');
    const QString otherScheme = QStringList{"pbkdf2-sha1", p[1], p[2], p[3]}.join('$');
    const QString shortSalt = QStringList{p[0], p[1], "AAAA", p[3]}.join('$');
    const QString badBase64 = QStringList{p[0], p[1], p[2], "!!!"}.join('$');
    for (const QString &stored : {QString(), QString("pw"), tooFew, tooMany, otherScheme, shortSalt, badBase64,
                                  good + "$x", QString(good).replace(p[1], "abc")}) {
        EXPECT_FALSE(PasswordVerifier::verify("pw", stored)) << stored.toStdString();
        EXPECT_FALSE(PasswordVerifier::isVerifier(stored)) << stored.toStdString();
    }
    EXPECT_TRUE(PasswordVerifier::isVerifier(good));
}

}
