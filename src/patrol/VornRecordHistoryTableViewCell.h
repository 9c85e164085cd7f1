#pragma once

#include "patrol/VornRecordHistoryListModel.h"
#include "viewkit/TableViewCell.h"

#include <QColor>
#include <QList>

class QLabel;

// One check-in record in the record list: day and time at the left, the
// result and the person beside them. Labels are found by their tags.
class VornRecordHistoryTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("VornRecordHistoryTableViewCell");
    enum Tag { kTagDay = 11, kTagTime = 12, kTagResult = 13, kTagPerson = 14 };
    static constexpr double kRowHeight = 65; // x designScale

    // What a record's row shows.
    struct Texts
    {
        QString day;
        QString time;
        QString result; // "--" for a status without a result text
        QColor resultColor;
        QString person;
    };
    static Texts textsFor(const VornRecordHistoryListModel &record);
    // "HH:mm" for yesterday's record, "MM-dd" for any other.
    static QString timeToCahnge(const QString &ctime);

    explicit VornRecordHistoryTableViewCell(QWidget *parent = nullptr);

    void refreshView(const VornRecordHistoryListModel &record, const IndexPath &indexPath);
    QLabel *labelWithTag(int tag) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeLabels();

    QList<QLabel *> m_labels; // tags 11 to 14
};
