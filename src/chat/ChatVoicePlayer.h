#pragma once

#include "media/AudioPlay.h"

#include <QByteArray>
#include <QPointer>

#include <memory>

class PlainButton;
class QWidget;

// The conversation's voice notes: a tap plays a note with its button's icon
// animating; a tap while one plays only stops it. The note's end stops the
// icon, and a note that does not play, or stops for want of a speaker, says
// why on the screen instead.
class ChatVoicePlayer final : public AudioPlayDelegate
{
public:
    // `screen` shows the toasts and outlives the player.
    explicit ChatVoicePlayer(QWidget *screen);
    ~ChatVoicePlayer() override;
    ChatVoicePlayer(const ChatVoicePlayer &) = delete;
    ChatVoicePlayer &operator=(const ChatVoicePlayer &) = delete;

    // Plays the WAV bytes `note` of the voice button `button`.
    void play(PlainButton *button, const QByteArray &note);
    void stop();
    bool isPlaying() const { return m_playing; }
    // The button whose icon animates; null once its cell shows another row.
    PlainButton *button() const { return m_button; }
    // A reused cell's button no longer shows the note that plays.
    void forget(const PlainButton *button);
    AudioPlay *player() const { return m_player.get(); }

    void playFinish() override;
    void playFailed() override;

private:
    void stopIcon();

    QWidget *m_screen;
    std::unique_ptr<AudioPlay> m_player;
    QPointer<PlainButton> m_button;
    bool m_playing = false;
};
