/*
 * Turns the keyboard's show and hide signals into changes of a scroll view's bottom inset and
 * content offset. m_added records the inset added so far, which is the only part removed later, so
 * the caller's own inset survives repeated shows and the final hide. keepVisible is reached from
 * keyboardShown and, while that inset is in place, from focus moving to another text input. The
 * geometry rules live in the two static helpers.
 */
#include "viewkit/KeyboardInset.h"

#include "viewkit/DisplaySize.h"
#include "viewkit/KeyboardMonitor.h"
#include "viewkit/ScrollView.h"

#include <QApplication>

KeyboardInset::KeyboardInset(ScrollView *scrollView, double barHeight)
    : QObject(scrollView),
      m_scroll(scrollView),
      m_bar(barHeight)
{
    KeyboardMonitor &keyboard = KeyboardMonitor::instance();
    connect(&keyboard, &KeyboardMonitor::keyboardWillShow, this, [this] { keyboardShown(); });
    connect(&keyboard, &KeyboardMonitor::keyboardWillHide, this, [this] { keyboardHidden(); });
    // Moving between fields of the same form keeps the new one in sight.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        connect(app, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            // Focus changes are followed only while the keyboard inset is applied, and only when
            // focus moves to a text input.
            if (m_added > 0 && KeyboardMonitor::isTextInput(now))
                keepVisible(now);
        });
    }
}

double KeyboardInset::coveredHeight(const QRectF &inWindow, double coverTop)
{
    // The result is clamped to the view's height. For a view at top 100, height 500 (bottom 600)
    // and a cover top of 365, it gives 235; a view ending above the cover gives 0.
    return qBound(0.0, inWindow.bottom() - coverTop, inWindow.height());
}

double KeyboardInset::offsetShowing(const QRectF &field, double offset, double visibleHeight, double margin)
{
    const double top = field.top() - margin;
    const double bottom = field.bottom() + margin;
    // A field 492..548 (margin 8) with offset 0 and 400 visible has a bottom past 400, so the
    // offset becomes 148. A field above the offset, or one taller than the room, aligns its top
    // instead.
    if (top < offset || bottom - top > visibleHeight)
        return top;
    if (bottom > offset + visibleHeight)
        return bottom - visibleHeight;
    return offset;
}

void KeyboardInset::keyboardShown()
{
    ScrollView *scroll = this->scroll();
    QWidget *field = QApplication::focusWidget();
    // Only a focused field inside this scroll view, while the view is visible, triggers any
    // change.
    if (!scroll || !scroll->isVisible() || !field || !scroll->isAncestorOf(field))
        return;
    const QRectF inWindow(QPointF(scroll->mapTo(scroll->window(), QPoint(0, 0))), QSizeF(scroll->size()));
    const double coverTop = DisplaySize::height() - KeyboardMonitor::instance().height() - m_bar;
    const double covered = coveredHeight(inWindow, coverTop);
    QMarginsF inset = scroll->contentInset();
    // The previous addition is taken off before the new one is put on, so a second show with a
    // different height replaces the old amount instead of stacking on it.
    inset.setBottom(inset.bottom() - m_added + covered);
    m_added = covered;
    scroll->setContentInset(inset);
    keepVisible(field);
}

void KeyboardInset::keepVisible(QWidget *field)
{
    ScrollView *scroll = this->scroll();
    if (!scroll || !field || !scroll->isAncestorOf(field))
        return;
    const QPointF offset = scroll->contentOffset();
    const QRectF inContent =
        QRectF(QPointF(field->mapTo(scroll, QPoint(0, 0))), QSizeF(field->size())).translated(offset);
    // The room left is the view's height minus the covered part now held as inset.
    const double visible = scroll->height() - m_added;
    const double y = offsetShowing(inContent, offset.y(), visible, kMargin);
    if (y != offset.y())
        scroll->setContentOffset(QPointF(offset.x(), qBound(scroll->minOffset().y(), y, scroll->maxOffset().y())),
                                 true);
}

void KeyboardInset::keyboardHidden()
{
    ScrollView *scroll = this->scroll();
    // Without an added inset there is nothing to undo.
    if (!scroll || m_added == 0)
        return;
    QMarginsF inset = scroll->contentInset();
    inset.setBottom(inset.bottom() - m_added);
    m_added = 0;
    scroll->setContentInset(inset);
    // The content comes back within its ends, whatever the inset left.
    const QPointF offset = scroll->contentOffset();
    const double y = qBound(scroll->minOffset().y(), offset.y(), scroll->maxOffset().y());
    if (y != offset.y())
        scroll->setContentOffset(QPointF(offset.x(), y), true);
}

ScrollView *KeyboardInset::scroll() const
{
    // The cast yields null once the watched widget is gone or is no longer a ScrollView, and each
    // caller stops on null.
    return qobject_cast<ScrollView *>(m_scroll.data());
}
