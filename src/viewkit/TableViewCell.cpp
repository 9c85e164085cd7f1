/*
 * Paints a table row by itself: a background that turns grey while highlighted unless the
 * selection style is off, an optional square picture, one or two lines of elided text and a
 * hairline separator. Each setter stores its value and calls update() so the next paint shows it;
 * setText, setDetailText and setHighlighted skip the repaint when the value is unchanged.
 */
#include "viewkit/TableViewCell.h"

#include <QPainter>

TableViewCell::TableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent),
      m_reuseId(reuseIdentifier)
{
    // paintEvent fills the whole rect first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TableViewCell::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void TableViewCell::setDetailText(const QString &text)
{
    if (text == m_detail)
        return;
    m_detail = text;
    update();
}

void TableViewCell::setImage(const QPixmap &image)
{
    m_image = image;
    update();
}

void TableViewCell::setTextColor(const QColor &c)
{
    m_textColor = c;
    update();
}

void TableViewCell::setBackgroundColor(const QColor &c)
{
    m_background = c;
    update();
}

void TableViewCell::setHighlighted(bool on)
{
    if (on == m_highlighted)
        return;
    m_highlighted = on;
    update();
}

void TableViewCell::setSeparatorVisible(bool on)
{
    m_separator = on;
    update();
}

void TableViewCell::setSeparatorInset(double left)
{
    m_separatorInset = left;
    update();
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_highlighted && m_selectionStyle ? QColor(217, 217, 217) : m_background);
    double x = 15;
    if (!m_image.isNull()) {
        // The picture is a square 8 px shorter than the row, capped at 44: a 44-high row gives 36,
        // a 70-high row 44; text then starts 10 px after it.
        const double side = qMin(height() - 8.0, 44.0);
        p.drawPixmap(QRectF(x, (height() - side) / 2, side, side), m_image, m_image.rect());
        x += side + 10;
    }
    if (!m_text.isEmpty() || !m_detail.isEmpty()) {
        QFont f = font();
        f.setPixelSize(16);
        p.setFont(f);
        p.setPen(m_textColor);
        const QRectF area(x, 0, width() - x - 15, height());
        // Plain text only: rows show server text.
        if (m_detail.isEmpty()) {
            p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                       p.fontMetrics().elidedText(m_text, Qt::ElideRight, int(area.width())));
        } else {
            // With a detail the text sits in the upper half, bottom-aligned 2 px above the middle,
            // and the detail in the lower half at 12 px in grey, 2 px below it.
            const QRectF top(area.x(), area.y(), area.width(), area.height() / 2);
            p.drawText(top.adjusted(0, 0, 0, -2), Qt::AlignBottom | Qt::AlignLeft | Qt::TextSingleLine,
                       p.fontMetrics().elidedText(m_text, Qt::ElideRight, int(area.width())));
            f.setPixelSize(12);
            p.setFont(f);
            p.setPen(QColor(152, 152, 152));
            const QRectF bottom(area.x(), area.center().y() + 2, area.width(), area.height() / 2 - 2);
            p.drawText(bottom, Qt::AlignTop | Qt::AlignLeft | Qt::TextSingleLine,
                       p.fontMetrics().elidedText(m_detail, Qt::ElideRight, int(area.width())));
        }
    }
    if (m_separator) {
        // A hairline: one device pixel.
        const double line = 1.0 / devicePixelRatioF();
        p.fillRect(QRectF(m_separatorInset, height() - line, width() - m_separatorInset, line), QColor(200, 199, 204));
    }
}
