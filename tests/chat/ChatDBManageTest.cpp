/*
 * Tests ChatDBManage, the SQLite store of chat messages, through its own calls and by opening its
 * file with the sqlite3 C API. The ChatStore fixture gives each test a fresh store file in a
 * temporary directory and adds rows through addChatRecord. It flattens a page so that a separator
 * row reads as "|" plus its time. Server answers are built by serverMessage and pass through
 * recordsFromServerList or addChatRecordList, which convert, drop repeats and cap them before
 * addChatRecords writes them. Later tests cap the file's page count so inserts fail as on a full
 * disk. They call ChatWorkQueue::waitIdle so background work on the write-ahead log finishes
 * before a file is checked.
 */
#include "chat/ChatDBManage.h"
#include "chat/ChatWorkQueue.h"
#include "fakeservice/VoiceBomb.h"
#include "media/AmrConversion.h"
#include "support/AudioSamples.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>

using testsupport::LogCapture;
using testsupport::speechLikePcm;

namespace {

class ChatStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT here stops the test before a store is made if the temporary directory could not
        // be created.
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<ChatDBManage>(dbPath());
    }
    // Every store of a test, including one reopened after reset, uses this one name inside the
    // test's directory, so it finds the same data.
    QString dbPath() const { return dir.filePath("chatDBName"); }

    // The partner is the sender and the staff member the receiver, matching the argument order of
    // getRowNumWithSend. Type "1" and state "1" are fixed. An empty chatId stores a row without a
    // server id, and a failed insert fails the test at once.
    void addMessage(const QString &partner, const QString &staff, const QString &time, const QString &content,
                    const QString &chatId = QString())
    {
        ChatInfo info;
        info.strSenderUserID = partner;
        info.strReceiverUserID = staff;
        info.strTime = time;
        info.strContent = content;
        info.strMessageType = "1";
        info.strChatID = chatId;
        info.strState = "1";
        ASSERT_TRUE(store->addChatRecord(info));
    }

    // Flattens a page for comparison. A row of MessageType "4" is a time separator and shows as
    // "|" plus its time, so a separator at 1001 followed by message "1" reads {"|1001", "1"}.
    static QStringList contents(const QList<ChatInfo> &page)
    {
        QStringList out;
        for (const ChatInfo &info : page)
            out << (info.strMessageType == "4" ? "|" + info.strTime : info.strContent);
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<ChatDBManage> store;
};

// Builds one server history item. manage_id "7" makes the staff side 7 and mid the partner, so
// items land in conversation (mid, 7). All items share the time 1700000000, so a page of them has
// a single separator.
QJsonObject serverMessage(const QJsonValue &id, const QJsonValue &mid, const QJsonValue &types,
                          const QJsonValue &vod = QJsonValue(), const QJsonValue &content = QString("hi"))
{
    return QJsonObject{{"id", id},           {"mid", mid},     {"manage_id", "7"}, {"updatetime", "1700000000"},
                       {"content", content}, {"types", types}, {"vod", vod},       {"state", "1"}};
}

}

// Checks the schema straight from the file: exactly one user table, ChatRecord, with these 15
// columns in this order, and a row that is still there after the store closes and reopens.
TEST_F(ChatStore, FileHoldsTheChatRecordTableAndSurvivesReopening)
{
    addMessage("42", "7", "1000", "first");
    // Destroying the store closes its connection before a second connection inspects the file.
    store.reset();

    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    // table_info yields one row per column; field 1 is the column's name and field 2 its declared
    // type.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA table_info('ChatRecord')", -1, &st, nullptr), SQLITE_OK);
    QStringList columns;
    while (sqlite3_step(st) == SQLITE_ROW)
        columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))) + " " +
                       QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)));
    sqlite3_finalize(st);
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                                 -1, &st, nullptr),
              SQLITE_OK);
    QStringList tables;
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(tables, QStringList{"ChatRecord"});
    EXPECT_EQ(columns, (QStringList{"ID INTEGER", "SenderUserID TEXT", "SenderUserName TEXT", "ReceiverUserID TEXT",
                                    "ReceiverUserName TEXT", "Time TEXT", "Content TEXT", "SmallImage TEXT",
                                    "BigImage TEXT", "Audio TEXT", "AudioDuration TEXT", "IsRead TEXT",
                                    "MessageType TEXT", "ChatID TEXT", "State TEXT"}));

    ChatDBManage again(dbPath());
    EXPECT_EQ(again.getRowNumWithSend(42, 7), 1);
}

