/*
 * Exercises the conversation list, the conversation screen and sending, through three fixtures
 * built on ChatScreenTest. Each test scripts fake service answers, opens a screen, and drives it
 * with synthesized keys, clicks, notifications or direct calls. It then checks the widgets, the
 * requests the service recorded, the rows in the shared store, and what the fake speaker and
 * microphone saw. Timing is controlled by the fixture: the manual Ticker moves animations and
 * toasts, and the fixed clock decides time separators. Sending opens a fresh conversation with
 * partner 4201 before each of its tests.
 */
#include "ChatScreenSupport.h"

#include "chat/BottomImageView.h"
#include "chat/ChatHoldButton.h"
#include "chat/ChatInputTextEdit.h"
#include "chat/ChatListTableViewCell.h"
#include "chat/ChatListViewController.h"
#include "chat/ChatMessageTextView.h"
#include "chat/ChatPictures.h"
#include "chat/ChatPublicClass.h"
#include "chat/StretchImageView.h"
#include "device/NotificationCenter.h"
#include "device/PhotoSource.h"
#include "device/Resources.h"
#include "media/AmrConversion.h"
#include "media/WavFile.h"
#include "ui/FrameQuick.h"
#include "ui/RefreshView.h"
#include "ui/TarnShowView.h"
#include "ui/TarnTool.h"
#include "ui/VornNotDataView.h"
#include "ui/VornNotNetwork.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"

#include <QApplication>
#include <QBuffer>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QUrlQuery>

using namespace chattest;

namespace {

// Only a key press is sent, carrying the text "\r", straight to the widget; the tests use it as
// the send key of the input field.
void pressReturn(QWidget *w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &press);
}

using testsupport::toastTexts;

// Press and release at the widget's centre in its own coordinates, which is a tap for buttons and
// views alike.
void click(QWidget *w)
{
    const QPointF c = QRectF(w->rect()).center();
    testsupport::mouse(w, QEvent::MouseButtonPress, c);
    testsupport::mouse(w, QEvent::MouseButtonRelease, c);
}

// Puts the screen back to 375 x 667 however a test ends.
struct RestoreScreenSize
{
    // Restoring in the destructor also covers an ASSERT leaving the loop early.
    ~RestoreScreenSize() { DisplaySize::setSize({375, 667}); }
};

// ---- Conversation list ----------------------------------------------------------

class ConversationList : public ChatScreenTest
{
protected:
    ChatListViewController *open()
    {
        // The list needs no configuration; its first load starts on the push.
        auto *list = push<ChatListViewController>([](ChatListViewController *) {});
        settle(list);
        return list;
    }
    void answerList(const QJsonArray &vo)
    {
        // Replaces the list answer for every later request.
        s_service->answerJson(kGetList, compact(QJsonObject{{"status", 0}, {"vo", vo}}));
    }
};

TEST_F(ConversationList, AsksForTheStaffMembersConversationsOnTheBuiltInHost)
{
    open();
    const fake::RecordedRequest r = lastRequest(kGetList);
    EXPECT_EQ(r.target, "//index.php/Manage/getlist") << "the joined path as written";
    // manage_id and eid come from the login record, 101 and 8.
    EXPECT_EQ(r.field("manage_id"), "101");
    EXPECT_EQ(r.field("eid"), "8");
    EXPECT_EQ(r.field("phonetype"), "ios");
}

TEST_F(ConversationList, CardsShowNameHomeLastMessageTimeAndUnreadMark)
{
    QJsonArray vo;
    // Each case gives the card's input fields, the expected home text (empty when hidden) and
    // whether the unread mark shows. A balcony joins as "5栋1201", a non-numeric one as "A座1201",
    // no balcony gives "房号:1201", and no address hides the home. Unread "0", "" and "-2" show no
    // mark. The name in <b> tags checks that markup shows as plain text.
    const struct
    {
        const char *nickname, *balcony, *address, *unread;
        const char *home;
        bool mark;
    } cases[] = {{"王阿姨", "5", "1201", "3", "(5栋1201)", true},
                 {"李先生", "A座", "1201", "0", "(A座1201)", false},
                 {"陈女士", "", "1201", "1", "(房号:1201)", true},
                 {"赵师傅", "5", "", "", "", false},
                 {"<b>钱</b>", "", "", "-2", "", false}};
    for (const auto &c : cases)
        vo.append(QJsonObject{{"nickname", c.nickname},
                              {"balcony", c.balcony},
                              {"address", c.address},
                              {"unread", c.unread},
                              {"content", "最后一条"},
                              {"picurl", ""},
                              {"updatetime", "1700000000"},
                              {"mid", "1"},
                              {"f_id", "2"}});
    answerList(vo);
    auto *list = open();
    // Each conversation is its own section.
    ASSERT_EQ(list->tableView()->numberOfSections(), 5);
    for (int i = 0; i < 5; ++i) {
        const auto &c = cases[i];
        // Scrolling first makes sure the cell exists before it is fetched.
        list->tableView()->scrollToRow({i, 0});
        auto *cell = qobject_cast<ChatListTableViewCell *>(list->tableView()->cellForRow({i, 0}));
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->nameLabel()->text(), QString::fromUtf8(c.nickname));
        EXPECT_EQ(cell->nameLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(cell->homeLabel()->isVisibleTo(cell) ? cell->homeLabel()->text() : QString(),
                  QString::fromUtf8(c.home));
        EXPECT_EQ(cell->unreadLabel()->isVisibleTo(cell), c.mark) << c.nickname;
        if (c.mark) {
            EXPECT_EQ(cell->unreadLabel()->text(), QString::fromUtf8(c.unread));
        }
        EXPECT_EQ(cell->contentLabel()->text(), "最后一条");
        EXPECT_EQ(cell->timeLabel()->text(), TarnTool::timeToStringForShort(1700000000));
    }
    // Cards are 15 points apart.
    EXPECT_EQ(list->tableView()->rectForRow({1, 0}).top() - list->tableView()->rectForRow({0, 0}).bottom(), 15);
    saveShot(list, "chat-list");
}

