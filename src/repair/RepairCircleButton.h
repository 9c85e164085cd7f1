#pragma once

#include "viewkit/PlainButton.h"

#include <QColor>

// The repair home's round buttons: a filled circle, an optional hairline
// ring, and a title that may break into lines at "\n".
class RepairCircleButton : public PlainButton
{
    Q_OBJECT
public:
    explicit RepairCircleButton(QWidget *parent = nullptr);

    QColor fill() const { return m_fill; }
    void setFill(const QColor &fill);
    QColor border() const { return m_border; }
    void setBorder(const QColor &border);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_border;
};
