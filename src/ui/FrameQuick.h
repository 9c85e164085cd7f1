#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QWidget;

// Frame shortcuts on any widget, in points (doubles); a scroll view's content has its frame in content
// coordinates (ScrollView::addSubview, ViewPlacement::place) and the scroll view places it. The exact frame
// is kept so that arithmetic stays exact; the widget takes the rounded edges (a hairline keeps at least one
// pixel). A widget moved by other means reports its integer geometry again.
namespace FrameQuick {
QRectF frame(const QWidget *view);
void setFrame(QWidget *view, const QRectF &frame);
// The integer geometry a frame is shown with.
QRect rounded(const QRectF &frame);

QPointF origin(const QWidget *view);
QSizeF size(const QWidget *view);
double width(const QWidget *view);
double height(const QWidget *view);
double left(const QWidget *view);
double top(const QWidget *view);
double right(const QWidget *view);
double bottom(const QWidget *view);

void setOrigin(QWidget *view, const QPointF &origin);
void setSize(QWidget *view, const QSizeF &size);
void setLeft(QWidget *view, double left);
void setTop(QWidget *view, double top);
void setWidth(QWidget *view, double width);
void setHeight(QWidget *view, double height);
// Move the view so that its right / bottom edge lies at the value; size kept.
void setRight(QWidget *view, double right);
void setBottom(QWidget *view, double bottom);
}
