/*
 * Draws a white day cell with a centred date label over a status label, each half the height, and
 * splits them again on every resize. A tap calls press, which reaches the delegate only while it
 * still exists.
 */
#include "patrol/VornDayButtonView.h"

#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/GestureRecognizers.h"

#include <QLabel>

VornDayButtonView::VornDayButtonView(const QRectF &frame, QWidget *parent) : QWidget(parent)
{
    FrameQuick::setFrame(this, frame);
    FilledView::fill(this, Qt::white);
    m_dateLabel =
        ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), VornColorHelper::colorForBlack(), Qt::AlignCenter);
    m_statusLabel = ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), VornColorHelper::colorForNormal(),
                                              Qt::AlignCenter);
    placeLabels();
    auto *tap = new TapRecognizer(this);
    connect(tap, &TapRecognizer::tapped, this, [this] { press(); });
}

void VornDayButtonView::press()
{
    // The delegate is held weakly, so get() comes back empty once it is gone and the tap is
    // dropped.
    if (VornDayButtonViewDelegate *d = m_delegate.get())
        d->dayButtonPressed(this);
}

void VornDayButtonView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLabels();
}

void VornDayButtonView::placeLabels()
{
    const QSizeF size = FrameQuick::size(this);
    // Each label takes half the height; a 60-point cell gives 0 to 30 and 30 to 60.
    FrameQuick::setFrame(m_dateLabel, QRectF(0, 0, size.width(), size.height() / 2));
    FrameQuick::setFrame(m_statusLabel, QRectF(0, size.height() / 2, size.width(), size.height() / 2));
}
