#include "ui/ImageScrollView.h"

#include "platform/ImageView.h"
#include "ui/ViewPlacement.h"

#include <QNativeGestureEvent>
#include <QWheelEvent>

ImageScrollView::Fit ImageScrollView::fit(const QSizeF &page, const QSizeF &picture)
{
    if (picture.width() <= 0 || picture.height() <= 0 || page.isEmpty())
        return {QRectF(QPointF(0, 0), page), 1};
    const float fw = float(page.width()), fh = float(page.height());
    const float a = fw / float(picture.width());
    const float b = fh / float(picture.height());
    if (a > b) {
        const float fitted = b * float(picture.width());
        return {QRectF((fw - fitted) / 2, 0, fitted, fh), fw / fitted};
    }
    const float fitted = a * float(picture.height());
    return {QRectF(0, (fh - fitted) / 2, fw, fitted), fh / fitted};
}

ImageScrollView::ImageScrollView(const QRectF &frame, QWidget *parent) : ScrollView(parent)
{
    ViewPlacement::setFrame(this, frame);
    imgView_ = new ImageView;
    imgView_->setContentMode(ImageView::AspectFill);
    addSubview(imgView_, QRectF());
    setContentSize(frame.size());
}

void ImageScrollView::setI_delegate(ImgScrollViewDelegate *delegate)
{
    delegate_.set(delegate);
}

QRectF ImageScrollView::imageFrame() const { return subviewFrame(imgView_); }

void ImageScrollView::setImageFrame(const QRectF &frame) { setSubviewFrame(imgView_, frame); }

void ImageScrollView::setContentWithFrame(const QRectF &rect)
{
    setSubviewFrame(imgView_, rect);
    initRect_ = rect;
}

void ImageScrollView::setImage(const QPixmap &image)
{
    if (image.isNull())
        return;
    imgView_->setImage(image);
    imgSize_ = image.deviceIndependentSize();
    const Fit f = fit(ViewPlacement::frameOf(this).size(), imgSize_);
    scaleOriginRect_ = f.rect;
    maxZoom_ = f.maxZoom;
}

void ImageScrollView::setAnimationRect()
{
    setSubviewFrame(imgView_, scaleOriginRect_);
}

void ImageScrollView::rechangeInitRdct()
{
    setZoomScale(1);
    setSubviewFrame(imgView_, initRect_);
}

void ImageScrollView::setZoomScale(double scale)
{
    scale = qBound(1.0, scale, qMax(1.0, maxZoom_));
    zoom_ = scale;
    const QSizeF page = ViewPlacement::frameOf(this).size();
    if (scale == 1) {
        setContentSize(page);
        setContentOffset(QPointF(0, 0));
        setSubviewFrame(imgView_, scaleOriginRect_);
        return;
    }
    const QSizeF zoomed(scaleOriginRect_.width() * scale, scaleOriginRect_.height() * scale);
    const QSizeF content(qMax(zoomed.width(), page.width()), qMax(zoomed.height(), page.height()));
    setContentSize(content);
    // A picture smaller than the page stays in its middle.
    const QPointF centre(zoomed.width() > page.width() ? content.width() / 2 : page.width() / 2,
                         zoomed.height() > page.height() ? content.height() / 2 : page.height() / 2);
    setSubviewFrame(imgView_, QRectF(centre.x() - zoomed.width() / 2, centre.y() - zoomed.height() / 2,
                                     zoomed.width(), zoomed.height()));
    setContentOffset(QPointF((content.width() - page.width()) / 2, (content.height() - page.height()) / 2));
}

void ImageScrollView::handleTap(const QPointF &contentPos)
{
    ScrollView::handleTap(contentPos);
    if (ImgScrollViewDelegate *d = delegate_.get())
        d->tapImageViewTappedWithObject(this);
}

void ImageScrollView::wheelEvent(QWheelEvent *e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        const double steps = e->angleDelta().y() / 120.0;
        setZoomScale(zoom_ * std::pow(1.25, steps));
        e->accept();
        return;
    }
    ScrollView::wheelEvent(e);
}

bool ImageScrollView::event(QEvent *e)
{
    if (e->type() == QEvent::NativeGesture) {
        auto *g = static_cast<QNativeGestureEvent *>(e);
        if (g->gestureType() == Qt::ZoomNativeGesture) {
            setZoomScale(zoom_ * (1 + g->value()));
            return true;
        }
    }
    return ScrollView::event(e);
}