// A long last message ends in "…" on its one line; the card's lines run the screen's width.
TEST_F(ConversationList, LongLastMessagesAreElidedAndLinesSpanTheScreen)
{
    const RestoreScreenSize restore;
    // Each width opens the list anew and pops back to the root at the end, so each iteration
    // checks cells laid out at that width.
    for (const QSizeF size : {QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)}) {
        SCOPED_TRACE(size.width());
        DisplaySize::setSize(size);
        QJsonObject card = conversation("4201");
        card["content"] = "师傅您好，楼道里的灯又坏了，麻烦您明天上午过来看一下，谢谢！";
        QJsonObject shortCard = conversation("4202");
        answerList({card, shortCard});
        auto *list = open();
        auto *first = qobject_cast<ChatListTableViewCell *>(list->tableView()->cellForRow({0, 0}));
        auto *second = qobject_cast<ChatListTableViewCell *>(list->tableView()->cellForRow({1, 0}));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        const QLabel *content = first->contentLabel();
        EXPECT_TRUE(content->text().startsWith("师傅您好"));
        EXPECT_TRUE(content->text().endsWith(u'…'));
        // The elided text still fits the label's width.
        EXPECT_LE(QFontMetricsF(content->font()).horizontalAdvance(content->text()), content->width());
        EXPECT_EQ(second->contentLabel()->text(), "你好") << "a short one stays whole";
        // Each card has exactly two children named cardLine.
        const QList<QWidget *> lines = first->findChildren<QWidget *>("cardLine");
        ASSERT_EQ(lines.size(), 2);
        for (const QWidget *line : lines)
            EXPECT_EQ(line->width(), int(size.width()));
        saveShot(list, QStringLiteral("chat-list-%1").arg(size.width()));
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

TEST_F(ConversationList, ReloadsOnThePushOnReturningAndOnAPull)
{
    auto *list = open();
    // Opening makes exactly one list request.
    ASSERT_EQ(requestCount(kGetList), 1u);
    // The push: the same request, the header does not move.
    NotificationCenter::defaultCenter().post(ChatListViewController::kNotification);
    // A reload from the push leaves the header out of its loading state.
    EXPECT_FALSE(list->refreshView()->isLoading());
    ASSERT_TRUE(waitForRequests(kGetList, 2));
    settle(list);
    // Back from a conversation: with the header's loading state.
    auto *other = new ViewController;
    nav()->pushViewController(other, false);
    QCoreApplication::processEvents();
    nav()->popViewControllerAnimated(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->refreshView()->isLoading());
    ASSERT_TRUE(waitForRequests(kGetList, 3));
    settle(list);
    EXPECT_FALSE(list->refreshView()->isLoading());
    // A pull released past 60 points.
    list->refreshViewDidCallBack();
    ASSERT_TRUE(waitForRequests(kGetList, 4));
    settle(list);
    // Gone: the push reaches nobody.
    NotificationCenter::defaultCenter().post(ChatListViewController::kNotification);
    nav()->popViewControllerAnimated(false);
    flushDeletes();
    NotificationCenter::defaultCenter().post(ChatListViewController::kNotification);
    settle();
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(ChatListViewController::kNotification), 0);
}

