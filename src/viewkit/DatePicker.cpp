/*
 * Draws a year/month/day picker whose state is one fractional row position per wheel in m_pos. A
 * drag moves one wheel's position continuously. On release, a Ticker animation carries it to the
 * nearest row and then calls commit. commit rounds every wheel, pulls the day into the month and
 * emits dateChanged; a mouse wheel step commits at once. date() and count() read the rounded
 * positions, so the day wheel's length follows the centred year and month.
 */
#include "viewkit/DatePicker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

DatePicker::DatePicker(QWidget *parent) : QWidget(parent)
{
    setDate(QDate::currentDate());
}

QDate DatePicker::date() const
{
    const int y = valueAt(Year, int(std::lround(m_pos[Year])));
    const int m = valueAt(Month, int(std::lround(m_pos[Month])));
    // With 2024, February and day 31 centred, the day is clamped to 29.
    const int d = std::min(valueAt(Day, int(std::lround(m_pos[Day]))), QDate(y, m, 1).daysInMonth());
    return QDate(y, m, d);
}

void DatePicker::setDate(const QDate &date)
{
    if (!date.isValid())
        return;
    // Cancelling the animation keeps a settle in progress from overwriting the new date.
    Ticker::cancel(m_settle);
    const int year = std::clamp(date.year(), int(kFirstYear), int(kLastYear));
    m_pos[Year] = year - kFirstYear;
    m_pos[Month] = date.month() - 1;
    // The day is clamped within the clamped year: February 29 moved into a non-leap year becomes
    // the 28th.
    m_pos[Day] = std::min(date.day(), QDate(year, date.month(), 1).daysInMonth()) - 1;
    update();
}

int DatePicker::count(Wheel wheel) const
{
    switch (wheel) {
    case Year:
        return kLastYear - kFirstYear + 1;
    case Month:
        return 12;
    case Day:
        break;
    }
    const int y = valueAt(Year, int(std::lround(m_pos[Year])));
    const int m = valueAt(Month, int(std::lround(m_pos[Month])));
    return QDate(y, m, 1).daysInMonth();
}

int DatePicker::valueAt(Wheel wheel, int index) const
{
    // The day wheel allows up to index 30 (the 31st) whatever the month; count and date narrow it.
    const int last = wheel == Year ? kLastYear - kFirstYear : wheel == Month ? 11 : 30;
    index = std::clamp(index, 0, last);
    return wheel == Year ? kFirstYear + index : index + 1;
}

QString DatePicker::textFor(Wheel wheel, int index) const
{
    static const char16_t *const units[] = {u"年", u"月", u"日"};
    return QString::number(valueAt(wheel, index)) + QString::fromUtf16(units[wheel]);
}

DatePicker::Wheel DatePicker::wheelAt(double x) const
{
    // A zero width counts as 1, and any x maps to one of the three columns.
    const double w = width() > 0 ? width() / 3.0 : 1;
    return Wheel(std::clamp(int(x / w), 0, 2));
}

double DatePicker::rowHeight() const
{
    // Kept at least 1, since mouseMoveEvent divides by it.
    return std::max(1.0, height() / double(kVisibleRows));
}

void DatePicker::mousePressEvent(QMouseEvent *event)
{
    Ticker::cancel(m_settle);
    m_dragged = wheelAt(event->position().x());
    m_dragging = true;
    m_pressY = event->position().y();
    // The press snaps the wheel to a whole row, and the drag is measured from there. With rows 40
    // high, a drag 60 px down gives the press row minus 1.5.
    m_pressPos = std::round(m_pos[m_dragged]);
    m_pos[m_dragged] = m_pressPos;
    event->accept();
}

void DatePicker::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const double last = count(m_dragged) - 1;
    // Dragging down brings earlier rows to the centre.
    m_pos[m_dragged] = std::clamp(m_pressPos - (event->position().y() - m_pressY) / rowHeight(), 0.0, last);
    update();
}

void DatePicker::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    settle(m_dragged);
}

void DatePicker::wheelEvent(QWheelEvent *event)
{
    const Wheel wheel = wheelAt(event->position().x());
    // One row per event whatever the delta size: scrolling up moves to an earlier row.
    const int step = event->angleDelta().y() > 0 ? -1 : event->angleDelta().y() < 0 ? 1 : 0;
    m_pos[wheel] = std::clamp(std::round(m_pos[wheel]) + step, 0.0, double(count(wheel) - 1));
    commit();
    event->accept();
}

void DatePicker::settle(Wheel wheel)
{
    const double from = m_pos[wheel];
    // The target is the nearest row, kept within the wheel's current length.
    const double to = std::clamp(std::round(from), 0.0, double(count(wheel) - 1));
    m_settle = Ticker::animate(
        this, kSettleMs,
        [this, wheel, from, to](double t) {
            m_pos[wheel] = from + (to - from) * t;
            update();
        },
        [this] { commit(); });
}

void DatePicker::commit()
{
    // Clears the handle, whether the animation has just finished or never ran.
    m_settle = 0;
    for (double &p : m_pos)
        p = std::round(p);
    // A shorter month pulls the day back onto its last day.
    m_pos[Day] = std::min(m_pos[Day], double(count(Day) - 1));
    update();
    emit dateChanged(date());
}

void DatePicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    const double rh = rowHeight();
    const double mid = height() / 2.0;
    const double colW = width() / 3.0;
    p.setPen(QPen(QColor(210, 210, 214), 1));
    p.drawLine(QPointF(0, mid - rh / 2), QPointF(width(), mid - rh / 2));
    p.drawLine(QPointF(0, mid + rh / 2), QPointF(width(), mid + rh / 2));
    QFont f = font();
    f.setPointSizeF(16);
    p.setFont(f);
    for (int w = 0; w < 3; ++w) {
        const auto wheel = Wheel(w);
        const int n = count(wheel);
        const double pos = m_pos[w];
        // Draws one row beyond half the visible rows on each side of the centre, so rows sliding
        // in are already drawn.
        const int first = std::max(0, int(std::floor(pos)) - kVisibleRows / 2 - 1);
        const int last = std::min(n - 1, int(std::ceil(pos)) + kVisibleRows / 2 + 1);
        for (int i = first; i <= last; ++i) {
            const double y = mid + (i - pos) * rh;
            const double away = std::min(1.0, std::abs(i - pos) / (kVisibleRows / 2.0));
            // The grey goes from 30 at the centre to 200 at half the visible rows away, and stays
            // at 200 beyond that.
            const int grey = int(30 + 170 * away);
            p.setPen(QColor(grey, grey, grey));
            p.drawText(QRectF(w * colW, y - rh / 2, colW, rh), Qt::AlignCenter, textFor(wheel, i));
        }
    }
}
