/*
 * Tests voice-note recording and playback against a fake microphone, a manual timer and a fake
 * speaker. AudioRecord is started, fed seconds of samples, then finished or cancelled, and its
 * result and the WAV file it writes are checked for duration, size and format. The timer fires
 * only when a test calls fire(), which drives the level meter one tick at a time. AudioPlay takes
 * decoded notes and a speaker state whose end and fail calls drive the delegate.
 */
#include "media/AmrConversion.h"
#include "media/AudioPlay.h"
#include "media/AudioRecord.h"
#include "media/WavFile.h"
#include "support/AudioSamples.h"
#include "support/FakeMicrophone.h"
#include "support/FakeSpeaker.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QMediaDevices>

using testsupport::FakeMicrophone;
using testsupport::FakeSpeaker;
using testsupport::LogCapture;
using testsupport::speechLikePcm;

namespace {

struct ManualTimer : IntervalTimer
{
    int intervalMs = 0;
    std::function<void()> tick;
    // Keeps the interval and the callback instead of running a clock, so ticks happen only when
    // fire() is called.
    void start(int ms, std::function<void()> t) override
    {
        intervalMs = ms;
        tick = std::move(t);
    }
    // Clearing the callback is what makes isActive() false and fire() do nothing after stop.
    void stop() override { tick = nullptr; }
    bool isActive() const override { return bool(tick); }
    void fire()
    {
        if (tick)
            tick();
    }
};

struct Levels : AudioRecordDelegate
{
    QList<float> values;
    QList<RecordFault> faults;
    // Keeps every level and fault in order, so tests can check counts as well as values.
    void recordSound(float level) override { values << level; }
    void recordFailed(RecordFault fault) override { faults << fault; }
};

class Recording : public ::testing::Test
{
protected:
    Recording()
    {
        auto in = std::make_unique<FakeMicrophone>();
        auto t = std::make_unique<ManualTimer>();
        // Raw pointers kept before ownership moves into AudioRecord; they stay valid only while
        // record lives.
        input = in.get();
        timer = t.get();
        record = std::make_unique<AudioRecord>(std::move(in), std::move(t));
        record->setDelegate(&levels);
    }
    FakeMicrophone *input;
    ManualTimer *timer;
    Levels levels;
    // Declared after levels, so it is destroyed first and never calls a delegate that is already
    // gone.
    std::unique_ptr<AudioRecord> record;
    LogCapture log;
};

}