TEST_F(ConversationList, OverlaysFollowTheAnswers)
{
    // A status other than 0 gets the no-content view and a VornNotDataView overlay.
    s_service->answerJson(kGetList, R"({"status":401,"msg":"没有数据"})");
    auto *list = open();
    EXPECT_TRUE(list->noContentView()->isVisibleTo(list->tableView()));
    EXPECT_TRUE(VornNotDataView::isShown(list));
    // A second refused answer adds no second overlay.
    list->loadData();
    ASSERT_TRUE(waitForRequests(kGetList, 2));
    settle(list);
    // Only direct children are counted, so the overlay is not stacked a second time.
    EXPECT_EQ(list->findChildren<VornNotDataView *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    // The first list removes both.
    answerList({conversation("3001")});
    list->loadData();
    ASSERT_TRUE(waitForRequests(kGetList, 3));
    settle(list);
    flushDeletes();
    EXPECT_FALSE(VornNotDataView::isShown(list));
    EXPECT_FALSE(list->noContentView()->isVisibleTo(list->tableView()));
    EXPECT_EQ(list->tableView()->numberOfSections(), 1);
    // A failure: the no-network overlay, the cards stay; its retry loads again.
    s_service->answer(kGetList, fake::Reply{500, "text/html", "down"});
    list->loadData();
    ASSERT_TRUE(waitForRequests(kGetList, 4));
    ASSERT_TRUE(spinUntil([&] { return list->findChild<VornNotNetwork *>() != nullptr; }));
    EXPECT_EQ(list->tableView()->numberOfSections(), 1);
    answerList({conversation("3001"), conversation("3002")});
    // The overlay's retry is answered with the two-card list, and the overlay is gone after it.
    click(list->findChild<VornNotNetwork *>()->button());
    ASSERT_TRUE(waitForRequests(kGetList, 5));
    settle(list);
    flushDeletes();
    EXPECT_EQ(list->tableView()->numberOfSections(), 2);
    EXPECT_EQ(list->findChild<VornNotNetwork *>(), nullptr);
}

TEST_F(ConversationList, ACardOpensItsConversationWithTheWholeRecord)
{
    QJsonObject record = conversation("3005", "9005");
    // An extra key shows that the controller gets the record unchanged, not a chosen set of
    // fields.
    record.insert("extra", "kept");
    answerList({record});
    auto *list = open();
    list->didSelectRow(list->tableView(), {0, 0});
    QCoreApplication::processEvents();
    auto *chat = qobject_cast<ChatViewController *>(nav()->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->dicDataLast(), record);
}

// ---- Conversation screen ---------------------------------------------------------

class Conversation : public ChatScreenTest
{};

TEST_F(Conversation, HistoryFetchOnOpeningAndAfterAPush)
{
    // Stored ids are 997 to 999, so readid carries the highest stored chat id, and unread comes
    // from the conversation record.
    storeTexts(4101, 3, 1700000000, 997);
    auto *chat = openChat(conversation("4101", "8101", "4"));
    fake::RecordedRequest r = lastRequest(kDetail);
    EXPECT_EQ(r.path, "/index.php/Manage/detail2");
    EXPECT_EQ(r.field("f_id"), "8101");
    EXPECT_EQ(r.field("is_member"), "2");
    EXPECT_EQ(r.field("readid"), "999");
    EXPECT_EQ(r.field("unread"), "4");
    EXPECT_EQ(lastAlert(), QString()) << "查询不到信息 is silent";
    // The payload's f_id is ignored: the request keeps the open conversation's f_id and takes only
    // unread from the payload.
    NotificationCenter::defaultCenter().post(ChatViewController::kNotification,
                                             QVariant(QJsonObject{{"unread", "2"}, {"f_id", "other"}}));
    ASSERT_TRUE(waitForRequests(kDetail, 2));
    r = lastRequest(kDetail);
    EXPECT_EQ(r.field("f_id"), "8101");
    EXPECT_EQ(r.field("unread"), "2");
    settle(chat);
    EXPECT_EQ(chat->rows().size(), 4); // a separator and three texts
}

// At every width: wrapped lines keep their last character whole, and with the
// emoticon panel open the top bar stays white over the messages slid under it.
TEST_F(Conversation, WrappedTextsAndTheTopBarAtEveryWidth)
{
    // Long enough to wrap over several lines at every width.
    const QString longText = "请问明天上午九点可以上门维修吗？我家厨房的水龙头一直在滴水，晚上也停不下来。";
    const RestoreScreenSize restore;
    for (const QSizeF size : {QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)}) {
        SCOPED_TRACE(size.width());
        DisplaySize::setSize(size);
        // Clearing the partner's rows makes each width start from only the eight imported
        // messages.
        store().updateWithSQLStr("DELETE FROM ChatRecord WHERE SenderUserID = ?", {QStringLiteral("4190")});
        QJsonArray messages;
        for (int i = 0; i < 8; ++i)
            messages.append(serverMessage(10 + i, "4190", 1700000000 + 30 * i, "1", longText, "", i % 2 ? "2" : "1"));
        s_service->answerJson(kDetail, historyAnswer(messages));
        auto *chat = openChat(conversation("4190"));
        TableView *table = chat->tableView();
        int checked = 0;
        for (TableViewCell *c : table->visibleCells()) {
            auto *cell = qobject_cast<ChatMessageTableViewCell *>(c);
            // Separators and other kinds of cell have no visible text view and are skipped.
            if (!cell || !cell->messageTextView()->isVisibleTo(cell))
                continue;
            // No laid-out piece of text may end past the text view's right edge.
            for (const ChatTextLayout::Item &item : cell->messageTextView()->textLayout()->items)
                EXPECT_LE(item.rect.right(), cell->messageTextView()->width())
                    << item.text.toStdString() << " at x " << item.rect.x();
            ++checked;
        }
        EXPECT_GT(checked, 0);
        saveShot(chat, QStringLiteral("chat-wrapped-%1").arg(size.width()));

        click(chat->btnExpression());
        settle(chat);
        ASSERT_EQ(chat->intState(), ChatInputBar::Mode::Emoticons);
        const QImage drawn = chat->grab().toImage();
        // Points near the top bar's left corner and right edge must be drawn white.
        for (const QPoint at : {QPoint(3, 3), QPoint(chat->width() - 4, 30), QPoint(chat->width() - 4, 58)})
            EXPECT_EQ(drawn.pixelColor(at), QColor(Qt::white)) << at.x() << "," << at.y();
        saveShot(chat, QStringLiteral("chat-emoticon-panel-%1").arg(size.width()));
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
    store().updateWithSQLStr("DELETE FROM ChatRecord WHERE SenderUserID = ?", {QStringLiteral("4190")});
}

TEST_F(Conversation, OpeningAlertsByAnswer)
{
    // Each case pairs a history reply with the expected alert as "title/message/button"; an empty
    // alert means none is shown. An empty body gives an empty message.
    const struct
    {
        fake::Reply reply;
        const char *alert;
    } cases[] = {{{200, "application/json", R"({"status":1,"msg":"服务繁忙"})"}, "提示/服务繁忙/确定"},
                 {{200, "application/json", R"({"status":1,"msg":"查询不到信息"})"}, ""},
                 {{200, "application/json", ""}, "提示//确定"},
                 {{500, "text/html", "x"}, "提示/数据请求失败/确定"}};
    int n = 0;
    for (const auto &c : cases) {
        s_service->answer(kDetail, c.reply);
        // Closing earlier alerts makes lastAlert report only this case.
        AlertService::instance().closeAllForTesting();
        openChat(conversation("4102"));
        ++n;
        // For the silent case the condition holds at once; settling afterwards gives a late alert
        // time to appear, so the check still catches it.
        ASSERT_TRUE(spinUntil([&] { return QString::fromUtf8(c.alert).isEmpty() || !lastAlert().isEmpty(); }));
        settle();
        EXPECT_EQ(lastAlert(), QString::fromUtf8(c.alert)) << n;
    }
}

TEST_F(Conversation, ImportShowsEveryKindOnTheNewestPage)
{
    DisplaySize::setSize({320, 568});
    // 16000 samples of 16-bit mono PCM, 32000 bytes, which is two seconds at the 8 kHz rate the
    // frame counts in the sending tests use.
    const QByteArray amr =
        encodePcmToAmr(reinterpret_cast<const uchar *>(speechLikePcm(16000).constData()), 32000, 1, 16);
    QImage picture(480, 320, QImage::Format_RGB32);
    picture.fill(QColor(80, 140, 210));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    const qint64 t = 1700000000;
    // Times t, t+10, t+400 and t+420. A separator comes before the first message, and another
    // before the picture, which is 400 s after the last separator (over 300 s). That gives the
    // kinds 4,1,2,4,3,1.
    s_service->answerJson(
        kDetail, historyAnswer({serverMessage(1, "4103", t, "1", "你好[开心]，电梯坏了[x]"),
                                serverMessage(2, "4103", t + 10, "2", "", QString::fromLatin1(amr.toBase64())),
                                serverMessage(3, "4103", t + 400, "3", "", QString::fromLatin1(jpeg.toBase64())),
                                serverMessage(4, "4103", t + 420, "1", "马上到", "", "2")}));
    auto *chat = openChat(conversation("4103"));
    ASSERT_EQ(chat->rows().size(), 6);
    QStringList kinds;
    for (const ChatRow &row : chat->rows())
        kinds << row.info.strMessageType;
    EXPECT_EQ(kinds, QStringList({"4", "1", "2", "4", "3", "1"}));
    // Stored: voice as WAV, the picture with its small image.
    // Rows come without their media; the store keeps the voice note as WAV.
    EXPECT_TRUE(chat->rows()[2].info.strAudio.isEmpty());
    // The voice bytes are fetched from the store by the row's ID and start with the WAV "RIFF"
    // tag.
    EXPECT_TRUE(QByteArray::fromBase64(store().mediaOf(chat->rows()[2].info.ID.toLongLong()).audio.toLatin1())
                    .startsWith("RIFF"));
    EXPECT_EQ(chat->rows()[2].info.strAudioDuration, "2");
    // The small picture is 240 wide with its aspect kept: 480 × 320 gives 240 × 160.
    EXPECT_EQ(chat->rows()[4].small.size(), QSize(240, 160));
    // Four messages fit on one page, so there is no "more" header.
    EXPECT_FALSE(chat->isHeaderShown());

    TableView *table = chat->tableView();
    auto cell = [&](int row) { return qobject_cast<ChatMessageTableViewCell *>(table->cellForRow({0, row})); };
    ASSERT_NE(cell(0), nullptr);
    EXPECT_TRUE(cell(0)->timeLabel()->isVisibleTo(cell(0)));
    EXPECT_FALSE(cell(0)->avatar()->isVisibleTo(cell(0)));
    // Row 0 is the separator: a time label, no avatar, 20 high.
    EXPECT_EQ(table->rectForRow({0, 0}).height(), 20);
    // The resident's text on the left with its emoticon; an unknown tag is text.
    EXPECT_TRUE(cell(1)->leftBubble()->isVisibleTo(cell(1)));
    EXPECT_EQ(cell(1)->messageTextView()->shownText(), "你好[开心]，电梯坏了[x]");
    EXPECT_EQ(FrameQuick::left(cell(1)->messageTextView()), 72);
    // The voice note with its length.
    EXPECT_TRUE(cell(2)->voiceButton()->isVisibleTo(cell(2)));
    EXPECT_EQ(cell(2)->durationLabel()->text(), "2''");
    EXPECT_EQ(table->rectForRow({0, 2}).height(), 60);
    // The picture: 120 × 80 at (64.5, 16), the row 110 high.
    EXPECT_EQ(FrameQuick::frame(cell(4)->pictureButton()), QRectF(64.5, 16, 120, 80));
    EXPECT_EQ(table->rectForRow({0, 4}).height(), 110);
    // The staff's own text on the right, its avatar mirrored.
    EXPECT_TRUE(cell(5)->rightBubble()->isVisibleTo(cell(5)));
    // On the 320-wide screen the avatar ends 10 points from the right edge: 320 − 10 − 40 = 270.
    EXPECT_EQ(FrameQuick::frame(cell(5)->avatar()), QRectF(270, 10, 40, 40));
    saveShot(chat, "chat-conversation");
    DisplaySize::setSize({375, 667});
}

TEST_F(Conversation, ShowMoreLoadsOlderPagesByIdWithTheFirstEarlierRowOnTop)
{
    // 45 texts, 第1条 to 第45条, with ids 1 to 45.
    storeTexts(4104, 45);
    auto *chat = openChat(conversation("4104"));
    EXPECT_TRUE(chat->isHeaderShown());
    // Counts rows other than separators (type "4").
    auto messages = [&] {
        int n = 0;
        for (const ChatRow &row : chat->rows())
            n += row.info.strMessageType != "4";
        return n;
    };
    EXPECT_EQ(messages(), 20);
    // The newest page holds 第26条 to 第45条; row 0 is its separator.
    EXPECT_EQ(chat->rows()[1].info.strContent, "第26条");
    // A message sent meanwhile does not shift the next page.
    ChatInfo sent;
    sent.strSenderUserID = "4104";
    sent.strReceiverUserID = "101";
    sent.strTime = "1800000000";
    sent.strContent = "新";
    sent.strMessageType = "1";
    sent.strState = "2";
    // The message is stored during the test, yet the next page is still picked by id. Page two
    // brings 第6条 to 第25条: 20 + 1 + 20 = 41.
    chat->addChatDataToDB(sent);
    click(chat->moreButton());
    settle(chat);
    EXPECT_EQ(messages(), 41);
    EXPECT_EQ(chat->rows()[1].info.strContent, "第6条");
    // The row that was first before is at the top edge.
    int oldFirst = 0;
    for (int i = 0; i < chat->rows().size(); ++i)
        if (chat->rows()[i].info.strContent == "第26条") {
            oldFirst = i - 1; // its separator
            break;
        }
    // The table keeps that separator at the top edge, within a point.
    EXPECT_NEAR(chat->tableView()->contentOffset().y(), chat->tableView()->rectForRow({0, oldFirst}).top(), 1);
    EXPECT_EQ(chat->intPage(), 2);
    click(chat->moreButton());
    settle(chat);
    // The third page brings the last five, 第1条 to 第5条, and with nothing older the header hides.
    EXPECT_EQ(messages(), 46);
    EXPECT_FALSE(chat->isHeaderShown());
    // A push with new messages: the newest page only.
    s_service->answerJson(kDetail, historyAnswer({serverMessage(9001, "4104", 1800000100, "1", "推送来的")}));
    NotificationCenter::defaultCenter().post(ChatViewController::kNotification, QVariant(QJsonObject{{"unread", "1"}}));
    ASSERT_TRUE(waitForRequests(kDetail, 2));
    settle(chat);
    EXPECT_EQ(messages(), 20);
    EXPECT_EQ(chat->intPage(), 1);
    EXPECT_EQ(chat->rows().last().info.strContent, "推送来的");
    EXPECT_TRUE(chat->isHeaderShown());
}

TEST_F(Conversation, LateHistoryAndSendAnswersAreStoredButTouchNoScreen)
{
    // Both answers are delayed, so the screen is gone before either arrives.
    s_service->answer(kDetail,
                      fake::Reply{200, "application/json",
                                  historyAnswer({serverMessage(501, "4105", 1700000000, "1", "迟到的")}), 300});
    s_service->answer(kSend, fake::Reply{200, "text/html", R"({"status":0,"id":"777"})", 300});
    auto *chat = push<ChatViewController>([](ChatViewController *vc) { vc->setDicDataLast(conversation("4105")); });
    ASSERT_TRUE(waitForRequests(kDetail, 1));
    chat->textView()->setPlainText("走之前发的");
    pressReturn(chat->textView());
    ASSERT_TRUE(waitForRequests(kSend, 1));
    // The screen is popped and deleted while the history and send requests are still open.
    nav()->popViewControllerAnimated(false);
    flushDeletes();
    // Both answers still reach the store without a screen to show them.
    ASSERT_TRUE(spinUntil([&] { return storedContents(4105).size() == 2; }));
    settle();
    // The two answers are as late as each other: they may come in either order.
    QStringList stored = storedContents(4105);
    stored.sort();
    EXPECT_EQ(stored, QStringList({"1:走之前发的:777:2", "1:迟到的:501:1"}));
}

TEST_F(Conversation, VoiceNotesPlayStopAndSwitch)
{
    // Note A is one second of samples, note B two; the speaker receives 2 bytes per sample.
    const QByteArray amrA =
        encodePcmToAmr(reinterpret_cast<const uchar *>(speechLikePcm(8000).constData()), 16000, 1, 16);
    const QByteArray amrB =
        encodePcmToAmr(reinterpret_cast<const uchar *>(speechLikePcm(16000).constData()), 32000, 1, 16);
    s_service->answerJson(
        kDetail,
        historyAnswer({serverMessage(1, "4106", 1700000000, "2", "", QString::fromLatin1(amrA.toBase64())),
                       serverMessage(2, "4106", 1700000010, "2", "", QString::fromLatin1(amrB.toBase64()), "2")}));
    auto *chat = openChat(conversation("4106"));
    auto voice = [&](int row) {
        return qobject_cast<ChatMessageTableViewCell *>(chat->tableView()->cellForRow({0, row}))->voiceButton();
    };
    // The screen must have a player before any note is tapped.
    ASSERT_NE(chat->player(), nullptr);
    click(voice(1));
    EXPECT_TRUE(chat->isPlay());
    EXPECT_EQ(output->plays, 1);
    EXPECT_EQ(output->played.last().size(), 8000 * 2);
    EXPECT_TRUE(voice(1)->findChild<ImageView *>()->isAnimating());
    // A tap on another note while one plays only stops the first.
    click(voice(2));
    EXPECT_FALSE(chat->isPlay());
    EXPECT_FALSE(output->playing);
    EXPECT_EQ(output->plays, 1);
    EXPECT_FALSE(voice(1)->findChild<ImageView *>()->isAnimating());
    // The next tap plays it; its end stops the icon.
    click(voice(2));
    EXPECT_EQ(output->plays, 2);
    EXPECT_EQ(output->played.last().size(), 16000 * 2);
    // Ending playback from the speaker side stops the icon.
    output->end();
    EXPECT_FALSE(chat->isPlay());
    EXPECT_FALSE(voice(2)->findChild<ImageView *>()->isAnimating());
}

TEST_F(Conversation, ANoteThatCannotPlaySaysWhyAndDoesNotAnimate)
{
    const QByteArray amr =
        encodePcmToAmr(reinterpret_cast<const uchar *>(speechLikePcm(8000).constData()), 16000, 1, 16);
    s_service->answerJson(
        kDetail, historyAnswer({serverMessage(1, "4108", 1700000000, "2", "", QString::fromLatin1(amr.toBase64()))}));
    auto *chat = openChat(conversation("4108"));
    // Row 1 is the note; row 0 is its separator.
    auto *cell = qobject_cast<ChatMessageTableViewCell *>(chat->tableView()->cellForRow({0, 1}));
    ASSERT_NE(cell, nullptr);
    ImageView *icon = cell->voiceButton()->findChild<ImageView *>();
    ASSERT_NE(chat->player(), nullptr);

    struct Case
    {
        const char *what;
        bool speaker;
        // Each case sets speaker availability and whether the stored note can be decoded, and
        // expects one toast. Only the case whose stream starts and then fails reaches the speaker,
        // so plays ends at 1.
        bool failsOnceBegun; // the stream does not open after all, or the speaker goes away
        bool readable;
        const char *toast;
    } cases[] = {{"no speaker", false, false, true, "没有可用的扬声器"},
                 {"speaker fails once begun", true, true, true, "没有可用的扬声器"},
                 {"unreadable note", true, false, false, "这条语音无法播放"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        output->available = c.speaker;
        // Overwrites the audio of every stored row.
        if (!c.readable)
            store().updateWithSQLStr("UPDATE ChatRecord SET Audio = 'AAAA'");
        click(cell->voiceButton());
        if (c.failsOnceBegun) {
            EXPECT_TRUE(icon->isAnimating());
            output->fail();
        }
        EXPECT_FALSE(chat->isPlay());
        EXPECT_FALSE(icon->isAnimating());
        EXPECT_EQ(Ticker::pendingCount(icon), 0) << "nothing ticks for a note that does not play";
        EXPECT_EQ(toastTexts(chat), QStringList{c.toast});
        // Letting the toast live out its time and flushing deletes leaves no toast for the next
        // case.
        Ticker::advance(TarnShowView::kLifetimeMs);
        flushDeletes();
        EXPECT_TRUE(toastTexts(chat).isEmpty());
    }
    EXPECT_EQ(output->plays, 1);
}

TEST_F(Conversation, APictureOpensFullScreenAndATapClosesIt)
{
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // The full-screen view shows the picture at its original 200 × 100.
    picture.save(&buffer, "JPEG");
    s_service->answerJson(
        kDetail, historyAnswer({serverMessage(1, "4107", 1700000000, "3", "", QString::fromLatin1(jpeg.toBase64()))}));
    auto *chat = openChat(conversation("4107"));
    auto *cell = qobject_cast<ChatMessageTableViewCell *>(chat->tableView()->cellForRow({0, 1}));
    click(cell->pictureButton());
    settle();
    EXPECT_TRUE(chat->imgViewShowBig()->isVisible());
    EXPECT_EQ(chat->imgViewShowBig()->image().size(), QSize(200, 100));
    // A tap on the full-screen image hides it.
    click(chat->imgViewShowBig());
    EXPECT_FALSE(chat->imgViewShowBig()->isVisible());
}

// ---- Sending ---------------------------------------------------------------------

class Sending : public ChatScreenTest
{
protected:
    ChatViewController *chat = nullptr;
    // Deleting partner 4201's rows before opening gives every test an empty conversation; the
    // fixture's default send answer returns id 88.
    void SetUp() override
    {
        ChatScreenTest::SetUp();
        store().updateWithSQLStr("DELETE FROM ChatRecord WHERE SenderUserID = ?", {QStringLiteral("4201")});
        chat = openChat(conversation("4201"));
    }
    void typeAndSend(const QString &text)
    {
        chat->textView()->setFocus();
        chat->textView()->setPlainText(text);
        pressReturn(chat->textView());
    }
    // n counts from 1; the wait's result is checked and the nth send's form fields are returned.
    std::map<std::string, std::string> sentFields(std::size_t n)
    {
        EXPECT_TRUE(waitForRequests(kSend, n));
        return s_service->requestsTo(kSend).at(n - 1).fields;
    }
};

TEST_F(Sending, TextGoesOutUrlEncodedAndJoinsStoreAndListOnceAccepted)
{
    // "+", "/" and "=" test form encoding, and the tag is the emoticon form of text.
    typeAndSend("你好+/=[开心]");
    ASSERT_TRUE(waitForRequests(kSend, 1));
    const fake::RecordedRequest r = lastRequest(kSend);
    EXPECT_EQ(r.path, "/index.php/Managenew/sendmsg");
    EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded; charset=utf-8");
    // The body starts with fields in this order, with UTF-8 and the characters "+/=["
    // percent-encoded. Unlike the list request, there is no phonetype field.
    EXPECT_EQ(r.body.rfind("manage_id=101&mid=4201&state=2&types=1&content=%E4%BD%A0%E5%A5%BD%2B%2F%3D%5B", 0), 0u);
    EXPECT_FALSE(r.hasField("phonetype"));
    // The field is cleared as soon as the text is sent, before the answer arrives.
    EXPECT_EQ(chat->textView()->toPlainText(), "");
    settle(chat);
    // Stored once accepted, with the server's id 88 and state "2".
    EXPECT_EQ(storedContents(4201), QStringList({"1:你好+/=[开心]:88:2"}));
    ASSERT_EQ(chat->rows().size(), 2); // a separator first: no separator shown before
    EXPECT_EQ(chat->rows().last().info.strChatID, "88");
    EXPECT_EQ(chat->rows().last().info.strState, "2");
}

TEST_F(Sending, RefusedMalformedAndFailedSends)
{
    // Each case pairs a send reply with the expected alert and whether the draft returns to the
    // field; a refused status shows no alert.
    const struct
    {
        fake::Reply reply;
        const char *alert;
        bool restored;
    } cases[] = {{{200, "text/html", R"({"status":401,"msg":"no"})"}, "", true},
                 {{200, "text/html", R"({"status":0,"id":)"}, "提示/数据错误/确定", true},
                 {{200, "text/html", R"({nope})"}, "提示/数据错误./确定", true},
                 {{500, "text/html", "down"}, "提示/请检查网络连接/确定", true}};
    std::size_t n = 0;
    for (const auto &c : cases) {
        AlertService::instance().closeAllForTesting();
        s_service->answer(kSend, c.reply);
        typeAndSend("要紧的话");
        ASSERT_TRUE(waitForRequests(kSend, ++n));
        ASSERT_TRUE(spinUntil([&] { return QString::fromUtf8(c.alert).isEmpty() || !lastAlert().isEmpty(); }));
        settle(chat);
        EXPECT_EQ(lastAlert(), QString::fromUtf8(c.alert)) << n;
        EXPECT_EQ(chat->textView()->toPlainText(), c.restored ? "要紧的话" : "") << n;
        // Clearing the returned draft lets the next case type its own.
        chat->textView()->clear();
    }
    // No send that failed was stored or listed.
    EXPECT_TRUE(storedContents(4201).isEmpty());
    EXPECT_TRUE(chat->rows().isEmpty());
    // A new text typed meanwhile is not overwritten.
    s_service->answer(kSend, fake::Reply{500, "text/html", "down", 200});
    typeAndSend("第一句");
    chat->textView()->setPlainText("第二句");
    ASSERT_TRUE(waitForRequests(kSend, ++n));
    ASSERT_TRUE(spinUntil([&] { return !lastAlert().isEmpty(); }));
    EXPECT_EQ(chat->textView()->toPlainText(), "第二句");
}

TEST_F(Sending, SeparatorBeforeASentMessageFollowsTheLastSeparator)
{
    // 300 s after the last separator: none; 301 s: one.
    Clock::setNowForTesting(QDateTime::fromSecsSinceEpoch(1700000000));
    // The first message, with no separator before it, gets one at 1700000000.
    typeAndSend("一");
    settle(chat);
    Clock::setNowForTesting(QDateTime::fromSecsSinceEpoch(1700000300));
    typeAndSend("二");
    settle(chat);
    Clock::setNowForTesting(QDateTime::fromSecsSinceEpoch(1700000301));
    typeAndSend("三");
    settle(chat);
    Clock::setNowForTesting(QDateTime());
    QStringList kinds;
    for (const ChatRow &row : chat->rows())
        kinds << row.info.strMessageType;
    // Only "三", 301 s after the first separator, gets a second one.
    EXPECT_EQ(kinds, QStringList({"4", "1", "1", "4", "1"}));
}

TEST_F(Sending, VoiceNoteRecordedByHoldingIsSentAsAmrAndStoredAsWav)
{
    ASSERT_NE(input, nullptr);
    // Switches the bar to voice mode, which shows the hold button.
    click(chat->btnRecording());
    EXPECT_EQ(chat->intState(), ChatInputBar::Mode::Voice);
    EXPECT_TRUE(chat->btnPress()->isVisibleTo(chat));
    ChatHoldButton *hold = chat->btnPress();
    const QPointF inside = QRectF(hold->rect()).center();
    testsupport::mouse(hold, QEvent::MouseButtonPress, inside);
    EXPECT_TRUE(chat->viewRecord()->isVisible());
    // 2.3 s of microphone input.
    input->feed(2.3);
    // A level of 0.5 gives a bar 33 scaled points high; silence gives 11.
    chat->voiceRecorder()->recordSound(0.5f);
    EXPECT_NEAR(FrameQuick::height(chat->imgPercentage()), 33 * ChatLook::scale(), 0.01);
    saveShot(chat, "chat-recording");
    // Off the button and back on, then released on it: sent.
    testsupport::mouse(hold, QEvent::MouseMove, inside + QPointF(0, -200));
    EXPECT_EQ(chat->imgRecord()->tag(), 1);
    EXPECT_FALSE(chat->imgPercentage()->isVisible());
    testsupport::mouse(hold, QEvent::MouseMove, inside);
    EXPECT_EQ(chat->imgRecord()->tag(), 0);
    testsupport::mouse(hold, QEvent::MouseButtonRelease, inside);
    EXPECT_FALSE(chat->viewRecord()->isVisible());
    const auto fields = sentFields(1);
    EXPECT_EQ(fields.at("types"), "2");
    const QByteArray amr = QByteArray::fromBase64(QByteArray::fromStdString(fields.at("vods")));
    EXPECT_TRUE(amr.startsWith("#!AMR\n"));
    // A 6-byte "#!AMR\n" header plus 32 bytes per 160-sample frame: 2.3 × 8000 = 18400 samples is
    // 115 frames, so 6 + 3680 = 3686 bytes.
    EXPECT_EQ(amr.size(), 6 + 32 * (int(2.3 * 8000) / 160));
    EXPECT_EQ(QString::fromStdString(fields.at("vodurl")).left(6), "audio_");
    EXPECT_TRUE(QString::fromStdString(fields.at("vodurl")).endsWith(".amr"));
    settle(chat);
    ASSERT_FALSE(chat->rows().isEmpty());
    const ChatRow &row = chat->rows().last();
    // 2.3 s is stored as "3", whole seconds rounded up.
    EXPECT_EQ(row.info.strAudioDuration, "3");
    const QByteArray wav = QByteArray::fromBase64(row.info.strAudio.toLatin1());
    EXPECT_TRUE(wav.startsWith("RIFF"));
    // A 48-byte header plus 320 bytes (160 16-bit samples) per frame: 48 + 115 × 320 = 36848.
    EXPECT_EQ(wav.size(), 48 + 320 * (int(2.3 * 8000) / 160));
}

TEST_F(Sending, ShortDraggedOffAndOverlongRecordingsSendNothing)
{
    click(chat->btnRecording());
    ChatHoldButton *hold = chat->btnPress();
    const QPointF inside = QRectF(hold->rect()).center();
    // Under a second: the "too short" picture for 1.5 s, the button disabled meanwhile.
    testsupport::mouse(hold, QEvent::MouseButtonPress, inside);
    input->feed(0.5);
    testsupport::mouse(hold, QEvent::MouseButtonRelease, inside);
    EXPECT_TRUE(chat->viewRecord()->isVisible());
    // The "too short" picture.
    EXPECT_EQ(chat->imgRecord()->image().cacheKey(), Resources::image("Chat14.png").cacheKey());
    EXPECT_FALSE(hold->isEnabled());
    // The overlay is still up at 1499 ms and gone at 1500 ms, when the button comes back.
    Ticker::advance(1499);
    EXPECT_TRUE(chat->viewRecord()->isVisible());
    Ticker::advance(1);
    EXPECT_FALSE(chat->viewRecord()->isVisible());
    EXPECT_TRUE(hold->isEnabled());
    // Dragged off and released there: cancelled.
    testsupport::mouse(hold, QEvent::MouseButtonPress, inside);
    // Three seconds fed, then a release 200 points above the button.
    input->feed(3);
    testsupport::mouse(hold, QEvent::MouseMove, inside + QPointF(0, -200));
    testsupport::mouse(hold, QEvent::MouseButtonRelease, inside + QPointF(0, -200));
    EXPECT_FALSE(chat->viewRecord()->isVisible());
    EXPECT_FALSE(chat->recorder()->isRecording());
    // Held to the 120 s limit: the recorder drops it, the release sends nothing.
    testsupport::mouse(hold, QEvent::MouseButtonPress, inside);
    // Feeding 121 s passes the limit, so the recorder stops on its own and logs 录制时间过长.
    input->feed(121);
    EXPECT_FALSE(chat->recorder()->isRecording());
    testsupport::mouse(hold, QEvent::MouseButtonRelease, inside);
    // Any "too short" timer would have run out by now.
    Ticker::advance(1500);
    settle(chat);
    EXPECT_EQ(requestCount(kSend), 0u);
    EXPECT_TRUE(log.has("录制时间过长"));
}

TEST_F(Sending, WithoutAMicrophoneHoldingSaysSoAndShowsNoOverlay)
{
    click(chat->btnRecording());
    ChatHoldButton *hold = chat->btnPress();
    const QPointF inside = QRectF(hold->rect()).center();
    ASSERT_NE(input, nullptr);
    // The microphone of the recorder made for this screen reports itself unavailable.
    input->available = false;
    testsupport::mouse(hold, QEvent::MouseButtonPress, inside);
    EXPECT_FALSE(chat->viewRecord()->isVisible());
    EXPECT_FALSE(chat->imgPercentage()->isVisible());
    EXPECT_EQ(toastTexts(chat), QStringList{"没有可用的麦克风"});
    saveShot(chat, "chat-no-microphone");
    // Dragging and releasing, on or off the button: no "too short", nothing sent.
    testsupport::mouse(hold, QEvent::MouseMove, inside + QPointF(0, -200));
    testsupport::mouse(hold, QEvent::MouseMove, inside);
    testsupport::mouse(hold, QEvent::MouseButtonRelease, inside);
    EXPECT_FALSE(chat->viewRecord()->isVisible());
    EXPECT_TRUE(hold->isEnabled());
    // The "release to save" prompt was never logged.
    EXPECT_FALSE(log.has("放开保存录音"));
    settle(chat);
    EXPECT_EQ(requestCount(kSend), 0u);
}

TEST_F(Sending, AMicrophoneLostOrNeverOpenedWhileHeldEndsTheRecordingAndSaysSo)
{
    struct Case
    {
        // Each case gives the failure the microphone reports, how much audio came before it, and
        // the toast expected.
        AudioInput::Failure why;
        double fedSeconds;
        const char *said;
    } cases[] = {
        {AudioInput::Failure::Lost, 2.0, "麦克风已断开，录音未保存"},
        // The device's stream opens after the press has shown the overlay, and did not.
        {AudioInput::Failure::WouldNotOpen, 0.0, "没有可用的麦克风"},
    };
    click(chat->btnRecording());
    ChatHoldButton *hold = chat->btnPress();
    const QPointF inside = QRectF(hold->rect()).center();
    int sends = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.said);
        testsupport::mouse(hold, QEvent::MouseButtonPress, inside);
        ASSERT_TRUE(chat->viewRecord()->isVisible());
        // The bar starts at silence, one step, not at a level from before.
        EXPECT_NEAR(FrameQuick::height(chat->imgPercentage()), 11 * ChatLook::scale(), 0.01);
        input->feed(c.fedSeconds);
        input->end(c.why);
        EXPECT_FALSE(chat->viewRecord()->isVisible());
        EXPECT_FALSE(chat->recorder()->isRecording());
        // No recording file is left behind.
        EXPECT_FALSE(QFile::exists(AudioRecord::filePath()));
        EXPECT_EQ(toastTexts(chat), QStringList{c.said});
        testsupport::mouse(hold, QEvent::MouseButtonRelease, inside);
        EXPECT_FALSE(chat->viewRecord()->isVisible());
        EXPECT_TRUE(hold->isEnabled());
        settle(chat);
        // Only the follow-up recordings of earlier cases were sent.
        EXPECT_EQ(requestCount(kSend), std::size_t(sends));
        // The next hold records again.
        testsupport::mouse(hold, QEvent::MouseButtonPress, inside);
        EXPECT_TRUE(chat->viewRecord()->isVisible());
        // A new hold shows the normal recording picture again.
        EXPECT_EQ(chat->imgRecord()->image().cacheKey(), Resources::image("Chat12.png").cacheKey());
        input->feed(1.5);
        testsupport::mouse(hold, QEvent::MouseButtonRelease, inside);
        EXPECT_EQ(sentFields(++sends).at("types"), "2");
        settle(chat);
        // The toast of this case goes before the next.
        Ticker::advance(5000);
        settle(chat);
    }
}

