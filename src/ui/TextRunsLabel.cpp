/*
 * Draws the runs side by side on one line in their own colours. Alignment applies only when the
 * whole line fits the width; otherwise drawing starts at the left edge. Each run gets the room
 * that is left, the run that overflows is elided at its end, and nothing after it is drawn.
 */
#include "ui/TextRunsLabel.h"

#include <QFontMetricsF>
#include <QPainter>

TextRunsLabel::TextRunsLabel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void TextRunsLabel::setRuns(const QList<Run> &runs)
{
    // Runs equal to the current ones cause no repaint.
    if (runs == m_runs)
        return;
    m_runs = runs;
    update();
}

QString TextRunsLabel::text() const
{
    QString all;
    for (const Run &run : m_runs)
        all += run.text;
    return all;
}

void TextRunsLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TextRunsLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    const QFontMetricsF fm(font());
    const double available = width();
    double total = 0;
    for (const Run &run : m_runs)
        total += fm.horizontalAdvance(run.text);
    double x = 0;
    // Width 100 and a text width of 60 start the line at x = 40 when right-aligned and at x = 20
    // when centred.
    if (total < available) {
        if (m_alignment & Qt::AlignRight)
            x = available - total;
        else if (m_alignment & Qt::AlignHCenter)
            x = (available - total) / 2;
    }
    for (const Run &run : m_runs) {
        const double room = available - x;
        // Nothing is drawn once the width is used up.
        if (room <= 0)
            break;
        const double w = fm.horizontalAdvance(run.text);
        const QString shown = w <= room ? run.text : fm.elidedText(run.text, Qt::ElideRight, room);
        p.setPen(run.color);
        p.drawText(QRectF(x, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        // The next run starts where the shown, possibly elided, text ends.
        x += fm.horizontalAdvance(shown);
    }
}
