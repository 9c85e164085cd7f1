#include "RealTimeApp.h"

#include "chat/ChatInputTextEdit.h"
#include "chat/ChatListViewController.h"
#include "chat/ChatMessageTableViewCell.h"
#include "chat/ChatMessageTextView.h"
#include "chat/ChatSendRequest.h"
#include "chat/ChatViewController.h"
#include "chat/ChatWorkQueue.h"
#include "viewkit/DisplaySize.h"

#include <QKeyEvent>
#include <QTextCursor>

// A chat message the service refuses comes back into the input, the cursor
// after it, so the next key goes on where the words end; then an accepted one
// with emoji outside the basic set, drawn in colour. At each phone width.
using namespace realtime;

namespace {

const std::string kChatSend = "index.php/Managenew/sendmsg";

class ChatRefusalRoads : public RealTimeApp, public ::testing::WithParamInterface<QSizeF>
{
protected:
    void SetUp() override
    {
        DisplaySize::setSize(GetParam());
        RealTimeApp::SetUp();
        ChatServer::setChatBaseForTesting(QString::fromStdString("http://" + service.hostPort()));
    }
    void TearDown() override
    {
        ChatWorkQueue::instance().waitIdle();
        ChatServer::setChatBaseForTesting(QString());
        RealTimeApp::TearDown();
        DisplaySize::setSize(QSizeF(375, 667));
    }

    bool settled(ChatViewController *chat)
    {
        return spinUntil([&] { return chat->requestsInFlight() == 0 && ChatWorkQueue::instance().isIdle(); });
    }

    // Typed as an input method hands over a phrase: one key event with its text.
    static void typePhrase(QWidget *input, const QString &text)
    {
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(input, &typed);
    }

    QString shot(const char *name) const
    {
        return QStringLiteral("e2e-%1-%2").arg(QString::fromLatin1(name)).arg(int(GetParam().width()));
    }
};

// Pixels of a picture in strong reds and yellows: the emoji's, never the
// text's greys nor the green of one's own bubble.
int warmPixels(const QImage &picture)
{
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            const int hue = c.hsvHue();
            n += c.hsvSaturation() > 120 && c.value() > 80 && hue >= 0 && (hue < 60 || hue > 320);
        }
    return n;
}

TEST_P(ChatRefusalRoads, ARefusedMessageComesBackWithTheCursorAtItsEnd)
{
    launch();
    VornFirstViewController *hub = signIn();
    ASSERT_NE(hub, nullptr);
    finger->tap(hub->tile(3));
    auto *list = waitForScreen<ChatListViewController>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(spinUntil([&] { return list->tableView()->numberOfSections() == 4 && list->requestsInFlight() == 0; }));
    TableViewCell *card = list->tableView()->cellForRow({0, 0});
    ASSERT_NE(card, nullptr);
    finger->tap(card);
    auto *chat = waitForScreen<ChatViewController>();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(settled(chat));

    // The sample service refuses what carries "#401".
    finger->tap(chat->textView());
    ASSERT_TRUE(spinUntil([&] { return chat->textView()->hasFocus(); }));
    typePhrase(chat->textView(), QStringLiteral("稍等 #401"));
    const std::size_t sends = requestCount(kChatSend);
    QTest::keyClick(chat->textView(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return requestCount(kChatSend) == sends + 1; }));
    ASSERT_TRUE(settled(chat));
    ASSERT_TRUE(spinUntil([&] { return chat->textView()->toPlainText() == "稍等 #401"; }));
    EXPECT_EQ(chat->textView()->textCursor().position(), chat->textView()->toPlainText().size());
    typePhrase(chat->textView(), QStringLiteral("，马上到"));
    EXPECT_EQ(chat->textView()->toPlainText(), "稍等 #401，马上到");

    // Written again and accepted: the emoji are drawn in colour, not as boxes.
    QTest::keyClick(chat->textView(), Qt::Key_A, Qt::ControlModifier);
    const QString words = QStringLiteral("好的👍🏻🧰🥳🫠");
    typePhrase(chat->textView(), words);
    ASSERT_EQ(chat->textView()->toPlainText(), words);
    QTest::keyClick(chat->textView(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return !chat->rows().isEmpty() && chat->rows().last().info.strContent == words; }));
    ASSERT_TRUE(settled(chat));
    ChatMessageTableViewCell *row = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        row = nullptr;
        for (TableViewCell *c : chat->tableView()->visibleCells())
            if (auto *m = qobject_cast<ChatMessageTableViewCell *>(c);
                m && m->messageTextView()->isVisible() && m->messageTextView()->shownText() == words)
                row = m;
        return row && !chat->tableView()->isDecelerating();
    }));
    QTest::qWait(300);
    saveShot(window(), shot("chat-emoji"));
    EXPECT_GT(warmPixels(row->messageTextView()->grab().toImage()), 30);

    tapBack(chat);
    ASSERT_EQ(waitForScreen<ChatListViewController>(), list);
    ASSERT_TRUE(spinUntil([&] { return list->requestsInFlight() == 0; }));
    tapBack(list);
    ASSERT_EQ(waitForScreen<VornFirstViewController>(), hub);
    expectAlive();
}

INSTANTIATE_TEST_SUITE_P(Widths, ChatRefusalRoads,
                         ::testing::Values(QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)),
                         [](const ::testing::TestParamInfo<QSizeF> &info) {
                             return "W" + std::to_string(int(info.param.width()));
                         });

}