TEST_F(Recording, KeepsOnlyNotesOfAtLeastOneSecond)
{
    // Finishing before any start gives nothing.
    EXPECT_FALSE(record->finish());

    struct Case
    {
        double seconds;
        const char *duration; // nullptr: dropped
    } cases[] = {{0.6, nullptr}, {0.99, nullptr}, {1.0, "1"}, {2.3, "3"}, {119.9, "120"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        log.lines.clear();
        ASSERT_EQ(record->start(), std::nullopt);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->intervalMs, 200);
        input->feed(c.seconds);
        const std::optional<AudioRecordResult> result = record->finish();
        EXPECT_FALSE(timer->isActive());
        // Finishing detaches the sample sink from the microphone as well as stopping the timer.
        EXPECT_FALSE(input->sink);
        if (!c.duration) {
            EXPECT_FALSE(result);
            EXPECT_TRUE(log.has("录制时间过短"));
            continue;
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(result->duration, c.duration);
        // The whole file: a header with the real sizes, then exactly the samples fed.
        QFile file(AudioRecord::filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The returned bytes are the whole file written to disk.
        EXPECT_EQ(result->data, file.readAll());
        EXPECT_TRUE(AudioRecord::filePath().endsWith("/record_cache.wav"));
        const std::optional<WavInfo> wav = parseWav(result->data);
        ASSERT_TRUE(wav);
        EXPECT_EQ(wav->sampleRate, 8000);
        EXPECT_EQ(wav->channels, 1);
        EXPECT_EQ(wav->bitsPerSample, 16);
        // For example, 2.3 s is 18400 samples, 36800 bytes, after a 44-byte header.
        EXPECT_EQ(wav->dataLength, qRound64(c.seconds * 8000) * 2);
        EXPECT_EQ(result->data.size(), 44 + wav->dataLength);
    }
    // A note goes on to AMR with only its samples: 1 s is 50 frames.
    ASSERT_EQ(record->start(), std::nullopt);
    input->feed(1.0);
    const auto note = record->finish();
    ASSERT_TRUE(note);
    // 1 s is 8000 samples, 50 blocks of 160, 6 + 1600 bytes of AMR.
    EXPECT_EQ(encodeCafToAmr(note->data, 1, 16)->size(), 6 + 50 * 32);
}

TEST_F(Recording, StopsItselfAtTwoMinutesAndDropsTheNote)
{
    ASSERT_EQ(record->start(), std::nullopt);
    // At 119 s the note is still under the limit and recording goes on.
    input->feed(119.0);
    EXPECT_TRUE(record->isRecording());
    // Passing 120 s stops recording, detaches the microphone and the timer, and leaves nothing for
    // finish().
    input->feed(5.0);
    EXPECT_FALSE(record->isRecording());
    EXPECT_FALSE(input->sink);
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(log.has("录制时间过长"));
    EXPECT_FALSE(record->finish());

    QFile file(AudioRecord::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<WavInfo> wav = parseWav(file.readAll());
    ASSERT_TRUE(wav);
    // The file keeps exactly 120 s of samples, 120 × 16000 bytes, nothing of the samples past the
    // limit.
    EXPECT_EQ(wav->dataLength, 120 * 16000);

    // Cancel also drops; the next recording starts from an empty file.
    ASSERT_EQ(record->start(), std::nullopt);
    input->feed(3.0);
    // Cancel drops the note as the time limit does: finish() then has nothing.
    record->cancel();
    EXPECT_FALSE(record->finish());
    ASSERT_EQ(record->start(), std::nullopt);
    input->feed(1.5);
    const auto note = record->finish();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->duration, "2");
    // 1.5 s is 12000 samples, 24000 bytes, and rounds up to "2".
    EXPECT_EQ(note->data.size(), 44 + 24000);
}

TEST_F(Recording, MeterFollowsTheSamplesOfEachTick)
{
    ASSERT_EQ(record->start(), std::nullopt);
    struct Step
    {
        qint16 amplitude;
        float level;
    } steps[] = {{1, 0.0f}, {583, 0.5f}, {32767, 1.0f}, {0, 0.0f}, {-583, 0.5f}};
    for (const Step &s : steps) {
        input->feed(0.2, s.amplitude);
        timer->fire();
    }
    // A tick without new samples repeats the last level.
    timer->fire();
    ASSERT_EQ(levels.values.size(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(levels.values[i], steps[i].level, 1e-3) << i;
    // The sixth, sample-less tick repeats the 0.5 level of the last step.
    EXPECT_NEAR(levels.values[5], 0.5f, 1e-3);
    record->cancel();
    timer->fire();
    // After cancel a fired tick reports nothing.
    EXPECT_EQ(levels.values.size(), 6);
}

TEST_F(Recording, WithoutAMicrophoneOrAFileNothingRecords)
{
    input->available = false;
    EXPECT_EQ(record->start(), RecordFault::NoMicrophone);
    EXPECT_FALSE(record->isRecording());
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(record->finish());
    // An unavailable microphone leaves no file behind.
    EXPECT_FALSE(QFile::exists(AudioRecord::filePath()));
    EXPECT_EQ(AudioRecord::faultText(RecordFault::NoMicrophone), "没有可用的麦克风");

    // A file that cannot be written: the microphone is not even opened.
    input->available = true;
    // A directory at the file path makes the file unwritable.
    ASSERT_TRUE(QDir().mkpath(AudioRecord::filePath()));
    EXPECT_EQ(record->start(), RecordFault::CannotSave);
    // Only one start reached the microphone, so it was not opened for the unwritable file.
    EXPECT_EQ(input->starts, 1);
    EXPECT_FALSE(record->isRecording());
    EXPECT_FALSE(timer->isActive());
    ASSERT_TRUE(QDir(AudioRecord::filePath()).removeRecursively());
    EXPECT_TRUE(levels.faults.isEmpty()) << "start() answers; the delegate hears only of later failures";
}

TEST_F(Recording, AMicrophoneLostOrNeverOpenedEndsItAndKeepsNothing)
{
    struct Case
    {
        // How the fake ends the stream, the fault the delegate must get, and the line that must be
        // logged.
        AudioInput::Failure why;
        double fedSeconds;
        RecordFault fault;
        const char *logged;
    } cases[] = {
        {AudioInput::Failure::Lost, 2.0, RecordFault::MicrophoneLost, "recording failed: 麦克风已断开，录音未保存"},
        // A device's stream opens after start() has answered, and may not open at all.
        {AudioInput::Failure::WouldNotOpen, 0.0, RecordFault::NoMicrophone,
         "no microphone can record 8000 Hz mono 16-bit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.logged);
        levels.faults.clear();
        log.lines.clear();
        ASSERT_EQ(record->start(), std::nullopt);
        input->feed(c.fedSeconds);
        timer->fire();
        input->end(c.why);
        EXPECT_EQ(levels.faults, QList<RecordFault>{c.fault});
        EXPECT_FALSE(record->isRecording());
        EXPECT_FALSE(timer->isActive());
        // After a failure the partial file is removed as well.
        EXPECT_FALSE(QFile::exists(AudioRecord::filePath()));
        EXPECT_FALSE(record->finish());
        EXPECT_TRUE(log.has(c.logged));
        // The next recording works as before.
        ASSERT_EQ(record->start(), std::nullopt);
        input->feed(1.5);
        ASSERT_TRUE(record->finish());
        // The working recording adds no fault.
        EXPECT_EQ(levels.faults.size(), 1);
    }
}

TEST(RecordingDevice, DefaultMicrophoneReportsFailureCleanly)
{
    AudioRecord record;
    // Waits until the sound server is reached before asking about input devices.
    ASSERT_TRUE(testsupport::spinUntil([] { return SoundServer::reached(); }));
    if (!QMediaDevices::audioInputs().isEmpty())
        GTEST_SKIP() << "this machine has a microphone";
    EXPECT_EQ(record.start(), RecordFault::NoMicrophone);
    EXPECT_FALSE(record.finish());
}

namespace {

struct Finishes : AudioPlayDelegate
{
    int count = 0;
    int failures = 0;
    void playFinish() override { ++count; }
    void playFailed() override { ++failures; }
};

QByteArray noteOf(int frames)
{
    // Encodes then decodes, giving a WAV with a 48-byte header and 320 bytes per frame.
    return decodeAmrToWav(*encodeCafToAmr(speechLikePcm(160 * frames), 1, 16)).value();
}

class Playing : public ::testing::Test
{
protected:
    Playing()
    {
        player = std::make_unique<AudioPlay>(speaker.output());
        player->setDelegate(&finishes);
    }
    // StandIn::None keeps this speaker from serving players made without an output; this player is
    // given its output directly.
    FakeSpeaker speaker{FakeSpeaker::StandIn::None};
    FakeSpeaker::State *output = &speaker.state();
    Finishes finishes;
    // Declared after finishes, so it is destroyed first and its delegate pointer never dangles.
    std::unique_ptr<AudioPlay> player;
    LogCapture log;
};

}

TEST_F(Playing, SameNoteAgainStopsItThenPlaysItFromTheStart)
{
    const QByteArray note = noteOf(10);
    EXPECT_EQ(player->playWithData(note), AudioPlay::Result::Playing);
    ASSERT_EQ(output->played.size(), 1);
    // The speaker gets only the samples after the 48-byte header.
    EXPECT_EQ(output->played[0], note.mid(48));
    EXPECT_EQ(output->lastFormat, (PcmFormat{8000, 1, PcmFormat::Sample::Int16}));

    // The same bytes in another buffer count as the same note, so this tap stops it instead of
    // playing.
    EXPECT_EQ(player->playWithData(QByteArray(note)), AudioPlay::Result::Stopped); // equal bytes, another buffer
    EXPECT_FALSE(output->playing);
    EXPECT_EQ(output->played.size(), 1);

    player->playWithData(note);
    EXPECT_EQ(output->played.size(), 2);
    output->end();
    // The end reaches the delegate once and unloads the note.
    EXPECT_EQ(finishes.count, 1);
    EXPECT_TRUE(log.has("播放完成---"));
    EXPECT_FALSE(player->isLoaded());

    // Finished notes are dropped: the same note plays again.
    player->playWithData(note);
    // The finished note was dropped, so the same bytes play again rather than stop.
    EXPECT_EQ(output->played.size(), 3);
    EXPECT_TRUE(output->playing);
}

TEST_F(Playing, AnotherNoteReplacesTheOneThatPlays)
{
    const QByteArray first = noteOf(10);
    const QByteArray second = noteOf(12);
    player->playWithData(first);
    player->playWithData(second);
    ASSERT_EQ(output->played.size(), 2);
    EXPECT_EQ(output->played[1], second.mid(48));
    output->end();
    // Only the second note's end reaches the delegate; the replaced one ends silently.
    output->end();
    EXPECT_EQ(finishes.count, 1);
    player->stop();
    // Stopping after the note has ended does not report another finish.
    EXPECT_EQ(finishes.count, 1);
}

TEST_F(Playing, ASpeakerThatFailsOnceBegunEndsTheNoteAsAFailureAndTheNextTapPlaysItAgain)
{
    const QByteArray note = noteOf(10);
    ASSERT_EQ(player->playWithData(note), AudioPlay::Result::Playing);
    output->fail();
    EXPECT_EQ(finishes.failures, 1);
    // A failure is reported to the delegate as a failure only, never as a finish.
    EXPECT_EQ(finishes.count, 0);
    EXPECT_FALSE(player->isLoaded());
    EXPECT_TRUE(log.has("error:the speaker stopped before the end of the note"));
    // Not still taken for the note that plays: a tap plays it, not stops it.
    EXPECT_EQ(player->playWithData(note), AudioPlay::Result::Playing);
    EXPECT_EQ(output->played.size(), 2);
    EXPECT_EQ(finishes.failures, 1);
}

// Every screen's player is made without an output: the speaker a test stands
// in reaches them all, and the default one is back once it goes.
TEST(PlayingSpeaker, APlayerMadeWithoutAnOutputPlaysOnTheSpeakerStandingIn)
{
    const QByteArray note = noteOf(10);
    {
        FakeSpeaker speaker;
        // A default FakeSpeaker serves every AudioPlay made without an output while it exists.
        EXPECT_TRUE(AudioPlay::speakerStandsIn());
        AudioPlay first;
        AudioPlay second;
        EXPECT_EQ(first.playWithData(note), AudioPlay::Result::Playing);
        EXPECT_EQ(second.playWithData(note), AudioPlay::Result::Playing);
        EXPECT_EQ(speaker->plays, 2);
    }
    // The scope has ended, and the speaker with it, so no player would use it now.
    EXPECT_FALSE(AudioPlay::speakerStandsIn());
    FakeSpeaker unused{FakeSpeaker::StandIn::None};
    EXPECT_FALSE(AudioPlay::speakerStandsIn());
}

TEST_F(Playing, UnreadableDataPlaysNothing)
{
    for (const QByteArray &bad :
         {QByteArray(), QByteArray("#!AMR\n"), QByteArray("RIFF\0\0\0\0WAVEdata", 16), pcmWavHeader(8000, 1, 12, 0)}) {
        log.lines.clear();
        EXPECT_EQ(player->playWithData(bad), AudioPlay::Result::Unreadable);
        EXPECT_TRUE(output->played.isEmpty());
        EXPECT_FALSE(player->isLoaded());
        EXPECT_EQ(log.lines.size(), 1);
        // Each unreadable input logs one error line and nothing else.
        EXPECT_TRUE(log.lines.value(0).startsWith("error:"));
        // Unreadable data has no duration.
        EXPECT_EQ(AudioPlay::audioPlayTimeForData(bad), 0.0);
    }
    output->available = false;
    log.lines.clear();
    // Valid data with no speaker fails with NoSpeaker and loads nothing.
    EXPECT_EQ(player->playWithData(noteOf(5)), AudioPlay::Result::NoSpeaker);
    EXPECT_TRUE(log.has("error:no audio output device"));
    EXPECT_FALSE(player->isLoaded());
    EXPECT_EQ(finishes.count, 0);

    // 57 frames of 20 ms give 1.14 s.
    EXPECT_DOUBLE_EQ(AudioPlay::audioPlayTimeForData(noteOf(57)), 1.14);
}
