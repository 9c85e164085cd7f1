/*
 * Tests sound and vibration requests with output switched off. Each call writes a log line, and a
 * call that names a known sound or a vibration also adds an entry to a shared history, which keeps
 * only the latest 256. The fixture mutes output and clears the history and the vibration count
 * before each test, then turns output back on. Another test reads the 44-byte header of each
 * shipped WAV file, and the last test plays with real output on.
 */
#include "ClientsTestSupport.h"

#include "device/SystemSounds.h"
#include "device/Vibration.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>

using namespace clients_test;

namespace {
class SoundsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SystemSounds::setOutputEnabled(false);
        SystemSounds::clearHistory();
        // Zeroed here so the final count of 2 covers only this test's two vibration requests.
        Vibration::resetForTesting();
    }
    void TearDown() override { SystemSounds::setOutputEnabled(true); }
};
}

TEST_F(SoundsTest, EachRequestIsLoggedAndRecordedInOrder)
{
    struct Case
    {
        const char *what;
        std::function<void()> call;
        QString recorded; // empty: nothing recorded
        QString logLine;
    };
    // The cases share one history, so expected grows and ends as 1007, vibrate, vibrate,
    // HaveNewListPick.wav, PickListFail. An unknown number, a missing file and a name with folders
    // in it are only logged. Both vibration calls record "vibrate".
    const Case cases[] = {
        {"alert sound", [] { SystemSounds::play(1007); }, "1007", "sound 1007"},
        {"vibration by number", [] { SystemSounds::play(SystemSounds::kVibrate); }, "vibrate", "vibrate"},
        {"vibration", [] { Vibration::vibrate(); }, "vibrate", "vibrate"},
        {"named with extension", [] { SystemSounds::playFile("HaveNewListPick.wav"); }, "HaveNewListPick.wav",
         "sound HaveNewListPick.wav"},
        {"named without extension", [] { SystemSounds::playFile("PickListFail"); }, "PickListFail",
         "sound PickListFail"},
        {"unknown number", [] { SystemSounds::play(1234); }, "", "sound 1234: unknown"},
        {"missing file", [] { SystemSounds::playFile("Nothing.wav"); }, "", "sound Nothing.wav: missing"},
        {"a path is only a name", [] { SystemSounds::playFile("../sounds/system_1007.wav"); }, "", "missing"},
    };
    QStringList expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LogLines log;
        c.call();
        EXPECT_TRUE(log.any(c.logLine)) << log.lines.join('\n').toStdString();
        if (!c.recorded.isEmpty())
            expected << c.recorded;
        // The whole history is compared after every case, so a stray or reordered entry fails at
        // that case and not later.
        EXPECT_EQ(SystemSounds::history(), expected);
    }
    EXPECT_EQ(Vibration::countForTesting(), 2);
}

TEST_F(SoundsTest, HistoryKeepsTheLatestEntriesOnly)
{
    // 301 requests against a limit of 256. The last entry being "vibrate" shows that the oldest
    // entries are the ones dropped.
    for (int i = 0; i < 300; ++i)
        SystemSounds::play(1007);
    SystemSounds::play(SystemSounds::kVibrate);
    EXPECT_EQ(SystemSounds::history().size(), 256);
    EXPECT_EQ(SystemSounds::history().last(), "vibrate");
}

// Every shipped sound: 16-bit PCM WAV, mono, 8 or 16 kHz, under a second.
TEST(SoundResources, AreShortMonoPcm)
{
    const char *names[] = {"HaveNewListPick", "BeginPickList", "StopPickList", "PickListSucceed",
                           "PickListFail",    "system_1007",   "system_4095"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        QFile f(QStringLiteral(":/sounds/%1.wav").arg(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray d = f.readAll();
        // A 44-byte header means the 16-byte "fmt " chunk comes right after the RIFF header and
        // the data chunk comes straight after that, which the fixed offsets below assume.
        ASSERT_GE(d.size(), 44);
        EXPECT_EQ(d.left(4), "RIFF");
        EXPECT_EQ(d.mid(8, 8), "WAVEfmt ");
        const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(d.constData() + at); };
        const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(d.constData() + at); };
        EXPECT_EQ(u16(20), 1); // PCM
        EXPECT_EQ(u16(22), 1); // mono
        const quint32 rate = u32(24);
        EXPECT_TRUE(rate == 8000 || rate == 16000) << rate;
        EXPECT_EQ(u16(34), 16);
        EXPECT_EQ(d.mid(36, 4), "data");
        const quint32 bytes = u32(40);
        // The data length reaches exactly to the end of the file, so no chunk follows the samples.
        EXPECT_EQ(bytes, quint32(d.size() - 44));
        // A 16-bit mono sample is 2 bytes, so for example 12000 bytes at 8 kHz last 0.75 s.
        const double seconds = double(bytes) / (rate * 2);
        EXPECT_GT(seconds, 0.1);
        EXPECT_LT(seconds, 1.0);
    }
}

// With the real output on (and, on a build machine, likely no sound device)
// playing must neither fail nor block.
TEST(SystemSoundsOutput, PlaysOrLogsWithoutFailing)
{
    // This test has no fixture, so it turns output on and clears the history itself.
    SystemSounds::setOutputEnabled(true);
    SystemSounds::clearHistory();
    LogLines log;
    SystemSounds::playFile("HaveNewListPick.wav");
    SystemSounds::playFile("HaveNewListPick.wav");
    SystemSounds::play(1007);
    Vibration::vibrate();
    drainEvents();
    // The same file is recorded twice: a repeat that comes while the first may still be playing is
    // not dropped.
    EXPECT_EQ(SystemSounds::history(), (QStringList{"HaveNewListPick.wav", "HaveNewListPick.wav", "1007", "vibrate"}));
    EXPECT_FALSE(log.any("cannot play")) << log.lines.join('\n').toStdString();
}
