#include "chat/ChatDBManage.h"

#include "chat/ChatWorkQueue.h"
#include "core/JsonConvert.h"
#include "device/AppFolders.h"
#include "device/Log.h"
#include "device/OnDemandLibrary.h"
#include "media/AmrConversion.h"
#include "media/WavFile.h"
#include "quorvel_config.h"

#include <QJsonObject>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// SQLite is opened when a store first opens: a start that opens none (the
// hub's) does not map it. Every function the store calls, bound by name.
#define QUORVEL_SQLITE_FUNCTIONS(X)                                                                                    \
    X(bind_blob64)                                                                                                     \
    X(bind_double)                                                                                                     \
    X(bind_int64)                                                                                                      \
    X(bind_null)                                                                                                       \
    X(bind_parameter_count)                                                                                            \
    X(bind_text64)                                                                                                     \
    X(busy_timeout)                                                                                                    \
    X(clear_bindings)                                                                                                  \
    X(close)                                                                                                           \
    X(column_bytes)                                                                                                    \
    X(column_count)                                                                                                    \
    X(column_name)                                                                                                     \
    X(column_text)                                                                                                     \
    X(errmsg)                                                                                                          \
    X(exec)                                                                                                            \
    X(finalize)                                                                                                        \
    X(get_autocommit)                                                                                                  \
    X(open_v2)                                                                                                         \
    X(prepare_v3)                                                                                                      \
    X(reset)                                                                                                           \
    X(step)                                                                                                            \
    X(wal_autocheckpoint)                                                                                              \
    X(wal_checkpoint_v2)

struct SqliteFunctions
{
#define QUORVEL_SQLITE_POINTER(name) decltype(&sqlite3_##name) name = nullptr;
    QUORVEL_SQLITE_FUNCTIONS(QUORVEL_SQLITE_POINTER)
#undef QUORVEL_SQLITE_POINTER
    bool complete = false;
};

const SqliteFunctions &sqlite()
{
    static OnDemandLibrary library(QStringLiteral("sqlite3"), QString::fromLatin1(QuorvelConfig::kSqliteSoVersion));
    static const SqliteFunctions functions = [] {
        SqliteFunctions f;
        f.complete = true;
#define QUORVEL_SQLITE_BIND(name) f.complete = library.bind(f.name, "sqlite3_" #name) && f.complete;
        QUORVEL_SQLITE_FUNCTIONS(QUORVEL_SQLITE_BIND)
#undef QUORVEL_SQLITE_BIND
        return f;
    }();
    return functions;
}

const char kCreateTable[] =
    "CREATE TABLE if not exists 'ChatRecord' ('ID' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
    "'SenderUserID' TEXT, 'SenderUserName' TEXT, 'ReceiverUserID' TEXT, 'ReceiverUserName' TEXT, "
    "'Time' TEXT, 'Content' TEXT, 'SmallImage' TEXT, 'BigImage' TEXT, 'Audio' TEXT, 'AudioDuration' TEXT, "
    "'IsRead' TEXT, 'MessageType' TEXT, 'ChatID' TEXT, 'State' TEXT)";

// Pages and counts go by conversation, and an import asks whether a message
// id is stored already; without an index each would scan every row of every
// conversation. One index serves all of them (and the newest id by partner);
// the table itself stays as it is.
const char kCreateChatIdIndex[] =
    "CREATE INDEX IF NOT EXISTS ChatRecord_ConversationChatID ON ChatRecord (SenderUserID, ReceiverUserID, ChatID)";
// Pages walk a conversation's rows by id from the newest back, so a page
// costs the same in a conversation of a thousand rows as in one of a million.
const char kCreateConversationIndex[] =
    "CREATE INDEX IF NOT EXISTS ChatRecord_ConversationID ON ChatRecord (SenderUserID, ReceiverUserID, ID)";

const QString kColumns =
    QStringLiteral("ID, SenderUserID, SenderUserName, ReceiverUserID, ReceiverUserName, Time, Content, SmallImage, "
                   "BigImage, Audio, AudioDuration, IsRead, MessageType, ChatID, State");

