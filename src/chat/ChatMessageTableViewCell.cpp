/*
 * Builds and lays out one message row. ChatRow::rowFor works out the height, text layout or small
 * picture once per message. The cell constructor creates every subview once, and refresh hides
 * them all, places the avatar, then shows and places the views for the row's kind. viewWithTag
 * maps the fixed tag numbers back to the members.
 */
#include "chat/ChatMessageTableViewCell.h"

#include "chat/ChatLook.h"
#include "chat/ChatMessageTextView.h"
#include "chat/ChatPictures.h"
#include "chat/ChatRoundedLabel.h"
#include "chat/StretchImageView.h"
#include "core/Verification.h"
#include "device/Resources.h"
#include "ui/FrameQuick.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"

#include <QLabel>

namespace {
// Text wrap width in unscaled points and the font size used for the message layout; the margins
// are the fixed caps of the stretched bubble images.
constexpr double kTextWidth = 170;
constexpr float kTextFont = 16;
const QMargins kBubbleCaps(25, 25, 30, 30);
}

ChatRow ChatRow::rowFor(ChatInfo info)
{
    // info is taken by value so a missing small picture can be filled in before it is moved into
    // the row.
    ChatRow row;
    const double s = ChatLook::scale();
    const QString &kind = info.strMessageType;
    if (kind == u"1") {
        // The text is laid out at s×170 width; the row height uses both the measured text and this
        // layout's height.
        row.text = ChatPublicClass::layoutMessage(info.strContent, int(s * kTextWidth), kTextFont, Qt::black);
        row.height = ChatLook::textRowHeight(info.strContent, row.text->size.height());
    } else if (kind == u"2") {
        row.height = ChatLook::voiceRowHeight();
    } else if (kind == u"3") {
        // A received picture has no small image, so one is made from the big one; madeSmall is set
        // only if that gave a non-empty result.
        if (info.strSmallImage.isEmpty()) {
            info.strSmallImage = ChatPictures::smallImageFor(info.strBigImage);
            row.madeSmall = !info.strSmallImage.isEmpty();
        }
        const QImage small = ChatPictures::decodeBase64(info.strSmallImage);
        row.small = QPixmap::fromImage(small);
        row.height = ChatLook::pictureRowHeight(small.size());
    } else if (kind == u"4") {
        row.height = ChatLook::separatorRowHeight();
    } else {
        // Any unknown kind gets a plain s×60 row.
        row.height = s * 60;
    }
    row.info = std::move(info);
    return row;
}

ChatMessageTableViewCell::ChatMessageTableViewCell(QWidget *parent) : TableViewCell(kReuseIdentifier, parent)
{
    const double s = ChatLook::scale();
    setSelectionStyleEnabled(false);
    setSeparatorVisible(false);
    setBackgroundColor(QColor(248, 248, 248));

    m_avatar = new ImageView(this);
    m_avatar->setContentMode(ImageView::AspectFill);
    // These numbers are the ones viewWithTag returns views for; the views without setTag here are
    // still mapped there.
    m_avatar->setTag(101);
    FrameQuick::setFrame(m_avatar, QRectF(s * 10, s * 10, s * 40, s * 40));

    m_time = new ChatRoundedLabel(VornColorHelper::colorForNormal(), 5, this);
    m_time->setFont(VornFontHelper::systemFont(13));
    ViewPlacement::setLabelColor(m_time, Qt::white);

    m_leftBubble = new StretchImageView(Resources::image(QStringLiteral("Chat04.png")), kBubbleCaps, this);
    m_rightBubble = new StretchImageView(Resources::image(QStringLiteral("Chat05.png")), kBubbleCaps, this);

    m_picture = new PlainButton(this);
    m_picture->setTag(104);
    m_picture->setTitleColor(Qt::transparent);

    m_messageText = new ChatMessageTextView(this);

    m_voice = new PlainButton(this);
    m_voice->setTag(106);
    m_voice->setTitleColor(Qt::transparent);
    m_voiceIcon = new ImageView(m_voice);
    m_voiceIcon->setTag(200);

    m_duration = ViewPlacement::plainLabel(this, VornFontHelper::systemFont(14), Qt::gray, Qt::AlignLeft);
}

// Returns the member for a known tag number and null for any other.
QWidget *ChatMessageTableViewCell::viewWithTag(int tag) const
{
    switch (tag) {
    case 101:
        return m_avatar;
    case 102:
        return m_time;
    case 103:
        return m_leftBubble;
    case 104:
        return m_picture;
    case 105:
        return m_messageText;
    case 106:
        return m_voice;
    case 107:
        return m_rightBubble;
    case 108:
        return m_duration;
    case 200:
        return m_voiceIcon;
    default:
        return nullptr;
    }
}

void ChatMessageTableViewCell::refresh(const ChatRow &row, int index, const Avatars &avatars, double w)
{
    // A reused cell may still show another kind's views, so all kind-specific views are hidden
    // first. The voice icon hides with its parent button, and its animation is stopped.
    for (QWidget *v :
         {static_cast<QWidget *>(m_time), static_cast<QWidget *>(m_leftBubble), static_cast<QWidget *>(m_rightBubble),
          static_cast<QWidget *>(m_picture), static_cast<QWidget *>(m_messageText), static_cast<QWidget *>(m_voice),
          static_cast<QWidget *>(m_duration)})
        v->hide();
    m_voiceIcon->stopAnimating();
    // The avatar is placed for every row; placeSeparator hides it again.
    placeAvatar(row.isMine(), avatars, w);

    const QString &kind = row.info.strMessageType;
    if (kind == u"4")
        placeSeparator(row.info, w);
    else if (kind == u"1")
        placeText(row, w);
    else if (kind == u"2")
        placeVoice(row, index, w);
    else if (kind == u"3")
        placePicture(row, index, w);
}

