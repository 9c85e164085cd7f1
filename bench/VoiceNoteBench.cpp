// How long the UI thread stalls around a voice note of almost two minutes,
// as the conversation screen drives it, against a real sound server (the
// tests' private PulseAudio, whose microphone is a tone):
//   1. the screen opens (its recorder is made) and the button is pressed half
//      a second later: the first contact with the sound server falls in here,
//      wherever the app makes it; then the note is recorded in real time,
//      released and encoded to AMR off the UI thread;
//   2. the note is tapped to play and tapped again 2 s later to stop it.
// Each phase reports its longest gap between ticks of the UI thread, split
// as the kernel accounts for the thread: on a core, waiting for one (the
// machine's load), or blocked (a lock, the sound server's answer).
//
// Qt Multimedia keeps the first sound server it reached for the process: run
// this one alone (--benchmark_filter=VoiceNote).
#include "BenchRatios.h"
#include "UiStall.h"

#include "chat/ChatWorkQueue.h"
#include "media/AmrConversion.h"
#include "media/AudioPlay.h"
#include "media/AudioRecord.h"
#include "soundserver/PrivateSoundServer.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <string>

namespace {

// Under the 120 s at which the recorder drops a note, with room for a sound
// server that runs a little ahead of this machine's clock.
constexpr int kHoldMs = 118000;
// From the screen's opening to the press: a person is not quicker.
constexpr int kOpenToPressMs = 500;
constexpr int kPlayMs = 2000;
constexpr int kAfterStopMs = 500;

struct Levels : AudioRecordDelegate
{
    int count = 0;
    float last = 0;
    bool failed = false;
    void recordSound(float level) override
    {
        ++count;
        last = level;
    }
    void recordFailed(RecordFault) override { failed = true; }
};

struct Ended : AudioPlayDelegate
{
    bool ended = false;
    void playFinish() override { ended = true; }
    void playFailed() override { ended = true; }
};

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) * 1e-6;
}

void reportStalls(benchmark::State &state, const std::string &phase, const bench::Stalls &stalls)
{
    const bench::Stall &worst = stalls.worst;
    state.counters[phase + "_stall_ms"] = worst.seconds * 1e3;
    // When it began, in seconds from the start of the phase.
    state.counters[phase + "_stall_at_s"] = worst.startedAt;
    state.counters[phase + "_stall_on_core_ms"] = worst.running * 1e3;
    state.counters[phase + "_stall_waiting_core_ms"] = worst.waitingForCore * 1e3;
    state.counters[phase + "_stall_blocked_ms"] = worst.blocked() * 1e3;
    state.counters[phase + "_stalls_over_16ms"] = stalls.over;
    state.counters[phase + "_of_them_waiting_core"] = stalls.overWaitingForCore;
    // The longest the UI thread was on a core or blocked between two ticks:
    // ours, Qt's and the sound server client's, without the load.
    const bench::Stall &own = stalls.worstOwn;
    state.counters[phase + "_own_stall_ms"] = (own.seconds - own.waitingForCore) * 1e3;
    state.counters[phase + "_own_stall_at_s"] = own.startedAt;
    state.counters[phase + "_own_stall_blocked_ms"] = own.blocked() * 1e3;
}

