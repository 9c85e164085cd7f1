#pragma once

#include "device/Ticker.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

class QWidget;

// A tap on a widget: press and release without the finger moving away (a
// widget that slides under a still finger is still tapped). Touches on the
// widget's children that they do not take count too. A press that moves on
// is a drag of the scroll view around the widget.
class TapRecognizer : public QObject
{
    Q_OBJECT
public:
    explicit TapRecognizer(QWidget *target);
    QWidget *view() const;

signals:
    void tapped(const QPointF &pos);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QPointer<QWidget> m_target;
    bool m_down = false;
    QPointF m_start; // on the screen
};

// A press held still for at least minimumDuration: began() then fires, and
// ended() when the press is released.
class LongPressRecognizer : public QObject
{
    Q_OBJECT
public:
    explicit LongPressRecognizer(QWidget *target, int minimumDurationMs = 500);
    void setMinimumDuration(int ms) { m_minimum = ms; }
    int minimumDuration() const { return m_minimum; }
    bool isActive() const { return m_began; }

signals:
    void began(const QPointF &pos);
    void ended(const QPointF &pos);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QPointer<QWidget> m_target;
    int m_minimum;
    Ticker::Handle m_timer = 0;
    bool m_began = false;
    QPointF m_start;
};

inline constexpr double kTapSlop = 10;
