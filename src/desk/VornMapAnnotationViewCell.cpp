#include "desk/VornMapAnnotationViewCell.h"

#include "desk/OnjobPersonnelLook.h"
#include "device/ImageDownloader.h"
#include "device/Resources.h"
#include "ui/FrameQuick.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

VornMapAnnotationViewCell::VornMapAnnotationViewCell(QWidget *parent)
    : QWidget(parent),
      m_imageView(new ImageView(this)),
      m_nameLabel(ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), VornColorHelper::colorForTitle(),
                                            Qt::AlignLeft | Qt::AlignVCenter)),
      m_callBtn(new PlainButton(this))
{
    // Rounded once here rather than kept as frames: an estate's map holds a thousand cards.
    const OnjobPersonnelLook::CardFrames frames = OnjobPersonnelLook::cardFrames();
    setGeometry(FrameQuick::rounded(QRectF(QPointF(), OnjobPersonnelLook::kCardSize)));
    m_imageView->setGeometry(FrameQuick::rounded(frames.photo));
    m_imageView->setContentMode(ImageView::AspectFill);
    m_nameLabel->setGeometry(FrameQuick::rounded(frames.name));
    m_callBtn->setGeometry(FrameQuick::rounded(frames.call));
    m_callBtn->setImage(Resources::image(QStringLiteral("VornOnJob_Phone_Small")));
}

void VornMapAnnotationViewCell::setPhotoUrl(const QUrl &url, const QPixmap &placeholder)
{
    m_photoUrl = url;
    m_imageView->setImage(placeholder);
    if (url.isEmpty())
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    const QSize pixels = (QSizeF(m_imageView->size()) * ratio).toSize();
    ImageDownloader::shared().loadDrawn(url, pixels, this, [this, url, ratio](const QImage &image) {
        if (m_photoUrl != url || image.isNull())
            return;
        QPixmap photo = QPixmap::fromImage(image);
        photo.setDevicePixelRatio(ratio);
        m_imageView->setImage(photo);
    });
}