TEST_F(ChatStore, SharedStoreLivesInTheDocumentsFolder)
{
    // shareChatDBManage hands back the same object on every call. It lives in the app data
    // location under the fixed name chatDBName, and the file exists once the store has been
    // obtained.
    ChatDBManage &shared = ChatDBManage::shareChatDBManage();
    EXPECT_EQ(&shared, &ChatDBManage::shareChatDBManage());
    EXPECT_EQ(shared.path(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/chatDBName");
    EXPECT_TRUE(QFileInfo::exists(shared.path()));
}

TEST_F(ChatStore, PagesGoBackwardsFromTheNewestAndKeepConversationsApart)
{
    // An empty conversation counts 0 rows and has no page 1 at all.
    EXPECT_EQ(store->getRowNumWithSend(42, 7), 0);
    EXPECT_FALSE(store->searchChatRecordWithSend(42, 7, 1));

    // Each pass also writes to two neighbouring conversations, (42, 8) and (43, 7), whose rows
    // must never reach the counts or pages of (42, 7).
    for (int i = 1; i <= 25; ++i) {
        addMessage("42", "7", QString::number(1000 + i), QString::number(i));
        addMessage("42", "8", QString::number(1000 + i), "other staff");
        addMessage("43", "7", QString::number(1000 + i), "other partner");
    }
    EXPECT_EQ(store->getRowNumWithSend(42, 7), 25);

    // With 20 messages a page, page 1 is the newest: messages 6..25 under a separator for 1006.
    // Page 2 holds 1..5 under a separator for 1001.
    QStringList expected{"|1001"};
    for (int i = 6; i <= 25; ++i)
        expected << QString::number(i);
    const auto page1 = store->searchChatRecordWithSend(42, 7, 1);
    ASSERT_TRUE(page1);
    EXPECT_EQ(contents(*page1), (QStringList{"|1006"} + expected.mid(1)));

    const auto page2 = store->searchChatRecordWithSend(42, 7, 2);
    ASSERT_TRUE(page2);
    EXPECT_EQ(contents(*page2), (QStringList{"|1001", "1", "2", "3", "4", "5"}));
    // A stored row carries what addMessage gave it, and a name never given reads as an empty
    // string. ID is the row's own key, 1 for the first insert, while the separator row has none.
    const ChatInfo &row1 = page2->at(1);
    EXPECT_EQ(row1.strSenderUserID, "42");
    EXPECT_EQ(row1.strReceiverUserID, "7");
    EXPECT_EQ(row1.strState, "1");
    EXPECT_EQ(row1.strSenderUserName, "");
    EXPECT_EQ(row1.ID.toInt(), 1);
    EXPECT_TRUE(page2->at(0).ID.isEmpty());

    // Page 3 lies past the end and gives nullopt, but page 0 is answered with an empty list rather
    // than nullopt.
    EXPECT_FALSE(store->searchChatRecordWithSend(42, 7, 3));
    const auto page0 = store->searchChatRecordWithSend(42, 7, 0);
    ASSERT_TRUE(page0);
    EXPECT_TRUE(page0->isEmpty());
}

TEST_F(ChatStore, SeparatorsCountFromTheLastSeparator)
{
    // 1200 and 1299 are 200 and 299 after the separator at 1000 and get none. 1301 is only 2 after
    // the message before it, yet 301 after that separator, so it starts a new one. 1500 is 199
    // after 1301 and gets none.
    for (const char *t : {"1000", "1200", "1299", "1301", "1500"})
        addMessage("42", "7", t, t);
    const auto page = store->searchChatRecordWithSend(42, 7, 1);
    ASSERT_TRUE(page);
    EXPECT_EQ(contents(*page), (QStringList{"|1000", "1000", "1200", "1299", "|1301", "1301", "1500"}));
}

TEST_F(ChatStore, TimesAtTheEndOfTheRangeGetNoFurtherSeparator)
{
    // Too many digits read as the largest time; nothing comes 300 s after it.
    for (const char *t : {"1000", "9223372036854775700", "99999999999999999999", "1400"})
        addMessage("42", "7", t, t);
    // 9223372036854775700 is far past 1000 and gets a separator. The 20-digit time is read as the
    // int64 maximum, only 107 above, so it gets none. 1400 lies before the last separator and gets
    // none either.
    const auto page = store->searchChatRecordWithSend(42, 7, 1);
    ASSERT_TRUE(page);
    EXPECT_EQ(contents(*page), (QStringList{"|1000", "1000", "|9223372036854775700", "9223372036854775700",
                                            "99999999999999999999", "1400"}));
}

TEST_F(ChatStore, ValuesAreBoundNeverSpliced)
{
    // Quotes, a statement terminator, a comment marker and a non-ASCII character all come back
    // unchanged, so the text travels as a bound value.
    const QString text = "it's \"fine\"'); DROP TABLE ChatRecord; -- ？";
    addMessage("42", "7", "1000", text);
    const auto page = store->searchChatRecordWithSend(42, 7, 1);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->size(), 2);
    EXPECT_EQ(page->at(1).strContent, text);
    // A partner id given as text with a quote matches nothing and breaks nothing.
    const auto rows = store->selectWithSQLStr("SELECT COUNT(ID) AS n FROM ChatRecord WHERE SenderUserID = ?",
                                              {QString("42' OR '1'='1")});
    ASSERT_TRUE(rows);
    // The count comes back as the text "0", since each row maps column names to strings.
    EXPECT_EQ(rows->first().value("n"), "0");

    // modifySmallImg finds its row by ID alone. Only that row's SmallImage changes, as the empty
    // one on the next row shows.
    ChatInfo small;
    small.ID = page->at(1).ID;
    small.strSmallImage = "c21hbGwn'";
    EXPECT_TRUE(store->modifySmallImg(small));
    // At 1001 this row is 1 after the separator at 1000, so it follows the first message directly
    // as at(2).
    addMessage("42", "7", "1001", "second");
    const auto after = store->searchChatRecordWithSend(42, 7, 1);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->at(1).strSmallImage, "c21hbGwn'");
    EXPECT_EQ(after->at(2).strSmallImage, "");
}

