#include "repair/OrderVoicePlayer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

OrderVoicePlayer::OrderVoicePlayer(AudioPlayDelegate *ended) : m_ended(ended) {}

OrderVoicePlayer::~OrderVoicePlayer()
{
    if (m_player) {
        m_player->setDelegate(nullptr);
        m_player->stop();
    }
}

void OrderVoicePlayer::setSource(const QString &vod)
{
    if (vod == m_source)
        return;
    if (m_player)
        m_player->stop();
    m_source = vod;
    m_voice = {};
    m_ready = false;
    m_playWhenReady = false;
    const quint64 generation = ++m_generation;
    if (vod.isEmpty())
        return;
    // The speaker's module opens while the note decodes, so a tap finds it.
    if (!AudioPlay::speakerStandsIn())
        SoundServer::reach();
    QPointer<OrderVoicePlayer> self(this);
    // A long note takes longer than a frame to decode: never on the UI thread.
    QThreadPool::globalInstance()->start([self, generation, vod] {
        const OrderVoice::Decoded note = OrderVoice::decode(vod);
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, note] {
                if (self)
                    self->decoded(generation, note);
            },
            Qt::QueuedConnection);
    });
}

void OrderVoicePlayer::decoded(quint64 generation, const OrderVoice::Decoded &note)
{
    if (generation != m_generation)
        return;
    m_voice = note;
    m_ready = true;
    emit changed();
    if (m_playWhenReady) {
        m_playWhenReady = false;
        play();
    }
}

void OrderVoicePlayer::tap()
{
    if (m_source.isEmpty())
        return;
    if (!m_ready) {
        m_playWhenReady = !m_playWhenReady;
        return;
    }
    play();
}

void OrderVoicePlayer::play()
{
    if (!m_player) {
        m_player = std::make_unique<AudioPlay>();
        m_player->setDelegate(m_ended);
    }
    // A note that did not decode goes to the player too, which says it cannot play it.
    const AudioPlay::Result result = m_player->playWithData(m_voice.wav);
    emit changed();
    if (const QString text = AudioPlay::resultText(result); !text.isEmpty())
        emit refused(text);
}

void OrderVoicePlayer::stop()
{
    if (m_player)
        m_player->stop();
    m_playWhenReady = false;
    emit changed();
}
