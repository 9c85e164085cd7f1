/*
 * Draws a twelve-spoke spinner whose bright end moves one spoke every 80 ms through a Ticker.
 * Starting shows it; stopping cancels the tick and hides it.
 */
#include "viewkit/ActivityIndicator.h"

#include <QPainter>

ActivityIndicator::ActivityIndicator(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void ActivityIndicator::startAnimating()
{
    show();
    // A second start does not add a second tick.
    if (isAnimating())
        return;
    m_spin = Ticker::every(this, 80, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void ActivityIndicator::stopAnimating()
{
    Ticker::cancel(m_spin);
    m_spin = 0;
    hide();
}

void ActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const double r = qMin(width(), height()) / 2.0;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        QColor c = m_color;
        // Spoke alpha is 40 + ((i - step) mod 12) * 18. At step 0, spoke 0 gets 40 and spoke 11
        // gets 238.
        c.setAlpha(40 + ((i + 12 - m_step) % 12) * 18);
        p.setBrush(c);
        p.save();
        p.rotate(i * 30);
        p.drawRoundedRect(QRectF(-r * 0.09, -r, r * 0.18, r * 0.45), r * 0.09, r * 0.09);
        p.restore();
    }
}
