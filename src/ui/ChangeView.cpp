#include "ui/ChangeView.h"

#include "platform/PlainButton.h"
#include "platform/Screen.h"
#include "platform/ScrollView.h"
#include "platform/ViewController.h"
#include "ui/ViewPlacement.h"
#include "ui/VornFontHelper.h"

#include <QPainter>

namespace {
QWidget *colourBar(QWidget *parent, const QColor &c)
{
    auto *w = new QWidget(parent);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    return w;
}
}

ChangeView::ChangeView(const QRectF &frame, QWidget *parent) : QWidget(parent)
{
    ViewPlacement::setFrame(this, frame);
    const double W = Screen::width();
    auto *line = colourBar(this, QColor(234, 234, 234));
    ViewPlacement::setFrame(line, QRectF(0, 39, W, 1));
    viewScrollLine_ = colourBar(this, selectedColor());
    indicator_ = QRectF(0, 39, 0, 1);
    ViewPlacement::setFrame(viewScrollLine_, indicator_);
    scrollView_ = new ScrollView(this);
    scrollView_->setPagingEnabled(true);
    scrollView_->setBounces(false);
    ViewPlacement::setFrame(scrollView_, QRectF(0, 40, W, frame.height() - 40));
    connect(scrollView_, &ScrollView::didScroll, this, &ChangeView::scrollViewDidScroll);
    connect(scrollView_, &ScrollView::didEndDecelerating, this, &ChangeView::scrollViewDidEndDecelerating);
}

void ChangeView::setDelegate(ChangeViewDelegate *delegate)
{
    delegate_.set(delegate);
}

QList<ViewController *> ChangeView::arrVC() const
{
    QList<ViewController *> out;
    for (const auto &vc : arrVC_)
        out.append(vc.data());
    return out;
}

QRectF ChangeView::titleFrame(int i) const
{
    return QRectF(i * floatBtnWidth_, 0, floatBtnWidth_, kTitleHeight);
}

int ChangeView::pageIndex(double offsetX, double pageWidth)
{
    const long long w = static_cast<long long>(pageWidth);
    if (w <= 0)
        return 0;
    return int(static_cast<long long>(offsetX) / w);
}

void ChangeView::setTitleWithArray(const QStringList &titles)
{
    arrTitle_ = titles;
    qDeleteAll(arrBtnTitle_);
    qDeleteAll(separators_);
    arrBtnTitle_.clear();
    separators_.clear();
    btnSelect_ = nullptr;
    const int n = int(titles.size());
    if (n == 0)
        return;
    floatBtnWidth_ = Screen::width() / n;
    indicator_.setWidth(floatBtnWidth_);
    ViewPlacement::setFrame(viewScrollLine_, indicator_);
    for (int i = 0; i < n; ++i) {
        auto *b = new PlainButton(this);
        ViewPlacement::setFrame(b, titleFrame(i));
        b->setTitle(titles[i]);
        b->setTag(i);
        b->setFont(VornFontHelper::fontFor28());
        b->setTitleColor(i == 0 ? selectedColor() : normalColor());
        if (i == 0)
            btnSelect_ = b;
        connect(b, &PlainButton::clicked, this, [this, b] { btnClick(b); });
        b->show();
        arrBtnTitle_.append(b);
        auto *sep = colourBar(this, QColor(234, 234, 234));
        ViewPlacement::setFrame(sep, QRectF(i * floatBtnWidth_ - 0.5, 7, 0.5, 25));
        sep->show();
        separators_.append(sep);
    }
    viewScrollLine_->raise();
}

void ChangeView::setViewControllerWithArray(const QList<ViewController *> &screens)
{
    for (const auto &old : std::as_const(arrVC_)) {
        if (old && !screens.contains(old.data())) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
    }
    arrVC_.clear();
    const double W = Screen::width();
    for (int i = 0; i < screens.size(); ++i) {
        ViewController *vc = screens[i];
        arrVC_.append(vc);
        if (!vc)
            continue;
        vc->loadViewIfNeeded();
        const QSizeF size = ViewPlacement::frameOf(vc).size();
        scrollView_->addSubview(vc, QRectF(QPointF(i * W, 0), size));
    }
    scrollView_->setContentSize(QSizeF(W * screens.size(), scrollView_->height()));
}

void ChangeView::select(PlainButton *button)
{
    if (btnSelect_)
        btnSelect_->setTitleColor(normalColor());
    btnSelect_ = button;
    if (btnSelect_)
        btnSelect_->setTitleColor(selectedColor());
}

void ChangeView::tell(int index)
{
    ChangeViewDelegate *d = delegate_.get();
    if (!d)
        return;
    ViewController *vc = index >= 0 && index < arrVC_.size() ? arrVC_[index].data() : nullptr;
    d->viewDidEndDecelerating(index, vc);
}

void ChangeView::btnClick(PlainButton *b)
{
    if (!b)
        return;
    scrollView_->setContentOffset(QPointF(scrollView_->width() * b->tag(), 0), true);
    scrollViewDidScroll();
    select(b);
    tell(b->tag());
}

void ChangeView::scrollViewDidScroll()
{
    if (floatBtnWidth_ <= 0 || scrollView_->width() <= 0)
        return;
    indicator_.moveLeft(scrollView_->contentOffset().x() / (scrollView_->width() / floatBtnWidth_));
    ViewPlacement::setFrame(viewScrollLine_, indicator_);
}

void ChangeView::scrollViewDidEndDecelerating()
{
    const int index = pageIndex(scrollView_->contentOffset().x(), Screen::width());
    if (index >= 0 && index < arrBtnTitle_.size())
        select(arrBtnTitle_[index]);
    tell(index);
}

void ChangeView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(QRectF(0, 0, width(), kTitleHeight), Qt::white);
}
