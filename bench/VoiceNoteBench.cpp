// How long the UI thread stalls while a voice note of almost two minutes is
// recorded from a real sound server and encoded for sending, as the
// conversation screen does it: samples written as they come, the level every
// 0.2 s, the note read back on release, AMR off the UI thread. The sound
// server is the tests' private PulseAudio, whose microphone is a tone; the
// recording runs in real time (about two minutes).
//
// Qt Multimedia keeps the first sound server it reached for the process: run
// this one alone (--benchmark_filter=VoiceNote).
#include "BenchRatios.h"
#include "UiStall.h"

#include "chat/AmrConversion.h"
#include "chat/AudioRecord.h"
#include "chat/ChatWorkQueue.h"
#include "soundserver/PrivateSoundServer.h"

#include <benchmark/benchmark.h>

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTimer>

namespace {

// Just under the 120 s at which the recorder drops a note.
constexpr int kHoldMs = 119500;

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
    if (QMediaDevices::defaultAudioInput().isNull()) {
        state.SkipWithError("no microphone: Qt Multimedia reached another sound server first; run this one alone");
        return;
    }
    const double idle = bench::longestStall([] {}, [] { return false; }, 5000);
    for (auto _ : state) {
        Levels levels;
        AudioRecord record;
        record.setDelegate(&levels);
        bool started = false, sent = false;
        double seconds = 0, startMs = 0, finishMs = 0;
        qsizetype amrBytes = 0;
        const double stall = bench::longestStall(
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
            state.SkipWithError("the note was not recorded and encoded");
            return;
        }
        state.SetIterationTime(kHoldMs / 1000.0);
        state.counters["stall_ms"] = stall * 1e3;
        state.counters["idle_stall_ms"] = idle * 1e3;
        // The parts of it that are ours and Qt's: opening the source, reading the note back.
        state.counters["start_ms"] = startMs;
        state.counters["finish_ms"] = finishMs;
        state.counters["note_s"] = seconds;
        state.counters["levels"] = levels.count;
        state.counters["last_level"] = levels.last;
        state.counters["amr_bytes"] = double(amrBytes);
        bench::reportRatio("recording and encoding a 120 s note: UI stall / 16 ms", stall / 0.016, 1.0);
    }
}
BENCHMARK(BM_VoiceNoteStallRecordingAndEncodingTwoMinutes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}
