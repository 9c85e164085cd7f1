#pragma once

#include "viewkit/PlainButton.h"

// Hold-to-talk: reports the touch as a phone button does: down, moves inside
// or outside, and the release inside or outside.
class ChatHoldButton : public PlainButton
{
    Q_OBJECT
public:
    explicit ChatHoldButton(QWidget *parent = nullptr);
    bool isTracking() const { return m_tracking; }

signals:
    void touchDown();
    void touchUpInside();
    void touchDragOutside();
    void touchUpOutside();
    void touchDragInside();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_tracking = false;
};
