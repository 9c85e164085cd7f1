/*
 * Shows a screen's thumbnails full-screen in a paged viewer. cellInAllView rebuilds a paging
 * ScrollView with one ImageScrollView per array entry, plus a page indicator. It takes each page's
 * picture and starting rect from the container's thumbnail tagged baseTag + i. When a swipe
 * settles, the current index and the indicator follow the offset. A tap on a page animates its
 * picture back to its initial rect over kCloseMs and then hides the viewer. m_closing blocks a
 * second tap while that runs and is cancelled when the viewer is reopened.
 */
#include "ui/VornImageDisplayView.h"
#include "ui/FrameQuick.h"

#include "ui/VornPageController.h"
#include "ui/VornTapImageView.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/ScrollView.h"

#include <QPainter>
#include <cmath>

VornImageDisplayView::VornImageDisplayView(const QRectF &frame, QWidget *parent) : QWidget(parent)
{
    FrameQuick::setFrame(this, frame);
    // The viewer starts hidden.
    setAlpha(0);
}

void VornImageDisplayView::setAlpha(double a)
{
    m_alpha = a;
    // Invisible means gone for touches too.
    setVisible(a > 0);
}

int VornImageDisplayView::pageIndexForOffset(double x, double w)
{
    // A width of zero or less gives page 0 instead of dividing by zero.
    if (w <= 0)
        return 0;
    // Rounds to the nearest page, with ties going up. For w = 375 and x = 500: (500 - 187.5) / 375
    // = 0.83, floor 0, plus 1 gives page 1; 500 / 375 = 1.33 is nearest 1.
    return int(std::floor((x - w / 2) / w)) + 1;
}

ImageScrollView *VornImageDisplayView::page(int index) const
{
    if (!m_myScrollView)
        return nullptr;
    // Only direct children of the pager whose "tag" property equals kPageTagBase + index match;
    // the result is null with no pager or no match.
    const auto pages = m_myScrollView->findChildren<ImageScrollView *>(QString(), Qt::FindDirectChildrenOnly);
    for (ImageScrollView *p : pages) {
        if (p->property("tag").toInt() == kPageTagBase + index)
            return p;
    }
    return nullptr;
}

void VornImageDisplayView::cellInAllView(QWidget *container, VornTapImageView *current, const QStringList &array,
                                         int baseTag)
{
    // Stops a close animation still running, so that its finish step does not hide the viewer
    // being reopened now.
    Ticker::cancel(m_closing);
    raise();
    setAlpha(1);
    const double W = DisplaySize::width();
    const double h = FrameQuick::frame(this).height();
    const int n = int(array.size());
    // Every open rebuilds the pager and the indicator from scratch. The QPointers read null if
    // these were already destroyed.
    if (m_myScrollView)
        delete m_myScrollView;
    if (m_pageControl)
        delete m_pageControl;
    auto *pager = new ScrollView(this);
    m_myScrollView = pager;
    FrameQuick::setFrame(pager, QRectF(0, 0, W, h));
    pager->setPagingEnabled(true);
    pager->setWheelTurnsPages(true);
    // The content is n screens wide, one page per array entry.
    pager->setContentSize(QSizeF(W * n, h));
    pager->show();
    connect(pager, &ScrollView::didEndDecelerating, this, &VornImageDisplayView::scrollViewDidEndDecelerating);
    // The page index is the thumbnail's tag minus baseTag, so tag 20003 with base 20001 gives 2
    // and offset 2W. With no thumbnail the index is 0.
    m_currentIndex = current ? current->tag() - baseTag : 0;
    m_cellAll = container;
    m_arrAll = array;
    m_baseTag = baseTag;
    m_pageControl = new VornPageController(QRectF((W - 200) / 2, h - 30, 200, 20), this);
    m_pageControl->setPageOrgin(true);
    m_pageControl->sourceArray(n);
    m_pageControl->setCurrentPage(m_currentIndex);
    m_pageControl->show();
    m_pageControl->raise();
    pager->setContentOffset(QPointF(m_currentIndex * W, 0));
    addSubImageView();
}

void VornImageDisplayView::addSubImageView()
{
    ScrollView *pager = m_myScrollView;
    if (!pager)
        return;
    const int n = int(m_arrAll.size());
    if (n == 0)
        return;
    const double pw = FrameQuick::frame(pager).width(), ph = FrameQuick::frame(pager).height();
    // Thumbnails are searched among all descendants of the container, and the first one tagged
    // baseTag + i serves page i. A page with no matching thumbnail gets no picture and no starting
    // rect.
    QList<ImageView *> thumbs = m_cellAll ? m_cellAll->findChildren<ImageView *>() : QList<ImageView *>();
    for (int i = 0; i < n; ++i) {
        ImageView *t = nullptr;
        for (ImageView *c : thumbs) {
            if (c->tag() == m_baseTag + i) {
                t = c;
                break;
            }
        }
        auto *page = new ImageScrollView(QRectF(0, 0, pw, ph));
        page->setProperty("tag", kPageTagBase + i);
        pager->addSubview(page, QRectF(i * pw, 0, pw, ph));
        if (t) {
            // The thumbnail's origin is mapped through the window into this viewer's coordinates,
            // so the page starts exactly over it.
            const QPoint inWindow = t->mapTo(t->window(), QPoint(0, 0));
            const QRectF r(QPointF(mapFrom(window(), inWindow)), QSizeF(t->size()));
            page->setContentWithFrame(r);
            page->setImage(t->image());
        }
        page->setI_delegate(this);
        // setAnimationRect runs on every page, including those without a thumbnail.
        page->setAnimationRect();
    }
}

void VornImageDisplayView::scrollViewDidEndDecelerating()
{
    if (!m_myScrollView)
        return;
    m_currentIndex = pageIndexForOffset(m_myScrollView->contentOffset().x(), FrameQuick::frame(m_myScrollView).width());
    if (m_pageControl)
        m_pageControl->setCurrentPage(m_currentIndex);
}

void VornImageDisplayView::tapImageViewTappedWithObject(ImageScrollView *view)
{
    // Null views and taps during a running close are ignored.
    if (!view || Ticker::isActive(m_closing))
        return;
    // The zoom is reset to 1 before imageFrame is read as the animation's start.
    view->setZoomScale(1);
    const QRectF from = view->imageFrame(), to = view->initRect();
    // Guards against the page being destroyed mid-animation, for example by a reopen; the steps
    // then skip it.
    QPointer<ImageScrollView> page(view);
    m_closing = Ticker::animate(
        this, kCloseMs,
        [page, from, to](double t) {
            if (page)
                page->setImageFrame(QRectF(from.x() + (to.x() - from.x()) * t, from.y() + (to.y() - from.y()) * t,
                                           from.width() + (to.width() - from.width()) * t,
                                           from.height() + (to.height() - from.height()) * t));
        },
        [this, page] {
            // Clearing the handle ends the guard, so the next tap and the next reopen see no close
            // running.
            m_closing = 0;
            if (page)
                page->rechangeInitRdct();
            setAlpha(0);
        });
}

void VornImageDisplayView::paintEvent(QPaintEvent *)
{
    // m_alpha of 1 fills the viewer opaque black, and 0 leaves it clear.
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, int(m_alpha * 255)));
}
