#include "ui/VornPageController.h"

#include "ui/ViewPlacement.h"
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
        p.drawEllipse(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25));
    }
};
}

VornPageController::VornPageController(const QRectF &frame, QWidget *parent) : QWidget(parent)
{
    ViewPlacement::setFrame(this, frame);
}

void VornPageController::setPageOrgin(bool orgin)
{
    orgin_ = orgin;
    if (!orgin)
        return;
    const QRectF f = ViewPlacement::frameOf(this);
    viewHeight_ = 10;
    viewWidth_ = f.width();
    ViewPlacement::setFrame(this, QRectF(f.x(), f.y(), viewWidth_, viewHeight_));
}

double VornPageController::dotX(int i, int n, double width)
{
    return 10.0 * i + (width - (10.0 * n - 4)) / 2;
}

void VornPageController::sourceArray(int count)
{
    qDeleteAll(dots_);
    dots_.clear();
    count_ = qMax(0, count);
    const QRectF f = ViewPlacement::frameOf(this);
    for (int i = 0; i < count_; ++i) {
        auto *d = new Dot(this);
        d->setProperty("tag", 40 + i);
        ViewPlacement::setFrame(d, QRectF(dotX(i, count_, f.width()), f.height() / 2 - 3, 6, 6));
        d->show();
        dots_.append(d);
    }
    reloadView();
}

void VornPageController::reloadView()
{
    for (int i = 0; i < dots_.size(); ++i) {
        static_cast<Dot *>(dots_[i])->fill = (40 + i == 40 + page_) ? VornColorHelper::colorForSelect()
                                                                      : VornColorHelper::colorForWhite();
        dots_[i]->update();
    }
}

void VornPageController::setCurrentPage(int page)
{
    page_ = page;
    reloadView();
}

QAbstractButton *VornPageController::dotWithTag(int tag) const
{
    const int i = tag - 40;
    return i >= 0 && i < dots_.size() ? dots_[i] : nullptr;
}

QColor VornPageController::dotColor(int index) const
{
    return index >= 0 && index < dots_.size() ? static_cast<Dot *>(dots_[index])->fill : QColor();
}

QRectF VornPageController::dotFrame(int index) const
{
    return index >= 0 && index < dots_.size() ? ViewPlacement::frameOf(dots_[index]) : QRectF();
}
