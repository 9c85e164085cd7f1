/*
 * Label that paints its own filled rounded rectangle and then lets QLabel draw the centred plain
 * text over it.
 */
#include "chat/ChatRoundedLabel.h"

#include <QPainter>

ChatRoundedLabel::ChatRoundedLabel(const QColor &fill, double radius, QWidget *parent)
    : QLabel(parent),
      m_fill(fill),
      m_radius(radius)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ChatRoundedLabel::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        // The radius is capped at half the shorter side: a box 10 high with radius 8 uses 5 and
        // becomes a pill.
        const double r = qMin(m_radius, qMin(width(), height()) / 2.0);
        p.drawRoundedRect(QRectF(rect()), r, r);
    }
    QLabel::paintEvent(event);
}
