#include "desk/VornMapAnnotationViewCell.h"

#include "device/Resources.h"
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
    resize(kWidth, kHeight);
    m_imageView->setGeometry(6, 5, 32, 32);
    m_imageView->setContentMode(ImageView::AspectFill);
    m_nameLabel->setGeometry(44, 5, 50, 32);
    m_callBtn->setGeometry(94, 5, 31, 32);
    m_callBtn->setImage(Resources::image(QStringLiteral("VornOnJob_Phone_Small")));
}

void VornMapAnnotationViewCell::setPhotoUrl(const QUrl &url, const QPixmap &placeholder)
{
    m_photoUrl = url;
    // A map drawing its cards from one picture takes it again.
    m_imageView->setDrawnImageUrl(url, placeholder, [this] { MapAnnotationView::contentChangedWithin(this); });
}
