#pragma once

#include "device/Ticker.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

// Views that slide together from their frames to new ones, in the frames
// FrameQuick sets (content coordinates inside a scroll view). A view gone
// before the slide ends is passed over.
class FrameTween
{
public:
    // `view` goes from its frame now to `to`.
    FrameTween &move(QWidget *view, const QRectF &to);
    // Starts the slide over `ms` in place of the one `handle` holds, which
    // it then holds; it stops with `owner`.
    void start(QObject *owner, int ms, Ticker::Handle &handle) const;

    // The frame a `t` (0 to 1) of the way from `from` to `to`.
    static QRectF between(const QRectF &from, const QRectF &to, double t);

private:
    struct Move
    {
        QPointer<QWidget> view;
        QRectF from;
        QRectF to;
    };
    QList<Move> m_moves;
};