TEST_F(ChatStore, FailedStatementsAreLoggedAndGiveNothing)
{
    // A failing call gives nullopt or false instead of throwing. The select's log line is the
    // fixed marker followed by the SQL as given. An insert with one placeholder and no value
    // fails, and so does an update with one placeholder and two values.
    LogCapture log;
    EXPECT_FALSE(store->selectWithSQLStr("SELECT nothing FROM nowhere"));
    EXPECT_TRUE(log.has("操作失败：SELECT nothing FROM nowhere"));
    EXPECT_FALSE(store->insertWithSQLStr("INSERT INTO ChatRecord (Content) VALUES (?)", {}));
    EXPECT_FALSE(store->updateWithSQLStr("UPDATE ChatRecord SET Content = ?", {"a", "b"}));
}

TEST_F(ChatStore, LastIdComparesAsIntegersOverAllStaff)
{
    // Chat ids are stored as text, where "999" would sort above "1000", so the expected "1000"
    // shows they compare as integers. The maximum spans every staff member of partner 42 but
    // excludes partner 43's 5000, and a partner without rows gives "0".
    EXPECT_EQ(store->getLastIDWithID(42), "0");
    addMessage("42", "7", "1000", "a", "999");
    addMessage("42", "8", "1001", "b", "1000");
    addMessage("42", "7", "1002", "c", "998");
    addMessage("43", "7", "1003", "d", "5000");
    EXPECT_EQ(store->getLastIDWithID(42), "1000");
    EXPECT_EQ(store->getLastIDWithID(44), "0");
}

