/*
 * Builds the single-order grab card: a panel with a background picture, a title line, two failure
 * lines, the time and address lines, and a close button over the panel's upper right corner.
 * refreshViewAfterGetList fills the lines from RepairLook's card texts and sizes the address or
 * time line to one or two rows. showFailure switches between the order look and the failure look,
 * and btnClick takes the card off the screen before telling the weak delegate. All geometry is in
 * fixed points derived from the frame's width.
 */
#include "repair/ApnsOneListPick.h"

#include "device/Resources.h"
#include "repair/RepairLook.h"
#include "ui/FrameQuick.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"

#include <QLabel>

namespace {
// A line taller than one row of its height gets room for a second row.
double lineHeightFor(const QString &text, const QFont &font, double width)
{
    // Example: a text measuring 42 points high at this width gets 60; one measuring 30 or less
    // keeps 30.
    return TarnTool::heightForString(text, font, width) > 30 ? 60 : 30;
}
}

ApnsOneListPick::ApnsOneListPick(const QRectF &frame, QWidget *parent) : QWidget(parent)
{
    FrameQuick::setFrame(this, frame);
    const double w = frame.width();

    m_listView = new QWidget(this);
    // The panel starts 26 below the card's top, which leaves room for the close button standing 20
    // above it.
    FrameQuick::setFrame(m_listView, QRectF(10, 26, w - 20, kPanelHeight));
    const double panelWidth = w - 20;

    m_backImage = new ImageView(Resources::image(QStringLiteral("OneList")), m_listView);
    FrameQuick::setFrame(m_backImage, QRectF(0, 0, panelWidth, kPanelHeight));

    m_labelProj = ViewPlacement::plainLabel(m_listView, VornFontHelper::fontFor36(), Qt::white, Qt::AlignCenter);
    FrameQuick::setFrame(m_labelProj, QRectF(0, 20, panelWidth, 30));
    m_labelFail = ViewPlacement::plainLabel(m_listView, VornFontHelper::fontFor36(), Qt::white, Qt::AlignCenter);
    // The failure lines share the title's place; showFailure sets which of them is visible.
    FrameQuick::setFrame(m_labelFail, QRectF(0, 10, panelWidth, 30));
    m_labelFail->setText(QStringLiteral("抢单失败"));
    m_labelFailTips = ViewPlacement::plainLabel(m_listView, VornFontHelper::fontFor32(), Qt::white, Qt::AlignCenter);
    FrameQuick::setFrame(m_labelFailTips, QRectF(0, FrameQuick::bottom(m_labelFail), panelWidth, 30));
    m_labelFailTips->setText(QStringLiteral("订单已被别人抢走"));

    const QColor text = VornColorHelper::colorForTitle();
    m_labelTime =
        ViewPlacement::plainLabel(m_listView, VornFontHelper::fontFor32(), text, Qt::AlignLeft | Qt::AlignVCenter, 0);
    FrameQuick::setFrame(m_labelTime, QRectF(15, 115, w - 50, 30));
    m_labelCaption =
        ViewPlacement::plainLabel(m_listView, VornFontHelper::fontFor32(), text, Qt::AlignLeft | Qt::AlignVCenter);
    m_labelCaption->setText(QStringLiteral("服务地址："));
    m_labelCaption->setProperty("tag", kTagAddressCaption);
    FrameQuick::setFrame(m_labelCaption, QRectF(15, FrameQuick::bottom(m_labelTime) + 15, 90, 30));
    m_labelAdress =
        ViewPlacement::plainLabel(m_listView, VornFontHelper::fontFor32(), text, Qt::AlignLeft | Qt::AlignVCenter, 2);
    // The address starts at the caption's right edge, 5 points higher than the caption, and takes
    // the rest of the width: w - 50 - 90.
    FrameQuick::setFrame(m_labelAdress, QRectF(FrameQuick::right(m_labelCaption), FrameQuick::bottom(m_labelTime) + 10,
                                               w - 50 - FrameQuick::width(m_labelCaption), 20));

    m_closeButton = new PlainButton(this);
    // The 45-point button begins 25 inside the panel's right edge and 20 above its top, so it
    // hangs 20 points over that corner on both sides.
    FrameQuick::setFrame(m_closeButton,
                         QRectF(FrameQuick::right(m_listView) - 25, FrameQuick::top(m_listView) - 20, 45, 45));
    m_closeButton->setImage(Resources::image(QStringLiteral("Close")));
    connect(m_closeButton, &PlainButton::clicked, this, &ApnsOneListPick::btnClick);
}

void ApnsOneListPick::refreshViewAfterGetList(const OpenOrderModel &order)
{
    const RepairLook::CardTexts texts = RepairLook::cardTexts(order);
    m_labelProj->setText(texts.title);
    m_labelTime->setText(texts.time);
    m_labelAdress->setText(texts.address);
    // The caption and address appear only for a residence order; otherwise the time line may take
    // two rows instead.
    m_labelCaption->setVisible(texts.residence);
    m_labelAdress->setVisible(texts.residence);
    if (texts.residence) {
        FrameQuick::setHeight(m_labelAdress,
                              lineHeightFor(texts.address, m_labelAdress->font(), FrameQuick::width(m_labelAdress)));
    } else {
        // The time line is measured with the 18-point system font, not with the label's own font.
        FrameQuick::setHeight(
            m_labelTime, lineHeightFor(texts.time, VornFontHelper::systemFont(18), FrameQuick::width(m_labelTime)));
    }
}

void ApnsOneListPick::showFailure(bool failed)
{
    m_labelProj->setVisible(!failed);
    m_labelFail->setVisible(failed);
    m_labelFailTips->setVisible(failed);
    m_backImage->setImage(Resources::image(failed ? QStringLiteral("PickList_Fail@2x") : QStringLiteral("OneList")));
}

void ApnsOneListPick::btnClick()
{
    // The card leaves the screen and its parent before its deletion is deferred, so the delegate's
    // refresh no longer finds it among the parent's children. The delegate is still reached,
    // because the deletion happens later in the event loop.
    hide();
    setParent(nullptr);
    deleteLater();
    if (ApnsOneListPickDelegate *delegate = m_delegate.get())
        delegate->refreshViewAfterRemove();
}
