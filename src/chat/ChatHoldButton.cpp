/*
 * Turns left-button presses, moves and releases into the hold-to-talk touch signals, with
 * m_tracking tying each release to the press that began it.
 */
#include "chat/ChatHoldButton.h"

#include <QMouseEvent>

ChatHoldButton::ChatHoldButton(QWidget *parent) : PlainButton(parent) {}

void ChatHoldButton::mousePressEvent(QMouseEvent *event)
{
    // A disabled button, or any button other than the left one, is ignored, so the event passes on
    // and no tracking starts.
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        event->ignore();
        return;
    }
    m_tracking = true;
    setDown(true);
    event->accept();
    emit touchDown();
}

void ChatHoldButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracking)
        return;
    // Every move while held reports inside or outside again and sets the down look to match, so
    // the same signal can repeat.
    const bool inside = rect().contains(event->position().toPoint());
    setDown(inside);
    if (inside)
        emit touchDragInside();
    else
        emit touchDragOutside();
}

void ChatHoldButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release with no tracked press, or of another button, emits nothing.
    if (!m_tracking || event->button() != Qt::LeftButton)
        return;
    m_tracking = false;
    setDown(false);
    if (rect().contains(event->position().toPoint()))
        emit touchUpInside();
    else
        emit touchUpOutside();
}
