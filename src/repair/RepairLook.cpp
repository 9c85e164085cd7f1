/*
 * Turns repair-home data into display text and colours without touching widgets: fixed looks for
 * the main button's three states, date and weekday captions, the duty figures read from loosely
 * typed JSON, and the texts of an open order for the grab card and the pick list. The duty
 * functions return nullopt when a value can't be read, so callers can leave their label as it is.
 */
#include "repair/RepairLook.h"

#include "core/JsonConvert.h"
#include "repair/Money.h"
#include "ui/TarnTool.h"
#include "ui/VornColorHelper.h"

#include <QStringList>

#include <cmath>

RepairLook::ButtonLook RepairLook::mainButton(MainButton look)
{
    // Each enum value returns here; the trailing empty look, with an invalid fill and empty title,
    // is reached only by a value outside the enum.
    switch (look) {
    case MainButton::OffDuty:
        return {VornColorHelper::colorForSelect(), QStringLiteral("开工"), Qt::white};
    case MainButton::Idle:
        return {idleGrey(), QStringLiteral("接单"), VornColorHelper::colorForNormal()};
    case MainButton::Offered:
        return {VornColorHelper::colorForSelect(), QStringLiteral("接单"), Qt::white};
    }
    return {};
}

QColor RepairLook::idleGrey()
{
    return QColor(213, 213, 213);
}

QString RepairLook::dateText(const QDate &day)
{
    return QStringLiteral("%1月%2日").arg(day.month()).arg(day.day());
}

QString RepairLook::weekText(const QDate &day)
{
    static const QStringList names{QStringLiteral("星期日"), QStringLiteral("星期一"), QStringLiteral("星期二"),
                                   QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
                                   QStringLiteral("星期六")};
    if (!day.isValid())
        return {};
    // Sunday, 7 % 7 = 0, picks 星期日; Monday, 1, picks 星期一 at index 1.
    return names.at(day.dayOfWeek() % 7); // Qt counts Monday as 1 and Sunday as 7
}

std::optional<QString> RepairLook::grabbedCountText(const QJsonValue &ordercount)
{
    const QString count = JsonConvert::toText(ordercount);
    // A null text from toText shows nothing; otherwise 12 becomes 抢单12单.
    if (count.isNull())
        return std::nullopt;
    return QStringLiteral("抢单%1单").arg(count);
}

std::optional<QString> RepairLook::incomeText(const QJsonValue &money)
{
    // Only a JSON number or a numeric string is read, so 8.5 gives 今日收入：￥8.50, while null, a bool,
    // an array or an object gives nullopt.
    double value = 0;
    if (money.isDouble()) {
        value = money.toDouble();
    } else if (money.isString()) {
        bool ok = false;
        // The string is trimmed first, so " 35.5 " reads as 35.5; text that doesn't parse leaves
        // the label unchanged.
        value = money.toString().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // An amount no order reaches (or no number at all) is shown as none.
    if (!std::isfinite(value) || value < 0 || value >= std::pow(10.0, Money::kMaxIntegerDigits))
        return QStringLiteral("今日收入：￥--");
    // Single precision, as the server's figure has always been shown.
    return QStringLiteral("今日收入：￥") + QString::asprintf("%.2f", double(float(value)));
}

std::optional<bool> RepairLook::onDuty(const QJsonValue &isLine)
{
    // A number, string or bool is accepted; null or a missing key gives nullopt. Otherwise on duty
    // means toInt gives a nonzero value.
    if (!isLine.isDouble() && !isLine.isString() && !isLine.isBool())
        return std::nullopt;
    return JsonConvert::toInt(isLine) != 0;
}

QString RepairLook::orderTimeText(const QString &ordertime)
{
    bool ok = false;
    const double seconds = ordertime.trimmed().toDouble(&ok);
    // Text that isn't a number, or is infinite or NaN, gives empty text, which callers treat as no
    // appointment; fractional seconds are floored before formatting.
    if (!ok || !std::isfinite(seconds))
        return {};
    return TarnTool::timeToString(std::floor(seconds));
}

RepairLook::CardTexts RepairLook::cardTexts(const OpenOrderModel &order)
{
    CardTexts texts;
    texts.residence = order.isResidence();
    if (texts.residence) {
        // A residence without bxname keeps an empty title.
        if (!order.bxname.isEmpty())
            texts.title = QStringLiteral("个人住宅-") + order.bxname;
        const QString time = orderTimeText(order.ordertime);
        if (!time.isEmpty())
            texts.time = QStringLiteral("预约时间：") + time;
        texts.address = order.serviceadd;
    } else {
        texts.title = QStringLiteral("公共区域");
        // A public area puts its description in the time slot and leaves the address empty.
        texts.time = order.content;
    }
    return texts;
}

// Same split as cardTexts, but a public area is titled 公区报修 and the address gets a 服务地址： prefix,
// only when it is not empty.
RepairLook::RowTexts RepairLook::rowTexts(const OpenOrderModel &order)
{
    RowTexts texts;
    texts.residence = order.isResidence();
    if (texts.residence) {
        if (!order.bxname.isEmpty())
            texts.title = QStringLiteral("个人住宅-") + order.bxname;
        const QString time = orderTimeText(order.ordertime);
        if (!time.isEmpty())
            texts.second = QStringLiteral("预约时间：") + time;
        if (!order.serviceadd.isEmpty())
            texts.third = QStringLiteral("服务地址：") + order.serviceadd;
    } else {
        texts.title = QStringLiteral("公区报修");
        texts.second = order.content;
    }
    return texts;
}
