/*
 * Plays a voice note through an owned AudioPlay and animates the icon inside the tapped button
 * while it plays. play records the button and sets the playing flag only once playback has
 * actually started. stop, playFinish and playFailed all end in stopIcon, which clears the flag and
 * halts whatever button is still held. The delegate is set in the constructor and cleared in the
 * destructor, before m_player is destroyed.
 */
#include "chat/ChatVoicePlayer.h"

#include "chat/ChatLook.h"
#include "device/Resources.h"
#include "ui/FrameQuick.h"
#include "ui/TarnShowView.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"

#include <QStringList>

namespace {

ImageView *iconOf(PlainButton *button)
{
    // A null button, from forget or from a destroyed button clearing the QPointer, yields no icon,
    // so callers skip the animation.
    return button ? button->findChild<ImageView *>() : nullptr;
}

}

ChatVoicePlayer::ChatVoicePlayer(QWidget *screen) : m_screen(screen), m_player(std::make_unique<AudioPlay>())
{
    m_player->setDelegate(this);
}

ChatVoicePlayer::~ChatVoicePlayer()
{
    m_player->setDelegate(nullptr);
}

void ChatVoicePlayer::play(PlainButton *button, const QByteArray &note)
{
    const AudioPlay::Result result = m_player->playWithData(note);
    if (result != AudioPlay::Result::Playing) {
        // Nothing plays, so nothing animates: the person is told why.
        if (const QString text = AudioPlay::resultText(result); !text.isEmpty())
            TarnShowView::showView(m_screen, text);
        return;
    }
    // Set only after a successful start, so a failed play leaves any earlier button and the flag
    // as they were.
    m_button = button;
    m_playing = true;
    if (ImageView *icon = iconOf(button)) {
        // A note of mine sits on the right, its waves facing left.
        const bool mine = FrameQuick::left(button) > ChatLook::scale() * 55;
        const QStringList names = mine ? QStringList{"Chat22.png", "Chat23.png", "Chat24.png"}
                                       : QStringList{"Chat19.png", "Chat20.png", "Chat21.png"};
        QList<QPixmap> frames;
        for (const QString &name : names)
            frames.append(Resources::image(name));
        icon->setAnimationImages(frames);
        icon->setAnimationDuration(1000);
        icon->startAnimating();
    }
}

void ChatVoicePlayer::stop()
{
    m_player->stop();
    stopIcon();
}

void ChatVoicePlayer::forget(const PlainButton *button)
{
    // While nothing plays, the button is kept; stopIcon has already halted it.
    if (m_playing && m_button == button)
        m_button = nullptr;
}

void ChatVoicePlayer::playFinish()
{
    stopIcon();
}

void ChatVoicePlayer::playFailed()
{
    stopIcon();
    // Every failure callback is reported with the NoSpeaker text.
    TarnShowView::showView(m_screen, AudioPlay::resultText(AudioPlay::Result::NoSpeaker));
}

void ChatVoicePlayer::stopIcon()
{
    m_playing = false;
    if (ImageView *icon = iconOf(m_button))
        icon->stopAnimating();
}
