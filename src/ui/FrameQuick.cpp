/*
 * Keeps fractional frames for widgets whose real geometry is whole pixels. setFrame stores the
 * exact rectangle as a property and sets the rounded geometry. frame returns the stored rectangle
 * only while the geometry still equals its rounding, so a move made elsewhere wins. Widgets that
 * are a ScrollView's content are handed to that scroll view instead. Every getter and setter below
 * goes through frame and setFrame.
 */
#include "ui/FrameQuick.h"

#include "viewkit/ScrollView.h"

#include <QVariant>
#include <QWidget>
#include <cmath>

namespace {
const char *const kFrame = "quorvelFrame";

// The scroll view whose content `view` is part of: its frame is in content
// coordinates, and the scroll view places it.
ScrollView *scrollViewOf(const QWidget *view)
{
    auto *sv = qobject_cast<ScrollView *>(view->parentWidget());
    return sv && sv->isSubview(const_cast<QWidget *>(view)) ? sv : nullptr;
}

// Rounds the two edges; a positive extent that rounds to nothing keeps one pixel.
void edges(double start, double extent, int &outStart, int &outExtent)
{
    // The edges are rounded rather than the size: start 10.4 with extent 20.4 gives edges 10 and
    // 31, so the width is 21.
    const int a = int(std::lround(start));
    const int b = int(std::lround(start + extent));
    if (b > a || extent <= 0) {
        outStart = a;
        outExtent = qMax(0, b - a);
    } else {
        outStart = int(std::floor(start));
        outExtent = 1;
    }
}
}

QRect FrameQuick::rounded(const QRectF &f)
{
    int x, w, y, h;
    edges(f.x(), f.width(), x, w);
    edges(f.y(), f.height(), y, h);
    return QRect(x, y, w, h);
}

QRectF FrameQuick::frame(const QWidget *view)
{
    if (!view)
        return {};
    if (ScrollView *sv = scrollViewOf(view))
        return sv->subviewFrame(const_cast<QWidget *>(view));
    const QVariant kept = view->property(kFrame);
    if (kept.isValid()) {
        const QRectF f = kept.toRectF();
        // If other code has changed the geometry, it no longer matches, and the widget's actual
        // geometry is returned.
        if (rounded(f) == view->geometry())
            return f;
    }
    return QRectF(view->geometry());
}

void FrameQuick::setFrame(QWidget *view, const QRectF &f)
{
    if (!view)
        return;
    if (ScrollView *sv = scrollViewOf(view)) {
        sv->setSubviewFrame(view, f);
        return;
    }
    // Negative sizes are clamped to zero before the frame is stored.
    const QRectF clean(f.x(), f.y(), qMax(0.0, f.width()), qMax(0.0, f.height()));
    view->setProperty(kFrame, clean);
    view->setGeometry(rounded(clean));
}

QPointF FrameQuick::origin(const QWidget *view)
{
    return frame(view).topLeft();
}
QSizeF FrameQuick::size(const QWidget *view)
{
    return frame(view).size();
}
double FrameQuick::width(const QWidget *view)
{
    return frame(view).width();
}
double FrameQuick::height(const QWidget *view)
{
    return frame(view).height();
}
double FrameQuick::left(const QWidget *view)
{
    return frame(view).x();
}
double FrameQuick::top(const QWidget *view)
{
    return frame(view).y();
}
double FrameQuick::right(const QWidget *view)
{
    return frame(view).x() + frame(view).width();
}
double FrameQuick::bottom(const QWidget *view)
{
    return frame(view).y() + frame(view).height();
}

void FrameQuick::setOrigin(QWidget *view, const QPointF &o)
{
    // Moves the frame while keeping its current size.
    setFrame(view, QRectF(o, size(view)));
}

void FrameQuick::setSize(QWidget *view, const QSizeF &s)
{
    setFrame(view, QRectF(origin(view), s));
}

void FrameQuick::setLeft(QWidget *view, double v)
{
    QRectF f = frame(view);
    f.moveLeft(v);
    setFrame(view, f);
}

void FrameQuick::setTop(QWidget *view, double v)
{
    QRectF f = frame(view);
    f.moveTop(v);
    setFrame(view, f);
}

void FrameQuick::setWidth(QWidget *view, double v)
{
    QRectF f = frame(view);
    f.setWidth(v);
    setFrame(view, f);
}

void FrameQuick::setHeight(QWidget *view, double v)
{
    QRectF f = frame(view);
    f.setHeight(v);
    setFrame(view, f);
}

// Keeps the width and moves the frame so its right edge lands at v.
void FrameQuick::setRight(QWidget *view, double v)
{
    QRectF f = frame(view);
    f.moveLeft(v - f.width());
    setFrame(view, f);
}

void FrameQuick::setBottom(QWidget *view, double v)
{
    QRectF f = frame(view);
    f.moveTop(v - f.height());
    setFrame(view, f);
}
