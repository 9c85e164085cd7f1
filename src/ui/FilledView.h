#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

// A plain area of one colour: a screen's band or card, a separator line, a
// dimming layer. The fill is the widget's window colour, painted by Qt
// behind its children; rounded corners and a hairline border are drawn.
class FilledView : public QWidget
{
public:
    explicit FilledView(const QColor &fill, QWidget *parent = nullptr);

    // A filled view at `frame` in its parent (FrameQuick::setFrame).
    static FilledView *add(QWidget *parent, const QRectF &frame, const QColor &fill);
    // Fills any widget's background with `color`.
    static void fill(QWidget *view, const QColor &color);

    QColor fillColor() const { return m_fill; }
    // The fill as a rounded rectangle, its corners clear.
    void setCornerRadius(double radius);
    // A half-point line just inside the edges.
    void setBorder(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_border;
    double m_radius = 0;
};
