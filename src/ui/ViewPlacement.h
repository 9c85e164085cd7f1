#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QFont;
class QLabel;
class QWidget;

// Helpers of the shared views: adding a child at an exact frame (content
// coordinates when the parent is a scroll view; FrameQuick moves it later)
// and plain-text labels.
namespace ViewPlacement {
void place(QWidget *parent, QWidget *child, const QRectF &frame);
// A label that never interprets its text as markup.
QLabel *plainLabel(QWidget *parent, const QFont &font, const QColor &color, Qt::Alignment align, int lines = 1);
// The same on one line, ending in "…" where the text does not fit (an ElidedLabel).
QLabel *elidedLabel(QWidget *parent, const QFont &font, const QColor &color, Qt::Alignment align);
QColor labelColor(const QLabel *label);
void setLabelColor(QLabel *label, const QColor &color);
}
