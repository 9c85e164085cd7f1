/*
 * Builds the offline overlay on the same layout as the empty-state overlay. It holds a picture, a
 * fixed two-line message and a reload button wired to btnClick. showView creates one, stores the
 * click callback and places it in the parent.
 */
#include "ui/VornNotNetwork.h"
#include "ui/FrameQuick.h"

#include "device/Resources.h"
#include "ui/DesignScale.h"
#include "ui/ViewPlacement.h"
#include "ui/VornFontHelper.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

VornNotNetwork::VornNotNetwork(const QRectF &frame, QWidget *parent) : PromptOverlay(parent)
{
    FrameQuick::setFrame(this, frame);
    const double s = designScale();
    const double w = frame.width(), h = frame.height();
    m_picture = new ImageView(Resources::image("Prompt"), this);
    const QRectF pic((w - 127 * s) / 2, (h - 72 * s) / 2 - 40 * s, 127 * s, 72 * s);
    FrameQuick::setFrame(m_picture, pic);

    m_first = ViewPlacement::plainLabel(this, VornFontHelper::systemFont(17), Qt::black, Qt::AlignCenter);
    m_first->setText(QStringLiteral("网络连接异常"));
    // Both texts are inset 10 from each side of the overlay, 20 high, with 10 between them.
    const QRectF first(10, pic.bottom() + 10, w - 20, 20);
    FrameQuick::setFrame(m_first, first);

    m_second = ViewPlacement::plainLabel(this, VornFontHelper::systemFont(17), QColor(64, 64, 64), Qt::AlignCenter, 2);
    m_second->setText(QStringLiteral("请检查网络设置或稍后再试"));
    const QRectF second(10, first.bottom() + 10, first.width(), 20);
    FrameQuick::setFrame(m_second, second);

    m_button = new PlainButton(this);
    // The button carries tag 123, the same as the button of VornNotDataView.
    m_button->setTag(123);
    m_button->setBackgroundColor(QColor(255, 90, 95));
    m_button->setCornerRadius(5);
    m_button->setTitleColor(Qt::white);
    m_button->setFont(VornFontHelper::systemFont(18));
    m_button->setTitle(QStringLiteral("重新加载"));
    FrameQuick::setFrame(m_button, QRectF((w - 130) / 2, second.bottom() + 30, 130, 44));
    connect(m_button, &PlainButton::clicked, this, [this] { btnClick(m_button); });
}

VornNotNetwork *VornNotNetwork::showView(QWidget *parent, const QRectF &frame, ClickBlock click)
{
    // The overlay is created without a parent, and place adds it. Earlier offline overlays in the
    // parent are not removed here.
    auto *v = new VornNotNetwork(frame);
    v->finishBlock = std::move(click);
    ViewPlacement::place(parent, v, frame);
    return v;
}
