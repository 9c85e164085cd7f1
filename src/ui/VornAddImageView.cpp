/*
 * Builds the photo-source sheet and connects its buttons to PhotoSheet. A full-screen dimmed
 * backdrop sits behind a panel handed to PhotoSheet with setPanel; the panel holds a white card
 * with two buttons split by a hairline, plus a separate cancel button. The album and camera
 * buttons call choose with their source, and cancel calls cancel. PhotoSheet asks screen() which
 * widget to present from and hands the shrunk picture to deliver, which passes it on to the
 * delegate only while that delegate still exists.
 */
#include "ui/VornAddImageView.h"
#include "ui/FrameQuick.h"

#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/PlainButton.h"

namespace {
// All sheet buttons share a white fill, the highlight title colour and corner radius 5; only the
// title and font differ.
PlainButton *sheetButton(QWidget *parent, const QString &title, const QFont &font)
{
    auto *b = new PlainButton(parent);
    b->setTitle(title);
    b->setBackgroundColor(VornColorHelper::colorForWhite());
    b->setTitleColor(VornColorHelper::colorForSelect());
    b->setFont(font);
    b->setCornerRadius(5);
    return b;
}
}

VornAddImageView::VornAddImageView(QWidget *parent) : PhotoSheet(parent)
{
    const double s = designScale();
    const double W = DisplaySize::width(), H = DisplaySize::height();
    FrameQuick::setFrame(this, QRectF(0, 0, W, H));
    // The sheet starts hidden; the screen shows it.
    hide();
    m_backgroundView = new FilledView(VornColorHelper::colorForBlackAlpha(), this);
    FrameQuick::setFrame(m_backgroundView, QRectF(0, 0, W, H));
    auto *select = new QWidget(this);
    // The panel is 180 scaled units tall; the cancel button's top at 180 - 65 = 115 plus its
    // height of 50 leaves 15 below it.
    setPanel(select, QRectF(0, 0, W, 180 * s));
    auto *card = new FilledView(VornColorHelper::colorForWhite(), select);
    card->setCornerRadius(4 * s);
    m_selectButttonView = card;
    const double gw = W - 20 * s;
    // A height of 100.5 holds two 50-high buttons with the 0.5 hairline between them.
    FrameQuick::setFrame(m_selectButttonView, QRectF(10 * s, 0, gw, 100.5 * s));
    auto *line = new FilledView(VornColorHelper::colorForNormal(), m_selectButttonView);
    FrameQuick::setFrame(line, QRectF(0, 50 * s, gw, 0.5));
    m_photoAlbumButton =
        sheetButton(m_selectButttonView, QStringLiteral("从手机相册选择"), VornFontHelper::fontFor32());
    FrameQuick::setFrame(m_photoAlbumButton, QRectF(0, 0, gw, 50 * s));
    m_photoGraphButton = sheetButton(m_selectButttonView, QStringLiteral("拍照"), VornFontHelper::fontFor32());
    // The camera button starts just under the hairline at 50 * s + 0.5, so the line stays visible.
    FrameQuick::setFrame(m_photoGraphButton, QRectF(0, 50 * s + 0.5, gw, 50 * s));
    m_cancelButton = sheetButton(select, QStringLiteral("取消"), VornFontHelper::fontFor36());
    FrameQuick::setFrame(m_cancelButton, QRectF(10 * s, 180 * s - 65 * s, W - 20 * s, 50 * s));
    connect(m_photoAlbumButton, &PlainButton::clicked, this, [this] { choose(PhotoSource::Album); });
    connect(m_photoGraphButton, &PlainButton::clicked, this, [this] { choose(PhotoSource::Camera); });
    connect(m_cancelButton, &PlainButton::clicked, this, [this] { cancel(); });
}

void VornAddImageView::setDelegate(VornAddImageViewDelegate *delegate)
{
    m_delegate.set(delegate);
}

QWidget *VornAddImageView::screen() const
{
    // A delegate that is also a widget is the screen to present from; otherwise the sheet's own
    // parent is used.
    if (auto *w = qobject_cast<QWidget *>(m_delegate.object()))
        return w;
    return parentWidget();
}

void VornAddImageView::deliver(const QImage &shrunk)
{
    // get() returns null once the delegate is gone, and the picture is then dropped.
    if (VornAddImageViewDelegate *d = m_delegate.get())
        d->addImageViewSelectImage(shrunk);
}
