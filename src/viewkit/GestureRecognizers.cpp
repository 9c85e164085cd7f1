/*
 * Implements tap and long-press detection as event filters installed on a target widget, so the
 * widget needs no subclassing. Each recognizer tracks a single left-button press from press to
 * release and reports the result through its signals. The tap recognizer compares screen positions
 * against kTapSlop. The long-press recognizer arms a Ticker timer on press and cancels it when the
 * press moves away or is released.
 */
#include "viewkit/GestureRecognizers.h"

#include <QMouseEvent>
#include <QWidget>

TapRecognizer::TapRecognizer(QWidget *target) : QObject(target), m_target(target)
{
    target->installEventFilter(this);
    // Clears the attribute so that a target such as an ImageView, which ignores the mouse by
    // default, still delivers presses to this filter.
    target->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

QWidget *TapRecognizer::view() const
{
    return m_target;
}

bool TapRecognizer::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != m_target)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(e);
        if (me->button() != Qt::LeftButton)
            return false;
        m_down = true;
        m_start = me->globalPosition();
        // Consuming the press keeps the target from handling it too; the release later decides
        // whether this was a tap.
        return true;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(e);
        // Past the slop it is no tap; inside a scroll view it is a drag of it
        // (ScrollView takes it over).
        if (m_down && (me->globalPosition() - m_start).manhattanLength() > kTapSlop)
            m_down = false;
        // Moves are never consumed, so ancestors such as a scroll view still receive the drag.
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(e);
        // A release after the slop was exceeded, or one from another button, is passed on
        // untouched.
        if (!m_down || me->button() != Qt::LeftButton)
            return false;
        m_down = false;
        // A finger held still taps what it pressed, even when the list slid
        // the view from under it meanwhile.
        if (m_target && (m_target->rect().contains(me->position().toPoint()) ||
                         (me->globalPosition() - m_start).manhattanLength() <= kTapSlop)) {
            emit tapped(me->position());
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

LongPressRecognizer::LongPressRecognizer(QWidget *target, int minimumDurationMs)
    : QObject(target),
      m_target(target),
      m_minimum(minimumDurationMs)
{
    target->installEventFilter(this);
}

bool LongPressRecognizer::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != m_target)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(e);
        if (me->button() != Qt::LeftButton)
            return false;
        // The position is stored in target coordinates, unlike TapRecognizer, and is the one
        // reported by began().
        m_start = me->position();
        m_began = false;
        // A new press replaces any timer still pending from the previous one.
        Ticker::cancel(m_timer);
        m_timer = Ticker::after(this, m_minimum, [this] {
            m_timer = 0;
            m_began = true;
            emit began(m_start);
        });
        // Never consumes the press, so the target and its other filters still see it.
        return false;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(e);
        // Once began() has fired, moving no longer matters; only release ends the gesture.
        if (!m_began && (me->position() - m_start).manhattanLength() > kTapSlop) {
            Ticker::cancel(m_timer);
            m_timer = 0;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(e);
        Ticker::cancel(m_timer);
        m_timer = 0;
        // ended() fires only for a press that reached began(); a short press just cancels its
        // timer.
        if (m_began) {
            m_began = false;
            emit ended(me->position());
        }
        return false;
    }
    default:
        return false;
    }
}
