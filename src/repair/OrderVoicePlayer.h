#pragma once

#include "media/AudioPlay.h"
#include "repair/OrderVoice.h"

#include <QObject>
#include <QString>

#include <memory>

// An order's voice description, decoded on a worker thread and played on
// tap: a tap plays the note and a second one stops it; a tap while it is
// still decoding plays it once ready, and a second such tap takes that back.
// The same description set again keeps what is decoded and playing.
class OrderVoicePlayer : public QObject
{
    Q_OBJECT
public:
    // `ended` hears when a note has played to its end or failed once begun.
    explicit OrderVoicePlayer(AudioPlayDelegate *ended);
    ~OrderVoicePlayer() override;

    // The server's base64 description; empty for none, which stops the note.
    void setSource(const QString &vod);
    bool hasSource() const { return !m_source.isEmpty(); }
    bool isReady() const { return m_ready; }
    // The decoded length; 0 until ready and for a note that cannot be read.
    double seconds() const { return m_ready ? m_voice.seconds : 0; }
    bool isPlaying() const { return m_player && m_player->isLoaded(); }

    void tap();
    // Stops the note and any wait for it.
    void stop();

signals:
    // Decoded, started or stopped (a note that ends by itself tells `ended`).
    void changed();
    // Why a tapped note does not play.
    void refused(const QString &text);

private:
    void decoded(quint64 generation, const OrderVoice::Decoded &note);
    void play();

    AudioPlayDelegate *m_ended;
    std::unique_ptr<AudioPlay> m_player;
    QString m_source;
    OrderVoice::Decoded m_voice;
    bool m_ready = false;
    bool m_playWhenReady = false;
    quint64 m_generation = 0;
};
