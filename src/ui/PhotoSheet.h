#pragma once

#include "device/PhotoSource.h"
#include "device/Ticker.h"

#include <QPointer>
#include <QWidget>

// What the two photo-source sheets share: a panel that slides up from the
// bottom over a dimmed backdrop, a source choice that closes the sheet and
// opens the picker from the delegate screen, and the shrink of the picture.
class PhotoSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kShowMs = 300;
    static constexpr int kHideMs = 150;

    void show();
    void cancel();
    void choose(PhotoSource::Kind kind);
    // The picker's answer: shrinks and hands over.
    void pickerDidFinish(const QImage &image);

    QWidget *panel() const { return m_panel; }
    QRectF panelFrame() const;

protected:
    explicit PhotoSheet(QWidget *parent);
    void setPanel(QWidget *panel, const QRectF &frame);
    // The screen the sheet serves (its delegate), for height and presenting.
    virtual QWidget *screen() const = 0;
    virtual void deliver(const QImage &shrunk) = 0;
    void mousePressEvent(QMouseEvent *e) override;

private:
    void movePanelTop(double y);
    QWidget *m_panel = nullptr;
    Ticker::Handle m_slide = 0;
};
