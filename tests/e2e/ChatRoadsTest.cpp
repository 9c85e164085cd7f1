#include "RealTimeApp.h"

#include "account/LoginViewController.h"
#include "account/VornFirstViewController.h"
#include "chat/BottomImageView.h"
#include "chat/ChatHoldButton.h"
#include "chat/ChatInputTextEdit.h"
#include "chat/ChatListTableViewCell.h"
#include "chat/ChatListViewController.h"
#include "chat/ChatLook.h"
#include "chat/ChatMessageTableViewCell.h"
#include "chat/ChatSendRequest.h"
#include "chat/ChatViewController.h"
#include "chat/ChatWorkQueue.h"
#include "fakeservice/SampleChat.h"
#include "media/WavFile.h"
#include "soundserver/PrivateSoundServer.h"
#include "ui/FrameQuick.h"
#include "viewkit/ImageView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QtEndian>

#include <cmath>

using namespace realtime;

namespace {

const std::string kChatSend = "index.php/Managenew/sendmsg";

class ChatRoads : public RealTimeApp
{
protected:
    void SetUp() override
    {
        RealTimeApp::SetUp();
        ChatServer::setChatBaseForTesting(QString::fromStdString("http://" + service.hostPort()));
    }
    void TearDown() override
    {
        ChatWorkQueue::instance().waitIdle();
        ChatServer::setChatBaseForTesting(QString());
        RealTimeApp::TearDown();
    }

    // The conversation's answers have come and what they brought is shown.
    bool settled(ChatViewController *chat)
    {
        return spinUntil([&] { return chat->requestsInFlight() == 0 && ChatWorkQueue::instance().isIdle(); });
    }

    static bool showsText(ChatViewController *chat, const QString &text)
    {
        for (const ChatRow &row : chat->rows())
            if (row.info.strContent == text)
                return true;
        return false;
    }

    // From the hub's "在线沟通" to the first conversation, its answers shown.
    ChatViewController *openFirstConversation()
    {
        VornFirstViewController *hub = signIn();
        if (!hub)
            return nullptr;
        finger->tap(hub->tile(3));
        auto *list = waitForScreen<ChatListViewController>();
        if (!list)
            return nullptr;
        EXPECT_TRUE(
            spinUntil([&] { return list->tableView()->numberOfSections() == 4 && list->requestsInFlight() == 0; }));
        TableViewCell *card = list->tableView()->cellForRow({0, 0});
        if (!card)
            return nullptr;
        finger->tap(card);
        auto *chat = waitForScreen<ChatViewController>();
        if (chat) {
            EXPECT_TRUE(settled(chat));
        }
        return chat;
    }
};

const std::string kSend = "index.php/Managenew/sendmsg";

// The voice button of the newest voice note of `row` (-1: any) that is
// wholly in sight with the list at rest, where a finger's tap is a tap.
PlainButton *visibleVoiceButton(ChatViewController *chat, int row = -1)
{
    PlainButton *found = nullptr;
    TableView *table = chat->tableView();
    if (table->isDecelerating() || table->isDragging())
        return nullptr;
    for (TableViewCell *c : table->visibleCells()) {
        auto *m = qobject_cast<ChatMessageTableViewCell *>(c);
        if (!m || !m->voiceButton()->isVisible() || (row >= 0 && m->voiceButton()->title() != QString::number(row)))
            continue;
        const QRect shown(m->voiceButton()->mapTo(table, QPoint(0, 0)), m->voiceButton()->size());
        if (table->rect().contains(shown))
            found = m->voiceButton();
    }
    return found;
}

// A note's 16-bit mono samples.
struct Note
{
    int rate = 0;
    QList<qint16> samples;
    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0; }
};

Note noteOf(const QByteArray &wavBytes)
{
    Note note;
    const std::optional<WavInfo> wav = parseWav(wavBytes);
    if (!wav || wav->channels != 1 || wav->bitsPerSample != 16)
        return note;
    note.rate = wav->sampleRate;
    for (qsizetype i = 0; i + 1 < wav->dataLength; i += 2)
        note.samples.append(qFromLittleEndian<qint16>(wavBytes.constData() + wav->dataOffset + i));
    return note;
}

