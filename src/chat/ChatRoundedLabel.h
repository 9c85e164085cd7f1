#pragma once

#include <QColor>
#include <QLabel>

// A plain-text label on a filled rounded box (a separator's time, the
// unread mark): the box is painted here, so no style sheet is involved.
class ChatRoundedLabel : public QLabel
{
    Q_OBJECT
public:
    ChatRoundedLabel(const QColor &fill, double radius, QWidget *parent = nullptr);
    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    double m_radius;
};
