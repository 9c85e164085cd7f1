#pragma once

#include "device/Ticker.h"

#include <QJsonObject>
#include <QWidget>

class PlainButton;
class QLabel;

// The new-order banner: dims the whole window and shows the first open order
// in a band at the top. It removes itself kLifetimeMs after it was made
// (Ticker time, so tests move it by hand); a tap on the band removes it and
// opens a new repair home on the app window's stack.
class ApnsTopView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLifetimeMs = 30000;
    static constexpr double kPanelHeight = 90;

    explicit ApnsTopView(const QRectF &frame, QWidget *parent = nullptr);

    // The open-order list answer; a null or empty "list" leaves the lines empty.
    void refreshViewAfterGetList(const QJsonObject &answer);

    QLabel *labelProj() const { return m_labelProj; }
    QLabel *labelTime() const { return m_labelTime; }
    QLabel *labelAdress() const { return m_labelAdress; }
    PlainButton *button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void btnClick();
    void removeTheView();

    QLabel *m_labelProj = nullptr;
    QLabel *m_labelTime = nullptr;
    QLabel *m_labelAdress = nullptr;
    PlainButton *m_button = nullptr;
    Ticker::Handle m_showTime = 0;
};
