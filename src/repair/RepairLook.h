#pragma once

#include "repair/OpenOrderModel.h"

#include <QColor>
#include <QDate>
#include <QJsonValue>
#include <QString>

#include <optional>

// The repair home's text and look rules, apart from the widgets.
namespace RepairLook {

// The main button's three looks.
enum class MainButton { OffDuty, Idle, Offered };

struct ButtonLook
{
    QColor fill;
    QString title;
    QColor titleColor;
};

ButtonLook mainButton(MainButton look);
// The main button's grey while nothing is offered; not in the palette.
QColor idleGrey();

// "3月5日" and "星期二" of a day.
QString dateText(const QDate &day);
QString weekText(const QDate &day);

// The duty status figures; nothing for a null, missing or unreadable value,
// so the label keeps what it shows.
std::optional<QString> grabbedCountText(const QJsonValue &ordercount);
std::optional<QString> incomeText(const QJsonValue &money);
std::optional<bool> onDuty(const QJsonValue &isLine);

// "今天 周二 14:30" of an order's appointment; empty when it has none.
QString orderTimeText(const QString &ordertime);

// An open order on the grab card.
struct CardTexts
{
    bool residence = false;
    QString title;
    QString time; // the appointment of a residence, the description of a public area
    QString address;
};
CardTexts cardTexts(const OpenOrderModel &order);

// An open order as a row of the pick list.
struct RowTexts
{
    bool residence = false;
    QString title;
    QString second;
    QString third; // residences only
};
RowTexts rowTexts(const OpenOrderModel &order);

}
