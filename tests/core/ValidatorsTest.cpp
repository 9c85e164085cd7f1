/*
 * Table-driven checks of the phone-number and integer validators and of md5Hex. Each case streams
 * its input on failure, so a broken row is named in the test output.
 */
#include "core/Md5.h"
#include "core/Verification.h"

#include <gtest/gtest.h>

namespace {

TEST(Validators, MobilePhoneNumber)
{
    // Accepted rows start 138, 140, 150, 159, 180 or 189. Rejected rows either use another prefix
    // (154, 160, 170, 120) or break the eleven-digit shape with a length change, comma, space,
    // full-width digit or trailing newline, so the check must cover the whole string.
    const struct
    {
        QString text;
        bool accepted;
    } cases[] = {
        {"13812345678", true},
        {"14012345678", true},
        {"15012345678", true},
        {"15912345678", true},
        {"18012345678", true},
        {"18912345678", true},
        {"15412345678", false},
        {"16012345678", false},
        {"17012345678", false},
        {"12012345678", false},
        {"1381234567", false},
        {"138123456789", false},
        {"138,1234567", false},
        {"1381234567 ", false},
        {" 13812345678", false},
        {"138 12345678", false},
        {"", false},
        {"1381234567８", false},
        {"13812345678\n", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isMobilePhoneNumber(c.text), c.accepted) << c.text.toStdString();
}

TEST(Validators, Integer)
{
    // Up to nine ASCII digits pass. A ten-digit string, a sign, a decimal point, Arabic-Indic
    // digits, surrounding whitespace or a trailing letter all fail.
    const struct
    {
        QString text;
        bool accepted;
    } cases[] = {
        {"0", true},   {"7", true},    {"123456789", true}, {"1234567890", false}, {"", false},   {"-1", false},
        {"+1", false}, {"1.5", false}, {" 12", false},      {"12\n", false},       {"١٢", false}, {"12a", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isInteger(c.text), c.accepted) << c.text.toStdString();
}

TEST(Md5, LowercaseHexOfUtf8UpToFirstZero)
{
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("123456"), "e10adc3949ba59abbe56e057f20f883e");
    EXPECT_EQ(md5Hex(QString::fromUtf8("密码")), "a8105204604a0b11e916f3879aae3b0b");
    // The explicit length keeps the NUL and the bytes after it in the QString, so equality with
    // md5Hex("ab") shows that hashing stops at the first zero.
    EXPECT_EQ(md5Hex(QString::fromUtf8("ab\0cd", 5)), md5Hex("ab"));
}

} // namespace
