#pragma once

#include "patrol/PatrolLook.h"
#include "patrol/VornDevicePatrolALLLineModel.h"
#include "viewkit/TableViewCell.h"

#include <QList>
#include <QPixmap>
#include <QStaticText>
#include <QStringList>

// A task row: the timeline with the state icon at the left, and a card with
// the task's number, route and count, its state and its times. The row
// paints itself from texts laid out when it is filled (no child widgets), so
// that long lists scroll cheaply; what it shows is readable for tests.
class VornDevicePatrolLineTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("VornDevicePatrolLineTableViewCell");

    // What a row shows, worked out once when the task arrives (the name's
    // measure and the date texts cost more than a frame can spare).
    struct Row
    {
        bool twoLineName = false;
        QStringList nameLines; // one line, or two
        QString number;
        QString counter;
        QString planned;
        PatrolLook::TaskState state;
    };
    static Row rowFor(const VornDevicePatrolALLLineModel &model, int row);
    static double heightFor(const Row &row) { return PatrolLook::taskRowHeight(row.twoLineName); }

    explicit VornDevicePatrolLineTableViewCell(QWidget *parent = nullptr);

    // listArray: the whole list (for the timeline's ends).
    void refreshView(const Row &row, const QList<VornDevicePatrolALLLineModel> &listArray, const IndexPath &indexPath);

    const PatrolLook::TaskState &stateLook() const { return m_row.state; }
    QString numberText() const { return m_row.number; }
    QStringList nameLines() const { return m_row.nameLines; }
    QString counterText() const { return m_row.counter; }
    QString plannedText() const { return m_row.planned; }
    bool isTwoLineName() const { return m_row.twoLineName; }
    PatrolLook::Segment timeline() const { return m_timeline; }
    QRectF cardFrame() const;
    QRectF iconFrame() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();

    Row m_row;
    QPixmap m_icon;
    PatrolLook::Segment m_timeline;
    // Laid out for the current width.
    double m_laidOutWidth = -1;
    QList<std::pair<QPointF, QStaticText>> m_texts;
    QList<QColor> m_textColours;
};
