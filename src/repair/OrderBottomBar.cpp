/*
 * Builds the order detail's 50-point bar pinned to the display's bottom edge, in one of two shapes
 * chosen by the check id. A check id of 0 gives three tappable items, each a plain widget that
 * carries its tag as a property so item() can find it later. Any other check id gives a single
 * full-width button. Taps from either shape leave through the one tapped(tag) signal, so the
 * screen can use a single slot for both shapes.
 */
#include "repair/OrderBottomBar.h"

#include "device/Resources.h"
#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/GestureRecognizers.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"

#include <QLabel>

OrderBottomBar::OrderBottomBar(int checkid, int serStatus, QWidget *screen) : FilledView(Qt::white, screen)
{
    const double W = DisplaySize::width(), H = DisplaySize::height();
    const double s = designScale();
    FrameQuick::setFrame(this, QRectF(0, H - 50, W, 50));
    // Only a check id of 0 gets the three items; every other value falls through to the single
    // button below.
    if (checkid == 0) {
        struct Item
        {
            int tag;
            const char *title;
            const char *icon;
        };
        const Item items[] = {
            {kCall, "联系业主", "phone"}, {kReply, "回复业主", "reply"}, {kHandled, "报修已处理", "repairProcessed"}};
        // Three columns share the width less one point, and each column after the first starts 0.5
        // further right to make room for its divider. For example, with W = 320, w is 106.33 and
        // the items start at x 0, 106.83 and 213.67, so the last one ends at 320.
        const double w = (W - 1) / 3;
        for (int i = 0; i < 3; ++i) {
            auto *item = new QWidget(this);
            item->setProperty("tag", items[i].tag);
            FrameQuick::setFrame(item, QRectF(i * (w + 0.5), 0, w, 50));
            if (i > 0)
                FrameQuick::setFrame(new FilledView(QColor(234, 234, 234), item), QRectF(0, 0, 0.5, 50));
            auto *icon = new ImageView(Resources::image(QString::fromLatin1(items[i].icon)), item);
            FrameQuick::setFrame(icon, QRectF(20 * s, 12 * s, 20, 20));
            auto *title = ViewPlacement::plainLabel(item, VornFontHelper::fontFor24(), QColor(152, 152, 152),
                                                    Qt::AlignLeft | Qt::AlignVCenter);
            title->setText(QString::fromUtf8(items[i].title));
            FrameQuick::setFrame(title, QRectF(20 * s + 20 + 5, 12 * s, 80, 20));
            auto *tap = new TapRecognizer(item);
            const int tag = items[i].tag;
            // The tag is copied into the lambda by value, so each item still emits its own tag
            // after the loop has ended.
            connect(tap, &TapRecognizer::tapped, this, [this, tag] { emit tapped(tag); });
        }
        // Returning here leaves m_handledButton null for the three-item shape.
        return;
    }
    m_handledButton = new PlainButton(this);
    FrameQuick::setFrame(m_handledButton, QRectF(10, 5, W - 20, 40));
    m_handledButton->setTitle(QStringLiteral("报修已处理"));
    m_handledButton->setTitleColor(Qt::white);
    m_handledButton->setFont(VornFontHelper::fontFor32());
    m_handledButton->setCornerRadius(4 * s);
    m_handledButton->setTag(kHandledButton);
    // Status 2 (finished) disables the button and gives it the normal colour. Any other status
    // leaves it enabled in the select colour.
    const bool finished = serStatus == 2;
    m_handledButton->setEnabled(!finished);
    m_handledButton->setBackgroundColor(finished ? VornColorHelper::colorForNormal()
                                                 : VornColorHelper::colorForSelect());
    connect(m_handledButton, &PlainButton::clicked, this, [this] { emit tapped(kHandledButton); });
}

QWidget *OrderBottomBar::item(int tag) const
{
    // Only direct children are searched, and the first one whose "tag" property equals the
    // argument is returned. A child with no such property reads as 0.
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w->property("tag").toInt() == tag)
            return w;
    return nullptr;
}
