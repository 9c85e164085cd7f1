/*
 * Draws a pixmap, the current frame of an animation, or a downloaded picture, placed within the
 * widget according to a content mode. A rounded-corner version is rendered once into m_rounded and
 * reused until the picture, the corner settings or the pixel size change. Frames come from either
 * a stored list or a generator callback; showFrame keeps only the frame on screen in m_shownFrame.
 * A frame index of -1 means the plain picture is shown, and paintEvent chooses between the two on
 * that index.
 */
#include "viewkit/ImageView.h"

#include "device/ImageDownloader.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

ImageView::ImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ImageView::ImageView(const QPixmap &image, QWidget *parent) : ImageView(parent)
{
    // Assigned directly rather than through setImage: the delegated constructor has just run, so
    // there is no cached rounded picture to drop and nothing to repaint yet.
    m_image = image;
}

void ImageView::setImage(const QPixmap &image)
{
    m_image = image;
    // Drops the cached rounded picture so that paintRounded rebuilds it from the new image.
    m_rounded = QPixmap();
    update();
}

void ImageView::setCornerRadius(double radius, double borderWidth, const QColor &borderColor)
{
    m_radius = radius;
    m_borderWidth = borderWidth;
    m_borderColor = borderColor;
    m_rounded = QPixmap();
    update();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    update();
}

void ImageView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void ImageView::setUserInteractionEnabled(bool on)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !on);
}

void ImageView::setAnimationDuration(int ms)
{
    m_duration = ms;
    // Restarting is the only way the new duration reaches a running timer; startAnimating also
    // goes back to frame 0.
    if (isAnimating())
        startAnimating();
}

void ImageView::setAnimationImages(const QList<QPixmap> &frames)
{
    m_frames = frames;
    m_makeFrame = nullptr;
    m_frameCount = int(frames.size());
    // The frame on screen is kept while its index still exists in the new list; otherwise the view
    // falls back to the plain picture (-1).
    showFrame(m_frame < m_frameCount ? m_frame : -1);
}

void ImageView::setAnimationFrames(int count, std::function<QPixmap(int index)> frame)
{
    m_frames.clear();
    m_makeFrame = std::move(frame);
    // Without a generator the count is forced to 0, and a negative count also becomes 0, so
    // animationFrame never calls an empty function.
    m_frameCount = m_makeFrame ? qMax(0, count) : 0;
    showFrame(m_frame < m_frameCount ? m_frame : -1);
}

QPixmap ImageView::animationFrame(int index) const
{
    if (index < 0 || index >= m_frameCount)
        return {};
    // A generated frame is made again on each call; the list path returns the stored pixmap.
    return m_makeFrame ? m_makeFrame(index) : m_frames.at(index);
}

void ImageView::showFrame(int index)
{
    m_frame = index;
    m_shownFrame = index >= 0 ? animationFrame(index) : QPixmap();
    update();
}

void ImageView::startAnimating()
{
    Ticker::cancel(m_anim);
    m_anim = 0;
    if (m_frameCount == 0)
        return;
    const int n = m_frameCount;
    // When no duration is set, the loop runs at 30 frames a second: 10 frames give 333 ms per
    // loop, ticking every 333 / 10 = 33 ms.
    const int duration = m_duration > 0 ? m_duration : n * 1000 / 30;
    showFrame(0);
    // The interval is at least 1 ms: 100 frames in a 50 ms duration would otherwise tick every 0
    // ms.
    m_anim = Ticker::every(this, qMax(1, duration / n), [this] {
        // Guards against the frames being replaced by an empty set while the timer is still
        // running.
        if (m_frameCount == 0)
            return;
        showFrame((m_frame + 1) % m_frameCount);
    });
}

void ImageView::stopAnimating()
{
    Ticker::cancel(m_anim);
    m_anim = 0;
    showFrame(-1);
}

void ImageView::setImageUrl(const QUrl &url, const QPixmap &placeholder)
{
    m_url = url;
    setImage(placeholder);
    // The URL is captured by value and compared on arrival, so a download that finishes after the
    // view has moved on to another URL is dropped; a null image keeps the placeholder.
    ImageDownloader::shared().load(url, this, [this, url](const QImage &image) {
        if (m_url == url && !image.isNull())
            setImage(QPixmap::fromImage(image));
    });
}

