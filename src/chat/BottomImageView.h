#pragma once

#include <QPixmap>
#include <QWidget>

// A picture at its own size resting on the view's bottom edge, clipped by
// the frame: the recording level bar shows as much of it as its height.
class BottomImageView : public QWidget
{
    Q_OBJECT
public:
    explicit BottomImageView(const QPixmap &image, QWidget *parent = nullptr);
    QPixmap image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_image;
};