TEST_F(ChatStore, ImportSkipsMessagesStoredAlready)
{
    // Within one list the repeated id "10" is stored once. An id or mid given as a JSON number is
    // read as its digits, so 11 matches "11" later: 2 rows.
    const QJsonArray list{serverMessage("10", "42", "1"), serverMessage(11, 42, 1, QJsonValue(), QJsonValue::Null),
                          serverMessage("10", "42", "1")};
    store->addChatRecordList(list);
    // The next list repeats 11 and adds 12, giving one more row, 3. Id 10 under partner 43 is a
    // separate conversation and is stored.
    EXPECT_EQ(store->getRowNumWithSend(42, 7), 2);
    // A second fetch of the same messages overlapping the first.
    store->addChatRecordList(QJsonArray{serverMessage("11", "42", "1"), serverMessage("12", "42", "1")});
    EXPECT_EQ(store->getRowNumWithSend(42, 7), 3);
    // The same server id in another conversation is another message.
    store->addChatRecordList(QJsonArray{serverMessage("10", "43", "1")});
    EXPECT_EQ(store->getRowNumWithSend(43, 7), 1);

    // All items share one time, so the page is one separator followed by the three messages in the
    // order stored.
    const auto page = store->searchChatRecordWithSend(42, 7, 1);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->size(), 4);
    EXPECT_EQ(page->at(1).strChatID, "10");
    EXPECT_EQ(page->at(2).strChatID, "11"); // a number comes as its digits
    EXPECT_EQ(page->at(2).strSenderUserID, "42");
    EXPECT_EQ(page->at(2).strContent, ""); // null as empty text
    EXPECT_EQ(page->at(2).strMessageType, "1");
    EXPECT_EQ(page->at(2).strTime, "1700000000");
    EXPECT_EQ(store->getLastIDWithID(42), "12");
}

TEST_F(ChatStore, ImportTurnsVoiceNotesIntoWavAndKeepsPictures)
{
    // 160 * 60 samples make 60 frames of 160, 1.2 s of sound.
    const std::optional<QByteArray> amr = encodeCafToAmr(speechLikePcm(160 * 60), 1, 16); // 1.2 s
    ASSERT_TRUE(amr);
    store->addChatRecordList(QJsonArray{
        serverMessage("1", "42", "2", QString::fromLatin1(amr->toBase64())),
        serverMessage("2", "42", "2", "!!not audio at all!!"),
        serverMessage("3", "42", "3", "/9j/4AAQSkZJRg=="),
        serverMessage("4", "42", "2", QJsonValue::Null),
    });
    const auto page = store->searchChatRecordWithSend(42, 7, 1);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->size(), 5);

    // A type "2" item's vod is base64 AMR; it is stored as base64 WAV identical to what
    // decodeAmrToWav makes. 60 frames of 160 16-bit samples are 60 * 320 bytes, plus a 48-byte
    // header, 19,248 bytes in all, and the 1.2 s note is stored with duration "2".
    const ChatInfo &voice = page->at(1);
    const QByteArray wav = QByteArray::fromBase64(voice.strAudio.toLatin1());
    EXPECT_EQ(wav, decodeAmrToWav(*amr).value());
    EXPECT_EQ(wav.size(), 48 + 60 * 320);
    EXPECT_EQ(voice.strAudioDuration, "2");
    EXPECT_EQ(voice.strBigImage, "");

    // A vod that is not AMR, and a null vod, give no audio and duration "0". A type "3" item keeps
    // its vod as the big image and gets no audio.
    EXPECT_EQ(page->at(2).strAudioDuration, "0");
    EXPECT_EQ(page->at(3).strBigImage, "/9j/4AAQSkZJRg==");
    EXPECT_EQ(page->at(3).strAudio, "");
    EXPECT_EQ(page->at(4).strAudioDuration, "0");
    EXPECT_EQ(page->at(4).strAudio, "");
}

// ---- Hostile answers and a full disk -------------------------------------------

namespace {

// Reads one column of the row with the given ChatID. "(none)" covers both no such row and a failed
// query.
QString stored(ChatDBManage &store, const QString &chatId, const char *column)
{
    const auto rows =
        store.selectWithSQLStr(QStringLiteral("SELECT %1 FROM ChatRecord WHERE ChatID = ?").arg(column), {chatId});
    return rows && !rows->isEmpty() ? rows->first().value(column) : QStringLiteral("(none)");
}

// -1 marks a failed count, so it cannot be mistaken for an empty table.
int rowCount(ChatDBManage &store)
{
    const auto rows = store.selectWithSQLStr("SELECT COUNT(*) AS n FROM ChatRecord");
    return rows && !rows->isEmpty() ? rows->first().value("n").toInt() : -1;
}

}

