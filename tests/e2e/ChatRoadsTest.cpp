#include "RealTimeApp.h"

#include "account/LoginViewController.h"
#include "account/VornFirstViewController.h"
#include "chat/ChatInputTextEdit.h"
#include "chat/ChatListViewController.h"
#include "chat/ChatMessageTableViewCell.h"
#include "chat/ChatSendRequest.h"
#include "chat/ChatViewController.h"
#include "chat/ChatWorkQueue.h"
#include "fakeservice/SampleChat.h"
#include "ui/FrameQuick.h"

#include <QKeyEvent>
#include <QLineEdit>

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
};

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

    // A voice note: a tap plays it, the next one stops it.
    ChatMessageTableViewCell *voiceCell = nullptr;
    for (TableViewCell *c : chat->tableView()->visibleCells()) {
        auto *m = qobject_cast<ChatMessageTableViewCell *>(c);
        if (m && m->voiceButton()->isVisible())
            voiceCell = m;
    }
    ASSERT_NE(voiceCell, nullptr);
    finger->tap(voiceCell->voiceButton());
    EXPECT_TRUE(chat->isPlay());
    finger->tap(voiceCell->voiceButton());
    EXPECT_FALSE(chat->isPlay());

    // Typing and the send key: accepted, stored and shown.
    finger->tap(chat->textView());
    ASSERT_TRUE(spinUntil([&] { return chat->intState() == ChatViewController::kKeyboard; }));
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
    ASSERT_TRUE(spinUntil([&] { return chat->intState() == ChatViewController::kEmoticons; }));
    QTest::qWait(400);
    finger->tap(chat->emoticonButton(0));
    EXPECT_EQ(chat->textView()->toPlainText(), "[开心]");
    saveShot(window(), "e2e-chat-emoticons");

    tapBack(chat);
    ASSERT_EQ(waitForScreen<ChatListViewController>(), list);
    // Back on the list: it loads again.
    ASSERT_TRUE(spinUntil([&] { return list->requestsInFlight() == 0 && !list->refreshView()->isLoading(); }));
    tapBack(list);
    ASSERT_EQ(waitForScreen<VornFirstViewController>(), hub);
}

}
