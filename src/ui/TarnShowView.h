#pragma once

#include "device/Ticker.h"

#include <QWidget>

class QLabel;

// The toast: a short text in a dark box in the middle of the screen that
// removes itself 2 s after it was made.
class TarnShowView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLifetimeMs = 2000;

    static TarnShowView *showView(QWidget *parent, const QString &title);

    explicit TarnShowView(QWidget *parent = nullptr);
    QLabel *labelTS() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QLabel *m_label;
};