void BM_VoiceNoteStallRecordingEncodingAndPlaying(benchmark::State &state)
{
    fake::PrivateSoundServer server;
    QString error;
    if (!server.start(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // Nothing asks Qt Multimedia anything before the measure: its first
    // contact with the server is made where the app makes it.
    qputenv("PULSE_SERVER", server.address().toUtf8());
    // The same measure with nothing to do: what the machine's load alone gives.
    const bench::Stalls idle = bench::stallsWhile([] {}, [] { return false; }, 5000);
    for (auto _ : state) {
        Levels levels;
        std::unique_ptr<AudioRecord> record;
        bool started = false, sent = false;
        double seconds = 0, startMs = 0, finishMs = 0;
        QByteArray note;
        qsizetype amrBytes = 0;
        const bench::Stalls recording = bench::stallsWhile(
            [&] {
                record = std::make_unique<AudioRecord>();
                record->setDelegate(&levels);
                QTimer::singleShot(kOpenToPressMs, [&] {
                    QElapsedTimer t;
                    t.start();
                    started = !record->start().has_value();
                    startMs = ms(t);
                    if (!started) {
                        sent = true;
                        return;
                    }
                    QTimer::singleShot(kHoldMs, [&] {
                        QElapsedTimer t;
                        t.start();
                        std::optional<AudioRecordResult> result = record->finish();
                        finishMs = ms(t);
                        if (!result) {
                            sent = true;
                            return;
                        }
                        seconds = result->duration.toDouble();
                        note = result->data;
                        ChatWorkQueue::instance().submit([&, data = result->data]() -> ChatWorkQueue::Apply {
                            QStringList log;
                            const std::optional<QByteArray> amr = encodeCafToAmr(data, 1, 16, &log);
                            return [&, amr] {
                                amrBytes = amr ? amr->size() : 0;
                                sent = true;
                            };
                        });
                    });
                });
            },
            [&] { return sent; }, kOpenToPressMs + kHoldMs + 30000);
        if (!started || levels.failed || amrBytes == 0) {
            state.SkipWithError(!started        ? "the recording did not start: no microphone"
                                : levels.failed ? "the recording failed"
                                                : "no note was encoded (over 120 s?)");
            return;
        }

        Ended ended;
        AudioPlay player;
        player.setDelegate(&ended);
        AudioPlay::Result played = AudioPlay::Result::NoSpeaker;
        bool stopped = false, endedEarly = false;
        double playMs = 0, stopMs = 0;
        const bench::Stalls playing = bench::stallsWhile(
            [&] {
                QElapsedTimer t;
                t.start();
                played = player.playWithData(note);
                playMs = ms(t);
                QTimer::singleShot(kPlayMs, [&] {
                    endedEarly = ended.ended;
                    QElapsedTimer t;
                    t.start();
                    player.playWithData(note);
                    stopMs = ms(t);
                    QTimer::singleShot(kAfterStopMs, [&] { stopped = true; });
                });
            },
            [&] { return stopped; }, kPlayMs + kAfterStopMs + 10000);
        if (played != AudioPlay::Result::Playing || endedEarly) {
            state.SkipWithError(endedEarly ? "the note stopped playing by itself" : "the note did not play");
            return;
        }

        state.SetIterationTime((kOpenToPressMs + kHoldMs + kPlayMs + kAfterStopMs) / 1000.0);
        reportStalls(state, "rec", recording);
        reportStalls(state, "play", playing);
        state.counters["idle_stall_ms"] = idle.worst.seconds * 1e3;
        state.counters["idle_own_stall_ms"] = (idle.worstOwn.seconds - idle.worstOwn.waitingForCore) * 1e3;
        state.counters["idle_stalls_over_16ms"] = idle.over;
        // The press, the release, the tap that plays and the one that stops, on the UI thread.
        state.counters["press_ms"] = startMs;
        state.counters["release_ms"] = finishMs;
        state.counters["play_ms"] = playMs;
        state.counters["stop_ms"] = stopMs;
        state.counters["note_s"] = seconds;
        state.counters["levels"] = levels.count;
        state.counters["last_level"] = levels.last;
        state.counters["amr_bytes"] = double(amrBytes);
        bench::reportRatio("voice note: pressing, recording and encoding 120 s: UI stall / 16 ms",
                           recording.worst.seconds / 0.016, 1.0);
        bench::reportRatio("voice note: the same, UI thread on a core or blocked / 16 ms",
                           (recording.worstOwn.seconds - recording.worstOwn.waitingForCore) / 0.016, 1.0);
        bench::reportRatio("voice note: starting and stopping playback: UI stall / 16 ms",
                           playing.worst.seconds / 0.016, 1.0);
        bench::reportRatio("voice note: the same, UI thread on a core or blocked / 16 ms (playback)",
                           (playing.worstOwn.seconds - playing.worstOwn.waitingForCore) / 0.016, 1.0);
        bench::reportRatio("voice note: the same time idle: UI stall / 16 ms", idle.worst.seconds / 0.016, 1.0);
    }
}
BENCHMARK(BM_VoiceNoteStallRecordingEncodingAndPlaying)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}
