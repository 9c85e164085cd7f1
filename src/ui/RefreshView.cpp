#include "ui/RefreshView.h"

#include "platform/ActivityIndicator.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/ScrollView.h"
#include "platform/Ticker.h"
#include "ui/ViewPlacement.h"
#include "ui/VornFontHelper.h"

#include <QDateTime>
#include <QLabel>
#include <QPainter>

RefreshView::RefreshView()
{
    const double W = Screen::width();
    ViewPlacement::setFrame(this, QRectF(0, -kHeight, W, kHeight));
    arrow_ = Resources::image("RefreshArrow");
    refreshIndicator_ = new ActivityIndicator(this);
    ViewPlacement::setFrame(refreshIndicator_, QRectF(W / 2 - 100, 20, 20, 20));
    refreshStatusLabel_ = ViewPlacement::plainLabel(this, VornFontHelper::boldFontWithSize(26),
                                                    QColor(87, 108, 137), Qt::AlignCenter);
    ViewPlacement::setFrame(refreshStatusLabel_, QRectF(0, 12, W, 18));
    refreshStatusLabel_->setText(QStringLiteral("下拉可以刷新..."));
    refreshLastUpdatedTimeLabel_ = ViewPlacement::plainLabel(this, VornFontHelper::fontWithSize(24),
                                                             QColor(87, 108, 137), Qt::AlignCenter);
    ViewPlacement::setFrame(refreshLastUpdatedTimeLabel_, QRectF(0, 32, W, 16));
}

QString RefreshView::statusText() const { return refreshStatusLabel_->text(); }
QString RefreshView::lastUpdatedText() const { return refreshLastUpdatedTimeLabel_->text(); }

void RefreshView::setupWithOwner(ScrollView *owner, RefreshViewDelegate *delegate)
{
    if (!owner)
        return;
    owner_ = owner;
    delegate_.set(delegate);
    owner->insertSubviewAtBack(this, QRectF(0, -kHeight, Screen::width(), kHeight));
    refreshIndicator_->stopAnimating();
    connect(owner, &ScrollView::willBeginDragging, this, &RefreshView::scrollViewWillBeginDragging);
    connect(owner, &ScrollView::didScroll, this, &RefreshView::scrollViewDidScroll);
    connect(owner, &ScrollView::didEndDragging, this, &RefreshView::scrollViewDidEndDragging);
}

void RefreshView::turnArrow(double to, int ms)
{
    Ticker::cancel(arrowAnim_);
    const double from = arrowRotation_;
    arrowAnim_ = Ticker::animate(this, ms, [this, from, to](double t) {
        arrowRotation_ = from + (to - from) * t;
        update();
    });
}

void RefreshView::scrollViewWillBeginDragging()
{
    if (!isLoading_)
        isDragging_ = true;
}

void RefreshView::scrollViewDidScroll()
{
    if (!owner_)
        return;
    const double y = owner_->contentOffset().y();
    if (isLoading_) {
        if (y > 0) {
            owner_->setContentInset(QMarginsF());
        } else if (y >= -kHeight) {
            owner_->setContentInset(QMarginsF(0, -y, 0, 0));
        }
        return;
    }
    if (isDragging_ && y < 0) {
        if (y < -kHeight) {
            refreshStatusLabel_->setText(QStringLiteral("松开即刷新..."));
            if (arrowRotation_ != 3.14)
                turnArrow(3.14, kAnimationMs);
        } else {
            refreshStatusLabel_->setText(QStringLiteral("下拉可以刷新..."));
            if (arrowRotation_ != 0)
                turnArrow(0, kAnimationMs);
        }
    }
}

void RefreshView::scrollViewDidEndDragging()
{
    if (isLoading_ || !owner_)
        return;
    isDragging_ = false;
    if (owner_->contentOffset().y() <= -kHeight) {
        if (RefreshViewDelegate *d = delegate_.get())
            d->refreshViewDidCallBack();
    }
}

void RefreshView::startLoading()
{
    if (!owner_)
        return;
    isLoading_ = true;
    const QPointF fromOffset = owner_->contentOffset();
    const double fromTop = owner_->contentInset().top();
    QPointer<ScrollView> owner = owner_;
    Ticker::animate(this, kAnimationMs, [owner, fromOffset, fromTop](double t) {
        if (!owner)
            return;
        owner->setContentInset(QMarginsF(0, fromTop + (kHeight - fromTop) * t, 0, 0));
        owner->setContentOffset(QPointF(0, fromOffset.y() + (-kHeight - fromOffset.y()) * t));
    });
    refreshStatusLabel_->setText(QStringLiteral("加载中..."));
    arrowVisible_ = false;
    update();
    refreshIndicator_->startAnimating();
}

void RefreshView::stopLoading()
{
    isLoading_ = false;
    if (owner_) {
        const QPointF fromOffset = owner_->contentOffset();
        const QMarginsF fromInset = owner_->contentInset();
        QPointer<ScrollView> owner = owner_;
        Ticker::animate(this, kAnimationMs, [owner, fromOffset, fromInset](double t) {
            if (!owner)
                return;
            owner->setContentInset(fromInset * (1 - t));
            owner->setContentOffset(fromOffset * (1 - t));
        });
    }
    turnArrow(0, kAnimationMs);
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("MM'-'dd HH':'mm':'ss"));
    refreshLastUpdatedTimeLabel_->setText(QStringLiteral("%1%2").arg(QStringLiteral("最后更新: "), now));
    refreshStatusLabel_->setText(QStringLiteral("下拉可以刷新..."));
    arrowVisible_ = true;
    update();
    refreshIndicator_->stopAnimating();
}

void RefreshView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(226, 231, 237));
    if (!arrowVisible_ || arrow_.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(width() / 2.0 - 110, 5, 23, 50);
    p.translate(box.center());
    p.rotate(arrowRotation_ * 180.0 / 3.14159265358979);
    const QSizeF s = arrow_.deviceIndependentSize().scaled(box.size(), Qt::KeepAspectRatio);
    p.drawPixmap(QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()), arrow_, QRectF(arrow_.rect()));
}
