// How long the UI thread stalls while a voice note of almost two minutes is
// recorded from a real sound server and encoded for sending, as the
// conversation screen does it: the microphone's stream on its own thread,
// samples written as they come, the level every 0.2 s, the note handed over
// on release, AMR off the UI thread. The sound server is the tests' private
// PulseAudio, whose microphone is a tone; the recording runs in real time
// (about two minutes).
//
// Qt Multimedia keeps the first sound server it reached for the process: run
// this one alone (--benchmark_filter=VoiceNote).
#include "BenchRatios.h"
#include "UiStall.h"

#include "chat/ChatWorkQueue.h"
#include "media/AmrConversion.h"
#include "media/AudioRecord.h"
#include "soundserver/PrivateSoundServer.h"

#include <benchmark/benchmark.h>

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTimer>

namespace {

// Under the 120 s at which the recorder drops a note, with room for a sound
// server that runs a little ahead of this machine's clock.
constexpr int kHoldMs = 118000;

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

void BM_VoiceNoteStallRecordingAndEncodingTwoMinutes(benchmark::State &state)
{
    fake::PrivateSoundServer server;
    QString error;
    if (!server.start(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    qputenv("PULSE_SERVER", server.address().toUtf8());
    // The first question to Qt Multimedia connects it to the sound server: once a process.
    const bench::detail::ThreadClock thread;
    qint64 runningBefore = 0, waitingBefore = 0, runningAfter = 0, waitingAfter = 0;
    QElapsedTimer connecting;
    connecting.start();
    thread.read(&runningBefore, &waitingBefore);
    const bool hasMicrophone = !QMediaDevices::defaultAudioInput().isNull();
    thread.read(&runningAfter, &waitingAfter);
    const double connectMs = connecting.nsecsElapsed() * 1e-6;
    const double connectWaitingCoreMs = double(waitingAfter - waitingBefore) * 1e-6;
    if (!hasMicrophone) {
        state.SkipWithError("no microphone: Qt Multimedia reached another sound server first; run this one alone");
        return;
    }
    // The same measure with nothing to do: what the machine's load alone gives.
    const bench::Stalls idle = bench::stallsWhile([] {}, [] { return false; }, 5000);
    for (auto _ : state) {
        Levels levels;
        AudioRecord record;
        record.setDelegate(&levels);
        bool started = false, sent = false;
        double seconds = 0, startMs = 0, finishMs = 0;
        qsizetype amrBytes = 0;
        const bench::Stalls stalls = bench::stallsWhile(
            [&] {
                QElapsedTimer t;
                t.start();
                started = !record.start().has_value();
                startMs = t.nsecsElapsed() * 1e-6;
                QTimer::singleShot(kHoldMs, [&] {
                    QElapsedTimer t;
                    t.start();
                    const std::optional<AudioRecordResult> note = record.finish();
                    finishMs = t.nsecsElapsed() * 1e-6;
                    if (!note) {
                        sent = true;
                        return;
                    }
                    seconds = note->duration.toDouble();
                    ChatWorkQueue::instance().submit([&, data = note->data]() -> ChatWorkQueue::Apply {
                        QStringList log;
                        const std::optional<QByteArray> amr = encodeCafToAmr(data, 1, 16, &log);
                        return [&, amr] {
                            amrBytes = amr ? amr->size() : 0;
                            sent = true;
                        };
                    });
                });
            },
            [&] { return sent; }, kHoldMs + 30000);
        if (!started || levels.failed || amrBytes == 0) {
            state.SkipWithError(!started        ? "the recording did not start"
                                : levels.failed ? "the recording failed"
                                                : "no note was encoded (over 120 s?)");
            return;
        }
        state.SetIterationTime(kHoldMs / 1000.0);
        const bench::Stall &worst = stalls.worst;
        state.counters["stall_ms"] = worst.seconds * 1e3;
        // Where the UI thread was in its longest gap, and when (0: the press, 118: the release).
        state.counters["stall_at_s"] = worst.startedAt;
        state.counters["stall_on_core_ms"] = worst.running * 1e3;
        state.counters["stall_waiting_core_ms"] = worst.waitingForCore * 1e3;
        state.counters["stall_blocked_ms"] = worst.blocked() * 1e3;
        state.counters["stalls_over_16ms"] = stalls.over;
        state.counters["of_them_waiting_core"] = stalls.overWaitingForCore;
        // The longest the UI thread was on a core or blocked between two ticks:
        // ours, Qt's and the sound server's client library's, without the load.
        const bench::Stall &own = stalls.worstOwn;
        state.counters["own_stall_ms"] = (own.seconds - own.waitingForCore) * 1e3;
        state.counters["own_stall_at_s"] = own.startedAt;
        state.counters["own_stall_blocked_ms"] = own.blocked() * 1e3;
        state.counters["idle_stall_ms"] = idle.worst.seconds * 1e3;
        state.counters["idle_own_stall_ms"] = (idle.worstOwn.seconds - idle.worstOwn.waitingForCore) * 1e3;
        state.counters["idle_stalls_over_16ms"] = idle.over;
        // The press and the release on the UI thread, and the one-time connection to the server.
        state.counters["start_ms"] = startMs;
        state.counters["finish_ms"] = finishMs;
        state.counters["connect_ms"] = connectMs;
        state.counters["connect_waiting_core_ms"] = connectWaitingCoreMs;
        state.counters["note_s"] = seconds;
        state.counters["levels"] = levels.count;
        state.counters["last_level"] = levels.last;
        state.counters["amr_bytes"] = double(amrBytes);
        bench::reportRatio("recording and encoding a 120 s note: UI stall / 16 ms", worst.seconds / 0.016, 1.0);
        bench::reportRatio("the same, UI thread on a core or blocked / 16 ms",
                           (own.seconds - own.waitingForCore) / 0.016, 1.0);
        bench::reportRatio("the same time idle: UI stall / 16 ms", idle.worst.seconds / 0.016, 1.0);
    }
}
BENCHMARK(BM_VoiceNoteStallRecordingAndEncodingTwoMinutes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}
