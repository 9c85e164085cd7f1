/*
 * Lays out a tab-title strip over a paging scroll view. setTitleWithArray builds one equal-width
 * button per title and sizes the indicator line to match. setViewControllerWithArray places each
 * screen one page wide, side by side. Title taps and ended swipes both change the selection and
 * call tell, which passes the index and its screen to the delegate. While scrolling,
 * scrollViewDidScroll slides the indicator in proportion to the offset.
 */
#include "ui/ChangeView.h"

#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/PlainButton.h"
#include "viewkit/ScrollView.h"
#include "viewkit/ViewController.h"

#include <QPainter>

ChangeView::ChangeView(const QRectF &frame, QWidget *parent) : QWidget(parent)
{
    FrameQuick::setFrame(this, frame);
    const double W = DisplaySize::width();
    auto *line = new FilledView(QColor(234, 234, 234), this);
    // A grey hairline at y 39 runs under the titles, and the indicator lies over it.
    FrameQuick::setFrame(line, QRectF(0, 39, W, 1));
    m_viewScrollLine = new FilledView(selectedColor(), this);
    // The indicator has zero width until titles are set.
    m_indicator = QRectF(0, 39, 0, 1);
    FrameQuick::setFrame(m_viewScrollLine, m_indicator);
    m_scrollView = new ScrollView(this);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setBounces(false);
    FrameQuick::setFrame(m_scrollView, QRectF(0, 40, W, frame.height() - 40));
    connect(m_scrollView, &ScrollView::didScroll, this, &ChangeView::scrollViewDidScroll);
    connect(m_scrollView, &ScrollView::didEndDecelerating, this, &ChangeView::scrollViewDidEndDecelerating);
}

void ChangeView::setDelegate(ChangeViewDelegate *delegate)
{
    m_delegate.set(delegate);
}

QList<ViewController *> ChangeView::arrVC() const
{
    QList<ViewController *> out;
    for (const auto &vc : m_arrVC)
        out.append(vc.data());
    return out;
}

QRectF ChangeView::titleFrame(int i) const
{
    // Title i spans i·w to (i+1)·w; for example, with 3 titles on 375 points, title 1 spans 125 to
    // 250.
    return QRectF(i * m_floatBtnWidth, 0, m_floatBtnWidth, kTitleHeight);
}

int ChangeView::pageIndex(double offsetX, double pageWidth)
{
    // Both values are truncated, so offset 749.9 on width 375 gives 749/375 = 1; a width below 1
    // gives page 0.
    const long long w = static_cast<long long>(pageWidth);
    if (w <= 0)
        return 0;
    return int(static_cast<long long>(offsetX) / w);
}

void ChangeView::setTitleWithArray(const QStringList &titles)
{
    m_arrTitle = titles;
    // The old buttons and separators are deleted before rebuilding, and the selection goes with
    // them.
    qDeleteAll(m_arrBtnTitle);
    qDeleteAll(m_separators);
    m_arrBtnTitle.clear();
    m_separators.clear();
    m_btnSelect = nullptr;
    const int n = int(titles.size());
    // An empty list keeps the previous button width and indicator.
    if (n == 0)
        return;
    m_floatBtnWidth = DisplaySize::width() / n;
    m_indicator.setWidth(m_floatBtnWidth);
    FrameQuick::setFrame(m_viewScrollLine, m_indicator);
    for (int i = 0; i < n; ++i) {
        auto *b = new PlainButton(this);
        FrameQuick::setFrame(b, titleFrame(i));
        b->setTitle(titles[i]);
        b->setTag(i);
        b->setFont(VornFontHelper::fontFor28());
        b->setTitleColor(i == 0 ? selectedColor() : normalColor());
        if (i == 0)
            m_btnSelect = b;
        connect(b, &PlainButton::clicked, this, [this, b] { btnClick(b); });
        b->show();
        m_arrBtnTitle.append(b);
        auto *sep = new FilledView(QColor(234, 234, 234), this);
        // Each separator sits half a point left of its title, so the first one lies just off the
        // left edge.
        FrameQuick::setFrame(sep, QRectF(i * m_floatBtnWidth - 0.5, 7, 0.5, 25));
        sep->show();
        m_separators.append(sep);
    }
    // Keeps the indicator above the separators that were just added.
    m_viewScrollLine->raise();
}

void ChangeView::setViewControllerWithArray(const QList<ViewController *> &screens)
{
    // Screens missing from the new list are detached and deleted later, while screens that are
    // reused stay alive.
    for (const auto &old : std::as_const(m_arrVC)) {
        if (old && !screens.contains(old.data())) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
    }
    m_arrVC.clear();
    const double W = DisplaySize::width();
    for (int i = 0; i < screens.size(); ++i) {
        ViewController *vc = screens[i];
        m_arrVC.append(vc);
        // A null entry keeps its slot, so later screens still land at index·W.
        if (!vc)
            continue;
        vc->loadViewIfNeeded();
        const QSizeF size = FrameQuick::frame(vc).size();
        m_scrollView->addSubview(vc, QRectF(QPointF(i * W, 0), size));
    }
    // The content width counts null slots as pages too.
    m_scrollView->setContentSize(QSizeF(W * screens.size(), m_scrollView->height()));
}

void ChangeView::select(PlainButton *button)
{
    if (m_btnSelect)
        m_btnSelect->setTitleColor(normalColor());
    m_btnSelect = button;
    if (m_btnSelect)
        m_btnSelect->setTitleColor(selectedColor());
}

void ChangeView::tell(int index)
{
    ChangeViewDelegate *d = m_delegate.get();
    if (!d)
        return;
    ViewController *vc = index >= 0 && index < m_arrVC.size() ? m_arrVC[index].data() : nullptr;
    d->viewDidEndDecelerating(index, vc);
}

void ChangeView::btnClick(PlainButton *b)
{
    if (!b)
        return;
    // Scrolls with animation to the page matching the tag, and calls scrollViewDidScroll directly
    // so the indicator moves at once.
    m_scrollView->setContentOffset(QPointF(m_scrollView->width() * b->tag(), 0), true);
    scrollViewDidScroll();
    select(b);
    tell(b->tag());
}

void ChangeView::scrollViewDidScroll()
{
    // Avoids dividing by zero before titles or a size exist.
    if (m_floatBtnWidth <= 0 || m_scrollView->width() <= 0)
        return;
    // The offset is divided by pages per title width; for example, a scroll width of 375 and a
    // title width of 125 give 3, so offset 375 puts the indicator at 125.
    m_indicator.moveLeft(m_scrollView->contentOffset().x() / (m_scrollView->width() / m_floatBtnWidth));
    FrameQuick::setFrame(m_viewScrollLine, m_indicator);
}

void ChangeView::scrollViewDidEndDecelerating()
{
    // The page width is the screen width, the same as the layout in setViewControllerWithArray.
    const int index = pageIndex(m_scrollView->contentOffset().x(), DisplaySize::width());
    if (index >= 0 && index < m_arrBtnTitle.size())
        select(m_arrBtnTitle[index]);
    // The delegate is told even when the index has no title; in that case tell passes a null
    // screen.
    tell(index);
}

void ChangeView::paintEvent(QPaintEvent *)
{
    // Only the title strip is painted white.
    QPainter(this).fillRect(QRectF(0, 0, width(), kTitleHeight), Qt::white);
}
