#include "ui/VornAddImageView.h"

#include "platform/PlainButton.h"
#include "platform/Screen.h"
#include "ui/DesignScale.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"

#include <QPainter>
#include <QPainterPath>

namespace {
class Fill : public QWidget
{
public:
    Fill(QWidget *parent, const QColor &c, double radius = 0) : QWidget(parent), m_color(c), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_color.isValid())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.fillPath(path, m_color);
    }

private:
    QColor m_color;
    double m_radius;
};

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
    const double W = Screen::width(), H = Screen::height();
    ViewPlacement::setFrame(this, QRectF(0, 0, W, H));
    hide();
    backgroundView_ = new Fill(this, VornColorHelper::colorForBlackAlpha());
    ViewPlacement::setFrame(backgroundView_, QRectF(0, 0, W, H));
    auto *select = new Fill(this, QColor());
    setPanel(select, QRectF(0, 0, W, 180 * s));
    selectButttonView_ = new Fill(select, VornColorHelper::colorForWhite(), 4 * s);
    const double gw = W - 20 * s;
    ViewPlacement::setFrame(selectButttonView_, QRectF(10 * s, 0, gw, 100.5 * s));
    auto *line = new Fill(selectButttonView_, VornColorHelper::colorForNormal());
    ViewPlacement::setFrame(line, QRectF(0, 50 * s, gw, 0.5));
    photoAlbumButton_ = sheetButton(selectButttonView_, QStringLiteral("从手机相册选择"), VornFontHelper::fontFor32());
    ViewPlacement::setFrame(photoAlbumButton_, QRectF(0, 0, gw, 50 * s));
    photoGraphButton_ = sheetButton(selectButttonView_, QStringLiteral("拍照"), VornFontHelper::fontFor32());
    ViewPlacement::setFrame(photoGraphButton_, QRectF(0, 50 * s + 0.5, gw, 50 * s));
    cancelButton_ = sheetButton(select, QStringLiteral("取消"), VornFontHelper::fontFor36());
    ViewPlacement::setFrame(cancelButton_, QRectF(10 * s, 180 * s - 65 * s, W - 20 * s, 50 * s));
    connect(photoAlbumButton_, &PlainButton::clicked, this, [this] { choose(PhotoSource::Album); });
    connect(photoGraphButton_, &PlainButton::clicked, this, [this] { choose(PhotoSource::Camera); });
    connect(cancelButton_, &PlainButton::clicked, this, [this] { cancel(); });
}

void VornAddImageView::setDelegate(VornAddImageViewDelegate *delegate)
{
    delegate_.set(delegate);
}

QWidget *VornAddImageView::screen() const
{
    if (auto *w = qobject_cast<QWidget *>(delegate_.object()))
        return w;
    return parentWidget();
}

void VornAddImageView::deliver(const QImage &shrunk)
{
    if (VornAddImageViewDelegate *d = delegate_.get())
        d->addImageViewSelectImage(shrunk);
}
