#include "ui/VornImageDisplayView.h"

#include "platform/ImageView.h"
#include "platform/Screen.h"
#include "platform/ScrollView.h"
#include "ui/ViewPlacement.h"
#include "ui/VornPageController.h"
#include "ui/VornTapImageView.h"

#include <QPainter>
#include <cmath>

VornImageDisplayView::VornImageDisplayView(const QRectF &frame, QWidget *parent) : QWidget(parent)
{
    ViewPlacement::setFrame(this, frame);
    setAlpha(0);
}

void VornImageDisplayView::setAlpha(double a)
{
    alpha_ = a;
    // Invisible means gone for touches too.
    setVisible(a > 0);
}

int VornImageDisplayView::pageIndexForOffset(double x, double w)
{
    if (w <= 0)
        return 0;
    return int(std::floor((x - w / 2) / w)) + 1;
}

ImageScrollView *VornImageDisplayView::page(int index) const
{
    if (!myScrollView_)
        return nullptr;
    const auto pages = myScrollView_->findChildren<ImageScrollView *>(QString(), Qt::FindDirectChildrenOnly);
    for (ImageScrollView *p : pages) {
        if (p->property("tag").toInt() == kPageTagBase + index)
            return p;
    }
    return nullptr;
}

void VornImageDisplayView::cellInAllView(QWidget *container, VornTapImageView *current, const QStringList &array,
                                         int baseTag)
{
    Ticker::cancel(closing_);
    raise();
    setAlpha(1);
    const double W = Screen::width();
    const double h = ViewPlacement::frameOf(this).height();
    const int n = int(array.size());
    if (myScrollView_)
        delete myScrollView_;
    if (pageControl_)
        delete pageControl_;
    auto *pager = new ScrollView(this);
    myScrollView_ = pager;
    ViewPlacement::setFrame(pager, QRectF(0, 0, W, h));
    pager->setPagingEnabled(true);
    pager->setContentSize(QSizeF(W * n, h));
    pager->show();
    connect(pager, &ScrollView::didEndDecelerating, this, &VornImageDisplayView::scrollViewDidEndDecelerating);
    currentIndex_ = current ? current->tag() - baseTag : 0;
    cellAll_ = container;
    arrAll_ = array;
    baseTag_ = baseTag;
    pageControl_ = new VornPageController(QRectF((W - 200) / 2, h - 30, 200, 20), this);
    pageControl_->setPageOrgin(true);
    pageControl_->sourceArray(n);
    pageControl_->setCurrentPage(currentIndex_);
    pageControl_->show();
    pageControl_->raise();
    pager->setContentOffset(QPointF(currentIndex_ * W, 0));
    addSubImageView();
}

void VornImageDisplayView::addSubImageView()
{
    ScrollView *pager = myScrollView_;
    if (!pager)
        return;
    const int n = int(arrAll_.size());
    if (n == 0)
        return;
    const double pw = ViewPlacement::frameOf(pager).width(), ph = ViewPlacement::frameOf(pager).height();
    QList<ImageView *> thumbs = cellAll_ ? cellAll_->findChildren<ImageView *>() : QList<ImageView *>();
    for (int i = 0; i < n; ++i) {
        ImageView *t = nullptr;
        for (ImageView *c : thumbs) {
            if (c->tag() == baseTag_ + i) {
                t = c;
                break;
            }
        }
        auto *page = new ImageScrollView(QRectF(0, 0, pw, ph));
        page->setProperty("tag", kPageTagBase + i);
        pager->addSubview(page, QRectF(i * pw, 0, pw, ph));
        if (t) {
            const QPoint inWindow = t->mapTo(t->window(), QPoint(0, 0));
            const QRectF r(QPointF(mapFrom(window(), inWindow)), QSizeF(t->size()));
            page->setContentWithFrame(r);
            page->setImage(t->image());
        }
        page->setI_delegate(this);
        page->setAnimationRect();
    }
}

void VornImageDisplayView::scrollViewDidEndDecelerating()
{
    if (!myScrollView_)
        return;
    currentIndex_ = pageIndexForOffset(myScrollView_->contentOffset().x(), ViewPlacement::frameOf(myScrollView_).width());
    if (pageControl_)
        pageControl_->setCurrentPage(currentIndex_);
}

void VornImageDisplayView::tapImageViewTappedWithObject(ImageScrollView *view)
{
    if (!view || Ticker::isActive(closing_))
        return;
    view->setZoomScale(1);
    const QRectF from = view->imageFrame(), to = view->initRect();
    QPointer<ImageScrollView> page(view);
    closing_ = Ticker::animate(this, kCloseMs, [page, from, to](double t) {
        if (page)
            page->setImageFrame(QRectF(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
                                       from.width() + (to.width() - from.width()) * t,
                                       from.height() + (to.height() - from.height()) * t));
    }, [this, page] {
        closing_ = 0;
        if (page)
            page->rechangeInitRdct();
        setAlpha(0);
    });
}

void VornImageDisplayView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, int(alpha_ * 255)));
}
