/*
 * Runs the pull-to-refresh header as a state machine. Idle turns to Pulling when the list is
 * dragged, and to Armed once the pull goes deep enough. Opening begins when an armed drag is let
 * go, and Loading follows once the top inset has made room for the header. Scroll signals drive
 * the person's pull. loadDataRefresh fakes the same pull with a ticker and calls the reload at
 * once, so its later opening does not reload again. Answers handed to whenOpen during such a
 * refresh wait in m_held until the header opens or endRefresh runs; endRefresh slides the inset
 * back and returns to Idle.
 */
#include "ui/TarnRefreshView.h"
#include "ui/FrameQuick.h"

#include "device/Resources.h"
#include "ui/ViewPlacement.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/ScrollView.h"

#include <QLabel>
#include <QPainter>

#include <utility>

TarnRefreshView::TarnRefreshView()
{
    const double W = DisplaySize::width();
    // Placed at y = -kHeight, so it sits just above the content and shows only while the list is
    // pulled down.
    FrameQuick::setFrame(this, QRectF(0, -kHeight, W, kHeight));
    m_imgAnimation = new ImageView(Resources::image("RefreshMascot01.png"), this);
    m_imgAnimation->setContentMode(ImageView::AspectFit);
    QList<QPixmap> frames;
    // Frame names are padded to two digits: i = 3 gives "RefreshMascot03.png".
    for (int i = 1; i <= 5; ++i)
        frames.append(Resources::image(QStringLiteral("RefreshMascot%1.png").arg(i, 2, 10, QChar('0'))));
    m_imgAnimation->setAnimationImages(frames);
    m_imgAnimation->setAnimationDuration(300);
    const QRectF mascot((W - 150) / 2, 5, 50, 50);
    FrameQuick::setFrame(m_imgAnimation, mascot);
    m_labelTitle = ViewPlacement::plainLabel(this, VornFontHelper::systemFont(17), QColor(170, 170, 170),
                                             Qt::AlignLeft | Qt::AlignVCenter);
    m_labelTitle->setText(QStringLiteral("下拉刷新..."));
    // The title starts 10 points to the right of the mascot's 50-point box, on the same 5-point
    // top line.
    FrameQuick::setFrame(m_labelTitle, QRectF(mascot.right() + 10, 5, 100, 50));
}

TarnRefreshView::~TarnRefreshView()
{
    // Stops the pull ticker, whose callback captures this header.
    Ticker::cancel(m_time);
}

QString TarnRefreshView::title() const
{
    return m_labelTitle->text();
}

void TarnRefreshView::addWithScrollView(ScrollView *scrollView, std::function<void()> releasePull)
{
    if (!scrollView)
        return;
    m_scrollView = scrollView;
    // A scroll view without a tag gets kListTag. Both scroll handlers ignore any tag below
    // kListTag, so a view that already carries a smaller nonzero tag never drives the header.
    if (scrollView->tag() == 0)
        scrollView->setTag(kListTag);
    // Added inside the scroll view at a negative y, so the header moves with the content.
    scrollView->addSubview(this, QRectF(0, -kHeight, DisplaySize::width(), kHeight));
    m_releasePull = std::move(releasePull);
    connect(scrollView, &ScrollView::didScroll, this, &TarnRefreshView::scrollViewDidScroll);
    connect(scrollView, &ScrollView::didEndDragging, this, &TarnRefreshView::scrollViewDidEndDragging);
}

void TarnRefreshView::startMascot(int loopMs)
{
    m_imgAnimation->setAnimationDuration(loopMs);
    m_imgAnimation->startAnimating();
}

void TarnRefreshView::stopMascot()
{
    m_imgAnimation->stopAnimating();
}

void TarnRefreshView::scrollViewDidScroll()
{
    // contentOffset().y() is negative while pulled down: -70 means the content is 70 points below
    // its rest position.
    if (!m_scrollView || m_scrollView->tag() < kListTag)
        return;
    const double y = m_scrollView->contentOffset().y();
    // An opening whose content has come back to offset 0 falls back to Idle with the resting
    // title.
    if (m_state == Opening && y == 0) {
        stopMascot();
        m_labelTitle->setText(QStringLiteral("下拉刷新..."));
        m_state = Idle;
    } else {
        // Any scroll while Idle counts as the start of a pull. Loading passes through here
        // unchanged.
        if (m_state == Idle)
            m_state = Pulling;
        if (m_state == Pulling && y <= -50) {
            m_state = Armed;
            // Reuses the current loop length, so the mascot keeps the speed set by endRefresh or
            // the constructor.
            startMascot(m_imgAnimation->animationDuration());
            m_labelTitle->setText(QStringLiteral("释放刷新..."));
        }
    }
    // Armed lasts only while the pull is deeper than the header. At y = -70 the state stays Armed;
    // at any y of -60 or more (-55 or -40, say) it drops back to Pulling and the mascot stops.
    if (m_state == Armed && y >= -kHeight) {
        m_state = Pulling;
        stopMascot();
        m_labelTitle->setText(QStringLiteral("下拉刷新..."));
    }
}

