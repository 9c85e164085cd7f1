/*
 * Captures each view's frame when move() is called and, on start(), drives every captured move
 * from one ticker callback, moving each frame in a straight line from its captured start to its
 * target.
 */
#include "ui/FrameTween.h"

#include "ui/FrameQuick.h"

FrameTween &FrameTween::move(QWidget *view, const QRectF &to)
{
    m_moves.append({view, FrameQuick::frame(view), to});
    return *this;
}

void FrameTween::start(QObject *owner, int ms, Ticker::Handle &handle) const
{
    Ticker::cancel(handle);
    handle = Ticker::animate(owner, ms, [moves = m_moves](double t) {
        for (const Move &m : moves) {
            if (m.view)
                FrameQuick::setFrame(m.view, t >= 1 ? m.to : between(m.from, m.to, t));
        }
    });
}

QRectF FrameTween::between(const QRectF &from, const QRectF &to, double t)
{
    return QRectF(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
                  from.width() + (to.width() - from.width()) * t, from.height() + (to.height() - from.height()) * t);
}
