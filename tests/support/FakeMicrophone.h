#pragma once

#include "media/AudioDevices.h"

#include <QByteArray>
#include <QtEndian>

#include <utility>

namespace testsupport {

// A microphone the test feeds by hand: starts and stops are counted, and the
// device can go away or refuse to open.
struct FakeMicrophone : AudioInput
{
    bool available = true;
    int starts = 0;
    int stops = 0;
    SampleSink sink;
    FailureSink failed;
    bool start(SampleSink s, FailureSink f) override
    {
        ++starts;
        if (!available)
            return false;
        sink = std::move(s);
        failed = std::move(f);
        return true;
    }
    void stop() override
    {
        ++stops;
        sink = nullptr;
        failed = nullptr;
    }
    // The device goes away (an unplugged one, an ended sound server), or its
    // stream does not open after start() has returned.
    void end(Failure why = Failure::Lost)
    {
        const FailureSink f = failed;
        stop();
        if (f)
            f(why);
    }
    // Feeds `seconds` of a square wave in batches of 0.1 s; its level is that
    // of `amplitude`.
    void feed(double seconds, qint16 amplitude = 3000)
    {
        qint64 samples = qRound64(seconds * 8000);
        while (samples > 0 && sink) {
            const int n = int(qMin<qint64>(samples, 800));
            QByteArray batch(n * 2, '\0');
            for (int i = 0; i < n; ++i)
                qToLittleEndian<qint16>(qint16(i % 16 < 8 ? amplitude : -amplitude), batch.data() + 2 * i);
            const SampleSink s = sink;
            s(batch);
            samples -= n;
        }
    }
};

}