void ImageView::setDrawnImageUrl(const QUrl &url, const QPixmap &placeholder, std::function<void()> shown)
{
    m_url = url;
    setImage(placeholder);
    // An empty URL leaves the placeholder and starts no download.
    if (url.isEmpty())
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    // The request asks for the widget's current size in device pixels: 100x80 points at ratio 2
    // become 200x160. The size is read now, so a view that is resized later keeps this resolution.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    ImageDownloader::shared().loadDrawn(url, pixels, this, [this, url, ratio, shown](const QImage &image) {
        if (m_url != url || image.isNull())
            return;
        QPixmap picture = QPixmap::fromImage(image);
        // The ratio makes the pixmap's device-independent size equal to the widget size again, so
        // imageRect places it as if it were the full-size picture.
        picture.setDevicePixelRatio(ratio);
        setImage(picture);
        if (shown)
            shown();
    });
}

QRectF ImageView::imageRect(const QSizeF &s, const QRectF &b, ContentMode mode)
{
    // Without a usable size, the picture is simply stretched to the bounds.
    if (s.isEmpty() || b.isEmpty())
        return b;
    switch (mode) {
    case ScaleToFill:
        return b;
    case Center:
        return QRectF(b.center().x() - s.width() / 2, b.center().y() - s.height() / 2, s.width(), s.height());
    case AspectFit:
    case AspectFill: {
        const double sx = b.width() / s.width(), sy = b.height() / s.height();
        // AspectFit uses the smaller scale and AspectFill the larger one. For a 200x100 picture in
        // 100x100 bounds, sx = 0.5 and sy = 1: Fit draws 100x50 at y 25, while Fill draws 200x100
        // at x -50, which the clip trims.
        const double k = mode == AspectFit ? qMin(sx, sy) : qMax(sx, sy);
        const QSizeF d(s.width() * k, s.height() * k);
        return QRectF(b.center().x() - d.width() / 2, b.center().y() - d.height() / 2, d.width(), d.height());
    }
    }
    return b;
}

void ImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_background.isValid())
        p.fillRect(rect(), m_background);
    // A non-negative frame index takes precedence over the still picture.
    const QPixmap &pm = m_frame >= 0 ? m_shownFrame : m_image;
    if (pm.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Rounding applies only to the still picture; animation frames are drawn square.
    if (m_radius > 0 && m_frame < 0) {
        paintRounded(p, pm);
        return;
    }
    // The clip keeps AspectFill and Center overflow inside the widget.
    p.setClipRect(rect());
    const QSizeF logical = pm.deviceIndependentSize();
    p.drawPixmap(imageRect(logical, QRectF(rect()), m_mode), pm, QRectF(pm.rect()));
}

void ImageView::paintRounded(QPainter &p, const QPixmap &pm)
{
    const qreal dpr = p.device()->devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    // The cache is keyed on its pixel size, so a resize or a move to a screen with another ratio
    // rebuilds it.
    if (m_rounded.isNull() || m_rounded.size() != pixels) {
        // Drawn on one shared canvas and copied out: a picture painted on keeps
        // its paint engine and clip for life, several KB a photo on an estate's map.
        static QImage canvas;
        // The canvas is static, so one buffer is shared by every ImageView and is reallocated only
        // when the pixel size changes.
        if (canvas.size() != pixels)
            canvas = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(dpr);
        canvas.fill(Qt::transparent);
        QPainter r(&canvas);
        r.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRectF bounds(QPointF(0, 0), QSizeF(size()));
        // The radius is limited to half the shorter side: 30 on a 40x40 view becomes 20, giving a
        // circle.
        const double radius = std::min({m_radius, bounds.width() / 2, bounds.height() / 2});
        QPainterPath clip;
        clip.addRoundedRect(bounds, radius, radius);
        r.setClipPath(clip);
        r.drawPixmap(imageRect(pm.deviceIndependentSize(), bounds, m_mode), pm, QRectF(pm.rect()));
        r.setClipping(false);
        if (m_borderWidth > 0 && m_borderColor.isValid()) {
            // The stroke is inset by half its width so it lies wholly inside the bounds. A border
            // of 2 on a radius of 20 is drawn at radius 19.
            const double inset = m_borderWidth / 2;
            r.setPen(QPen(m_borderColor, m_borderWidth));
            r.setBrush(Qt::NoBrush);
            r.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
        }
        r.end();
        // A copy is taken because the shared canvas is overwritten by the next rounded view.
        m_rounded = QPixmap::fromImage(canvas.copy());
    }
    p.drawPixmap(0, 0, m_rounded);
}