TEST_F(Sending, APhotoGoesAsJpegWithItsSmallPicture)
{
    // On the 320-wide screen the small picture is capped at 240 wide with its aspect kept: 400 ×
    // 300 gives 240 × 180.
    DisplaySize::setSize({320, 568});
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(QColor(30, 160, 90));
    chat->addImgViewSelectImg(photo);
    const auto fields = sentFields(1);
    EXPECT_EQ(fields.at("types"), "3");
    // The photo goes out whole, at 400 × 300.
    const QImage sent = QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(fields.at("vods"))), "JPEG");
    EXPECT_EQ(sent.size(), QSize(400, 300));
    EXPECT_TRUE(QString::fromStdString(fields.at("vodurl")).startsWith("imgs_"));
    settle(chat);
    ASSERT_FALSE(chat->rows().isEmpty());
    EXPECT_EQ(ChatPictures::decodeBase64(chat->rows().last().info.strSmallImage).size(), QSize(240, 180));
    // A photo that cannot be encoded sends nothing and says so.
    chat->addImgViewSelectImg(QImage());
    settle(chat);
    EXPECT_EQ(lastAlert(), "提示/照片无法编码，未发送/确定");
    EXPECT_EQ(requestCount(kSend), 1u);
    DisplaySize::setSize({375, 667});
}

