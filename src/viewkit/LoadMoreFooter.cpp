/*
 * Implements a footer that sits in a scroll view's content below the rows and moves through Idle,
 * Armed and Loading as the user drags. The scroll view's signals drive it: didScroll updates the
 * state during a drag, didEndDragging starts loading when armed, and contentSizeChanged re-places
 * it. Loading adds kHeight to the bottom inset so the footer stays in view, and endLoading removes
 * that inset again.
 */
#include "viewkit/LoadMoreFooter.h"

#include "viewkit/ScrollView.h"

#include <QPainter>

LoadMoreFooter::LoadMoreFooter(ScrollView *scrollView, std::function<void()> action)
    : QWidget(scrollView),
      m_scroll(scrollView),
      m_action(std::move(action))
{
    connect(scrollView, &ScrollView::didScroll, this, &LoadMoreFooter::onScroll);
    connect(scrollView, &ScrollView::didEndDragging, this, &LoadMoreFooter::onEndDragging);
    connect(scrollView, &ScrollView::contentSizeChanged, this, &LoadMoreFooter::reposition);
    reposition();
}

LoadMoreFooter *LoadMoreFooter::attach(ScrollView *scrollView, std::function<void()> action)
{
    if (!scrollView)
        return nullptr;
    return new LoadMoreFooter(scrollView, std::move(action));
}

QString LoadMoreFooter::text() const
{
    switch (m_state) {
    case Idle:
        return QStringLiteral("上拉加载更多");
    case Armed:
        return QStringLiteral("松开加载更多");
    case Loading:
        return QStringLiteral("正在加载...");
    }
    return {};
}

void LoadMoreFooter::reposition()
{
    if (!m_scroll)
        return;
    const QMarginsF in = m_scroll->contentInset();
    const double ownBottom = m_state == Loading ? kHeight : 0;
    // Below the rows, or just below the visible area when the rows are few.
    const double y = qMax(m_scroll->contentSize().height(), m_scroll->height() - in.top() - (in.bottom() - ownBottom));
    m_scroll->addSubview(this, QRectF(0, y, m_scroll->width(), kHeight));
}

double LoadMoreFooter::pulledPastEnd() const
{
    const QMarginsF in = m_scroll->contentInset();
    // The end is the lower of the content bottom (including the inset) and the visible area. With
    // 1000 of content, a height of 600 and an offset of 460, the result is 60.
    const double end = qMax(m_scroll->contentSize().height() + in.bottom(), m_scroll->height() - in.top());
    return m_scroll->contentOffset().y() + m_scroll->height() - end;
}

void LoadMoreFooter::setState(State s)
{
    if (s == m_state)
        return;
    m_state = s;
    update();
}

void LoadMoreFooter::onScroll()
{
    // While loading, scrolling neither re-arms the footer nor moves it.
    if (!m_scroll || m_state == Loading)
        return;
    // A width mismatch means the scroll view was resized, so the footer is re-laid to match.
    if (m_scroll->subviewFrame(this).width() != m_scroll->width())
        reposition();
    if (m_scroll->isDragging())
        setState(pulledPastEnd() > kHeight ? Armed : Idle);
}

void LoadMoreFooter::onEndDragging()
{
    if (!m_scroll || m_state != Armed)
        return;
    beginLoading();
}

void LoadMoreFooter::beginLoading()
{
    if (!m_scroll || m_state == Loading)
        return;
    setState(Loading);
    QMarginsF in = m_scroll->contentInset();
    // Grows the inset by the footer's height so the footer stays visible while loading.
    in.setBottom(in.bottom() + kHeight);
    m_scroll->animateContentInset(in, 200);
    // The action runs after the state changes, so a call back into beginLoading from the action
    // does nothing.
    if (m_action)
        m_action();
}

void LoadMoreFooter::endLoading()
{
    if (!m_scroll || m_state != Loading)
        return;
    setState(Idle);
    QMarginsF in = m_scroll->contentInset();
    // The inset never goes below 0, even if it was changed elsewhere during loading.
    in.setBottom(qMax(0.0, in.bottom() - kHeight));
    m_scroll->animateContentInset(in, 200);
    // Re-placed once the state is Idle, which matters when the loaded rows have changed the
    // content height.
    reposition();
}

void LoadMoreFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QColor(152, 152, 152));
    QFont f = font();
    f.setPixelSize(13);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, text());
}
