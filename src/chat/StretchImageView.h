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
