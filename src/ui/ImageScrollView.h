#pragma once

#include "viewkit/ScrollView.h"
#include "viewkit/WeakDelegate.h"

class ImageScrollView;
class ImageView;

class ImgScrollViewDelegate
{
public:
    virtual ~ImgScrollViewDelegate() = default;
    virtual void tapImageViewTappedWithObject(ImageScrollView *view) = 0;
};

// One zoomable page of the picture viewer. Ctrl+wheel and pinch zoom
// between 1 and the largest scale that fills the page; a tap tells the
// delegate.
class ImageScrollView : public ScrollView
{
    Q_OBJECT
public:
    struct Fit
    {
        QRectF rect;    // the picture fitted into the page, centred
        double maxZoom; // the zoom that fills the page both ways
    };
    // Single precision as on the phone.
    static Fit fit(const QSizeF &page, const QSizeF &picture);

    explicit ImageScrollView(const QRectF &frame, QWidget *parent = nullptr);

    void setContentWithFrame(const QRectF &rect);
    void setImage(const QPixmap &image);
    void setAnimationRect();
    void rechangeInitRdct();
    void setI_delegate(ImgScrollViewDelegate *delegate);

    void setZoomScale(double scale);
    double zoomScale() const { return m_zoom; }
    double maximumZoomScale() const { return m_maxZoom; }
    QRectF scaleOriginRect() const { return m_scaleOriginRect; }
    QRectF initRect() const { return m_initRect; }
    QRectF imageFrame() const;
    ImageView *imgView() const { return m_imgView; }
    // Moves the picture between two frames (closing animation).
    void setImageFrame(const QRectF &frame);

protected:
    void handleTap(const QPointF &contentPos) override;
    void wheelEvent(QWheelEvent *e) override;
    bool event(QEvent *e) override;

private:
    ImageView *m_imgView;
    QRectF m_initRect;
    QRectF m_scaleOriginRect;
    QSizeF m_imgSize;
    double m_zoom = 1;
    double m_maxZoom = 3;
    WeakDelegate<ImgScrollViewDelegate> m_delegate;
};
