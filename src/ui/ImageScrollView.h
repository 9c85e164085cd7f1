#pragma once

#include "platform/ScrollView.h"
#include "ui/WeakDelegate.h"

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
        QRectF rect;     // the picture fitted into the page, centred
        double maxZoom;  // the zoom that fills the page both ways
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
    double zoomScale() const { return zoom_; }
    double maximumZoomScale() const { return maxZoom_; }
    QRectF scaleOriginRect() const { return scaleOriginRect_; }
    QRectF initRect() const { return initRect_; }
    QRectF imageFrame() const;
    ImageView *imgView() const { return imgView_; }
    // Moves the picture between two frames (closing animation).
    void setImageFrame(const QRectF &frame);

protected:
    void handleTap(const QPointF &contentPos) override;
    void wheelEvent(QWheelEvent *e) override;
    bool event(QEvent *e) override;

private:
    ImageView *imgView_;
    QRectF initRect_;
    QRectF scaleOriginRect_;
    QSizeF imgSize_;
    double zoom_ = 1;
    double maxZoom_ = 3;
    WeakDelegate<ImgScrollViewDelegate> delegate_;
};
