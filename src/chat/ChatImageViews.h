#pragma once

#include <QMargins>
#include <QPixmap>
#include <QWidget>

// A picture stretched to its frame with fixed caps (a speech bubble): the
// corners keep their size, the edges and the middle stretch.
class StretchImageView : public QWidget
{
    Q_OBJECT
public:
    StretchImageView(const QPixmap &image, const QMargins &caps, QWidget *parent = nullptr);
    QPixmap image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_image;
    QMargins m_caps;
};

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
