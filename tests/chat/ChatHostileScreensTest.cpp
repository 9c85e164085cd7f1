/*
 * Drives the chat screen against a fake service when things go wrong: a disk that takes no more
 * data, a sent message the store cannot write, a server id outside the usable range and an
 * oversized conversation list. HostileChat resets conversation 4301 to a single stored row, id 50,
 * and opens it. readidOfNextFetch posts the chat notification, waits for the history request it
 * causes and returns the read mark that request asked from. The recorder's file is limited by
 * FileSizeLimit and the store by SQLite's max_page_count, which TearDown lifts again.
 */
#include "ChatScreenSupport.h"

#include "chat/ChatHoldButton.h"
#include "chat/ChatInputTextEdit.h"
#include "chat/ChatListViewController.h"
#include "device/NotificationCenter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRandomGenerator>

#include <csignal>
#include <sys/resource.h>

using namespace chattest;

namespace {

// Files of this process may grow no larger than `bytes` while it lives: a
// write past that fails as on a full disk.
class FileSizeLimit
{
public:
    // Only the soft limit changes; the hard limit is copied from the current one. SIGXFSZ is
    // ignored first so that a write past the limit fails with an error instead of ending the
    // process, which is that signal's default action.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // Restores the old limit and handler when the scope ends, so the rest of the process
        // writes as before.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

class HostileChat : public ChatScreenTest
{
protected:
    ChatViewController *chat = nullptr;
    void SetUp() override
    {
        ChatScreenTest::SetUp();
        // Rows of partner 4301 are deleted before new ones are stored, so every count below starts
        // from what SetUp wrote.
        store().updateWithSQLStr("DELETE FROM ChatRecord WHERE SenderUserID = ?", {QStringLiteral("4301")});
        storeTexts(4301, 1, 1700000000, 50);
        chat = openChat(conversation("4301"));
    }
    void TearDown() override
    {
        // Lifts any page cap a test set on the store before the base teardown runs.
        store().selectWithSQLStr("PRAGMA max_page_count = 1073741823");
        ChatScreenTest::TearDown();
    }
    // The mark is the readid field of the history request the notification triggers. Settling
    // afterwards lets that request's answer be stored before the next call.
    QString readidOfNextFetch()
    {
        const std::size_t before = requestCount(kDetail);
        NotificationCenter::defaultCenter().post(ChatViewController::kNotification,
                                                 QVariant(QJsonObject{{"unread", "1"}}));
        EXPECT_TRUE(waitForRequests(kDetail, before + 1));
        settle(chat);
        return QString::fromStdString(lastRequest(kDetail).field("readid"));
    }
};

TEST_F(HostileChat, RecordingOnAFullDiskSaysStorageIsFull)
{
    const QString path = AudioRecord::filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    ChatHoldButton *hold = chat->btnPress();
    // A press and release on the record toggle switch the bar into voice mode before the hold
    // button is used.
    const QPointF button = QRectF(chat->btnRecording()->rect()).center();
    testsupport::mouse(chat->btnRecording(), QEvent::MouseButtonPress, button);
    testsupport::mouse(chat->btnRecording(), QEvent::MouseButtonRelease, button);
    const QPointF inside = QRectF(hold->rect()).center();
    {
        // Room for the header and a quarter of a second.
        const FileSizeLimit full(4096);
        // The note is held and released while the 4096-byte cap is in force, so writing it fails.
        testsupport::mouse(hold, QEvent::MouseButtonPress, inside);
        input->feed(3);
        testsupport::mouse(hold, QEvent::MouseButtonRelease, inside);
    }
    // The storage alert appears, the recording overlay is gone and the button works again. No send
    // request went out.
    EXPECT_EQ(lastAlert(), "提示/" + ChatVoiceRecorder::kStorageFullForRecording + "/确定");
    EXPECT_FALSE(log.has("录制时间过短"));
    EXPECT_FALSE(chat->viewRecord()->isVisible());
    EXPECT_TRUE(hold->isEnabled());
    settle(chat);
    EXPECT_EQ(requestCount(kSend), 0u);
    // With room again the next note goes out.
    testsupport::mouse(hold, QEvent::MouseButtonPress, inside);
    input->feed(2);
    testsupport::mouse(hold, QEvent::MouseButtonRelease, inside);
    EXPECT_TRUE(waitForRequests(kSend, 1));
    settle(chat);
}

TEST_F(HostileChat, ASentMessageThatCannotBeStoredIsToldAndFetchedAgain)
{
    // Random pixels keep the photo from compressing small, so it needs pages the capped store
    // cannot add.
    QImage noise(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->generate());
    // The file may take no further page: a photo cannot be written.
    ASSERT_TRUE(store().selectWithSQLStr("PRAGMA max_page_count = 1"));
    chat->addImgViewSelectImg(noise);
    ASSERT_TRUE(waitForRequests(kSend, 1));
    settle(chat);
    // The server accepted the photo as id 88, so it stays on screen though the store could not
    // keep it.
    EXPECT_EQ(lastAlert(), "提示/" + ChatDBManage::kNotStoredMessage + "/确定");
    ASSERT_FALSE(chat->rows().isEmpty());
    EXPECT_EQ(chat->rows().last().info.strChatID, "88") << "shown all the same";
    AlertService::instance().closeAllForTesting();

    // Room again; a later message stores, but the read mark stays below the lost one.
    ASSERT_TRUE(store().selectWithSQLStr("PRAGMA max_page_count = 1073741823"));
    s_service->answer(kSend, fake::Reply{200, "text/html", R"({"status":0,"id":"89"})"});
    chat->textView()->setFocus();
    chat->textView()->setPlainText("还在吗");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(chat->textView(), &enter);
    ASSERT_TRUE(waitForRequests(kSend, 2));
    settle(chat);
    // The next fetch asks from below the lost photo and stores it.
    s_service->answerJson(kDetail, historyAnswer(QJsonArray{
                                       serverMessage(88, "4301", 1700000100, "3", "", "/9j/4AAQSkZJRgABAQ=="),
                                       serverMessage(89, "4301", 1700000160, "1", "还在吗"),
                                   }));
    // The first fetch asks from 87, one below the lost 88, even though 89 is stored. Once that
    // fetch stores 88 the next asks from 89. Three rows in all: SetUp's, 88 and 89.
    EXPECT_EQ(readidOfNextFetch(), "87");
    EXPECT_EQ(readidOfNextFetch(), "89");
    EXPECT_EQ(storedContents(4301).size(), 3);
}

TEST_F(HostileChat, OneHostileIdNeverStopsTheConversationFromFetching)
{
    // The second item's id is the int64 maximum, outside the usable range.
    s_service->answerJson(kDetail, historyAnswer(QJsonArray{serverMessage(60, "4301", 1700000100),
                                                            QJsonObject{{"id", "9223372036854775807"},
                                                                        {"mid", "4301"},
                                                                        {"manage_id", "101"},
                                                                        {"updatetime", "1700000200"},
                                                                        {"content", "坏"},
                                                                        {"types", "1"}}}));
    // This request goes out with SetUp's mark of 50. Its answer stores 60 and drops the other item
    // with a log line, so the next fetches ask from 60 and then 61.
    EXPECT_EQ(readidOfNextFetch(), "50");
    EXPECT_TRUE(log.has("chat message without a usable id dropped: 9223372036854775807"));
    s_service->answerJson(kDetail, historyAnswer(QJsonArray{serverMessage(61, "4301", 1700000300)}));
    EXPECT_EQ(readidOfNextFetch(), "60");
    EXPECT_EQ(readidOfNextFetch(), "61");
    EXPECT_EQ(storedContents(4301).size(), 3);
}

// 1500 conversations in one answer show as 1000 sections with one log line naming both counts.
TEST_F(HostileChat, TheConversationListTakesABoundedNumberOfRows)
{
    QJsonArray vo;
    for (int i = 0; i < 1500; ++i)
        vo.append(conversation(QString::number(5000 + i)));
    s_service->answerJson(kGetList, compact(QJsonObject{{"status", 0}, {"vo", vo}}));
    auto *list = push<ChatListViewController>([](ChatListViewController *) {});
    settle(list);
    EXPECT_EQ(list->tableView()->numberOfSections(), 1000); // a card a section
    EXPECT_TRUE(log.has("conversation list: 1500 rows in one answer, the first 1000 taken"));
}

}
