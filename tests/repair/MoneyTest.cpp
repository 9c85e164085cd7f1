#include "repair/Money.h"
#include "repair/CheckMoreTableViewCell.h"
#include "repair/CheckMoreViewController.h"
#include "repair/OrderDetailLook.h"
#include "repair/RepairLook.h"

#include <gtest/gtest.h>

#include <QJsonValue>

namespace {

struct PriceCase
{
    const char *typed;
    const char *whole;   // fromText: the whole text is an amount ("" none)
    const char *leading; // fromLeadingText: the amount it starts with ("" none)
};

// The price dialog reads the leading number (the decimal keypad can type
// "12.5.3"); shown amounts are exact and rounded half away from zero.
const PriceCase kPrices[] = {
    {"12", "12.00", "12.00"},
    {"12.3", "12.30", "12.30"},
    {"12.34", "12.34", "12.34"},
    {"12.345", "12.35", "12.35"},
    {"12.344999", "12.34", "12.34"},
    {"0.005", "0.01", "0.01"},
    {"0.004", "0.00", "0.00"},
    {".5", "0.50", "0.50"},
    {"5.", "5.00", "5.00"},
    {"0", "0.00", "0.00"},
    {"0.00", "0.00", "0.00"},
    {"-3.2", "-3.20", "-3.20"},
    {"-0.005", "-0.01", "-0.01"},
    // Sums where a 32-bit float shows wrong cents.
    {"131072.35", "131072.35", "131072.35"},
    {"16777217.13", "16777217.13", "16777217.13"},
    {"9999999999999.99", "9999999999999.99", "9999999999999.99"},
    {"0009999999999999.99", "9999999999999.99", "9999999999999.99"},
    {"99999999999999", "", ""}, // more digits than any order
    {" 42 ", "42.00", "42.00"},
    // Junk.
    {"", "", ""},
    {".", "", ""},
    {"abc", "", ""},
    {"-", "", ""},
    {"12abc", "", "12.00"},
    {"12.5.3", "", "12.50"},
    {"1e5", "", "1.00"},
    {"１２", "", ""}, // full-width digits are no digits here
};

TEST(MoneyPrice, ParserTable)
{
    for (const PriceCase &c : kPrices) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        const std::optional<Money> whole = Money::fromText(typed);
        EXPECT_EQ(whole ? whole->toText().toStdString() : std::string(), c.whole);
        const std::optional<Money> leading = Money::fromLeadingText(typed);
        EXPECT_EQ(leading ? leading->toText().toStdString() : std::string(), c.leading);
    }
}

TEST(MoneyPrice, JsonNumbersAndTextsReadExactly)
{
    struct Case
    {
        QJsonValue value;
        const char *shown;
    } cases[] = {
        {QJsonValue(1234.5), "1234.50"},
        {QJsonValue(131072.35), "131072.35"},
        {QJsonValue(152380.55), "152380.55"},
        {QJsonValue(35), "35.00"},
        {QJsonValue(0.1 + 0.2), "0.30"}, // 0.30000000000000004
        {QJsonValue(12.345), "12.35"},
        {QJsonValue("20000.10"), "20000.10"},
        {QJsonValue("x"), ""},
        {QJsonValue(QJsonValue::Null), ""},
        {QJsonValue(QJsonValue::Undefined), ""},
        {QJsonValue(true), ""},
        {QJsonValue(1e30), ""}, // written with an exponent: unreadable, not a wrong sum
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        const std::optional<Money> m = Money::fromJson(c.value);
        EXPECT_EQ(m ? m->toText().toStdString() : std::string(), c.shown);
    }
}

TEST(MoneyPrice, WholeYuanDecidesQuoteOrChange)
{
    EXPECT_FALSE(Money::fromText("0.50")->hasWholeYuan());
    EXPECT_FALSE(Money::fromText("0.994")->hasWholeYuan());
    EXPECT_TRUE(Money::fromText("0.995")->hasWholeYuan()); // rounds to 1.00
    EXPECT_TRUE(Money::fromText("1")->hasWholeYuan());
    EXPECT_TRUE(Money::fromText("-1")->hasWholeYuan());
}

}

// Figures from answers that no order reaches: not finite, beyond any amount,
// below zero. None is shown as an amount (nor as "inf" or "+-1.00").
TEST(Money, HostileFiguresShowDashes)
{
    struct Case
    {
        const char *what;
        QJsonValue money;
    };
    const Case cases[] = {
        {"1e308", 1e308}, {"\"1e308\"", "1e308"}, {"\"NaN\"", "NaN"}, {"\"inf\"", "inf"}, {"-1", -1}, {"\"-1\"", "-1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RepairLook::incomeText(c.money), "今日收入：￥--");
        VornIncomeAnswerModel answer;
        answer.money.value = c.money;
        EXPECT_EQ(CheckMoreViewController::totalText(answer), "--");
        if (c.money.isString()) {
            VornIncomeModel row;
            row.price.value = c.money.toString();
            EXPECT_EQ(CheckMoreTableViewCell::rowFor(row).price, "+ --.--");
            VornListDetailModel order;
            order.price.value = c.money.toString();
            EXPECT_EQ(OrderDetailLook::amountText(order), "订单金额: --");
        }
    }
    // What is no number at all still counts as nothing earned.
    VornIncomeAnswerModel junk;
    junk.money.value = "abc";
    EXPECT_EQ(CheckMoreViewController::totalText(junk), "0.00");
    VornIncomeModel before1970;
    before1970.endtime.value = "-1";
    EXPECT_EQ(CheckMoreTableViewCell::rowFor(before1970).time, "--");
    EXPECT_EQ(RepairLook::incomeText(12.5), "今日收入：￥12.50");
}
