/*
 * Declares the spinner widget. Its only running flag is the Ticker handle m_spin: isAnimating asks
 * the Ticker whether that handle is still active.
 */
#pragma once

#include "device/Ticker.h"

#include <QColor>
#include <QWidget>

// A small turning spinner, hidden while stopped.
class ActivityIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit ActivityIndicator(QWidget *parent = nullptr);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return Ticker::isActive(m_spin); }
    void setColor(const QColor &c) { m_color = c; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    Ticker::Handle m_spin = 0;
    int m_step = 0;
    QColor m_color{110, 110, 110};
};