const QString kCountSql =
    QStringLiteral("SELECT COUNT(ID) AS rowNum FROM ChatRecord WHERE SenderUserID = ? AND ReceiverUserID = ?");
// The page's ids come from the index alone, walked from the newest back;
// only the page's rows are read whole.
const QString kPageSql =
    QStringLiteral(
        "SELECT %1 FROM ChatRecord WHERE ID IN (SELECT ID FROM ChatRecord INDEXED BY ChatRecord_ConversationID "
        "WHERE SenderUserID = ? AND ReceiverUserID = ? ORDER BY ID DESC LIMIT ? OFFSET ?) ORDER BY ID ASC")
        .arg(kColumns);
const QString kPageBeforeSql =
    QStringLiteral(
        "SELECT %1 FROM ChatRecord WHERE ID IN (SELECT ID FROM ChatRecord INDEXED BY ChatRecord_ConversationID "
        "WHERE SenderUserID = ? AND ReceiverUserID = ? AND ID < ? ORDER BY ID DESC LIMIT ?) ORDER BY ID ASC")
        .arg(kColumns);
const QString kPageBeforeLightSql = QStringLiteral(
    "SELECT ID, SenderUserID, SenderUserName, ReceiverUserID, ReceiverUserName, Time, Content, SmallImage, "
    "'' AS BigImage, '' AS Audio, AudioDuration, IsRead, MessageType, ChatID, State FROM ChatRecord WHERE ID IN "
    "(SELECT ID FROM ChatRecord INDEXED BY ChatRecord_ConversationID "
    "WHERE SenderUserID = ? AND ReceiverUserID = ? AND ID < ? ORDER BY ID DESC LIMIT ?) ORDER BY ID ASC");
const QString kMediaSql = QStringLiteral("SELECT Audio, BigImage FROM ChatRecord WHERE ID = ?");
const QString kHasBeforeSql = QStringLiteral("SELECT 1 FROM ChatRecord INDEXED BY ChatRecord_ConversationID "
                                             "WHERE SenderUserID = ? AND ReceiverUserID = ? AND ID < ? LIMIT 1");
const QString kInsertSql = QStringLiteral(
    "INSERT INTO ChatRecord (SenderUserID, SenderUserName, ReceiverUserID, ReceiverUserName, Time, Content, "
    "SmallImage, BigImage, Audio, AudioDuration, IsRead, MessageType, ChatID, State) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kSmallImageSql = QStringLiteral("UPDATE ChatRecord SET SmallImage = ? WHERE ID = ?");
// Rows a hostile id got into the store before ids were checked do not count.
const QString kLastIdSql = QStringLiteral("SELECT MAX(CAST(ChatID AS INTEGER)) AS lastID FROM ChatRecord "
                                          "WHERE SenderUserID = ? AND CAST(ChatID AS INTEGER) BETWEEN 1 AND ?");
const QString kHasChatIdSql =
    QStringLiteral("SELECT 1 FROM ChatRecord WHERE SenderUserID = ? AND ReceiverUserID = ? AND ChatID = ? LIMIT 1");

constexpr qint64 kPageSize = 20;
// Base64 of the largest voice note taken (4 characters for 3 bytes).
constexpr qsizetype kMaxVoiceBase64 = (kMaxAmrNoteBytes + 2) / 3 * 4;

// Outside text in a console line: never more than a short start of it.
QString shortened(const QString &text)
{
    return text.size() > 32 ? text.left(32) + QStringLiteral("…") : text;
}
constexpr qint64 kSeparatorGap = 300;

QString columnText(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite().column_text(statement, column));
    if (!text)
        return QString();
    return QString::fromUtf8(text, sqlite().column_bytes(statement, column));
}

bool bindValue(sqlite3_stmt *statement, int index, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return sqlite().bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite().bind_double(statement, index, value.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite().bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                    SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default:
        if (value.isNull() && value.typeId() != QMetaType::QString)
            return sqlite().bind_null(statement, index) == SQLITE_OK;
        const QByteArray utf8 = value.toString().toUtf8();
        return sqlite().bind_text64(statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                    SQLITE_UTF8) == SQLITE_OK;
    }
}

