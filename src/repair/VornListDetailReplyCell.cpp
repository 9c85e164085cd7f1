/*
 * Builds a reply row once and lays it out on each refresh. The constructor creates a picture view
 * and three labels. refreshView places them for the given row height and the screen width, then
 * fills them from one reply. Positions are fixed offsets; only the picture's vertical centring,
 * the content height and the time column follow the row and the screen.
 */
#include "repair/VornListDetailReplyCell.h"

#include "core/Verification.h"
#include "repair/OrderDetailLook.h"
#include "ui/FrameQuick.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"

#include <QLabel>

VornListDetailReplyCell::VornListDetailReplyCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyleEnabled(false);
    m_picture = new ImageView(this);
    m_picture->setContentMode(ImageView::AspectFill);
    m_nickname =
        ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), Qt::black, Qt::AlignLeft | Qt::AlignVCenter);
    m_time = ViewPlacement::plainLabel(this, VornFontHelper::fontFor24(), VornColorHelper::colorForNormal(),
                                       Qt::AlignRight | Qt::AlignVCenter);
    m_content = ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), VornColorHelper::colorForNormal(),
                                          Qt::AlignLeft | Qt::AlignTop, 0);
    m_content->setWordWrap(true);
}

void VornListDetailReplyCell::refreshView(const VornListDetailReplyModel &reply, double rowHeight)
{
    const double W = DisplaySize::width();
    // The 50-point picture is centred vertically: in a row 90 high it sits at y 20.
    FrameQuick::setFrame(m_picture, QRectF(10, (rowHeight - 50) / 2, 50, 50));
    // A reused row forgets the earlier writer's picture, also one still on its way.
    m_picture->setImageUrl(QUrl(pictureURL(reply.s_comface)));
    FrameQuick::setFrame(m_nickname, QRectF(70, 10, 100, 20));
    m_nickname->setText(reply.nickname);
    // The time is right-aligned in a 100-wide box that ends 10 from the screen's right edge.
    FrameQuick::setFrame(m_time, QRectF(W - 110, 10, 100, 20));
    m_time->setText(OrderDetailLook::replyTimeText(reply.ctime));
    // The row loses 55 to margins, so a row 100 high gives content 45 high, starting at y 40 and
    // leaving 15 below it.
    const double contentHeight = rowHeight - 20 - 15 - 10 - 10;
    FrameQuick::setFrame(m_content, QRectF(70, 40, W - 70, contentHeight));
    m_content->setText(reply.content);
}