// A voice note is limited before it is decoded (bytes and frames), kept as
// one that cannot be played, and one stored already is not decoded again.
TEST_F(ChatStore, VoiceNotesOverTheLimitsAreKeptAsNothingAndDuplicatesAreNotDecoded)
{
    const std::optional<QByteArray> fine = encodeCafToAmr(speechLikePcm(160 * 60), 1, 16);
    ASSERT_TRUE(fine);
    struct Case
    {
        const char *id;
        QString vod;
        bool playable;
        const char *logged; // a line starting so
    };
    // Case 2 is 8000 * 13 + 6 = 104,006 bytes that declare 8000 frames, over the 7,500-frame
    // limit. Case 3 is 1100 * 1024 = 1,126,400 bytes and is refused before decoding, its log line
    // naming message id 3.
    const Case cases[] = {
        {"1", QString::fromLatin1(fine->toBase64()), true, nullptr},
        // 8,000 frames in 104 KB: 2.5 MB of samples.
        {"2", QString::fromStdString(fake::voiceBombBase64(8000 * 13 + 6)), false,
         "voice note refused: more than 7500"},
        {"3", QString::fromStdString(fake::voiceBombBase64(1100 * 1024)), false, "voice note 3 refused: "},
    };
    // Each refused note still yields one record, with empty audio and duration "0". It stores
    // without failure, since addChatRecords returns 0 when every record was written.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        LogCapture log;
        QStringList lines;
        const QList<ChatInfo> records =
            ChatDBManage::recordsFromServerList(QJsonArray{serverMessage(c.id, "42", "2", c.vod)}, &lines, dbPath());
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first().strAudio.isEmpty(), !c.playable);
        EXPECT_EQ(records.first().strAudioDuration == "0", !c.playable);
        if (c.logged) {
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) {
                return l.startsWith(c.logged);
            })) << lines.join('\n').toStdString();
        }
        EXPECT_EQ(store->addChatRecords(records), 0);
        // Sent again: found stored before anything is decoded.
        lines.clear();
        // Given the store's path, recordsFromServerList checks the file first and returns nothing
        // for an id already stored. The dashed line it logs while decoding must not appear this
        // time.
        EXPECT_TRUE(
            ChatDBManage::recordsFromServerList(QJsonArray{serverMessage(c.id, "42", "2", c.vod)}, &lines, dbPath())
                .isEmpty());
        EXPECT_FALSE(lines.join('\n').contains("----------")) << "decoded again";
    }
    // One row per case, and the refused note is kept with duration "0".
    EXPECT_EQ(rowCount(*store), 3);
    EXPECT_EQ(stored(*store, "2", "AudioDuration"), "0");
}

// One hostile id must not stop a conversation from fetching: ids outside
// 1..2^53-1 (and items without one) are dropped, and a row such an id left
// in an older store does not count towards the read mark.
TEST_F(ChatStore, IdsOutsideTheirRangeAreDroppedAndNeverHoldTheReadMark)
{
    QJsonArray list{serverMessage("5", "42", "1")};
    // Each is refused: the int64 maximum and 2^53, both just above 2^53-1; zero and a negative; a
    // fraction; trailing letters; empty text; an object; an array; a double far out of range; and
    // null. One log line is expected for each of the 11.
    const QJsonValue hostile[] = {"9223372036854775807",
                                  "9007199254740992",
                                  "0",
                                  "-5",
                                  "1.5",
                                  "12abc",
                                  "",
                                  QJsonObject{{"a", 1}},
                                  QJsonArray{1},
                                  1e300,
                                  QJsonValue::Null};
    for (const QJsonValue &id : hostile)
        list.append(serverMessage(id, "42", "1"));
    QStringList lines;
    const QList<ChatInfo> records = ChatDBManage::recordsFromServerList(list, &lines, dbPath());
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(lines.filter("chat message without a usable id dropped").size(), int(std::size(hostile)));
    store->addChatRecords(records);
    EXPECT_EQ(store->getLastIDWithID(42), "5");
    // What an older version stored.
    addMessage("42", "7", "1700000001", "old", "9223372036854775807");
    // The read mark skips a stored ChatID outside the range, so it stays 5 rather than jumping to
    // the int64 maximum.
    EXPECT_EQ(store->getLastIDWithID(42), "5");
    // 2^53-1 itself is accepted and is the largest usable id.
    EXPECT_EQ(ChatDBManage::usableChatId("9007199254740991"), ChatDBManage::kMaxChatId);
}

