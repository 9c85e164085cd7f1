#pragma once

#include "media/AudioDevices.h"
#include "media/AudioPlay.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace testsupport {

// A speaker that plays nothing aloud: a note "plays" until stopped, or until
// the test lets it end or fail. The outputs it hands out share its state, so
// a player that outlives the test touches nothing freed. With StandIn::All
// every player made without an output plays here while the speaker lives.
class FakeSpeaker
{
public:
    struct State
    {
        bool available = true; // false: play() says there is no device
        int plays = 0;
        int stops = 0;
        bool playing = false;
        QList<QByteArray> played;
        PcmFormat lastFormat;
        std::function<void()> finished;
        std::function<void()> failed;

        // The note plays to its end.
        void end()
        {
            playing = false;
            failed = nullptr;
            if (auto f = std::exchange(finished, nullptr))
                f();
        }
        // The stream does not open after all, or the speaker goes away.
        void fail()
        {
            playing = false;
            finished = nullptr;
            if (auto f = std::exchange(failed, nullptr))
                f();
        }
    };

    enum class StandIn { None, All };

    explicit FakeSpeaker(StandIn standIn = StandIn::All) : m_standIn(standIn)
    {
        if (m_standIn == StandIn::All)
            AudioPlay::setSpeakerForTesting([state = m_state] { return std::make_unique<Output>(state); });
    }
    ~FakeSpeaker()
    {
        if (m_standIn == StandIn::All)
            AudioPlay::setSpeakerForTesting({});
    }
    FakeSpeaker(const FakeSpeaker &) = delete;
    FakeSpeaker &operator=(const FakeSpeaker &) = delete;

    State *operator->() const { return m_state.get(); }
    State &state() const { return *m_state; }
    std::unique_ptr<AudioOutput> output() const { return std::make_unique<Output>(m_state); }

private:
    struct Output : AudioOutput
    {
        explicit Output(std::shared_ptr<State> state) : s(std::move(state)) {}
        bool play(const PcmFormat &format, const PcmSlice &pcm, std::function<void()> finished,
                  std::function<void()> failed, QString *error) override
        {
            if (!s->available) {
                *error = QStringLiteral("no audio output device");
                return false;
            }
            ++s->plays;
            s->playing = true;
            s->played << pcm.samples();
            s->lastFormat = format;
            s->finished = std::move(finished);
            s->failed = std::move(failed);
            return true;
        }
        void stop() override
        {
            ++s->stops;
            s->playing = false;
            s->finished = nullptr;
            s->failed = nullptr;
        }
        bool isPlaying() const override { return s->playing; }
        std::shared_ptr<State> s;
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
    StandIn m_standIn;
};

}