// A tone's pitch by its upward zero crossings over the middle half of the
// note, away from where recording started and stopped.
double pitchOf(const Note &note)
{
    const qsizetype from = note.samples.size() / 4, to = note.samples.size() * 3 / 4;
    qsizetype first = -1, last = -1, periods = 0;
    for (qsizetype i = from + 1; i < to; ++i) {
        if (note.samples[i - 1] < 0 && note.samples[i] >= 0) {
            if (first < 0)
                first = i;
            else
                ++periods;
            last = i;
        }
    }
    return periods > 0 ? periods * double(note.rate) / double(last - first) : 0;
}

// The level bars lit in a picture of the recording overlay: white bars on
// its grey, counted down the left of the bar's column.
int barsShown(const QImage &overlay)
{
    const double s = ChatLook::scale() * overlay.devicePixelRatio();
    const int x = int(s * 105);
    int bars = 0;
    bool lit = false;
    for (int y = int(s * 28); y < int(s * 104); ++y) {
        const bool white = qGray(overlay.pixel(x, y)) > 200;
        bars += white && !lit;
        lit = white;
    }
    return bars;
}

// Roads with the private sound server of the tests: a tone as the only
// microphone, a null sink as the speaker.
class ChatVoiceRoads : public ChatRoads
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        ChatRoads::SetUp();
    }
    void TearDown() override
    {
        ChatRoads::TearDown();
        server.stop();
    }
    QString soundServer() const override { return server.address(); }

    // Voice mode from rest: the input bar stays where it is.
    ChatHoldButton *holdButton(ChatViewController *chat)
    {
        finger->tap(chat->btnRecording());
        EXPECT_TRUE(
            spinUntil([&] { return chat->intState() == ChatInputBar::Mode::Voice && chat->btnPress()->isVisible(); }));
        return chat->btnPress();
    }

    // The level bar's height for the tone as it is recorded.
    static double toneBarHeight()
    {
        const double level = qBound(0.0, fake::PrivateSoundServer::kToneDbfs + 70.0, 70.0) / 70.0;
        return ChatLook::levelBarFrame(float(level)).height();
    }

    fake::PrivateSoundServer server;
};

// The same roads where no sound server answers, as on a machine without one.
using ChatVoiceRoadsWithoutSound = ChatRoads;

