/*
 * Shows one income record in a table row: type name, end time and a signed price. rowFor turns the
 * model into the three texts and keeps Row's defaults for null or unusable fields. The constructor
 * (with a default Row) and refreshView both set the labels from a Row, so a reused cell never
 * keeps an earlier record's text.
 */
#include "repair/CheckMoreTableViewCell.h"

#include "core/JsonConvert.h"
#include "repair/Money.h"
#include "ui/FrameQuick.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"

#include <QLabel>

CheckMoreTableViewCell::Row CheckMoreTableViewCell::rowFor(const VornIncomeModel &model)
{
    Row row;
    // A field counts only if both the wrapper and the string inside it are non-null.
    if (!model.typeName.isNull && !model.typeName.value.isNull())
        row.typeName = model.typeName.value;
    if (!model.endtime.isNull && !model.endtime.value.isNull())
        row.time = TarnTool::timeToString(double(JsonConvert::leadingInteger(model.endtime.value)));
    if (!model.price.isNull && !model.price.value.isNull())
        // An income is never below zero: such a figure keeps the placeholder.
        if (const std::optional<Money> price = Money::fromText(model.price.value); price && price->cents() >= 0)
            row.price = QStringLiteral("+%1").arg(price->toText());
    return row;
}

CheckMoreTableViewCell::CheckMoreTableViewCell(QWidget *parent) : TableViewCell(kReuseIdentifier, parent)
{
    const double W = DisplaySize::width();
    setSelectionStyleEnabled(false);
    m_type = ViewPlacement::plainLabel(this, VornFontHelper::fontFor32(), QColor(64, 64, 64),
                                       Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(m_type, QRectF(10, 12, 80, 30));
    m_time = ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), QColor(152, 152, 152),
                                       Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(m_time, QRectF(10, 42, 200, 30));
    m_price = ViewPlacement::plainLabel(this, VornFontHelper::fontFor36(), QColor(255, 90, 95),
                                        Qt::AlignRight | Qt::AlignVCenter);
    // The right-aligned price ends 10 points before the screen's right edge: W - 170 + 160 = W -
    // 10.
    FrameQuick::setFrame(m_price, QRectF(W - 170, 29, 160, 30));
    const Row initial;
    m_type->setText(initial.typeName);
    m_time->setText(initial.time);
    m_price->setText(initial.price);
}

void CheckMoreTableViewCell::refreshView(const VornIncomeModel &model)
{
    const Row row = rowFor(model);
    m_type->setText(row.typeName);
    m_time->setText(row.time);
    m_price->setText(row.price);
}
