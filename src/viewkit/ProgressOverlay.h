#pragma once

#include "device/Ticker.h"

#include <QWidget>

// The overlay shown over a screen while a request runs: a dark rounded box
// with a turning spinner and an optional text. It covers its parent and
// takes its touches until hidden.
class ProgressOverlay : public QWidget
{
    Q_OBJECT
public:
    // Shows (or re-texts) the overlay of parent; returns it.
    static ProgressOverlay *show(QWidget *parent, const QString &text = QString());
    static void hide(QWidget *parent);
    static ProgressOverlay *find(QWidget *parent);

    QString text() const { return m_text; }
    int angle() const { return m_angle; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    explicit ProgressOverlay(QWidget *parent);
    QString m_text;
    int m_angle = 0;
    Ticker::Handle m_spin = 0;
};
