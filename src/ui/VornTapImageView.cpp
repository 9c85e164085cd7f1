/*
 * Makes an aspect-fill image view that reports taps. The TapRecognizer's tapped signal reaches
 * onTap, which emits tapped and then calls the weakly held delegate.
 */
#include "ui/VornTapImageView.h"
#include "ui/FrameQuick.h"

#include "viewkit/GestureRecognizers.h"

VornTapImageView::VornTapImageView(const QRectF &frame, QWidget *parent) : ImageView(parent)
{
    FrameQuick::setFrame(this, frame);
    setContentMode(AspectFill);
    setUserInteractionEnabled(true);
    auto *tap = new TapRecognizer(this);
    connect(tap, &TapRecognizer::tapped, this, &VornTapImageView::onTap);
}

void VornTapImageView::setT_delegate(TapImageViewDelegate *delegate)
{
    m_delegate.set(delegate);
}

void VornTapImageView::onTap()
{
    // A slot on tapped may delete this view. The guard stops the delegate from being called on a
    // deleted view.
    QPointer<VornTapImageView> self(this);
    emit tapped(this);
    if (!self)
        return;
    if (TapImageViewDelegate *d = m_delegate.get())
        d->tappedWithObject(this);
}
