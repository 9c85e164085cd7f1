/*
 * Builds the price dialog as one full-screen translucent black layer. The layer holds a fixed-size
 * white panel centred vertically, and the panel holds a bordered box with a caption and the line
 * edit, with the confirm button below it. The close button sits on the layer itself. Nothing is
 * connected here: the dialog stays inert until the screen wires the buttons and reads the field.
 */
#include "repair/OrderPriceDialog.h"

#include "device/Resources.h"
#include "ui/FrameQuick.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/PlainButton.h"

#include <QLabel>
#include <QLineEdit>

OrderPriceDialog::OrderPriceDialog(QWidget *screen) : FilledView(QColor(0, 0, 0, 128), screen)
{
    const double W = DisplaySize::width(), H = DisplaySize::height();
    // Clears WA_NoSystemBackground so the layer's background is painted and the 128-alpha fill
    // dims the screen beneath it.
    setAttribute(Qt::WA_NoSystemBackground, false);
    FrameQuick::setFrame(this, QRectF(0, 0, W, H));
    // The panel is 250 × 190 at x 35, with its centre on the display's vertical middle. For
    // example, with H = 568 its top is at 189.
    const QRectF panelFrame(35, H / 2 - 95, 250, 190);
    auto *panel = new FilledView(Qt::white, this);
    FrameQuick::setFrame(panel, panelFrame);
    auto *box = new QWidget(panel);
    box->setObjectName(QStringLiteral("priceBox"));
    box->setStyleSheet(QStringLiteral("#priceBox { border: 1px solid rgb(208,208,208); }"));
    // A plain QWidget draws its stylesheet border only with WA_StyledBackground set.
    box->setAttribute(Qt::WA_StyledBackground);
    FrameQuick::setFrame(box, QRectF(15, 35, 220, 44));
    auto *caption =
        ViewPlacement::plainLabel(box, VornFontHelper::systemFont(16), Qt::black, Qt::AlignLeft | Qt::AlignVCenter);
    caption->setText(QStringLiteral("金额（￥）"));
    FrameQuick::setFrame(caption, QRectF(10, 0, 80, 44));
    m_textField = new QLineEdit(box);
    m_textField->setPlaceholderText(QStringLiteral("请输入报价金额"));
    m_textField->setFont(VornFontHelper::systemFont(16));
    m_textField->setFrame(false);
    // Clear, as a borderless field is on the phone: the box's border runs unbroken behind it.
    m_textField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    // The input hint asks for a numeric keyboard, and the typed text is capped at 32 characters.
    m_textField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_textField->setMaxLength(32);
    FrameQuick::setFrame(m_textField, QRectF(85, 0, 120, 44));
    m_confirmButton = new PlainButton(panel);
    // The confirm button sits 35 below the box: 35 + 44 + 35 = 114 from the panel's top.
    FrameQuick::setFrame(m_confirmButton, QRectF(15, 35 + 44 + 35, 220, 44));
    m_confirmButton->setTitle(QStringLiteral("确定"));
    // The phone's plain button title: system font, 15 points.
    m_confirmButton->setFont(VornFontHelper::systemFont(15));
    m_confirmButton->setTitleColor(Qt::white);
    m_confirmButton->setBackgroundColor(VornColorHelper::colorForSelect());
    m_confirmButton->setCornerRadius(3);

    // Over the layer, on the panel's corner; the layer covers the screen, so
    // its coordinates are the screen's.
    m_closeButton = new PlainButton(this);
    // The close button spans x 265 to 310, so its centre (287.5) sits near the panel's right edge
    // at 285. Its centre in y is half a point above the panel's top.
    FrameQuick::setFrame(m_closeButton, QRectF(265, panelFrame.top() - 23, 45, 45));
    m_closeButton->setImage(Resources::image(QStringLiteral("Close")));
}
