/*
 * Shared fixture for the chat screen tests. ChatScreenTest signs in over a fake HTTP service and
 * gives the list, history and send endpoints default answers in prepare. It also points the chat
 * server at the fake host, switches the Ticker to manual time, and makes every voice recorder use
 * a FakeMicrophone with a hand-turned timer. Helpers push view controllers without animation and
 * settle them: they spin until requests end, alternate event processing with draining the chat
 * work queue, then advance the ticker. Tests seed and read the ChatRecord table through the one
 * shared ChatDBManage store, and TearDown undoes the test overrides after the queue is idle.
 */
#pragma once

#include "support/AudioSamples.h"
#include "support/FakeMicrophone.h"
#include "support/FakeSpeaker.h"
#include "support/ServiceFixture.h"
#include "support/Toasts.h"

#include "chat/ChatDBManage.h"
#include "chat/ChatSendRequest.h"
#include "chat/ChatViewController.h"
#include "chat/ChatVoiceRecorder.h"
#include "chat/ChatWorkQueue.h"
#include "core/UserData.h"
#include "device/AlertService.h"
#include "device/Clock.h"
#include "device/Ticker.h"
#include "device/UserDefaults.h"
#include "fakeservice/FakeService.h"
#include "media/AudioDevices.h"
#include "media/AudioPlay.h"
#include "media/AudioRecord.h"
#include "viewkit/AppWindow.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/ViewController.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <gtest/gtest.h>

#include <string>

namespace chattest {

using testsupport::compact;
using testsupport::FakeMicrophone;
using testsupport::FakeSpeaker;
using testsupport::flushDeletes;
using testsupport::saveShot;
using testsupport::speechLikePcm;
using testsupport::spinUntil;

// Each path serves both to script a fake answer and to look up the requests recorded for it.
const std::string kGetList = "index.php/Manage/getlist";
const std::string kDetail = "index.php/Manage/detail2";
const std::string kSend = "index.php/Managenew/sendmsg";

// A timer turned by hand.
struct HandTimer : IntervalTimer
{
    // The callback passed to start is kept here, and the interval is ignored. A test fires the
    // timer by calling tick(), and stop clears it, so isActive reports whether a callback is held.
    std::function<void()> tick;
    void start(int, std::function<void()> t) override { tick = std::move(t); }
    void stop() override { tick = nullptr; }
    bool isActive() const override { return bool(tick); }
};

inline QJsonObject loginRecord()
{
    // Staff member 101 of enterprise 8; tests expect exactly these values back as manage_id and
    // eid in request fields.
    return QJsonDocument::fromJson(R"({"status":0,"type":2,"manage":{"id":"101","account":"zhangwei",
        "eid":"8","name":"张伟","picurl":"","rule_msg":1}})")
        .object();
}

// A conversation record as the list gives it.
inline QJsonObject conversation(const QString &mid, const QString &fid = "9001", const QString &unread = "0")
{
    // Every value is a string, unread included, since the list answer carries them that way.
    return QJsonObject{{"mid", mid},        {"f_id", fid},       {"nickname", "王阿姨"},
                       {"balcony", "5"},    {"address", "1201"}, {"picurl", ""},
                       {"content", "你好"}, {"unread", unread},  {"updatetime", "1700000000"}};
}

// A server message record of the history answer.
inline QJsonObject serverMessage(int id, const QString &mid, qint64 time, const QString &types = "1",
                                 const QString &content = "你好", const QString &vod = QString(),
                                 const QString &state = "1")
{
    // The id and time are numbers turned into strings. The default types "1" is plain text and the
    // default state is "1".
    return QJsonObject{
        {"id", QString::number(id)}, {"mid", mid},     {"manage_id", "101"}, {"updatetime", QString::number(time)},
        {"content", content},        {"types", types}, {"vod", vod},         {"state", state}};
}

inline std::string historyAnswer(const QJsonArray &list)
{
    // Wraps the records under "volist" with status 0, the shape of an accepted history answer.
    return compact(QJsonObject{{"status", 0}, {"msg", "成功"}, {"volist", list}});
}

// The signed-in window over the fake service, which also stands in for the
// chat host, with manual view timers and fed audio devices.
class ChatScreenTest : public testsupport::WindowTest
{
protected:
    QJsonObject loginRecord() const override { return chattest::loginRecord(); }

