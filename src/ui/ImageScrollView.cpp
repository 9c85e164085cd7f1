/*
 * A zoomable picture page. setImage() fits the picture into the page and derives the largest zoom;
 * setZoomScale() sizes the content and the image subview around that fitted rect. Wheel and pinch
 * input feed setZoomScale() from the current zoom. The fitted rect (m_scaleOriginRect) is the
 * frame at zoom 1, while m_initRect is a separate frame that setContentWithFrame() stores and
 * rechangeInitRdct() restores. Taps go through the base handling first and then to the delegate.
 */
#include "ui/ImageScrollView.h"
#include "ui/FrameQuick.h"

#include "viewkit/ImageView.h"

#include <QNativeGestureEvent>
#include <QWheelEvent>

ImageScrollView::Fit ImageScrollView::fit(const QSizeF &page, const QSizeF &picture)
{
    // An empty picture or page gives the whole page and a largest zoom of 1, which leaves zooming
    // fixed at 1.
    if (picture.width() <= 0 || picture.height() <= 0 || page.isEmpty())
        return {QRectF(QPointF(0, 0), page), 1};
    const float fw = float(page.width()), fh = float(page.height());
    const float a = fw / float(picture.width());
    const float b = fh / float(picture.height());
    // The smaller page-to-picture ratio decides which axis is filled. Example: page 300x400 and
    // picture 600x400 give a = 0.5 and b = 1, so the else branch runs: fitted = 200, rect (0, 100,
    // 300, 200), maxZoom = 400 / 200 = 2.
    if (a > b) {
        const float fitted = b * float(picture.width());
        return {QRectF((fw - fitted) / 2, 0, fitted, fh), fw / fitted};
    }
    const float fitted = a * float(picture.height());
    return {QRectF(0, (fh - fitted) / 2, fw, fitted), fh / fitted};
}

ImageScrollView::ImageScrollView(const QRectF &frame, QWidget *parent) : ScrollView(parent)
{
    FrameQuick::setFrame(this, frame);
    m_imgView = new ImageView;
    m_imgView->setContentMode(ImageView::AspectFill);
    // The image starts with an empty frame. setImage() only computes the fitted rect; a frame
    // comes later from setContentWithFrame, setAnimationRect or setZoomScale.
    addSubview(m_imgView, QRectF());
    setContentSize(frame.size());
}

void ImageScrollView::setI_delegate(ImgScrollViewDelegate *delegate)
{
    m_delegate.set(delegate);
}

QRectF ImageScrollView::imageFrame() const
{
    return subviewFrame(m_imgView);
}

void ImageScrollView::setImageFrame(const QRectF &frame)
{
    setSubviewFrame(m_imgView, frame);
}

void ImageScrollView::setContentWithFrame(const QRectF &rect)
{
    setSubviewFrame(m_imgView, rect);
    m_initRect = rect;
}

void ImageScrollView::setImage(const QPixmap &image)
{
    // A null pixmap leaves the previous picture, fit and zoom limit as they were.
    if (image.isNull())
        return;
    m_imgView->setImage(image);
    m_imgSize = image.deviceIndependentSize();
    const Fit f = fit(FrameQuick::frame(this).size(), m_imgSize);
    m_scaleOriginRect = f.rect;
    m_maxZoom = f.maxZoom;
}

void ImageScrollView::setAnimationRect()
{
    setSubviewFrame(m_imgView, m_scaleOriginRect);
}

void ImageScrollView::rechangeInitRdct()
{
    setZoomScale(1);
    setSubviewFrame(m_imgView, m_initRect);
}

void ImageScrollView::setZoomScale(double scale)
{
    // Clamped to 1..maxZoom; a maxZoom below 1 is raised to 1 so the bounds never cross.
    scale = qBound(1.0, scale, qMax(1.0, m_maxZoom));
    m_zoom = scale;
    const QSizeF page = FrameQuick::frame(this).size();
    // At 1 the content shrinks back to the page and the picture returns to its fitted rect.
    if (scale == 1) {
        setContentSize(page);
        setContentOffset(QPointF(0, 0));
        setSubviewFrame(m_imgView, m_scaleOriginRect);
        return;
    }
    const QSizeF zoomed(m_scaleOriginRect.width() * scale, m_scaleOriginRect.height() * scale);
    const QSizeF content(qMax(zoomed.width(), page.width()), qMax(zoomed.height(), page.height()));
    setContentSize(content);
    // A picture smaller than the page stays in its middle.
    const QPointF centre(zoomed.width() > page.width() ? content.width() / 2 : page.width() / 2,
                         zoomed.height() > page.height() ? content.height() / 2 : page.height() / 2);
    setSubviewFrame(m_imgView, QRectF(centre.x() - zoomed.width() / 2, centre.y() - zoomed.height() / 2, zoomed.width(),
                                      zoomed.height()));
    // Scrolls to the middle of the content, so every zoom step recentres. For a 300x400 page with
    // fitted 300x200 at scale 2, zoomed and content are 600x400 and the offset is (150, 0).
    setContentOffset(QPointF((content.width() - page.width()) / 2, (content.height() - page.height()) / 2));
}

void ImageScrollView::handleTap(const QPointF &contentPos)
{
    ScrollView::handleTap(contentPos);
    if (ImgScrollViewDelegate *d = m_delegate.get())
        d->tapImageViewTappedWithObject(this);
}

void ImageScrollView::wheelEvent(QWheelEvent *e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        // angleDelta counts 120 per standard wheel notch, so each notch multiplies the zoom by
        // 1.25 and a reverse notch divides by it.
        const double steps = e->angleDelta().y() / 120.0;
        setZoomScale(m_zoom * std::pow(1.25, steps));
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
            // The gesture value is this step's relative change, so it multiplies the current zoom;
            // setZoomScale clamps the result.
            setZoomScale(m_zoom * (1 + g->value()));
            return true;
        }
    }
    return ScrollView::event(e);
}