// Binds the values and, whatever happens, leaves the statement reset for its
// next use.
class Binding
{
public:
    explicit Binding(sqlite3_stmt *statement) : m_statement(statement) {}
    ~Binding()
    {
        if (m_statement) {
            sqlite().reset(m_statement);
            sqlite().clear_bindings(m_statement);
        }
    }
    bool bind(const QVariantList &values)
    {
        if (!m_statement || sqlite().bind_parameter_count(m_statement) != values.size())
            return false;
        for (int i = 0; i < values.size(); ++i) {
            if (!bindValue(m_statement, i + 1, values.at(i)))
                return false;
        }
        return true;
    }
    bool bindTexts(const QString *const *values, int count)
    {
        if (!m_statement || sqlite().bind_parameter_count(m_statement) != count)
            return false;
        for (int i = 0; i < count; ++i) {
            const QByteArray utf8 = values[i]->toUtf8();
            if (sqlite().bind_text64(m_statement, i + 1, utf8.constData(), sqlite3_uint64(utf8.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
                return false;
        }
        return true;
    }

private:
    sqlite3_stmt *m_statement;
};

}

const QString ChatDBManage::kNotStoredMessage = QStringLiteral("存储空间不足，消息暂未保存，稍后会再次保存");

std::optional<qint64> ChatDBManage::usableChatId(const QString &text)
{
    if (text.isEmpty() || text.size() > 16)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const qint64 id = text.toLongLong();
    if (id < 1 || id > kMaxChatId)
        return std::nullopt;
    return id;
}

QString ChatDBManage::defaultPath()
{
    return AppFolders::data() + QStringLiteral("/chatDBName");
}

ChatDBManage &ChatDBManage::shareChatDBManage()
{
    static ChatDBManage store(defaultPath());
    return store;
}

ChatDBManage::ChatDBManage(const QString &path) : m_path(path)
{
    // Conversations are this user's alone; SQLite gives its journal the
    // database's mode.
    AppFolders::ensurePrivateFile(path);
    if (!sqlite().complete) {
        Log::line(QStringLiteral("chat store cannot be opened: no SQLite library"));
        return;
    }
    if (sqlite().open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        Log::line(QStringLiteral("chat store cannot be opened: %1").arg(QString::fromUtf8(sqlite().errmsg(m_db))));
        sqlite().close(m_db);
        m_db = nullptr;
    }
    // A write-ahead log: an import's commits append rather than rewrite and
    // wait for the disk less, so storing long voice notes a few at a time
    // holds the UI thread only briefly.
    if (m_db) {
        sqlite().exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite().exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        // The log goes into the file off the UI thread (foldLogLater), not
        // in the middle of a write; once folded, the next write cuts its
        // file back to the limit.
        sqlite().wal_autocheckpoint(m_db, 0);
        // A write meeting that moment waits for it rather than failing.
        sqlite().busy_timeout(m_db, 1000);
        const QByteArray limit = "PRAGMA journal_size_limit=" + QByteArray::number(kWalLimitBytes);
        sqlite().exec(m_db, limit.constData(), nullptr, nullptr, nullptr);
    }
    if (execPlain(kCreateTable))
        Log::line(QStringLiteral("创建表 ChatRecord 成功"));
    else
        Log::line(QStringLiteral("创建表 ChatRecord 失败"));
    execPlain(kCreateChatIdIndex);
    execPlain(kCreateConversationIndex);
    // What an earlier run left in the log.
    foldLogLater();
}

ChatDBManage::ChatDBManage(const QString &path, ReadOnly) : m_path(path), m_quiet(true)
{
    if (!sqlite().complete)
        return;
    if (sqlite().open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite().close(m_db);
        m_db = nullptr;
        return;
    }
    // A read meeting a fold of the log (another worker) waits for it: failed,
    // it read as no rows and the conversation showed empty.
    sqlite().busy_timeout(m_db, 1000);
}

void ChatDBManage::foldLogLater()
{
    if (!m_db)
        return;
    // One fold waiting at a time; writes after it started ask for another.
    if (m_foldPending->exchange(true))
        return;
    ChatWorkQueue::instance().submit([path = m_path, pending = m_foldPending]() -> ChatWorkQueue::Apply {
        pending->store(false);
        checkpoint(path);
        return {};
    });
}

void ChatDBManage::checkpoint(const QString &path)
{
    if (!sqlite().complete)
        return;
    sqlite3 *db = nullptr;
    if (sqlite().open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // A connection knows the file keeps a log only once it has read it;
        // until then a checkpoint does nothing.
        sqlite().exec(db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
        int logFrames = -1;
        int folded = -2;
        sqlite().wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &folded);
        // All of it is in the file: the log's file is cut to nothing, which
        // holds a writer only for that moment (none waits: busy, it stays).
        if (logFrames > 0 && folded == logFrames)
            sqlite().wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    sqlite().close(db);
}

ChatDBManage::PageRead ChatDBManage::readPage(const QString &path, qint64 send, qint64 receiver, qint64 beforeId)
{
    ChatDBManage reader(path, ReadOnly{});
    PageRead read;
    read.rows = reader.searchChatRecordBefore(send, receiver, beforeId, false);
    if (read.rows && !read.rows->isEmpty()) {
        for (const ChatInfo &row : *read.rows) {
            if (!row.ID.isEmpty()) {
                read.more = reader.hasChatRecordBefore(send, receiver, row.ID.toLongLong());
                break;
            }
        }
    }
    return read;
}

ChatDBManage::~ChatDBManage()
{
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite().finalize(statement);
    m_statements.clear();
    if (m_db)
        sqlite().close(m_db);
}

bool ChatDBManage::execPlain(const char *sql)
{
    if (!m_db || sqlite().exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        dbFail(QString::fromUtf8(sql));
        return false;
    }
    return true;
}

sqlite3_stmt *ChatDBManage::prepare(const QString &sql)
{
    if (!m_db)
        return nullptr;
    if (sqlite3_stmt *cached = m_statements.value(sql))
        return cached;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite().prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
            SQLITE_OK ||
        !statement) {
        sqlite().finalize(statement);
        return nullptr;
    }
    m_statements.insert(sql, statement);
    return statement;
}

void ChatDBManage::dbFail(const QString &sql)
{
    // A reader on a worker thread writes no console line.
    if (m_quiet)
        return;
    Log::line(QStringLiteral("操作失败：%1").arg(sql));
}

std::optional<QList<ChatDBRow>> ChatDBManage::selectWithSQLStr(const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *statement = prepare(sql);
    Binding binding(statement);
    if (!binding.bind(values)) {
        dbFail(sql);
        return std::nullopt;
    }
    QList<ChatDBRow> rows;
    const int columns = sqlite().column_count(statement);
    int rc;
    while ((rc = sqlite().step(statement)) == SQLITE_ROW) {
        ChatDBRow row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.insert(QString::fromUtf8(sqlite().column_name(statement, c)), columnText(statement, c));
        rows.append(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        dbFail(sql);
        return std::nullopt;
    }
    return rows;
}

bool ChatDBManage::run(const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *statement = prepare(sql);
    Binding binding(statement);
    if (!binding.bind(values) || sqlite().step(statement) != SQLITE_DONE) {
        dbFail(sql);
        return false;
    }
    return true;
}

bool ChatDBManage::insertWithSQLStr(const QString &sql, const QVariantList &values)
{
    return run(sql, values);
}

bool ChatDBManage::updateWithSQLStr(const QString &sql, const QVariantList &values)
{
    return run(sql, values);
}

int ChatDBManage::getRowNumWithSend(qint64 send, qint64 receiver)
{
    const auto rows = selectWithSQLStr(kCountSql, {QString::number(send), QString::number(receiver)});
    if (!rows || rows->isEmpty())
        return 0;
    return int(JsonConvert::leadingInteger(rows->first().value(QStringLiteral("rowNum"))));
}

std::optional<QList<ChatInfo>> ChatDBManage::searchChatRecordWithSend(qint64 send, qint64 receiver, qint64 page)
{
    // Page 1 is the newest 20 rows, page 2 the 20 before them; page 0 (and
    // below) lies after the newest row: an empty list.
    if (page < 1)
        return QList<ChatInfo>();
    if (page > std::numeric_limits<qint64>::max() / kPageSize)
        return std::nullopt;
    return pageQuery(kPageSql, {QString::number(send), QString::number(receiver), kPageSize, kPageSize * (page - 1)});
}

std::optional<QList<ChatInfo>> ChatDBManage::searchChatRecordBefore(qint64 send, qint64 receiver, qint64 beforeId,
                                                                    bool withMedia)
{
    const qint64 before = beforeId > 0 ? beforeId : std::numeric_limits<qint64>::max();
    return pageQuery(withMedia ? kPageBeforeSql : kPageBeforeLightSql,
                     {QString::number(send), QString::number(receiver), before, kPageSize});
}

ChatDBManage::Media ChatDBManage::mediaOf(qint64 id)
{
    const auto rows = selectWithSQLStr(kMediaSql, {id});
    if (!rows || rows->isEmpty())
        return {};
    return {rows->first().value(QStringLiteral("Audio")), rows->first().value(QStringLiteral("BigImage"))};
}

bool ChatDBManage::hasChatRecordBefore(qint64 send, qint64 receiver, qint64 beforeId)
{
    const qint64 before = beforeId > 0 ? beforeId : std::numeric_limits<qint64>::max();
    const auto rows = selectWithSQLStr(kHasBeforeSql, {QString::number(send), QString::number(receiver), before});
    return rows && !rows->isEmpty();
}

std::optional<QList<ChatInfo>> ChatDBManage::pageQuery(const QString &sql, const QVariantList &values)
{
    QList<ChatInfo> list;
    const auto rows = selectWithSQLStr(sql, values);
    // A failed query gives an empty list; a page without rows gives nothing.
    if (!rows)
        return list;
    if (rows->isEmpty())
        return std::nullopt;
    qint64 lastSeparator = 0;
    for (const ChatDBRow &row : *rows) {
        ChatInfo info;
        info.ID = row.value(QStringLiteral("ID"));
        info.strSenderUserID = row.value(QStringLiteral("SenderUserID"));
        info.strSenderUserName = row.value(QStringLiteral("SenderUserName"));
        info.strReceiverUserID = row.value(QStringLiteral("ReceiverUserID"));
        info.strReceiverUserName = row.value(QStringLiteral("ReceiverUserName"));
        info.strTime = row.value(QStringLiteral("Time"));
        info.strContent = row.value(QStringLiteral("Content"));
        info.strSmallImage = row.value(QStringLiteral("SmallImage"));
        info.strBigImage = row.value(QStringLiteral("BigImage"));
        info.strAudio = row.value(QStringLiteral("Audio"));
        info.strAudioDuration = row.value(QStringLiteral("AudioDuration"));
        info.strIsRead = row.value(QStringLiteral("IsRead"));
        info.strMessageType = row.value(QStringLiteral("MessageType"));
        info.strChatID = row.value(QStringLiteral("ChatID"));
        info.strState = row.value(QStringLiteral("State"));
        // A separator heads the page and every message more than 300 s after
        // the last separator (not after the message before it).
        const qint64 time = JsonConvert::leadingInteger(info.strTime);
        // A separator at the largest time is the last one (and the sum cannot overflow).
        if (lastSeparator <= std::numeric_limits<qint64>::max() - kSeparatorGap &&
            time > lastSeparator + kSeparatorGap) {
            ChatInfo separator;
            separator.strMessageType = QStringLiteral("4");
            separator.strTime = info.strTime;
            list.append(separator);
            lastSeparator = time;
        }
        list.append(std::move(info));
    }
    return list;
}

bool ChatDBManage::addChatRecord(const ChatInfo &info)
{
    // The same statement as insertWithSQLStr would run, with the fourteen
    // texts bound straight from the record (imports add many rows at a time).
    const QString *values[] = {&info.strSenderUserID,     &info.strSenderUserName, &info.strReceiverUserID,
                               &info.strReceiverUserName, &info.strTime,           &info.strContent,
                               &info.strSmallImage,       &info.strBigImage,       &info.strAudio,
                               &info.strAudioDuration,    &info.strIsRead,         &info.strMessageType,
                               &info.strChatID,           &info.strState};
    sqlite3_stmt *statement = prepare(kInsertSql);
    Binding binding(statement);
    if (!binding.bindTexts(values, 14) || sqlite().step(statement) != SQLITE_DONE) {
        dbFail(kInsertSql);
        noteStored(info, false);
        return false;
    }
    Log::line(QStringLiteral("插入成功"));
    noteStored(info, true);
    return true;
}

void ChatDBManage::noteStored(const ChatInfo &info, bool stored)
{
    const std::optional<qint64> id = usableChatId(info.strChatID);
    if (!id)
        return;
    if (stored) {
        auto it = m_unstored.find(info.strSenderUserID);
        if (it != m_unstored.end() && it->remove(*id) && it->isEmpty())
            m_unstored.erase(it);
    } else {
        m_unstored[info.strSenderUserID].insert(*id);
    }
}

bool ChatDBManage::containsChatID(const QString &send, const QString &receiver, const QString &chatID)
{
    const QString *values[] = {&send, &receiver, &chatID};
    sqlite3_stmt *statement = prepare(kHasChatIdSql);
    Binding binding(statement);
    if (!binding.bindTexts(values, 3)) {
        dbFail(kHasChatIdSql);
        return false;
    }
    const int rc = sqlite().step(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        dbFail(kHasChatIdSql);
    return rc == SQLITE_ROW;
}

QList<ChatInfo> ChatDBManage::recordsFromServerList(const QJsonArray &list, QStringList *log, const QString &storePath)
{
    std::unique_ptr<ChatDBManage> reader;
    if (!storePath.isEmpty())
        reader.reset(new ChatDBManage(storePath, ReadOnly{}));
    // The rest of a longer list comes with the next fetch, after the read mark.
    const qsizetype taken = std::min(list.size(), JsonConvert::kMaxRows);
    if (taken < list.size())
        log->append(JsonConvert::rowsCutLine(list.size(), QStringLiteral("chat history")));
    QList<ChatInfo> records;
    records.reserve(taken);
    QSet<QString> seen;
    for (qsizetype i = 0; i < taken; ++i) {
        const QJsonObject m = list.at(i).toObject();
        ChatInfo info;
        info.strSenderUserID = JsonConvert::toText(m.value(QStringLiteral("mid")));
        info.strReceiverUserID = JsonConvert::toText(m.value(QStringLiteral("manage_id")));
        info.strChatID = JsonConvert::toText(m.value(QStringLiteral("id")));
        if (!usableChatId(info.strChatID)) {
            log->append(QStringLiteral("chat message without a usable id dropped: %1").arg(shortened(info.strChatID)));
            continue;
        }
        // What is stored already (or came earlier in this list) is not
        // decoded again.
        const QString key = info.strSenderUserID + u'\n' + info.strReceiverUserID + u'\n' + info.strChatID;
        if (seen.contains(key) ||
            (reader && reader->containsChatID(info.strSenderUserID, info.strReceiverUserID, info.strChatID)))
            continue;
        seen.insert(key);
        info.strTime = JsonConvert::toText(m.value(QStringLiteral("updatetime")));
        info.strContent = JsonConvert::toText(m.value(QStringLiteral("content")));
        info.strMessageType = JsonConvert::toText(m.value(QStringLiteral("types")));
        info.strState = JsonConvert::toText(m.value(QStringLiteral("state")));
        const qint64 kind = JsonConvert::leadingInteger(info.strMessageType);
        if (kind == 2) {
            // Measured before it is read: a hostile note is never copied.
            const qsizetype size = JsonConvert::textBytesAt(m, QStringLiteral("vod"));
            std::optional<QByteArray> wav;
            if (size > kMaxVoiceBase64) {
                log->append(QStringLiteral("voice note %1 refused: %2 characters").arg(info.strChatID).arg(size));
            } else {
                const QString vod = JsonConvert::toText(m.value(QStringLiteral("vod")));
                const QByteArray amr = QByteArray::fromBase64(vod.toLatin1());
                log->append(QStringLiteral("----------%1---").arg(amr.size()));
                wav = decodeAmrToWav(amr, log);
                if (!wav && !amr.isEmpty())
                    log->append(QStringLiteral("voice note %1 refused").arg(info.strChatID));
                log->append(QStringLiteral("----------%1---").arg(wav ? wav->size() : 0));
            }
            // A refused note is kept as one that cannot be played: no sound, 0 s.
            const std::optional<WavInfo> parsed = wav ? parseWav(*wav) : std::nullopt;
            info.strAudio = parsed ? QString::fromLatin1(wav->toBase64()) : QString();
            info.strAudioDuration = QString::asprintf("%.0f", parsed ? std::ceil(parsed->durationSeconds()) : 0.0);
        } else if (kind == 3) {
            info.strBigImage = JsonConvert::toText(m.value(QStringLiteral("vod")));
        }
        records.append(std::move(info));
    }
    return records;
}

int ChatDBManage::addChatRecords(const QList<ChatInfo> &records)
{
    // One transaction for the whole list: one write to the disk instead of
    // one per message. A message that fails is remembered as not stored,
    // the others are kept.
    const bool inTransaction = m_db && sqlite().get_autocommit(m_db) && execPlain("BEGIN IMMEDIATE");
    int failed = 0;
    for (const ChatInfo &info : records) {
        // Two fetches of the same messages can be under way at once: a
        // message the conversation holds already is not stored again.
        if (!info.strChatID.isEmpty() && containsChatID(info.strSenderUserID, info.strReceiverUserID, info.strChatID))
            continue;
        if (!addChatRecord(info))
            ++failed;
    }
    bool committed = true;
    if (inTransaction && !execPlain("COMMIT")) {
        execPlain("ROLLBACK");
        committed = false;
    }
    // A full disk can end the whole transaction (SQLite rolls it back): then
    // each message of the list is looked for.
    if (failed > 0 || !committed) {
        failed = 0;
        for (const ChatInfo &info : records) {
            const bool stored = info.strChatID.isEmpty() ||
                                containsChatID(info.strSenderUserID, info.strReceiverUserID, info.strChatID);
            noteStored(info, stored);
            failed += stored ? 0 : 1;
        }
    }
    if (!records.isEmpty())
        foldLogLater();
    return failed;
}

void ChatDBManage::addChatRecordList(const QJsonArray &list)
{
    QStringList log;
    const QList<ChatInfo> records = recordsFromServerList(list, &log);
    for (const QString &line : std::as_const(log))
        Log::line(line);
    addChatRecords(records);
}

bool ChatDBManage::modifySmallImg(const ChatInfo &info)
{
    bool numeric = false;
    const qint64 id = info.ID.toLongLong(&numeric);
    return updateWithSQLStr(kSmallImageSql, {info.strSmallImage, numeric ? QVariant(id) : QVariant(info.ID)});
}

QString ChatDBManage::getLastIDWithID(qint64 partner)
{
    const QString who = QString::number(partner);
    const auto rows = selectWithSQLStr(kLastIdSql, {who, kMaxChatId});
    qint64 last =
        rows && !rows->isEmpty() ? JsonConvert::leadingInteger(rows->first().value(QStringLiteral("lastID"))) : 0;
    // Never past a message that could not be stored: the next fetch brings it again.
    for (const qint64 id : m_unstored.value(who))
        last = std::min(last, id - 1);
    return QString::number(std::max<qint64>(last, 0));
}
