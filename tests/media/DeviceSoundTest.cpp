#include "device/DeviceModule.h"
#include "media/AudioDevices.h"
#include "media/AudioPlay.h"
#include "media/AudioRecord.h"
#include "media/WavFile.h"
#include "soundserver/PrivateSoundServer.h"
#include "support/AudioSamples.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using testsupport::speechLikePcm;
using testsupport::spinUntil;

namespace {

// The default microphone and speaker, whose streams live on the sound
// thread, against the tests' private sound server: a tone as the
// microphone, a null sink as the speaker.
class DeviceSound : public ::testing::Test
{
protected:
    // What a device handed back, kept apart from the device so that it can
    // be read after the device is gone.
    struct Heard
    {
        int batches = 0;
        qint64 bytes = 0;
        int offThread = 0;
        QList<AudioInput::Failure> failures;
        int finished = 0;
        int failed = 0;
    };

    static void SetUpTestSuite()
    {
        s_server = new fake::PrivateSoundServer;
        if (!s_server->start(&s_error))
            return;
        qputenv("PULSE_SERVER", s_server->address().toUtf8());
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString();
        SoundServer::reach();
        ASSERT_TRUE(spinUntil([] { return SoundServer::reached(); }));
        // Qt Multimedia keeps the first sound server it reached for the process.
        if (QMediaDevices::defaultAudioInput().id() != fake::PrivateSoundServer::microphoneName().toUtf8())
            GTEST_SKIP() << "another sound server was reached first: this suite needs a process of its own";
    }

    static bool start(AudioInput &input, const std::shared_ptr<Heard> &heard)
    {
        return input.start(
            [heard](const QByteArray &pcm) {
                ++heard->batches;
                heard->bytes += pcm.size();
                heard->offThread += QThread::currentThread() != QCoreApplication::instance()->thread();
            },
            [heard](AudioInput::Failure why) { heard->failures << why; });
    }

    // A second of the tone's pitch, 8000 Hz mono 16-bit.
    static PcmFormat noteFormat() { return {8000, 1, PcmFormat::Sample::Int16}; }
    static bool play(AudioOutput &output, const QByteArray &pcm, const std::shared_ptr<Heard> &heard, QString *error)
    {
        return output.play(
            noteFormat(), PcmSlice{pcm, 0, pcm.size()},
            [heard] {
                ++heard->finished;
                heard->offThread += QThread::currentThread() != QCoreApplication::instance()->thread();
            },
            [heard] { ++heard->failed; }, error);
    }

    static fake::PrivateSoundServer *s_server;
    static QString s_error;
};

fake::PrivateSoundServer *DeviceSound::s_server = nullptr;
QString DeviceSound::s_error;

}

TEST_F(DeviceSound, MicrophoneBatchesComeOnTheCallingThreadAndNoneAfterStop)
{
    const std::unique_ptr<AudioInput> input = makeDeviceAudioInput();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto heard = std::make_shared<Heard>();
        ASSERT_TRUE(start(*input, heard));
        // The stream opens on the sound thread; nothing is handed back from inside start().
        EXPECT_EQ(heard->batches, 0);
        ASSERT_TRUE(spinUntil([&] { return heard->bytes >= 8000; })) << "no half second of samples came";
        EXPECT_EQ(heard->offThread, 0);
        input->stop();
        const int batches = heard->batches;
        // Batches already on their way when it stopped are dropped too.
        QTest::qWait(300);
        EXPECT_EQ(heard->batches, batches);
        EXPECT_TRUE(heard->failures.isEmpty());
    }
}

TEST_F(DeviceSound, MicrophoneGoneWhileOpeningOrCapturingCallsNothingMore)
{
    for (const bool capturing : {false, true}) {
        SCOPED_TRACE(capturing ? "capturing" : "opening");
        auto heard = std::make_shared<Heard>();
        auto input = makeDeviceAudioInput();
        ASSERT_TRUE(start(*input, heard));
        if (capturing) {
            ASSERT_TRUE(spinUntil([&] { return heard->batches > 0; }));
        }
        const int batches = heard->batches;
        input.reset();
        QTest::qWait(300);
        EXPECT_EQ(heard->batches, batches);
        EXPECT_TRUE(heard->failures.isEmpty());
    }
}

