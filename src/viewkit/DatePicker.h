#pragma once

#include "device/Ticker.h"

#include <QDate>
#include <QWidget>

// A phone-style date picker: three wheels (year, month, day) turned by a
// vertical drag or the mouse wheel; each comes to rest on a whole row. The
// day wheel follows the month's length.
class DatePicker : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFirstYear = 1970;
    static constexpr int kLastYear = 2099;
    static constexpr int kVisibleRows = 5;
    static constexpr int kSettleMs = 150;

    explicit DatePicker(QWidget *parent = nullptr);

    QDate date() const;
    void setDate(const QDate &date);

    enum Wheel { Year, Month, Day };
    // The wheel under x, and the height of one row.
    Wheel wheelAt(double x) const;
    double rowHeight() const;
    bool isSettling() const { return Ticker::isActive(m_settle); }

signals:
    void dateChanged(const QDate &date);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int count(Wheel wheel) const;
    int valueAt(Wheel wheel, int index) const;
    QString textFor(Wheel wheel, int index) const;
    void settle(Wheel wheel);
    void commit();

    // Row index at the centre of each wheel; fractional while it turns.
    double m_pos[3] = {0, 0, 0};
    Wheel m_dragged = Year;
    bool m_dragging = false;
    double m_pressY = 0;
    double m_pressPos = 0;
    Ticker::Handle m_settle = 0;
};