// A message that cannot be written (the file may grow no further) is
// reported, and the read mark stays below it until a later fetch stores it.
TEST_F(ChatStore, AFullDiskLosesNoMessageAndTheReadMarkWaitsForIt)
{
    addMessage("42", "7", "1700000000", "before", "2");
    // 300 K characters of 'A' as item 11's photo need pages that the capped file cannot add.
    const QString photo = QString(300 * 1024, 'A');
    const QJsonArray fetched{serverMessage("10", "42", "1"), serverMessage("11", "42", "3", photo),
                             serverMessage("12", "42", "1")};
    // No page more than the file has now: what needs new pages fails as on a full disk.
    ASSERT_TRUE(store->selectWithSQLStr("PRAGMA max_page_count = 1"));
    LogCapture log;
    QStringList lines;
    // Called without a store path, so nothing is skipped as stored, and at least one record fails.
    // Item 11 is missing and its INSERT is logged. Whatever became of 12, the mark may not pass
    // the lost 11, so it is at most 10.
    EXPECT_GE(store->addChatRecords(ChatDBManage::recordsFromServerList(fetched, &lines)), 1);
    EXPECT_EQ(stored(*store, "11", "MessageType"), "(none)");
    EXPECT_TRUE(log.any("操作失败：INSERT INTO ChatRecord"));
    EXPECT_LE(store->getLastIDWithID(42).toLongLong(), 10) << "the read mark passed a message not stored";
    // A sent message the server took (id 13) fails the same way.
    ChatInfo sent;
    sent.strSenderUserID = "42";
    sent.strReceiverUserID = "7";
    sent.strMessageType = "3";
    sent.strBigImage = photo;
    sent.strChatID = "13";
    // A direct addChatRecord of such a row returns false and likewise holds the mark.
    EXPECT_FALSE(store->addChatRecord(sent));
    EXPECT_LE(store->getLastIDWithID(42).toLongLong(), 10);

    // Space again: the next fetch (from the read mark on) brings them back.
    ASSERT_TRUE(store->selectWithSQLStr("PRAGMA max_page_count = 1000000"));
    QJsonArray again = fetched;
    again.append(serverMessage("13", "42", "3", photo));
    // With the path given, ids already stored are skipped while 11 and 13 now fit. There are no
    // failures, the mark reaches 13, and five rows exist: chat ids 2, 10, 11, 12 and 13.
    EXPECT_EQ(store->addChatRecords(ChatDBManage::recordsFromServerList(again, &lines, dbPath())), 0);
    EXPECT_EQ(stored(*store, "11", "MessageType"), "3");
    EXPECT_EQ(stored(*store, "13", "MessageType"), "3");
    EXPECT_EQ(store->getLastIDWithID(42), "13");
    EXPECT_EQ(rowCount(*store), 5);
}

// 1500 items give exactly the first 1000, the last being id "1000", and one log line names both
// counts.
TEST_F(ChatStore, OneAnswerGivesAtMostABoundedNumberOfMessages)
{
    QJsonArray list;
    for (int i = 1; i <= 1500; ++i)
        list.append(serverMessage(QString::number(i), "42", "1"));
    QStringList lines;
    const QList<ChatInfo> records = ChatDBManage::recordsFromServerList(list, &lines);
    EXPECT_EQ(records.size(), 1000);
    EXPECT_EQ(records.last().strChatID, "1000");
    EXPECT_TRUE(lines.contains("chat history: 1500 rows in one answer, the first 1000 taken"))
        << lines.join('\n').toStdString();
}

