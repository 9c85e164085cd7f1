/*
 * Paints a shared, precomputed ChatTextLayout: its text runs and emoticon pictures at their stored
 * rects. Clicks pass through it, and its frame is sized from the layout each time it is placed.
 */
#include "chat/ChatMessageTextView.h"

#include "device/Resources.h"
#include "ui/FrameQuick.h"
#include "ui/VornFontHelper.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

ChatMessageTextView::ChatMessageTextView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Re-placing at the current origin resizes the frame to the new layout without moving it.
void ChatMessageTextView::setLayout(std::shared_ptr<const ChatTextLayout> layout)
{
    m_layout = std::move(layout);
    placeAt(FrameQuick::origin(this));
    update();
}

void ChatMessageTextView::placeAt(QPointF origin)
{
    QSizeF box = m_layout ? m_layout->size : QSizeF();
    double reach = box.width();
    if (m_layout)
        for (const ChatTextLayout::Item &item : m_layout->items)
            reach = std::max(reach, item.rect.right());
    // Past the box: whole pixels beyond the reach, whichever way the frame's edges round.
    if (reach > box.width())
        box.setWidth(std::ceil(reach) + 1);
    FrameQuick::setFrame(this, QRectF(origin, box));
}

QString ChatMessageTextView::shownText() const
{
    QString out;
    if (!m_layout)
        return out;
    // Emoticons go back to their bracketed image names; plain items keep their text.
    for (const ChatTextLayout::Item &item : m_layout->items)
        out += item.emoticon >= 0 ? u'[' + ChatPublicClass::emoticonImageName(item.emoticon) + u']' : item.text;
    return out;
}

void ChatMessageTextView::paintEvent(QPaintEvent *)
{
    if (!m_layout)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setFont(VornFontHelper::systemFont(m_layout->fontSize));
    p.setPen(m_layout->color);
    const QRectF visible = rect();
    for (const ChatTextLayout::Item &item : m_layout->items) {
        // Items outside the widget's rect are skipped.
        if (!item.rect.intersects(visible))
            continue;
        if (item.emoticon >= 0) {
            const QPixmap picture = Resources::image(ChatPublicClass::emoticonImageName(item.emoticon));
            if (!picture.isNull())
                p.drawPixmap(item.rect, picture, QRectF(picture.rect()));
        } else
            p.drawText(item.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
    }
}
