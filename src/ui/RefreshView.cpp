/*
 * A pull-to-refresh header placed kHeight above the scroll view's content origin. The owner's drag
 * and scroll signals drive it: pulling past kHeight flips the arrow and text, and letting go at or
 * beyond kHeight calls the delegate. startLoading adds a top inset so the header stays in view.
 * stopLoading slides that inset and offset back, turns the arrow upright and stamps the update
 * time. While m_isLoading is set, drags are not tracked and scrolling only adjusts the inset.
 */
#include "ui/RefreshView.h"
#include "ui/FrameQuick.h"

#include "device/Resources.h"
#include "device/Ticker.h"
#include "ui/ViewPlacement.h"
#include "ui/VornFontHelper.h"
#include "viewkit/ActivityIndicator.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ScrollView.h"

#include <QDateTime>
#include <QLabel>
#include <QPainter>

#include <memory>

RefreshView::RefreshView()
{
    const double W = DisplaySize::width();
    // Negative y puts the header just above the content's top.
    FrameQuick::setFrame(this, QRectF(0, -kHeight, W, kHeight));
    m_arrow = Resources::image("RefreshArrow");
    m_refreshIndicator = new ActivityIndicator(this);
    // The spinner sits left of centre, near where paintEvent draws the arrow.
    FrameQuick::setFrame(m_refreshIndicator, QRectF(W / 2 - 100, 20, 20, 20));
    m_refreshStatusLabel =
        ViewPlacement::plainLabel(this, VornFontHelper::boldFontWithSize(26), QColor(87, 108, 137), Qt::AlignCenter);
    FrameQuick::setFrame(m_refreshStatusLabel, QRectF(0, 12, W, 18));
    m_refreshStatusLabel->setText(QStringLiteral("下拉可以刷新..."));
    m_refreshLastUpdatedTimeLabel =
        ViewPlacement::plainLabel(this, VornFontHelper::fontWithSize(24), QColor(87, 108, 137), Qt::AlignCenter);
    FrameQuick::setFrame(m_refreshLastUpdatedTimeLabel, QRectF(0, 32, W, 16));
}

QString RefreshView::statusText() const
{
    return m_refreshStatusLabel->text();
}
QString RefreshView::lastUpdatedText() const
{
    return m_refreshLastUpdatedTimeLabel->text();
}

void RefreshView::setupWithOwner(ScrollView *owner, RefreshViewDelegate *delegate)
{
    if (!owner)
        return;
    m_owner = owner;
    m_delegate.set(delegate);
    // Inserted behind the content, so it shows only when the content is pulled down past its top.
    owner->insertSubviewAtBack(this, QRectF(0, -kHeight, DisplaySize::width(), kHeight));
    m_refreshIndicator->stopAnimating();
    connect(owner, &ScrollView::willBeginDragging, this, &RefreshView::scrollViewWillBeginDragging);
    connect(owner, &ScrollView::didScroll, this, &RefreshView::scrollViewDidScroll);
    connect(owner, &ScrollView::didEndDragging, this, &RefreshView::scrollViewDidEndDragging);
}

void RefreshView::turnArrow(double to, int ms)
{
    // Each turn starts from the current angle, so a reversal halfway through stays smooth.
    Ticker::cancel(m_arrowAnim);
    const double from = m_arrowRotation;
    m_arrowAnim = Ticker::animate(this, ms, [this, from, to](double t) {
        m_arrowRotation = from + (to - from) * t;
        update();
    });
}

void RefreshView::scrollViewWillBeginDragging()
{
    // A drag that begins during a load is not tracked, so letting go cannot call the delegate
    // again.
    if (!m_isLoading)
        m_isDragging = true;
}

