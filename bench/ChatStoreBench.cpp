// The chat store against bare SQLite: importing a server list of 1,000
// messages, timed against prepared inserts of the same rows in one
// transaction; and one page of a conversation read from a store of 1,000 rows
// and from one of 200,000 rows of many conversations.
#include "BenchRatios.h"

#include "chat/ChatDBManage.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace {

const char kChatRecordTable[] =
    "CREATE TABLE if not exists 'ChatRecord' ('ID' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
    "'SenderUserID' TEXT, 'SenderUserName' TEXT, 'ReceiverUserID' TEXT, 'ReceiverUserName' TEXT, "
    "'Time' TEXT, 'Content' TEXT, 'SmallImage' TEXT, 'BigImage' TEXT, 'Audio' TEXT, 'AudioDuration' TEXT, "
    "'IsRead' TEXT, 'MessageType' TEXT, 'ChatID' TEXT, 'State' TEXT)";

// Text messages with now and then a picture, as the history answer brings
// them. Voice notes are left out: their decoding is the codec's time, which
// the AMR benchmarks measure.
QJsonArray serverList(int count, int firstId)
{
    const QString picture = QString(3000, QChar('A')) + "==";
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const bool isPicture = i % 10 == 9;
        list.append(QJsonObject{
            {"id", QString::number(firstId + i)},
            {"mid", "4242"},
            {"manage_id", "77"},
            {"updatetime", QString::number(1700000000 + 17 * i)},
            {"content",
             isPicture ? QString() : QStringLiteral("业主您好，维修师傅下午两点上门，请留人在家。#%1").arg(i)},
            {"types", isPicture ? "3" : "1"},
            {"vod", isPicture ? picture : QString()},
            {"state", "1"},
        });
    }
    return list;
}

// The rows the import makes of that list, as UTF-8, in column order.
std::vector<std::vector<QByteArray>> rowsOf(const QJsonArray &list)
{
    std::vector<std::vector<QByteArray>> rows;
    for (const QJsonValue &v : list) {
        const QJsonObject m = v.toObject();
        const bool isPicture = m["types"].toString() == "3";
        rows.push_back({m["mid"].toString().toUtf8(), QByteArray(), m["manage_id"].toString().toUtf8(), QByteArray(),
                        m["updatetime"].toString().toUtf8(), m["content"].toString().toUtf8(), QByteArray(),
                        isPicture ? m["vod"].toString().toUtf8() : QByteArray(), QByteArray(), QByteArray(),
                        QByteArray(), m["types"].toString().toUtf8(), m["id"].toString().toUtf8(),
                        m["state"].toString().toUtf8()});
    }
    return rows;
}