void TarnRefreshView::open(int ms, bool reload)
{
    m_state = Opening;
    // A faster 150 ms loop marks the loading phase.
    startMascot(150);
    m_labelTitle->setText(QStringLiteral("努力加载中..."));
    QMarginsF inset = m_scrollView->contentInset();
    // A top inset of kHeight keeps the header in view after the finger lets go.
    inset.setTop(kHeight);
    QPointer<TarnRefreshView> self(this);
    m_scrollView->animateContentInset(inset, ms, [self, reload] {
        // The animation can outlive the header, so the guard stops the callback from touching a
        // destroyed object.
        if (!self)
            return;
        self->m_state = Loading;
        // reload is false for a refresh from code, because loadDataRefresh has already called
        // m_releasePull.
        if (reload && self->m_releasePull)
            self->m_releasePull();
        // Held answers come in only after the state is Loading and any reload has started.
        self->applyHeld();
    });
}

void TarnRefreshView::applyHeld()
{
    // The flag is cleared before anything runs, so an answer that calls whenOpen runs at once
    // instead of being held again.
    m_openingFromCode = false;
    // The list is taken out first, so it is empty afterwards even if an apply destroys the header
    // partway through.
    const QList<std::function<void()>> held = std::exchange(m_held, {});
    QPointer<TarnRefreshView> self(this);
    for (const auto &apply : held) {
        // An answer may close the screen, and the header with it.
        if (!self)
            return;
        apply();
    }
}

void TarnRefreshView::whenOpen(std::function<void()> apply)
{
    // Outside a refresh from code there is nothing to wait for, so the answer runs at once.
    if (m_openingFromCode)
        m_held.append(std::move(apply));
    else
        apply();
}

void TarnRefreshView::scrollViewDidEndDragging()
{
    if (!m_scrollView || m_scrollView->tag() < kListTag || m_state != Armed)
        return;
    // Letting go while Armed opens in 200 ms and triggers the reload.
    open(200, true);
}

bool TarnRefreshView::loadDataRefresh()
{
    if (!m_scrollView)
        return false;
    // A second call is refused only while a pull ticker runs and the state has left Idle.
    if (Ticker::isActive(m_time) && m_state != Idle)
        return false;
    Ticker::cancel(m_time);
    m_state = Pulling;
    m_intOffSet = 0;
    m_openingFromCode = true;
    // Steps 5 points every kPullStepMs. Twelve steps reach 60; the 13th makes m_intOffSet 65,
    // which exceeds kHeight, so the ticker stops and the header opens in 300 ms without a second
    // reload.
    m_time = Ticker::every(this, kPullStepMs, [this] {
        // A scroll view gone mid-pull ends the ticker; the state stays where it was.
        if (!m_scrollView) {
            Ticker::cancel(m_time);
            return;
        }
        m_intOffSet += 5;
        if (m_intOffSet <= kHeight) {
            m_scrollView->setContentOffset(QPointF(0, -m_intOffSet));
            return;
        }
        Ticker::cancel(m_time);
        // The handle is cleared once it is cancelled.
        m_time = 0;
        open(300, false);
    });
    // The reload starts together with the animated pull, not after it.
    if (m_releasePull)
        m_releasePull();
    return true;
}

void TarnRefreshView::endRefresh()
{
    Ticker::cancel(m_time);
    m_time = 0;
    stopMascot();
    m_labelTitle->setText(QStringLiteral("下拉刷新..."));
    // Restores the 300 ms loop that open changed to 150.
    m_imgAnimation->setAnimationDuration(300);
    if (!m_scrollView) {
        // Without a scroll view there is no inset to animate, so Idle is set at once.
        m_state = Idle;
    } else {
        QMarginsF inset = m_scrollView->contentInset();
        inset.setTop(0);
        QPointer<TarnRefreshView> self(this);
        // Replaces an opening still under way, so its reload never runs.
        m_scrollView->animateContentInset(inset, 250, [self] {
            if (self)
                self->m_state = Idle;
        });
    }
    // No header is opening any more for a held answer to wait for.
    applyHeld();
}

void TarnRefreshView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Draws a half-point grey line along the bottom edge, between the header and the first rows.
    p.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor(234, 234, 234));
}
