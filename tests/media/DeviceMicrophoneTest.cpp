#include "media/AudioDevices.h"
#include "soundserver/PrivateSoundServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QTest>
#include <QThread>

#include <memory>

using testsupport::spinUntil;

namespace {

// The default microphone, whose stream lives on a thread of its own, against
// the tests' private sound server and its tone.
class DeviceMicrophone : public ::testing::Test
{
protected:
    // What the input handed back, kept apart from the input so that it can
    // be read after the input is gone.
    struct Heard
    {
        int batches = 0;
        qint64 bytes = 0;
        int offThread = 0;
        QList<AudioInput::Failure> failures;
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

    static fake::PrivateSoundServer *s_server;
    static QString s_error;
};

fake::PrivateSoundServer *DeviceMicrophone::s_server = nullptr;
QString DeviceMicrophone::s_error;

}

TEST_F(DeviceMicrophone, BatchesComeOnTheCallingThreadAndNoneAfterStop)
{
    const std::unique_ptr<AudioInput> input = makeDeviceAudioInput();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto heard = std::make_shared<Heard>();
        ASSERT_TRUE(start(*input, heard));
        // The stream opens on the input's thread; nothing is handed back from inside start().
        EXPECT_EQ(heard->batches, 0);
        ASSERT_TRUE(spinUntil([&] { return heard->bytes >= 8000; }, 20000)) << "no half second of samples came";
        EXPECT_EQ(heard->offThread, 0);
        input->stop();
        const int batches = heard->batches;
        // Batches already on their way when it stopped are dropped too.
        QTest::qWait(300);
        EXPECT_EQ(heard->batches, batches);
        EXPECT_TRUE(heard->failures.isEmpty());
    }
}

TEST_F(DeviceMicrophone, GoneWhileOpeningOrCapturingItCallsNothingMore)
{
    for (const bool capturing : {false, true}) {
        SCOPED_TRACE(capturing ? "capturing" : "opening");
        auto heard = std::make_shared<Heard>();
        auto input = makeDeviceAudioInput();
        ASSERT_TRUE(start(*input, heard));
        if (capturing) {
            ASSERT_TRUE(spinUntil([&] { return heard->batches > 0; }, 20000));
        }
        const int batches = heard->batches;
        input.reset();
        QTest::qWait(300);
        EXPECT_EQ(heard->batches, batches);
        EXPECT_TRUE(heard->failures.isEmpty());
    }
}
