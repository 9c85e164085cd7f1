#pragma once

#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QRectF>

class QWidget;
class ScrollView;

// Keeps the field being typed in visible inside a scroll view while the
// keyboard, and the bar riding on it, cover the bottom of the window: the
// covered part of the scroll view becomes bottom inset and the field is
// scrolled above it. When the keyboard hides the inset goes and the content
// comes back within its ends, so nothing stays shifted. It lives as the
// scroll view's child.
class KeyboardInset : public QObject
{
    Q_OBJECT
public:
    // `barHeight`: the bar over the keyboard ("确定"), 0 when there is none.
    explicit KeyboardInset(ScrollView *scrollView, double barHeight = 0);

    // How much of a view whose frame in the window is `inWindow` lies below
    // `coverTop` (the top of the bar over the keyboard).
    static double coveredHeight(const QRectF &inWindow, double coverTop);
    // The vertical offset that shows `field` (content coordinates) in the
    // `visibleHeight` at the view's top with `margin` around it; `offset`
    // itself when the field is already shown. A field taller than the room
    // shows its top.
    static double offsetShowing(const QRectF &field, double offset, double visibleHeight, double margin);
    static constexpr double kMargin = 8;

    double addedInset() const { return m_added; }

private:
    void keyboardShown();
    void keyboardHidden();
    void keepVisible(QWidget *field);

    // Held as a QWidget: the keyboard may hide while the view is being
    // destroyed, when it is no longer a ScrollView.
    QPointer<QWidget> m_scroll;
    ScrollView *scroll() const;
    double m_bar;
    double m_added = 0;
};
