/*
 * Lays out a staff member's card (photo, name, call button) from the frames OnjobPersonnelLook
 * gives and loads its photo. The constructor sets every geometry once. setPhotoUrl records the URL
 * and passes it to the image view. When the photo is drawn, the view's callback tells the
 * enclosing annotation view that its content changed.
 */
#include "desk/VornMapAnnotationViewCell.h"

#include "desk/OnjobPersonnelLook.h"
#include "device/Resources.h"
#include "ui/FrameQuick.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/ImageView.h"
#include "viewkit/MapView.h"
#include "viewkit/PlainButton.h"

#include <QLabel>

VornMapAnnotationViewCell::VornMapAnnotationViewCell(QWidget *parent)
    : QWidget(parent),
      m_imageView(new ImageView(this)),
      m_nameLabel(ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), VornColorHelper::colorForTitle(),
                                            Qt::AlignLeft | Qt::AlignVCenter)),
      m_callBtn(new PlainButton(this))
{
    // Rounded once here rather than kept as frames: an estate's map holds a thousand cards.
    const OnjobPersonnelLook::CardFrames frames = OnjobPersonnelLook::cardFrames();
    // The card has kCardSize, the same size the bubble gives its content view, so it fills that
    // view exactly.
    setGeometry(FrameQuick::rounded(QRectF(QPointF(), OnjobPersonnelLook::kCardSize)));
    m_imageView->setGeometry(FrameQuick::rounded(frames.photo));
    // AspectFill fills the photo frame and crops any overflow instead of leaving bands.
    m_imageView->setContentMode(ImageView::AspectFill);
    m_nameLabel->setGeometry(FrameQuick::rounded(frames.name));
    m_callBtn->setGeometry(FrameQuick::rounded(frames.call));
    m_callBtn->setImage(Resources::image(QStringLiteral("VornOnJob_Phone_Small")));
}

void VornMapAnnotationViewCell::setPhotoUrl(const QUrl &url, const QPixmap &placeholder)
{
    // Kept so photoUrl() returns what was last asked for, even before the image has come.
    m_photoUrl = url;
    // A map drawing its cards from one picture takes it again.
    m_imageView->setDrawnImageUrl(url, placeholder, [this] { MapAnnotationView::contentChangedWithin(this); });
}
