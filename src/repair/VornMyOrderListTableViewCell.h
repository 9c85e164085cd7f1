#pragma once

#include "repair/VornMyListModel.h"
#include "ui/TextRunsLabel.h"
#include "viewkit/TableViewCell.h"

#include <QList>
#include <QString>

class QLabel;

// A row of the order lists: a white card with the order number, repair
// type, item, appointment and address, and the reply state at the right.
// Rows are reused for orders of either kind, so every fill sets or clears
// every piece.
class VornMyOrderListTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("GroupedTableIdentifier");
    enum Tag { kTagCard = 10000, kTagNumber, kTagType, kTagItem, kTagAppointment, kTagAddress, kTagReply };

    // What a row shows for an order, worked out without a widget.
    struct Row
    {
        QList<TextRunsLabel::Run> lines[5]; // number, type, item, appointment, address
        bool detailLines = true;            // item, appointment and address shown
        double cardHeight = 0;
        QString reply;
    };
    static Row rowFor(const VornMyListModel &model);
    // 130·s for a residence, 56·s for a public area, 0 for any other kind.
    static double heightFor(const VornMyListModel &model);

    explicit VornMyOrderListTableViewCell(QWidget *parent = nullptr);

    void refreshView(const VornMyListModel &model);

    const VornMyListModel &model() const { return m_model; }
    QWidget *viewWithTag(int tag) const;
    QString lineText(int tag) const;
    QLabel *replyLabel() const { return m_reply; }
    QWidget *card() const { return m_card; }

private:
    VornMyListModel m_model;
    QWidget *m_card = nullptr;
    TextRunsLabel *m_lines[5] = {};
    QLabel *m_reply = nullptr;
};
