/*
 * Shows a row of page dots inside a control placed through FrameQuick. sourceArray deletes the old
 * dots and makes one Dot child per page, tagged from 40 upward and placed by dotX. It then calls
 * reloadView, which paints the dot whose index equals m_page in the selection colour and every
 * other dot white. setCurrentPage only stores the page and recolours. The lookups read the same
 * dot list and give null, an invalid colour or an empty rect for an index outside it.
 */
#include "ui/VornPageController.h"
#include "ui/FrameQuick.h"

#include "ui/VornColorHelper.h"

#include <QAbstractButton>
#include <QPainter>

namespace {
class Dot : public QAbstractButton
{
public:
    explicit Dot(QWidget *parent) : QAbstractButton(parent) {}
    QColor fill;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(VornColorHelper::colorForLine(), 0.5));
        p.setBrush(fill);
        // The 0.5 outline is centred on the ellipse's edge, so an inset of half its width keeps
        // the stroke inside the widget.
        p.drawEllipse(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25));
    }
};
}

VornPageController::VornPageController(const QRectF &frame, QWidget *parent) : QWidget(parent)
{
    FrameQuick::setFrame(this, frame);
}

// Only true reshapes the control: its height becomes 10 and its x, y and width stay as they were.
// False only records the flag.
void VornPageController::setPageOrgin(bool orgin)
{
    m_orgin = orgin;
    if (!orgin)
        return;
    const QRectF f = FrameQuick::frame(this);
    m_viewHeight = 10;
    m_viewWidth = f.width();
    FrameQuick::setFrame(this, QRectF(f.x(), f.y(), m_viewWidth, m_viewHeight));
}

double VornPageController::dotX(int i, int n, double width)
{
    // n dots 6 wide and 4 apart span 10n - 4, which is centred in width. For n = 3 and width 100
    // the span is 26, so dot 0 is at 37, dot 1 at 47 and dot 2 at 57.
    return 10.0 * i + (width - (10.0 * n - 4)) / 2;
}

void VornPageController::sourceArray(int count)
{
    qDeleteAll(m_dots);
    m_dots.clear();
    // A negative count gives no dots. Each 6-high dot is centred vertically at height / 2 - 3.
    m_count = qMax(0, count);
    const QRectF f = FrameQuick::frame(this);
    for (int i = 0; i < m_count; ++i) {
        auto *d = new Dot(this);
        d->setProperty("tag", 40 + i);
        FrameQuick::setFrame(d, QRectF(dotX(i, m_count, f.width()), f.height() / 2 - 3, 6, 6));
        d->show();
        m_dots.append(d);
    }
    reloadView();
}

void VornPageController::reloadView()
{
    for (int i = 0; i < m_dots.size(); ++i) {
        // If the page is outside 0..count-1, every dot stays white.
        static_cast<Dot *>(m_dots[i])->fill =
            (40 + i == 40 + m_page) ? VornColorHelper::colorForSelect() : VornColorHelper::colorForWhite();
        m_dots[i]->update();
    }
}

void VornPageController::setCurrentPage(int page)
{
    m_page = page;
    reloadView();
}

QAbstractButton *VornPageController::dotWithTag(int tag) const
{
    const int i = tag - 40;
    return i >= 0 && i < m_dots.size() ? m_dots[i] : nullptr;
}

QColor VornPageController::dotColor(int index) const
{
    return index >= 0 && index < m_dots.size() ? static_cast<Dot *>(m_dots[index])->fill : QColor();
}

QRectF VornPageController::dotFrame(int index) const
{
    return index >= 0 && index < m_dots.size() ? FrameQuick::frame(m_dots[index]) : QRectF();
}
