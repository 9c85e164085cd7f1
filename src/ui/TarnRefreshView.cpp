#include "ui/TarnRefreshView.h"

#include "platform/ImageView.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/ScrollView.h"
#include "ui/ViewPlacement.h"
#include "ui/VornFontHelper.h"

#include <QLabel>
#include <QPainter>

TarnRefreshView::TarnRefreshView()
{
    const double W = Screen::width();
    ViewPlacement::setFrame(this, QRectF(0, -kHeight, W, kHeight));
    imgAnimation_ = new ImageView(Resources::image("RefreshMascot01.png"), this);
    imgAnimation_->setContentMode(ImageView::AspectFit);
    QList<QPixmap> frames;
    for (int i = 1; i <= 5; ++i)
        frames.append(Resources::image(QStringLiteral("RefreshMascot%1.png").arg(i, 2, 10, QChar('0'))));
    imgAnimation_->setAnimationImages(frames);
    imgAnimation_->setAnimationDuration(300);
    const QRectF mascot((W - 150) / 2, 5, 50, 50);
    ViewPlacement::setFrame(imgAnimation_, mascot);
    labelTitle_ = ViewPlacement::plainLabel(this, VornFontHelper::systemFont(17), QColor(170, 170, 170),
                                            Qt::AlignLeft | Qt::AlignVCenter);
    labelTitle_->setText(QStringLiteral("下拉刷新..."));
    ViewPlacement::setFrame(labelTitle_, QRectF(mascot.right() + 10, 5, 100, 50));
}

TarnRefreshView::~TarnRefreshView()
{
    Ticker::cancel(time_);
}

QString TarnRefreshView::title() const { return labelTitle_->text(); }

void TarnRefreshView::addWithScrollView(ScrollView *scrollView, std::function<void()> releasePull)
{
    if (!scrollView)
        return;
    scrollView_ = scrollView;
    if (scrollView->tag() == 0)
        scrollView->setTag(kListTag);
    scrollView->addSubview(this, QRectF(0, -kHeight, Screen::width(), kHeight));
    releasePull_ = std::move(releasePull);
    connect(scrollView, &ScrollView::didScroll, this, &TarnRefreshView::scrollViewDidScroll);
    connect(scrollView, &ScrollView::didEndDragging, this, &TarnRefreshView::scrollViewDidEndDragging);
}

void TarnRefreshView::startMascot(int loopMs)
{
    imgAnimation_->setAnimationDuration(loopMs);
    imgAnimation_->startAnimating();
}

void TarnRefreshView::stopMascot()
{
    imgAnimation_->stopAnimating();
}

void TarnRefreshView::scrollViewDidScroll()
{
    if (!scrollView_ || scrollView_->tag() < kListTag)
        return;
    const double y = scrollView_->contentOffset().y();
    if (state_ == Opening && y == 0) {
        stopMascot();
        labelTitle_->setText(QStringLiteral("下拉刷新..."));
        state_ = Idle;
    } else {
        if (state_ == Idle)
            state_ = Pulling;
        if (state_ == Pulling && y <= -50) {
            state_ = Armed;
            startMascot(imgAnimation_->animationDuration());
            labelTitle_->setText(QStringLiteral("释放刷新..."));
        }
    }
    if (state_ == Armed && y >= -kHeight) {
        state_ = Pulling;
        stopMascot();
        labelTitle_->setText(QStringLiteral("下拉刷新..."));
    }
}

void TarnRefreshView::open(int ms)
{
    state_ = Opening;
    startMascot(150);
    labelTitle_->setText(QStringLiteral("努力加载中..."));
    QMarginsF inset = scrollView_->contentInset();
    inset.setTop(kHeight);
    QPointer<TarnRefreshView> self(this);
    scrollView_->animateContentInset(inset, ms, [self] {
        if (!self)
            return;
        self->state_ = Loading;
        if (self->releasePull_)
            self->releasePull_();
    });
}

void TarnRefreshView::scrollViewDidEndDragging()
{
    if (!scrollView_ || scrollView_->tag() < kListTag || state_ != Armed)
        return;
    open(200);
}

void TarnRefreshView::loadDataRefresh()
{
    if (!scrollView_)
        return;
    if (Ticker::isActive(time_) && state_ != Idle)
        return;
    Ticker::cancel(time_);
    state_ = Pulling;
    intOffSet_ = 0;
    time_ = Ticker::every(this, kPullStepMs, [this] {
        if (!scrollView_) {
            Ticker::cancel(time_);
            return;
        }
        intOffSet_ += 5;
        if (intOffSet_ <= kHeight) {
            scrollView_->setContentOffset(QPointF(0, -intOffSet_));
            return;
        }
        Ticker::cancel(time_);
        time_ = 0;
        open(300);
    });
}

void TarnRefreshView::endRefresh()
{
    Ticker::cancel(time_);
    time_ = 0;
    stopMascot();
    labelTitle_->setText(QStringLiteral("下拉刷新..."));
    imgAnimation_->setAnimationDuration(300);
    if (!scrollView_) {
        state_ = Idle;
        return;
    }
    QMarginsF inset = scrollView_->contentInset();
    inset.setTop(0);
    QPointer<TarnRefreshView> self(this);
    // Replaces an opening still under way, so its reload never runs.
    scrollView_->animateContentInset(inset, 250, [self] {
        if (self)
            self->state_ = Idle;
    });
}

void TarnRefreshView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor(234, 234, 234));
}