void RefreshView::scrollViewDidScroll()
{
    if (!m_owner)
        return;
    const double y = m_owner->contentOffset().y();
    // During a load the top inset follows the offset. Scrolling into the content removes it, and a
    // pull between 0 and -kHeight sets it to -y, so y = -30 gives 30. A deeper pull leaves it
    // unchanged.
    if (m_isLoading) {
        if (y > 0) {
            m_owner->setContentInset(QMarginsF());
        } else if (y >= -kHeight) {
            m_owner->setContentInset(QMarginsF(0, -y, 0, 0));
        }
        return;
    }
    // Only a tracked drag that pulls above the top changes the text and arrow.
    if (m_isDragging && y < 0) {
        if (y < -kHeight) {
            m_refreshStatusLabel->setText(QStringLiteral("松开即刷新..."));
            // A turn starts only when the angle differs from the target. 3.14 radians is close to
            // a half turn, so the arrow points the other way.
            if (m_arrowRotation != 3.14)
                turnArrow(3.14, kAnimationMs);
        } else {
            m_refreshStatusLabel->setText(QStringLiteral("下拉可以刷新..."));
            if (m_arrowRotation != 0)
                turnArrow(0, kAnimationMs);
        }
    }
}

void RefreshView::scrollViewDidEndDragging()
{
    if (m_isLoading || !m_owner)
        return;
    // Cleared before the delegate runs, so later scroll signals no longer change the text.
    m_isDragging = false;
    // The test is inclusive: releasing at exactly -kHeight triggers a load, though the text
    // changed only below it.
    if (m_owner->contentOffset().y() <= -kHeight) {
        if (RefreshViewDelegate *d = m_delegate.get())
            d->refreshViewDidCallBack();
    }
}

void RefreshView::slideContent(const QMarginsF &toInset, const QPointF &toOffset)
{
    // One slide at a time: a new one starts where the last one stopped, and
    // an offset that the owner sets meanwhile (a list scrolled to its first
    // row after a load) wins over the slide's, as on the phone.
    Ticker::cancel(m_slide);
    // written tracks the last offset this slide set. If the owner's offset differs from it,
    // something else moved the content, and from then on only the inset is animated.
    const QPointF fromOffset = m_owner->contentOffset();
    const QMarginsF fromInset = m_owner->contentInset();
    QPointer<ScrollView> owner = m_owner;
    auto written = std::make_shared<QPointF>(fromOffset);
    // The QPointer lets the animation do nothing once the scroll view is destroyed.
    m_slide = Ticker::animate(this, kAnimationMs, [owner, fromOffset, fromInset, toInset, toOffset, written](double t) {
        if (!owner)
            return;
        owner->setContentInset(fromInset + (toInset - fromInset) * t);
        if (owner->contentOffset() != *written)
            return;
        *written = fromOffset + (toOffset - fromOffset) * t;
        owner->setContentOffset(*written);
    });
}

void RefreshView::startLoading()
{
    if (!m_owner)
        return;
    m_isLoading = true;
    // A top inset of kHeight keeps the header in view, and the offset of -kHeight scrolls it fully
    // into sight.
    slideContent(QMarginsF(0, kHeight, 0, 0), QPointF(0, -kHeight));
    m_refreshStatusLabel->setText(QStringLiteral("加载中..."));
    m_arrowVisible = false;
    update();
    m_refreshIndicator->startAnimating();
}

void RefreshView::stopLoading()
{
    // Cleared before sliding, so scroll signals during the slide no longer rewrite the inset.
    m_isLoading = false;
    if (m_owner)
        slideContent(QMarginsF(), QPointF());
    turnArrow(0, kAnimationMs);
    // Month-day and hour:minute:second; the quoted separators are literal.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("MM'-'dd HH':'mm':'ss"));
    m_refreshLastUpdatedTimeLabel->setText(QStringLiteral("%1%2").arg(QStringLiteral("最后更新: "), now));
    m_refreshStatusLabel->setText(QStringLiteral("下拉可以刷新..."));
    m_arrowVisible = true;
    update();
    m_refreshIndicator->stopAnimating();
}

void RefreshView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(226, 231, 237));
    // The arrow is hidden during a load, and nothing is drawn over the background when the image
    // did not load.
    if (!m_arrowVisible || m_arrow.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(width() / 2.0 - 110, 5, 23, 50);
    p.translate(box.center());
    // The angle is stored in radians and QPainter rotates in degrees, so 3.14 comes to just under
    // 180°.
    p.rotate(m_arrowRotation * 180.0 / 3.14159265358979);
    // Fits the arrow within a 23 × 50 box while keeping its shape, centred on the box because of
    // the translate.
    const QSizeF s = m_arrow.deviceIndependentSize().scaled(box.size(), Qt::KeepAspectRatio);
    p.drawPixmap(QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()), m_arrow, QRectF(m_arrow.rect()));
}