TEST_F(ChatRoads, ListConversationOlderPagesPushSendVoiceAndBack)
{
    launch();
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);

    // "在线沟通": the conversations with their cards.
    finger->tap(hub->tile(3));
    auto *list = waitForScreen<ChatListViewController>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(spinUntil([&] { return list->tableView()->numberOfSections() == 4 && list->requestsInFlight() == 0; }));
    saveShot(window(), "e2e-chat-list");
    // Each card: its lines across the screen, its last message on one line, ended by "…" when long.
    for (TableViewCell *c : list->tableView()->visibleCells()) {
        auto *cell = qobject_cast<ChatListTableViewCell *>(c);
        ASSERT_NE(cell, nullptr);
        for (QWidget *line : cell->findChildren<QWidget *>(QStringLiteral("cardLine")))
            EXPECT_EQ(line->width(), window()->width());
        const QLabel *content = cell->contentLabel();
        EXPECT_LE(QFontMetricsF(content->font()).horizontalAdvance(content->text()), content->width())
            << content->text().toStdString();
    }
    bool elided = false;
    for (TableViewCell *c : list->tableView()->visibleCells())
        elided = elided || qobject_cast<ChatListTableViewCell *>(c)->contentLabel()->text().endsWith(u'…');
    EXPECT_TRUE(elided) << "a sample conversation ends with a long message";

    // The first card: the stored and fetched messages, the newest page.
    TableViewCell *card = list->tableView()->cellForRow({0, 0});
    ASSERT_NE(card, nullptr);
    finger->tap(card);
    auto *chat = waitForScreen<ChatViewController>();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(settled(chat));
    ASSERT_TRUE(spinUntil([&] { return chat->rows().size() >= 20; }));
    EXPECT_TRUE(chat->isHeaderShown());
    EXPECT_TRUE(showsText(chat, QStringLiteral("师傅，刚才的语音您听一下[害羞]")));
    saveShot(window(), "e2e-chat-conversation");

    // "显示更多": an older page above.
    const qsizetype before = chat->rows().size();
    chat->tableView()->setContentOffset({0, chat->tableView()->minOffset().y()});
    QTest::qWait(50);
    finger->tap(chat->moreButton());
    ASSERT_TRUE(spinUntil([&] { return chat->rows().size() > before; }));
    expectAlive();

    // A chat message pushed through the socket while the conversation is on top.
    ASSERT_TRUE(sendPush({{"type", 7}, {"unread", "1"}, {"f_id", fake::kSampleChatLongFid}}));
    ASSERT_TRUE(spinUntil([&] { return showsText(chat, QStringLiteral("水已经不漏了，谢谢你们[开心][飞吻]")); }));
    ASSERT_TRUE(settled(chat));
    EXPECT_EQ(waitForScreen<ChatViewController>(), chat);

    // Voice notes have roads of their own below, with and without a sound server.

    // Typing and the send key: accepted, stored and shown.
    finger->tap(chat->textView());
    ASSERT_TRUE(spinUntil([&] { return chat->intState() == ChatInputBar::Mode::Keyboard; }));
    // Typed as an input method hands over a phrase: one key event with its text.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("好的，马上来"));
    QApplication::sendEvent(chat->textView(), &typed);
    // The send key struck twice: the words go once.
    const std::size_t sends = service.requestsTo(kChatSend).size();
    QTest::keyClick(chat->textView(), Qt::Key_Return);
    QTest::qWait(50);
    QTest::keyClick(chat->textView(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return showsText(chat, QStringLiteral("好的，马上来")); }));
    EXPECT_EQ(service.requestsTo(kChatSend).size(), sends + 1);
    EXPECT_EQ(chat->rows().last().info.strState, "2");
    EXPECT_FALSE(chat->rows().last().info.strChatID.isEmpty());

    // The emoticon panel, once the bar has come to rest above the keyboard.
    QTest::qWait(400);
    saveShot(window(), "e2e-chat-keyboard");
    finger->tap(chat->btnExpression());
    ASSERT_TRUE(spinUntil([&] { return chat->intState() == ChatInputBar::Mode::Emoticons; }));
    QTest::qWait(400);
    finger->tap(chat->emoticonButton(0));
    EXPECT_EQ(chat->textView()->toPlainText(), "[开心]");
    saveShot(window(), "e2e-chat-emoticons");
    // The messages slid up under the top bar, which stays white over them.
    const QImage shown = window()->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    for (const QPoint at : {QPoint(3, 3), QPoint(window()->width() - 4, 30), QPoint(window()->width() - 4, 58)})
        EXPECT_EQ(shown.pixelColor(at * ratio), QColor(Qt::white)) << at.x() << "," << at.y();

    tapBack(chat);
    ASSERT_EQ(waitForScreen<ChatListViewController>(), list);
    // Back on the list: it loads again.
    ASSERT_TRUE(spinUntil([&] { return list->requestsInFlight() == 0 && !list->refreshView()->isLoading(); }));
    tapBack(list);
    ASSERT_EQ(waitForScreen<VornFirstViewController>(), hub);
}

