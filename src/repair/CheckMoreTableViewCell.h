#pragma once

#include "repair/VornIncomeModel.h"
#include "viewkit/TableViewCell.h"

class QLabel;

// A finished order of the income list: repair type, finishing time, price.
class CheckMoreTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("TableSampleIdentifier");

    // The texts of a row; a missing or null field keeps its initial text.
    struct Row
    {
        QString typeName = QStringLiteral("--");
        QString time = QStringLiteral("--");
        QString price = QStringLiteral("+ --.--");
    };
    static Row rowFor(const VornIncomeModel &model);

    explicit CheckMoreTableViewCell(QWidget *parent = nullptr);
    void refreshView(const VornIncomeModel &model);

    QLabel *typeLabel() const { return m_type; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *priceLabel() const { return m_price; }

private:
    QLabel *m_type;
    QLabel *m_time;
    QLabel *m_price;
};
