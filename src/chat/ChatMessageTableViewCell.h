#pragma once

#include "chat/ChatInfo.h"
#include "chat/ChatPublicClass.h"
#include "viewkit/TableViewCell.h"

#include <QPixmap>
#include <QSizeF>

#include <memory>

class ChatMessageTextView;
class ImageView;
class PlainButton;
class QLabel;
class StretchImageView;

// One message as the list shows it, worked out once when the message is
// read: its height, its laid-out text or its decoded small picture.
struct ChatRow
{
    ChatInfo info;
    double height = 0;
    std::shared_ptr<const ChatTextLayout> text;
    QPixmap small;
    // The small picture was made here from the picture (a received one
    // arrives without); the screen stores it.
    bool madeSmall = false;

    bool isMine() const { return info.strState != u"1"; }
    static ChatRow rowFor(ChatInfo info);
};

// A message row: one set of views made once per cell (avatar 101, time 102,
// left bubble 103, picture 104, text 105, voice 106 with its icon 200,
// right bubble 107, duration 108); a row only hides, shows and places them.
class ChatMessageTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("SimpleTableIdentifier");

    struct Avatars
    {
        QString partnerPicurl;
        QString ownPicurl;
    };

    explicit ChatMessageTableViewCell(QWidget *parent = nullptr);

    void refresh(const ChatRow &row, int index, const Avatars &avatars, double screenWidth);

    QWidget *viewWithTag(int tag) const;
    ImageView *avatar() const { return m_avatar; }
    QLabel *timeLabel() const { return m_time; }
    StretchImageView *leftBubble() const { return m_leftBubble; }
    StretchImageView *rightBubble() const { return m_rightBubble; }
    PlainButton *pictureButton() const { return m_picture; }
    ChatMessageTextView *messageTextView() const { return m_messageText; }
    PlainButton *voiceButton() const { return m_voice; }
    ImageView *voiceIcon() const { return m_voiceIcon; }
    QLabel *durationLabel() const { return m_duration; }

private:
    // One kind of row each; the avatar for all but the separator.
    void placeAvatar(bool mine, const Avatars &avatars, double screenWidth);
    void placeSeparator(const ChatInfo &info, double screenWidth);
    void placeText(const ChatRow &row, double screenWidth);
    void placeVoice(const ChatRow &row, int index, double screenWidth);
    void placePicture(const ChatRow &row, int index, double screenWidth);

    ImageView *m_avatar;
    QLabel *m_time;
    StretchImageView *m_leftBubble;
    StretchImageView *m_rightBubble;
    PlainButton *m_picture;
    ChatMessageTextView *m_messageText;
    PlainButton *m_voice;
    ImageView *m_voiceIcon;
    QLabel *m_duration;
    QString m_avatarPath;
};
