#pragma once

#include <QRectF>
#include <QSizeF>

class ImageView;
class QWidget;

// Zooms one picture view's picture to the screen's full width over a black
// backdrop in its window; a tap on the backdrop zooms it back and removes it.
class VornImageEnlarge
{
public:
    static constexpr int kAnimationMs = 300;

    static void showImage(ImageView *view);
    static void hideImage(QWidget *backdrop);

    // Where the enlarged picture ends: full width, centred vertically.
    static QRectF enlargedFrame(const QSizeF &picture, const QSizeF &screen);
    // The open backdrop, if any (for tests).
    static QWidget *currentBackdrop();

    VornImageEnlarge() = delete;
};
