/*
 * Drives the chat screen at three phone widths. It signs in, opens the first conversation from the
 * list, and taps the newest picture row to show the picture full screen, then taps it closed. It
 * then opens the emoticon panel, inserts the first emoticon, closes the panel by touching the
 * list, and backs out to the hub. Each step waits on spinUntil predicates rather than fixed
 * delays, so the test moves on only once requests, the work queue and scrolling have settled.
 */
#include "RealTimeApp.h"

#include "chat/ChatEmoticonPanel.h"
#include "chat/ChatInputTextEdit.h"
#include "chat/ChatListViewController.h"
#include "chat/ChatLook.h"
#include "chat/ChatMessageTableViewCell.h"
#include "chat/ChatSendRequest.h"
#include "chat/ChatViewController.h"
#include "chat/ChatWorkQueue.h"
#include "ui/FrameQuick.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"

// A conversation's picture opens full screen and a tap closes it; the
// emoticon panel opens under the bar, puts a tag into the text and closes
// on a touch of the list. At each phone width.
using namespace realtime;

namespace {

class ChatPictureAndPanelRoads : public RealTimeApp, public ::testing::WithParamInterface<QSizeF>
{
protected:
    void SetUp() override
    {
        // The size is set before the base SetUp, so the app it launches lays out at this
        // parameter's width and height.
        DisplaySize::setSize(GetParam());
        RealTimeApp::SetUp();
        // Chat requests go to the local sample service for this test only; TearDown clears the
        // base again.
        ChatServer::setChatBaseForTesting(QString::fromStdString("http://" + service.hostPort()));
    }
    void TearDown() override
    {
        // Queued chat work is drained before the base is cleared, so no pending job runs against a
        // reset address.
        ChatWorkQueue::instance().waitIdle();
        ChatServer::setChatBaseForTesting(QString());
        RealTimeApp::TearDown();
        // Restores the default 375x667 size, so later suites not parameterised by width start from
        // it.
        DisplaySize::setSize(QSizeF(375, 667));
    }

    // True once no conversation requests remain, the work queue is idle and the table has stopped
    // decelerating; false if spinUntil gives up first.
    bool settled(ChatViewController *chat)
    {
        return spinUntil([&] {
            return chat->requestsInFlight() == 0 && ChatWorkQueue::instance().isIdle() &&
                   !chat->tableView()->isDecelerating();
        });
    }

    QString shot(const char *name) const
    {
        // For example, "chat-picture" at width 320 gives "e2e-chat-picture-320", so each width
        // keeps its own screenshot.
        return QStringLiteral("e2e-%1-%2").arg(QString::fromLatin1(name)).arg(int(GetParam().width()));
    }
};

TEST_P(ChatPictureAndPanelRoads, APictureOpensFullScreenAndThePanelOpensAndCloses)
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

    // The newest picture of the page, brought into view and tapped.
    int pictureRow = -1;
    // Walks back from the last row and stops at the first match, so the highest-index row of type
    // "3" wins; -1 remains if there is none.
    for (int i = int(chat->rows().size()) - 1; i >= 0 && pictureRow < 0; --i)
        if (chat->rows().at(i).info.strMessageType == u"3")
            pictureRow = i;
    ASSERT_GE(pictureRow, 0) << "the sample conversation shows a picture";
    // Scrolled and settled first, so the cell is looked up and tapped while the list is at rest.
    chat->tableView()->scrollToRow({0, pictureRow});
    ASSERT_TRUE(settled(chat));
    auto *cell = qobject_cast<ChatMessageTableViewCell *>(chat->tableView()->cellForRow({0, pictureRow}));
    ASSERT_NE(cell, nullptr);
    finger->tap(cell->pictureButton());
    ImageView *big = chat->imgViewShowBig();
    ASSERT_TRUE(spinUntil([&] { return big->isVisible() && !big->image().isNull(); }));
    // Full screen means the viewer matches the display size rounded to whole pixels, e.g. 414x736
    // at the widest parameter.
    EXPECT_EQ(big->size(), QSize(qRound(DisplaySize::width()), qRound(DisplaySize::height())));
    saveShot(window(), shot("chat-picture"));
    finger->tap(big);
    ASSERT_TRUE(spinUntil([&] { return !big->isVisible(); }));

    // The panel opens under the bar, writes a tag, and a touch of the list closes it.
    const double h = DisplaySize::height();
    finger->tap(chat->btnExpression());
    // At 375x667, for example, the top must come within half a point of 667 minus
    // ChatLook::panelHeight() while the mode is Emoticons.
    ASSERT_TRUE(spinUntil([&] {
        return chat->intState() == ChatInputBar::Mode::Emoticons &&
               std::abs(FrameQuick::top(chat->emoticonPanel()) - (h - ChatLook::panelHeight())) < 0.5;
    }));
    finger->tap(chat->emoticonButton(0));
    EXPECT_EQ(chat->textView()->toPlainText(), "[开心]");
    saveShot(window(), shot("chat-panel"));
    // At the list's left edge, beside every bubble and avatar, under the top bar.
    finger->tap(finger->on(chat, QPointF(5, 100)));
    // Closing returns the bar to Text mode and moves the panel's top back to h, below the visible
    // area.
    ASSERT_TRUE(spinUntil([&] {
        return chat->intState() == ChatInputBar::Mode::Text &&
               std::abs(FrameQuick::top(chat->emoticonPanel()) - h) < 0.5;
    }));

    tapBack(chat);
    // The list and hub found on the way back must be the very instances seen before, not new
    // screens.
    ASSERT_EQ(waitForScreen<ChatListViewController>(), list);
    ASSERT_TRUE(spinUntil([&] { return list->requestsInFlight() == 0; }));
    tapBack(list);
    ASSERT_EQ(waitForScreen<VornFirstViewController>(), hub);
    expectAlive();
}

// One run per phone size; the name generator turns each width into a suffix such as "W320".
INSTANTIATE_TEST_SUITE_P(Widths, ChatPictureAndPanelRoads,
                         ::testing::Values(QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)),
                         [](const ::testing::TestParamInfo<QSizeF> &info) {
                             return "W" + std::to_string(int(info.param.width()));
                         });

}