TEST_F(ChatVoiceRoads, HeldThreeSecondsRecordsTheToneSendsItAndPlaysItBack)
{
    launch();
    ChatViewController *chat = openFirstConversation();
    ASSERT_NE(chat, nullptr);
    ChatHoldButton *hold = holdButton(chat);
    const std::size_t sent = requestCount(kSend);

    const QPoint on = finger->centreOf(hold);
    QElapsedTimer held;
    finger->press(on);
    held.start();
    ASSERT_TRUE(chat->viewRecord()->isVisible());
    ASSERT_TRUE(chat->recorder()->isRecording());
    // The bar shows what the microphone hears: the tone at speech level,
    // not the full bar.
    ASSERT_TRUE(spinUntil([&] { return std::abs(FrameQuick::height(chat->imgPercentage()) - toneBarHeight()) < 0.5; }))
        << "bar " << FrameQuick::height(chat->imgPercentage()) << ", tone " << toneBarHeight();
    EXPECT_LT(toneBarHeight(), ChatLook::levelBarFrame(1.0f).height());
    saveShot(window(), "e2e-chat-recording-tone");
    // The overlay as drawn shows that level too: its picture is kept in every
    // run, and its bars are counted in it.
    const QImage overlay = chat->viewRecord()->grab().toImage();
    const QString shots = qEnvironmentVariable("QUORVEL_SHOTS", QStringLiteral(QUORVEL_SHOTS_DEFAULT));
    ASSERT_TRUE(QDir().mkpath(shots));
    EXPECT_TRUE(overlay.save(shots + "/e2e-chat-recording-overlay.png"));
    const int toneBars = qRound(toneBarHeight() / (11 * ChatLook::scale()));
    EXPECT_EQ(barsShown(overlay), toneBars) << "silence shows one bar, the full level seven";
    EXPECT_GT(toneBars, 1);
    // Held for 3 s, as a person holds the button while speaking.
    QTest::qWait(int(qMax<qint64>(0, 3000 - held.elapsed())));
    finger->release(on);
    EXPECT_FALSE(chat->viewRecord()->isVisible());

    // The recording: about the 3 s held, at the tone's pitch.
    QFile file(AudioRecord::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Note recorded = noteOf(file.readAll());
    EXPECT_EQ(recorded.rate, 8000);
    EXPECT_NEAR(recorded.seconds(), 3.0, 0.4);
    EXPECT_NEAR(pitchOf(recorded), fake::PrivateSoundServer::kToneHz, 5);

    // Sent as AMR, stored and shown as a voice note of its whole seconds.
    ASSERT_TRUE(spinUntil([&] { return requestCount(kSend) == sent + 1; }));
    ASSERT_TRUE(settled(chat));
    ASSERT_TRUE(spinUntil([&] { return chat->rows().last().info.strMessageType == "2"; }));
    const ChatRow &row = chat->rows().last();
    EXPECT_EQ(row.info.strState, "2");
    EXPECT_EQ(row.info.strAudioDuration, QString::number(std::ceil(recorded.seconds())));
    const Note stored = noteOf(QByteArray::fromBase64(row.info.strAudio.toLatin1()));
    EXPECT_NEAR(stored.seconds(), recorded.seconds(), 0.03);
    EXPECT_NEAR(pitchOf(stored), fake::PrivateSoundServer::kToneHz, 5);

    // A tap plays it through the speaker, the icon moving until its end.
    // Once the list has scrolled to it.
    PlainButton *voice = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (voice = visibleVoiceButton(chat, int(chat->rows().size()) - 1)); }));
    ImageView *icon = voice->findChild<ImageView *>();
    // Timed from before the tap: the note cannot end before its length
    // has passed since then.
    QElapsedTimer playing;
    playing.start();
    finger->tap(voice);
    EXPECT_TRUE(chat->isPlay());
    EXPECT_TRUE(icon->isAnimating());
    EXPECT_TRUE(spinUntil([&] { return server.sinkState(fake::PrivateSoundServer::speakerName()) == "RUNNING"; }));
    ASSERT_TRUE(spinUntil([&] { return !chat->isPlay(); }));
    EXPECT_GT(playing.elapsed(), qint64(stored.seconds() * 1000) - 300) << "played in real time";
    EXPECT_FALSE(icon->isAnimating());
    EXPECT_EQ(Ticker::pendingCount(icon), 0);
    EXPECT_TRUE(toastTexts().isEmpty());
    tapBack(chat);
    ASSERT_NE(waitForScreen<ChatListViewController>(), nullptr);
}

TEST_F(ChatVoiceRoads, TheSoundServerEndingWhileHeldEndsTheRecordingAndSaysSo)
{
    launch();
    ChatViewController *chat = openFirstConversation();
    ASSERT_NE(chat, nullptr);
    ChatHoldButton *hold = holdButton(chat);
    const std::size_t sent = requestCount(kSend);
    const QPoint on = finger->centreOf(hold);
    finger->press(on);
    ASSERT_TRUE(spinUntil([&] { return std::abs(FrameQuick::height(chat->imgPercentage()) - toneBarHeight()) < 0.5; }));
    const qsizetype toastsBefore = toastsShown().size();
    server.stop();
    ASSERT_TRUE(spinUntil([&] { return !chat->viewRecord()->isVisible(); })) << "the recording did not end";
    EXPECT_EQ(toastsShown().mid(toastsBefore), QStringList{"麦克风已断开，录音未保存"});
    EXPECT_FALSE(chat->recorder()->isRecording());
    EXPECT_FALSE(QFile::exists(AudioRecord::filePath()));
    finger->release(on);
    EXPECT_FALSE(chat->viewRecord()->isVisible());
    EXPECT_TRUE(hold->isEnabled());
    ASSERT_TRUE(settled(chat));
    EXPECT_EQ(requestCount(kSend), sent);
}