    // Defaults: an empty list; a history answer of status 1 with the message 查询不到信息, which the
    // opening tests treat as silent; and an accepted send that returns id 88.
    void prepare() override
    {
        s_service->answerJson(kGetList, compact(QJsonObject{{"status", 0}, {"vo", QJsonArray{}}}));
        s_service->answerJson(kDetail, compact(QJsonObject{{"status", 1}, {"msg", "查询不到信息"}}));
        s_service->answer(kSend, fake::Reply{200, "text/html", R"({"status":0,"id":"88"})"});
        ChatServer::setChatBaseForTesting(QString::fromStdString("http://" + s_service->hostPort()));
        Ticker::setManual(true);
        // The factory captures this and keeps a raw pointer to the newest microphone in input. The
        // AudioRecord owns that microphone, so input is only meaningful while that recorder
        // exists.
        ChatVoiceRecorder::setRecordFactoryForTesting([this] {
            auto in = std::make_unique<FakeMicrophone>();
            input = in.get();
            return std::make_unique<AudioRecord>(std::move(in), std::make_unique<HandTimer>());
        });
    }

    // The window goes first and its deferred deletes are flushed. Then the queue is awaited, and
    // only after that are the recorder factory and chat base cleared, before the base class tears
    // down the rest.
    void TearDown() override
    {
        delete m_window;
        m_window = nullptr;
        flushDeletes();
        // Work still queued for the screens ends before the next test.
        ChatWorkQueue::instance().waitIdle();
        ChatVoiceRecorder::setRecordFactoryForTesting({});
        ChatServer::setChatBaseForTesting(QString());
        WindowTest::TearDown();
    }

    static ChatDBManage &store() { return ChatDBManage::shareChatDBManage(); }

    // configure runs before the push, so the controller already holds its data when it is first
    // shown. The processEvents call lets work started by the push begin.
    template <class T, class Configure>
    T *push(Configure configure)
    {
        auto *vc = new T;
        configure(vc);
        nav()->pushViewController(vc, false);
        QCoreApplication::processEvents();
        return vc;
    }

    ChatViewController *openChat(const QJsonObject &conversation)
    {
        // The conversation record is handed over whole, and the screen is then settled until its
        // history request ends.
        auto *chat = push<ChatViewController>([&](ChatViewController *vc) { vc->setDicDataLast(conversation); });
        settle(chat);
        return chat;
    }

    // Answers arrive over the loopback, prepared work off the UI thread;
    // animations end with Ticker.
    template <class Screen>
    static void settle(Screen *screen)
    {
        // A spin that times out fails the test here, but settling still goes on.
        EXPECT_TRUE(spinUntil([&] { return screen->requestsInFlight() == 0; }));
        settle();
    }
    static void settle()
    {
        // Three rounds let a result posted back from the queue run on the UI thread and any work
        // it queues in turn finish.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            ChatWorkQueue::instance().waitIdle();
        }
        // 400 ms of manual ticker time.
        Ticker::advance(400);
    }

    // Stored rows of one conversation with staff 101, in id order.
    static QStringList storedContents(qint64 partner)
    {
        // Each entry reads "Type:Content:ChatID:State", for example "1:你好:88:2". A failed query
        // yields an empty list.
        QStringList out;
        const auto rows = store().selectWithSQLStr(
            "SELECT Content, MessageType, ChatID, State FROM ChatRecord WHERE SenderUserID = ? AND ReceiverUserID = ? "
            "ORDER BY ID",
            {QString::number(partner), QStringLiteral("101")});
        for (const ChatDBRow &row : rows.value_or(QList<ChatDBRow>()))
            out << row.value("MessageType") + ":" + row.value("Content") + ":" + row.value("ChatID") + ":" +
                       row.value("State");
        return out;
    }

    static void storeTexts(qint64 partner, int count, qint64 firstTime = 1700000000, int firstChatId = 1,
                           qint64 step = 60)
    {
        // The inserts run inside one explicit transaction.
        store().updateWithSQLStr("BEGIN");
        for (int i = 0; i < count; ++i) {
            ChatInfo info;
            info.strSenderUserID = QString::number(partner);
            info.strReceiverUserID = "101";
            // Times step by 60 s and chat ids count up from firstChatId. For example,
            // storeTexts(4101, 3, 1700000000, 997) stores ids 997, 998 and 999, and contents 第1条
            // to 第3条. State is "1" for even i and "2" for odd i.
            info.strTime = QString::number(firstTime + step * i);
            info.strContent = QStringLiteral("第%1条").arg(i + 1);
            info.strMessageType = "1";
            info.strChatID = QString::number(firstChatId + i);
            info.strState = i % 2 ? "2" : "1";
            store().addChatRecord(info);
        }
        store().updateWithSQLStr("COMMIT");
    }

    // Stays null until the first recorder is built through the factory.
    FakeMicrophone *input = nullptr;
    FakeSpeaker speaker;
    // Points into speaker's own state, so tests read what was played and can make the speaker end
    // or fail.
    FakeSpeaker::State *output = &speaker.state();
    testsupport::LogCapture &log = m_logCapture;
};

}
