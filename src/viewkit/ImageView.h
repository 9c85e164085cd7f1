#pragma once

#include "device/Ticker.h"

#include <QList>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <functional>

// A picture view. Like a phone's image view it lets touches through unless
// setUserInteractionEnabled(true); it clips to its bounds and can loop a
// list of frames.
class QPainter;

class ImageView : public QWidget
{
    Q_OBJECT
public:
    enum ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

    explicit ImageView(QWidget *parent = nullptr);
    explicit ImageView(const QPixmap &image, QWidget *parent = nullptr);

    QPixmap image() const { return m_image; }
    void setImage(const QPixmap &image);
    ContentMode contentMode() const { return m_mode; }
    void setContentMode(ContentMode mode);
    void setBackgroundColor(const QColor &color);
    // Clips the picture to rounded corners (antialiased) with an optional
    // border; the result is kept until the picture or the size changes.
    void setCornerRadius(double radius, double borderWidth = 0, const QColor &borderColor = QColor());
    void setUserInteractionEnabled(bool on);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Frame animation: the frames loop once per duration until stopped.
    void setAnimationImages(const QList<QPixmap> &frames);
    QList<QPixmap> animationImages() const { return m_frames; }
    // The same with frames made as they come on screen, for an animation of
    // many: only the frame shown is kept. `frame` gets 0 to count - 1.
    void setAnimationFrames(int count, std::function<QPixmap(int index)> frame);
    int animationFrameCount() const { return m_frameCount; }
    QPixmap animationFrame(int index) const;
    void setAnimationDuration(int ms);
    int animationDuration() const { return m_duration; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return Ticker::isActive(m_anim); }
    int currentFrame() const { return m_frame; }

    // Shows placeholder now and the downloaded picture when it arrives; a
    // failed download keeps the placeholder.
    void setImageUrl(const QUrl &url, const QPixmap &placeholder = QPixmap());
    // The same with the picture kept at the size the view draws it (its size
    // on the screen's pixels): a list of photos holds a few KB a row. shown
    // runs after the picture is set.
    void setDrawnImageUrl(const QUrl &url, const QPixmap &placeholder, std::function<void()> shown = {});
    QUrl imageUrl() const { return m_url; }

    // Where a picture of imageSize is drawn inside bounds.
    static QRectF imageRect(const QSizeF &imageSize, const QRectF &bounds, ContentMode mode);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void paintRounded(QPainter &p, const QPixmap &pm);
    void showFrame(int index); // -1: the picture again

    QPixmap m_image;
    QPixmap m_rounded; // m_image clipped, at the size it was made for
    double m_radius = 0;
    double m_borderWidth = 0;
    QColor m_borderColor;
    ContentMode m_mode = ScaleToFill;
    QColor m_background;
    int m_tag = 0;
    QList<QPixmap> m_frames;
    std::function<QPixmap(int)> m_makeFrame; // when the frames are made as shown
    int m_frameCount = 0;
    QPixmap m_shownFrame;
    int m_duration = 0;
    int m_frame = -1;
    Ticker::Handle m_anim = 0;
    QUrl m_url;
};
