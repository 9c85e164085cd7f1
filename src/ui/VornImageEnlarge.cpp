/*
 * Enlarges a picture view over a black backdrop added to its window. showImage copies the image
 * into a new ImageView placed over the thumbnail and animates it to enlargedFrame while the
 * backdrop darkens. A tap calls hideImage, which makes the backdrop click-through, moves the
 * picture back to where the thumbnail is now, fades the black and then deletes the backdrop. The
 * thumbnail's rect, the thumbnail widget and the latest backdrop live in function-local statics,
 * so they always refer to the most recent showImage.
 */
#include "ui/VornImageEnlarge.h"
#include "ui/FrameQuick.h"

#include "device/Ticker.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/GestureRecognizers.h"
#include "viewkit/ImageView.h"

#include <QPainter>
#include <QPointer>

namespace {
// A function-local static, created on first use.
QRectF &sourceRect()
{
    static QRectF r;
    return r;
}

QPointer<QWidget> &sourceView()
{
    // A QPointer, so a destroyed thumbnail reads null and thumbnailRect falls back to the saved
    // rect.
    static QPointer<QWidget> v;
    return v;
}

// Where the thumbnail is now, in its window: the page under the enlargement
// may have moved since it opened. Where it was when it opened, once it is gone.
QRectF thumbnailRect()
{
    QWidget *view = sourceView();
    if (!view || !view->isVisible())
        return sourceRect();
    return QRectF(QPointF(view->mapTo(view->window(), QPoint(0, 0))), QSizeF(view->size()));
}

QPointer<QWidget> &openBackdrop()
{
    static QPointer<QWidget> b;
    return b;
}

class Backdrop : public QWidget
{
public:
    explicit Backdrop(QWidget *parent) : QWidget(parent) {}
    double alpha = 0;
    Ticker::Handle anim = 0;

protected:
    // alpha runs from 0 to 1 and maps to 0 to 255 of black.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, int(alpha * 255))); }
};

// Linear blend of every edge: t = 0 gives a, t = 1 gives b, and t = 0.5 gives the midpoint.
QRectF lerp(const QRectF &a, const QRectF &b, double t)
{
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
                  a.height() + (b.height() - a.height()) * t);
}
}

QRectF VornImageEnlarge::enlargedFrame(const QSizeF &p, const QSizeF &screen)
{
    // An empty picture size gives a zero-height line at the screen's vertical centre.
    if (p.width() <= 0 || p.height() <= 0)
        return QRectF(0, screen.height() / 2, screen.width(), 0);
    // Keeps the aspect ratio at full width. A 200 x 100 picture on a 400 x 800 screen gives h =
    // 100 * 400 / 200 = 200 and y = (800 - 200) / 2 = 300.
    const double h = p.height() * screen.width() / p.width();
    return QRectF(0, (screen.height() - h) / 2, screen.width(), h);
}

QWidget *VornImageEnlarge::currentBackdrop()
{
    return openBackdrop();
}

void VornImageEnlarge::showImage(ImageView *view)
{
    if (!view || view->image().isNull())
        return;
    QWidget *window = view->window();
    auto *backdrop = new Backdrop(window);
    FrameQuick::setFrame(backdrop, QRectF(QPointF(0, 0), DisplaySize::size()));
    // The thumbnail's rect in window coordinates. The backdrop sits at the window's origin, so
    // this rect is also valid inside it.
    const QRectF r(QPointF(view->mapTo(window, QPoint(0, 0))), QSizeF(view->size()));
    sourceRect() = r;
    sourceView() = view;
    auto *picture = new ImageView(view->image(), backdrop);
    // hideImage finds the picture by this object name.
    picture->setTag(1);
    picture->setObjectName("enlargedPicture");
    FrameQuick::setFrame(picture, r);
    backdrop->show();
    backdrop->raise();
    openBackdrop() = backdrop;
    auto *tap = new TapRecognizer(backdrop);
    QObject::connect(tap, &TapRecognizer::tapped, backdrop, [backdrop] { hideImage(backdrop); });
    const QRectF to = enlargedFrame(view->image().deviceIndependentSize(), DisplaySize::size());
    // No finish step is given, so the backdrop stays at alpha 1. The handle lets hideImage stop
    // the opening mid-way.
    backdrop->anim = Ticker::animate(backdrop, kAnimationMs, [backdrop, picture, r, to](double t) {
        FrameQuick::setFrame(picture, lerp(r, to, t));
        backdrop->alpha = t;
        backdrop->update();
    });
}

void VornImageEnlarge::hideImage(QWidget *widget)
{
    auto *backdrop = dynamic_cast<Backdrop *>(widget);
    // Widgets that are not a Backdrop, and backdrops already closing, are ignored, so a second tap
    // does not restart the close.
    if (!backdrop || backdrop->testAttribute(Qt::WA_TransparentForMouseEvents))
        return;
    // From now on clicks reach the screen beneath.
    backdrop->setAttribute(Qt::WA_TransparentForMouseEvents);
    Ticker::cancel(backdrop->anim);
    auto *picture = backdrop->findChild<ImageView *>("enlargedPicture");
    const QRectF from = picture ? FrameQuick::frame(picture) : QRectF();
    const QRectF to = thumbnailRect();
    // The close starts from the current alpha and frame, so a close during the opening continues
    // smoothly instead of jumping.
    const double alphaFrom = backdrop->alpha;
    Ticker::animate(
        backdrop, kAnimationMs,
        [backdrop, picture, from, to, alphaFrom](double t) {
            if (picture)
                FrameQuick::setFrame(picture, lerp(from, to, t));
            backdrop->alpha = alphaFrom * (1 - t);
            backdrop->update();
        },
        [backdrop] {
            backdrop->hide();
            // Deletion is deferred; openBackdrop reads null once the backdrop is destroyed.
            backdrop->deleteLater();
        });
}