TEST_F(DeviceSound, SpeakerPlaysANoteInRealTimeAndEndsItOnTheCallingThread)
{
    const std::unique_ptr<AudioOutput> output = makeDeviceAudioOutput();
    const QByteArray second = speechLikePcm(8000);
    // Twice: the sink of the first note is let go of before the second.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto heard = std::make_shared<Heard>();
        QString error;
        QElapsedTimer playing;
        playing.start();
        ASSERT_TRUE(play(*output, second, heard, &error)) << error.toStdString();
        EXPECT_TRUE(output->isPlaying());
        EXPECT_EQ(heard->finished, 0) << "ended from inside play()";
        EXPECT_TRUE(
            spinUntil([&] { return s_server->sinkState(fake::PrivateSoundServer::speakerName()) == "RUNNING"; }));
        ASSERT_TRUE(spinUntil([&] { return heard->finished > 0; }));
        EXPECT_GE(playing.elapsed(), 1000 - 50) << "ended before its length had played";
        EXPECT_FALSE(output->isPlaying());
        EXPECT_EQ(heard->finished, 1);
        EXPECT_EQ(heard->failed, 0);
        EXPECT_EQ(heard->offThread, 0);
    }
}

TEST_F(DeviceSound, SpeakerStoppedOrGoneWhilePlayingCallsNothing)
{
    const QByteArray second = speechLikePcm(8000);
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "gone" : "stopped");
        auto heard = std::make_shared<Heard>();
        auto output = makeDeviceAudioOutput();
        QString error;
        ASSERT_TRUE(play(*output, second, heard, &error)) << error.toStdString();
        QTest::qWait(200);
        if (gone)
            output.reset();
        else
            output->stop();
        EXPECT_TRUE(!output || !output->isPlaying());
        // Past the note's end.
        QTest::qWait(1500);
        EXPECT_EQ(heard->finished, 0);
        EXPECT_EQ(heard->failed, 0);
    }
}

namespace {

// A sound server that takes the connection and never answers: the first
// contact waits for the client library's timeout, half a minute.
class SilentSoundServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (SoundServer::reached())
            GTEST_SKIP() << "another sound server was reached first: this suite needs a process of its own";
        ASSERT_TRUE(dir.isValid());
        QLocalServer::removeServer(path());
        ASSERT_TRUE(server.listen(path())) << server.errorString().toStdString();
        qputenv("PULSE_SERVER", ("unix:" + path()).toUtf8());
    }
    void TearDown() override
    {
        // Closed, it ends the first contact as a failure at once.
        server.close();
        for (QLocalSocket *socket : server.findChildren<QLocalSocket *>())
            socket->abort();
        EXPECT_TRUE(spinUntil([] { return SoundServer::reached(); }));
    }
    QString path() const { return dir.path() + "/native"; }

    QTemporaryDir dir;
    QLocalServer server;
};

}

TEST_F(SilentSoundServer, PressingAndPlayingSayThereIsNoDeviceAtOnce)
{
    AudioRecord record;
    AudioPlay player;
    ASSERT_TRUE(spinUntil([&] {
        return server.hasPendingConnections() || server.findChildren<QLocalSocket *>().size();
    })) << "the sound thread did not reach the server";
    const QByteArray note = pcmWavHeader(8000, 1, 16, 16000) + speechLikePcm(8000);
    // A person presses and taps while the server says nothing: the UI thread
    // does not wait for it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QElapsedTimer asking;
        asking.start();
        EXPECT_EQ(record.start(), RecordFault::NoMicrophone);
        EXPECT_EQ(player.playWithData(note), AudioPlay::Result::NoSpeaker);
        // Qt's own wait for a silent server is 30 s; a starved machine can
        // take over a second for the two calls without waiting on anything.
        EXPECT_LT(asking.elapsed(), 10000);
        EXPECT_FALSE(record.isRecording());
        EXPECT_FALSE(player.isLoaded());
        QTest::qWait(300);
    }
    EXPECT_FALSE(SoundServer::reached());
}

// Without the multimedia module's file nothing records or plays, as with no
// device, and the app says why once.
TEST(MissingDeviceModule, NothingRecordsOrPlaysAndItIsSaidOnce)
{
    if (DeviceModule::isOpen(DeviceModule::Module::Multimedia) || SoundServer::reached())
        GTEST_SKIP() << "the multimedia module was opened first: this suite needs a process of its own";
    DeviceModule::setFileForTesting(DeviceModule::Module::Multimedia,
                                    QStringLiteral("/nonexistent/quorvel/libquorvel_qtmultimedia.so"));
    testsupport::LogCapture log;
    {
        AudioRecord record;
        AudioPlay player;
        ASSERT_TRUE(spinUntil([] { return SoundServer::reached(); }));
        const QByteArray note = pcmWavHeader(8000, 1, 16, 16000) + speechLikePcm(8000);
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(record.start(), RecordFault::NoMicrophone);
            EXPECT_EQ(player.playWithData(note), AudioPlay::Result::NoSpeaker);
            EXPECT_FALSE(player.isLoaded());
        }
    }
    EXPECT_EQ(log.lines.filter(QStringLiteral("device module")).size(), 1) << qPrintable(log.lines.join('\n'));
    DeviceModule::setFileForTesting(DeviceModule::Module::Multimedia, QString());
}