// A keyboard as high as the emoticon panel is still a keyboard: the panel
// stays below the screen while the bar rides on the keyboard.
TEST_F(Sending, AKeyboardAsHighAsThePanelLeavesThePanelClosed)
{
    const double s = ChatLook::scale();
    const double h = DisplaySize::height();
    click(chat->textView());
    ASSERT_TRUE(chat->textView()->hasFocus());
    // The keyboard is reported at exactly the panel's height.
    chat->keyboardWillShow(ChatLook::panelHeight());
    settle(chat);
    EXPECT_EQ(chat->intState(), ChatInputBar::Mode::Keyboard);
    EXPECT_TRUE(chat->textView()->hasFocus());
    // The panel stays at the screen's bottom edge, out of sight.
    EXPECT_NEAR(FrameQuick::top(chat->emoticonPanel()), h, 0.01);
    // The bar's bottom in screen coordinates sits 130 scaled points above the screen's bottom, the
    // height of the keyboard here.
    EXPECT_NEAR(FrameQuick::bottom(chat->viewTextField()) + FrameQuick::top(chat->viewAll()), h - s * 130, 0.01);
}

TEST_F(Sending, EmoticonPanelPutsTagsWhereTheCursorWas)
{
    click(chat->btnExpression());
    settle(chat);
    EXPECT_EQ(chat->intState(), ChatInputBar::Mode::Emoticons);
    const double s = ChatLook::scale();
    // The open panel is 130 scaled points high.
    EXPECT_NEAR(FrameQuick::top(chat->emoticonPanel()), DisplaySize::height() - s * 130, 0.01);
    // The first three emoticons are inserted in order at the end of the empty field.
    for (int i : {0, 1, 2})
        click(chat->emoticonButton(i));
    EXPECT_EQ(chat->textView()->toPlainText(), "[开心][害羞][飞吻]");
    saveShot(chat, "chat-emoticons");
    // "ab" with the cursor after "a": the tag goes between, the next right after it.
    chat->viewTextInitialStateToType(ChatInputBar::Mode::Text);
    chat->textView()->setPlainText("ab");
    QTextCursor cursor = chat->textView()->textCursor();
    cursor.setPosition(1);
    chat->textView()->setTextCursor(cursor);
    click(chat->btnExpression());
    click(chat->emoticonButton(0));
    // Emoticons 0 and 20 go in one after the other at the cursor, which moves past each tag.
    click(chat->emoticonButton(20));
    EXPECT_EQ(chat->textView()->toPlainText(), "a[开心][眨眼]b");
    // A tap on the list: back to rest, the panel below the screen.
    chat->tap();
    settle(chat);
    EXPECT_EQ(chat->intState(), ChatInputBar::Mode::Text);
    EXPECT_NEAR(FrameQuick::top(chat->emoticonPanel()), DisplaySize::height(), 0.01);
}

}