TEST_F(ChatVoiceRoads, TheSoundServerEndingWhileANotePlaysStopsItsIconAndSaysSo)
{
    launch();
    ChatViewController *chat = openFirstConversation();
    ASSERT_NE(chat, nullptr);
    PlainButton *voice = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (voice = visibleVoiceButton(chat)); }));
    ImageView *icon = voice->findChild<ImageView *>();
    finger->tap(voice);
    ASSERT_TRUE(chat->isPlay());
    EXPECT_TRUE(icon->isAnimating());
    ASSERT_TRUE(spinUntil([&] { return server.sinkState(fake::PrivateSoundServer::speakerName()) == "RUNNING"; }));
    const qsizetype toastsBefore = toastsShown().size();
    server.stop();
    ASSERT_TRUE(spinUntil([&] { return !chat->isPlay(); })) << "the note did not end";
    EXPECT_FALSE(icon->isAnimating());
    EXPECT_EQ(Ticker::pendingCount(icon), 0);
    EXPECT_EQ(toastsShown().mid(toastsBefore), QStringList{"没有可用的扬声器"});
    tapBack(chat);
    ASSERT_NE(waitForScreen<ChatListViewController>(), nullptr);
}

TEST_F(ChatVoiceRoadsWithoutSound, HoldingSaysNoMicrophoneAndANoteSaysNoSpeakerAndNothingTicks)
{
    launch();
    ChatViewController *chat = openFirstConversation();
    ASSERT_NE(chat, nullptr);

    // A received voice note: nothing plays, so nothing moves.
    PlainButton *voice = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (voice = visibleVoiceButton(chat)); }));
    ImageView *icon = voice->findChild<ImageView *>();
    const int ticking = Ticker::pendingCount();
    qsizetype toastsBefore = toastsShown().size();
    finger->tap(voice);
    EXPECT_FALSE(chat->isPlay());
    EXPECT_FALSE(icon->isAnimating());
    EXPECT_EQ(Ticker::pendingCount(icon), 0);
    EXPECT_EQ(toastsShown().mid(toastsBefore), QStringList{"没有可用的扬声器"});
    // Once the toast has gone nothing is left ticking.
    ASSERT_TRUE(spinUntil([&] { return toastTexts().isEmpty(); }));
    flushDeletes();
    EXPECT_LE(Ticker::pendingCount(), ticking);

    // Holding "按住 说话": the word, and no overlay or level bar.
    finger->tap(chat->btnRecording());
    ASSERT_TRUE(
        spinUntil([&] { return chat->intState() == ChatInputBar::Mode::Voice && chat->btnPress()->isVisible(); }));
    EXPECT_EQ(chat->btnPress()->title(), "按住 说话");
    const std::size_t sent = requestCount(kSend);
    const QPoint on = finger->centreOf(chat->btnPress());
    toastsBefore = toastsShown().size();
    finger->press(on);
    EXPECT_FALSE(chat->viewRecord()->isVisible());
    EXPECT_FALSE(chat->imgPercentage()->isVisible());
    EXPECT_EQ(toastsShown().mid(toastsBefore), QStringList{"没有可用的麦克风"});
    saveShot(window(), "e2e-chat-no-microphone");
    QTest::qWait(Finger::kHoldMs * 10);
    finger->release(on);
    // Not the "too short" picture: nothing was recording.
    EXPECT_FALSE(chat->viewRecord()->isVisible());
    EXPECT_TRUE(chat->btnPress()->isEnabled());
    ASSERT_TRUE(settled(chat));
    EXPECT_EQ(requestCount(kSend), sent);
    tapBack(chat);
    ASSERT_NE(waitForScreen<ChatListViewController>(), nullptr);
}

}