// Writes are folded into the file off the UI thread during the session, and
// the log's file is cut back once folded.
TEST_F(ChatStore, TheWriteAheadLogStaysBoundedDuringTheSession)
{
    QList<ChatInfo> big;
    // 24 photos of 512 K one-byte characters, each a different letter, about 12 MB written in one
    // call.
    for (int i = 0; i < 24; ++i) {
        ChatInfo info;
        info.strSenderUserID = "42";
        info.strReceiverUserID = "7";
        info.strMessageType = "3";
        info.strBigImage = QString(512 * 1024, QChar(u'a' + i % 26));
        info.strChatID = QString::number(100 + i);
        big.append(info);
    }
    EXPECT_EQ(store->addChatRecords(big), 0);
    // Blocks until the queued background work, folding of the log included, is done; the test
    // stops if it reports failure.
    ASSERT_TRUE(ChatWorkQueue::instance().waitIdle());
    addMessage("42", "7", "1700000000", "after", "200");
    ASSERT_TRUE(ChatWorkQueue::instance().waitIdle());
    addMessage("42", "7", "1700000001", "and after", "201");
    // The -wal file beside the database may be at most kWalLimitBytes, though far more than that
    // passed through it.
    const QFileInfo wal(dbPath() + "-wal");
    EXPECT_LE(wal.size(), ChatDBManage::kWalLimitBytes) << "write-ahead log of " << wal.size() << " bytes";
    EXPECT_EQ(rowCount(*store), 26);
}

// A page read while another connection holds the file for a moment (a fold
// of the log on another worker) waits for it: failed at once, it read as no
// rows and the conversation showed empty.
TEST_F(ChatStore, APageReadWaitsForAMomentaryLockRatherThanReadingNothing)
{
    addMessage("42", "7", "1700000000", "first", "1");
    store.reset();
    // The store's own fold of the log may still hold the file a moment.
    ASSERT_TRUE(ChatWorkQueue::instance().waitIdle());
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().toUtf8().constData(), &holder), SQLITE_OK);
    // The holder waits up to 2 s for the file instead of failing if the store's connection still
    // holds it.
    sqlite3_busy_timeout(holder, 2000);
    // In EXCLUSIVE locking mode the lock taken by the transaction is kept after COMMIT, so the
    // file stays locked until the holder closes.
    ASSERT_EQ(
        sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // The lock is released only after 200 ms, so readPage has to wait for it to read anything.
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sqlite3_close(holder);
    });
    // readPage is static and opens the file by path. Here page 0 returns the stored row, unlike
    // searchChatRecordWithSend, where page 0 is an empty list.
    const ChatDBManage::PageRead read = ChatDBManage::readPage(dbPath(), 42, 7, 0);
    release.join();
    ASSERT_TRUE(read.rows);
    ASSERT_FALSE(read.rows->isEmpty());
    EXPECT_EQ(read.rows->last().strContent, "first");
}

// Without SQLite the store does not open: every read finds nothing and every
// write fails, as with a file that cannot be opened, and the app says why.
TEST(MissingSqlite, TheStoreDoesNotOpenAndItIsSaid)
{
    // Skipped when MissingLibrary::made reports true, as the message says: the store was opened
    // first.
    if (testsupport::MissingLibrary::made(QStringLiteral("sqlite3")))
        GTEST_SKIP() << "the store was opened first: this suite needs a process of its own";
    const testsupport::MissingLibrary missing(QStringLiteral("sqlite3"));
    LogCapture log;
    QTemporaryDir dir;
    {
        ChatDBManage store(dir.filePath("chatDBName"));
        ChatInfo info;
        info.strSenderUserID = "42";
        info.strReceiverUserID = "7";
        info.strContent = "hi";
        info.strMessageType = "1";
        // Every call stays harmless without the library. The write reports false, reads give
        // nothing or nullopt, the count is 0 and checkpoint simply returns.
        EXPECT_FALSE(store.addChatRecord(info));
        EXPECT_TRUE(store.searchChatRecordWithSend(42, 7, 1).value_or(QList<ChatInfo>()).isEmpty());
        EXPECT_EQ(store.getRowNumWithSend(42, 7), 0);
        EXPECT_TRUE(ChatDBManage::readPage(store.path(), 42, 7, 0).rows.value_or(QList<ChatInfo>()).isEmpty());
        ChatDBManage::checkpoint(store.path());
    }
    // Several calls were made, yet the reason is logged once: exactly one line naming the library
    // and one saying there is no SQLite library.
    EXPECT_EQ(log.lines.filter(QStringLiteral("library sqlite3")).size(), 1) << qPrintable(log.lines.join('\n'));
    EXPECT_EQ(log.lines.filter(QStringLiteral("no SQLite library")).size(), 1);
}
