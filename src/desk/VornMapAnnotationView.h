#pragma once

#include "viewkit/MapView.h"

#include <QPainterPath>

// The white bubble over a staff member's position that carries his card:
// 140 x 56 with an arrow pointing down from its lower edge, its centre 40
// points above the position, the card in contentView (125 x 41).
class VornMapAnnotationView : public MapAnnotationView
{
    Q_OBJECT
public:
    VornMapAnnotationView(MapAnnotation *annotation, const QString &reuseIdentifier, QWidget *parent = nullptr);

    QWidget *contentView() const { return m_contentView; }
    // The white inside the outline: cards of an estate pile up, and a card
    // wholly under another is not painted.
    QRect opaqueRect() const override;

    // The bubble's outline within bounds: corners of radius 6 and an arrow
    // 12 wide and 6 high from the middle of the lower edge.
    static QPainterPath getDrawPath(const QRectF &bounds);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_contentView;
};