void ChatMessageTableViewCell::placeAvatar(bool mine, const Avatars &avatars, double w)
{
    const double s = ChatLook::scale();
    const QRectF avatarFrame(s * 10, s * 10, s * 40, s * 40);
    FrameQuick::setFrame(m_avatar, mine ? ChatLook::toRight(avatarFrame, w) : avatarFrame);
    m_avatar->setBackgroundColor(QColor(211, 211, 211));
    m_avatar->show();
    const QString path = mine ? avatars.ownPicurl : avatars.partnerPicurl;
    const QPixmap placeholder = Resources::image(QStringLiteral("Default_Square_photo.png"));
    // The image is reloaded only when the path changes or no image is set, so reusing a cell for
    // the same sender does not fetch it again.
    if (path != m_avatarPath || m_avatar->image().isNull()) {
        m_avatarPath = path;
        if (path.isEmpty())
            m_avatar->setImage(placeholder);
        else
            m_avatar->setImageUrl(QUrl(pictureURL(path)), placeholder);
    }
}

void ChatMessageTableViewCell::placeSeparator(const ChatInfo &info, double w)
{
    const double s = ChatLook::scale();
    m_avatar->hide();
    // Centred and s×100 wide. Example with s=1 and w=320: x = 110.
    FrameQuick::setFrame(m_time, QRectF((w - s * 100) / 2, 0, s * 100, s * 20));
    m_time->setText(ChatLook::separatorText(info.strTime));
    m_time->show();
}

void ChatMessageTableViewCell::placeText(const ChatRow &row, double w)
{
    const double s = ChatLook::scale();
    m_messageText->setLayout(row.text);
    const QSizeF size = row.text ? row.text->size : QSizeF();
    // Bubble width is the text width plus s×35, capped at s×205. Example with s=1: 100 gives 135,
    // and 190 gives 205.
    const double bw = size.width() + s * 35 > s * 205 ? s * 205 : size.width() + s * 35;
    if (!row.isMine()) {
        m_messageText->placeAt(QPointF(s * 72, s * 13));
        FrameQuick::setFrame(m_leftBubble, QRectF(s * 55, s * 10, bw, size.height() + s * 5));
        m_leftBubble->show();
    } else {
        // The user's own text ends s×75 from the right edge, and its bubble ends at s×55.
        m_messageText->placeAt(QPointF(w - s * 75 - size.width(), s * 13));
        FrameQuick::setFrame(m_rightBubble, QRectF(w - s * 55 - bw, s * 10, bw, size.height() + s * 5));
        m_rightBubble->show();
    }
    m_messageText->show();
    // Raised so the text draws above the bubble, which is a sibling created earlier.
    m_messageText->raise();
}

void ChatMessageTableViewCell::placeVoice(const ChatRow &row, int index, double w)
{
    const double s = ChatLook::scale();
    // The button carries the row index as its title; the title colour was made transparent in the
    // constructor.
    m_voice->setTitle(QString::number(index));
    m_duration->setText(QStringLiteral("%1''").arg(row.info.strAudioDuration));
    if (!row.isMine()) {
        FrameQuick::setFrame(m_voice, QRectF(s * 55, s * 10, s * 100, s * 30));
        m_voice->setBackgroundImage(Resources::image(QStringLiteral("Chat17.png")));
        FrameQuick::setFrame(m_voiceIcon, QRectF(s * 10, s * 9, s * 12, s * 12));
        m_voiceIcon->setImage(Resources::image(QStringLiteral("Chat21.png")));
        FrameQuick::setFrame(m_duration, QRectF(s * 160, s * 10, s * 30, s * 30));
        m_duration->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        // Mirrored layout. Example with s=1 and w=320: the button sits at x 165 and the duration
        // label at 130, to its left and right-aligned.
        FrameQuick::setFrame(m_voice, QRectF(w - s * 155, s * 10, s * 100, s * 30));
        m_voice->setBackgroundImage(Resources::image(QStringLiteral("Chat18.png")));
        FrameQuick::setFrame(m_voiceIcon, QRectF(s * 75, s * 9, s * 12, s * 12));
        m_voiceIcon->setImage(Resources::image(QStringLiteral("Chat24.png")));
        FrameQuick::setFrame(m_duration, QRectF(w - s * 190, s * 10, s * 30, s * 30));
        m_duration->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_voice->show();
    m_voiceIcon->show();
    m_duration->show();
}

void ChatMessageTableViewCell::placePicture(const ChatRow &row, int index, double w)
{
    const double s = ChatLook::scale();
    // Uses the small pixmap's device-independent size. The frame starts at the left-side spot, and
    // toRight mirrors it for the user's own pictures.
    const QRectF show = ChatLook::imgScaleShow(row.small.deviceIndependentSize());
    m_picture->setTitle(QString::number(index));
    m_picture->setBackgroundImage(row.small);
    if (!row.isMine()) {
        FrameQuick::setFrame(m_picture, show);
        FrameQuick::setFrame(m_leftBubble, QRectF(s * 56, s * 10, show.width() + s * 15, show.height() + s * 10));
        m_leftBubble->show();
    } else {
        FrameQuick::setFrame(m_picture, ChatLook::toRight(show, w));
        // Bubble x = w − s×55 − (picture width + s×16), at y s×12; the left bubble uses s×56 and
        // s×10.
        FrameQuick::setFrame(m_rightBubble, QRectF(w - s * 55 - (show.width() + s * 16), s * 12, show.width() + s * 15,
                                                   show.height() + s * 10));
        m_rightBubble->show();
    }
    m_picture->show();
    // Raised above the bubble, which is a sibling created earlier.
    m_picture->raise();
}
