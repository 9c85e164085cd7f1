/*
 * Paints a round button: it fills an ellipse inset half a pixel so the one-pixel ring stays inside
 * the widget, darkens the fill while pressed, and centres the inherited title over it. setFill and
 * setBorder store a colour and ask for a repaint.
 */
#include "repair/RepairCircleButton.h"

#include <QPainter>

RepairCircleButton::RepairCircleButton(QWidget *parent) : PlainButton(parent) {}

void RepairCircleButton::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

void RepairCircleButton::setBorder(const QColor &border)
{
    m_border = border;
    update();
}

void RepairCircleButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(m_border.isValid() ? QPen(m_border, 1) : Qt::NoPen);
    QColor fill = m_fill;
    // An invalid fill stays invalid, so an unfilled button shows no press shade.
    if (isDown() && fill.isValid())
        fill = fill.darker(110);
    p.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
    p.drawEllipse(circle);

    const QString label = title();
    if (label.isEmpty())
        return;
    p.setPen(titleColor());
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, label);
}
