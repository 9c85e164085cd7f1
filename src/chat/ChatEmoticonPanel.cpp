/*
 * Builds the emoticon panel as a grid of unfocusable buttons, one per emoticon, each tagged with
 * kTagFirstEmoticon plus its index; every click is re-emitted as buttonClicked, and emoticonOfTag
 * maps a tag back to the index.
 */
#include "chat/ChatEmoticonPanel.h"

#include "chat/ChatLook.h"
#include "chat/ChatPublicClass.h"
#include "device/Resources.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/PlainButton.h"

ChatEmoticonPanel::ChatEmoticonPanel(QWidget *parent) : ScrollView(parent)
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    const double s = ChatLook::scale();
    FilledView::fill(this, Qt::white);
    // The frame's top is the display height, so the panel starts just off the bottom of the
    // screen.
    FrameQuick::setFrame(this, QRectF(0, h, w, ChatLook::panelHeight()));
    for (int i = 0; i < ChatPublicClass::kEmoticonCount; ++i) {
        auto *b = new PlainButton;
        b->setTag(kTagFirstEmoticon + i);
        b->setFocusPolicy(Qt::NoFocus);
        b->setBackgroundImage(Resources::image(ChatPublicClass::emoticonImageName(i)));
        // Column i % 7 and row i / 7, spaced 45*s; for example i = 9 gives column 2, row 1, at
        // (90s+15, 45s+10), sized 22s square.
        addSubview(b, QRectF((i % 7) * 45 * s + 15, (i / 7) * 45 * s + 10, s * 22, s * 22));
        connect(b, &PlainButton::clicked, this, [this, b] { emit buttonClicked(b); });
        m_buttons.append(b);
    }
}

PlainButton *ChatEmoticonPanel::button(int index) const
{
    // An index outside the list gives nullptr instead of failing.
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

std::optional<int> ChatEmoticonPanel::emoticonOfTag(int tag)
{
    if (tag >= kTagFirstEmoticon && tag < kTagFirstEmoticon + ChatPublicClass::kEmoticonCount)
        return tag - kTagFirstEmoticon;
    return std::nullopt;
}