void bareInserts(sqlite3 *db, const std::vector<std::vector<QByteArray>> &rows)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO ChatRecord (SenderUserID, SenderUserName, ReceiverUserID, ReceiverUserName, Time, "
                       "Content, SmallImage, BigImage, Audio, AudioDuration, IsRead, MessageType, ChatID, State) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (const auto &row : rows) {
        for (int c = 0; c < 14; ++c)
            sqlite3_bind_text(st, c + 1, row[size_t(c)].constData(), int(row[size_t(c)].size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_ImportThousandMessages(benchmark::State &state)
{
    const QJsonArray list = serverList(1000, 500000);
    const auto rows = rowsOf(list);
    bench::Pairs pairs;
    for (auto _ : state) {
        QTemporaryDir dir;
        auto store = std::make_unique<ChatDBManage>(dir.filePath("ours"));
        sqlite3 *bare = nullptr;
        sqlite3_open(dir.filePath("bare").toUtf8().constData(), &bare);
        sqlite3_exec(bare, kChatRecordTable, nullptr, nullptr, nullptr);
        state.SetIterationTime(pairs.time([&] { store->addChatRecordList(list); }, [&] { bareInserts(bare, rows); }));
        if (store->getRowNumWithSend(4242, 77) != 1000)
            state.SkipWithError("import lost messages");
        sqlite3_close(bare);
    }
    state.counters["ours_ms"] = pairs.oursMedian() * 1e3;
    state.counters["bare_ms"] = pairs.theirsMedian() * 1e3;
    state.counters["ratio"] = pairs.ratio();
    bench::reportRatio("import 1,000 / bare prepared inserts", pairs, 2.0);
}
BENCHMARK(BM_ImportThousandMessages)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

constexpr qint64 kPartner = 9001;
constexpr qint64 kStaff = 77;
constexpr int kConversationRows = 500;

// A store of `total` rows: the measured conversation's 500 rows spread evenly
// among the rows of other conversations (other partners, and the same
// partner with other staff).
struct FilledStore
{
    QTemporaryDir dir;
    std::unique_ptr<ChatDBManage> store;
    explicit FilledStore(int total)
    {
        store = std::make_unique<ChatDBManage>(dir.filePath("chatDBName"));
        store->updateWithSQLStr("BEGIN");
        const int every = total / kConversationRows;
        const QString text = QStringLiteral("请问电梯什么时候修好？楼下的门禁也坏了，麻烦一起看看。");
        for (int i = 0; i < total; ++i) {
            ChatInfo info;
            const bool ours = i % every == 0 && i / every < kConversationRows;
            info.strSenderUserID = ours ? QString::number(kPartner) : QString::number(1000 + i % 997);
            info.strReceiverUserID = ours ? QString::number(kStaff) : QString::number(70 + i % 9);
            info.strTime = QString::number(1700000000 + 30 * i);
            info.strContent = text;
            info.strMessageType = "1";
            info.strChatID = QString::number(i + 1);
            info.strState = "1";
            store->addChatRecord(info);
        }
        store->updateWithSQLStr("COMMIT");
    }
};

void BM_PageOfConversation(benchmark::State &state)
{
    static FilledStore small(1000);
    static FilledStore large(200000);
    const qint64 page = state.range(0);
    bench::Pairs pairs;
    auto pageOf = [&](ChatDBManage &store) {
        const auto rows = store.searchChatRecordWithSend(kPartner, kStaff, page);
        if (!rows || rows->size() < 20)
            state.SkipWithError("page came back short");
    };
    for (auto _ : state)
        state.SetIterationTime(pairs.time([&] { pageOf(*large.store); }, [&] { pageOf(*small.store); }));
    state.counters["rows1k_us"] = pairs.theirsMedian() * 1e6;
    state.counters["rows200k_us"] = pairs.oursMedian() * 1e6;
    state.counters["ratio"] = pairs.ratio();
    bench::reportRatio("page " + std::to_string(page) + ": store of 200,000 / of 1,000 rows", pairs, 2.0);
}
BENCHMARK(BM_PageOfConversation)->Arg(1)->Arg(20)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}

namespace {

// One conversation of a given size (the whole store), for page reads that
// must not grow with the conversation.
struct OneConversation
{
    QTemporaryDir dir;
    std::unique_ptr<ChatDBManage> store;
    explicit OneConversation(int total)
    {
        store = std::make_unique<ChatDBManage>(dir.filePath("chatDBName"));
        store->updateWithSQLStr("BEGIN");
        ChatInfo info;
        info.strSenderUserID = QString::number(kPartner);
        info.strReceiverUserID = QString::number(kStaff);
        info.strContent = QStringLiteral("好的，师傅下午到[开心]");
        info.strMessageType = "1";
        info.strState = "1";
        for (int i = 0; i < total; ++i) {
            info.strTime = QString::number(1600000000 + 30 * i);
            info.strChatID = QString::number(i + 1);
            store->addChatRecord(info);
        }
        store->updateWithSQLStr("COMMIT");
    }
};

// The page read as it was: count the conversation, then skip by offset over
// all of it sorted by id.
std::optional<QList<ChatDBRow>> offsetPage(ChatDBManage &store, qint64 page)
{
    const qint64 n = store.getRowNumWithSend(kPartner, kStaff);
    qint64 offset = n - 20 * page;
    qint64 count = 20;
    if (offset < 0) {
        count = offset + 20;
        offset = 0;
    }
    return store.selectWithSQLStr(
        "SELECT * FROM ChatRecord WHERE SenderUserID = ? AND ReceiverUserID = ? ORDER BY ID ASC LIMIT ? OFFSET ?",
        {QString::number(kPartner), QString::number(kStaff), count, offset});
}

// Newest page (page 1) and an older page (page 20) of a conversation of
// 1,000,000 messages against the same pages of one of 1,000; the way pages
// were read before is timed alongside on the large one.
void BM_PageOfMillionConversation(benchmark::State &state)
{
    static OneConversation small(1000);
    static OneConversation large(1000000);
    const qint64 page = state.range(0);
    double offsetTotal = 0;
    int round = 0;
    bench::Pairs pairs;
    auto pageOf = [&](ChatDBManage &store) {
        const auto rows = store.searchChatRecordWithSend(kPartner, kStaff, page);
        if (!rows || rows->size() < 20)
            state.SkipWithError("page came back short");
    };
    for (auto _ : state) {
        state.SetIterationTime(pairs.time([&] { pageOf(*large.store); }, [&] { pageOf(*small.store); }));
        if (round % 8 == 0) {
            const auto start = bench::Clock::now();
            benchmark::DoNotOptimize(offsetPage(*large.store, page));
            offsetTotal += bench::secondsSince(start) * 8;
        }
        ++round;
    }
    state.counters["rows1k_us"] = pairs.theirsMedian() * 1e6;
    state.counters["rows1M_us"] = pairs.oursMedian() * 1e6;
    state.counters["before_1M_us"] = offsetTotal / double(state.iterations()) * 1e6;
    bench::reportRatio("page " + std::to_string(page) + ": conversation of 1,000,000 / of 1,000", pairs, 2.0);
}
BENCHMARK(BM_PageOfMillionConversation)->Arg(1)->Arg(20)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}
