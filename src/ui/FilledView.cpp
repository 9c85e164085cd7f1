/*
 * Fills a widget through its palette's window colour using Qt's auto-fill, and paints only what
 * that cannot do: a rounded fill once a radius is set, and a half-point border. An invalid fill
 * colour leaves the background unfilled.
 */
#include "ui/FilledView.h"

#include "ui/FrameQuick.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

FilledView::FilledView(const QColor &fill, QWidget *parent) : QWidget(parent), m_fill(fill)
{
    if (m_fill.isValid())
        FilledView::fill(this, m_fill);
}

FilledView *FilledView::add(QWidget *parent, const QRectF &frame, const QColor &fill)
{
    auto *view = new FilledView(fill, parent);
    FrameQuick::setFrame(view, frame);
    return view;
}

void FilledView::fill(QWidget *view, const QColor &color)
{
    QPalette pal = view->palette();
    pal.setColor(QPalette::Window, color);
    view->setPalette(pal);
    view->setAutoFillBackground(true);
}

void FilledView::setCornerRadius(double radius)
{
    m_radius = radius;
    // Qt's own fill would paint the corners.
    setAutoFillBackground(m_radius <= 0 && m_fill.isValid());
    update();
}

void FilledView::setBorder(const QColor &color)
{
    m_border = color;
    update();
}

void FilledView::paintEvent(QPaintEvent *)
{
    // With no radius and no border, Qt's fill is enough and nothing is drawn.
    if (m_radius <= 0 && !m_border.isValid())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_radius > 0 && m_fill.isValid()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.fillPath(path, m_fill);
    }
    if (m_border.isValid()) {
        p.setPen(QPen(m_border, 0.5));
        // Inset by a quarter point so that the half-point pen stays inside the widget.
        p.drawRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25));
    }
}
