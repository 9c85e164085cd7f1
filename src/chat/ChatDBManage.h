#pragma once

#include "chat/ChatInfo.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// One result row: column name -> value as text (NULL as empty text).
using ChatDBRow = QHash<QString, QString>;

// The local chat store: one SQLite file "chatDBName" in the documents folder
// with the table ChatRecord. Every value goes to SQLite as a bound parameter,
// never as part of the statement text. Main thread only.
class ChatDBManage
{
public:
    // The shared store, opened on first use.
    static ChatDBManage &shareChatDBManage();
    static QString defaultPath();

    // A store on another file (tests and benchmarks use their own).
    explicit ChatDBManage(const QString &path);
    ~ChatDBManage();
    ChatDBManage(const ChatDBManage &) = delete;
    ChatDBManage &operator=(const ChatDBManage &) = delete;

    // One statement with its placeholders' values. A failed query gives nothing.
    std::optional<QList<ChatDBRow>> selectWithSQLStr(const QString &sql, const QVariantList &values = {});
    bool insertWithSQLStr(const QString &sql, const QVariantList &values = {});
    bool updateWithSQLStr(const QString &sql, const QVariantList &values = {});
    void dbFail(const QString &sql);

    // Messages. A conversation is one (partner id, staff id) pair.
    // Page 1 is the newest 20 rows, oldest first, each run of messages headed
    // by a time separator; nothing when the page lies before the oldest row.
    std::optional<QList<ChatInfo>> searchChatRecordWithSend(qint64 send, qint64 receiver, qint64 page);
    // The 20 rows stored before row `beforeId` (0: the newest 20), oldest
    // first with separators; nothing when there is none. A screen pages by
    // row ids, so rows added between two reads neither repeat nor go missing.
    // Without `withMedia` the rows come without their voice and picture
    // (strAudio and strBigImage empty; mediaOf reads them by row id), so a
    // page of two-minute notes reads in a moment.
    std::optional<QList<ChatInfo>> searchChatRecordBefore(qint64 send, qint64 receiver, qint64 beforeId,
                                                          bool withMedia = true);
    struct Media
    {
        QString audio;
        QString bigImage;
    };
    Media mediaOf(qint64 id);

    // A page without media and whether rows lie before it, read on any
    // thread through a read-only connection of its own (the store keeps a
    // write-ahead log, so readers and the writer do not wait for each other).
    // A row's later columns sit behind its voice note, so even a page
    // without media walks them: a page of long notes is read off the UI thread.
    struct PageRead
    {
        std::optional<QList<ChatInfo>> rows;
        bool more = false;
    };
    static PageRead readPage(const QString &path, qint64 send, qint64 receiver, qint64 beforeId);
    // Moves the write-ahead log into the file; any thread, without waiting
    // for readers or the writer.
    static void checkpoint(const QString &path);
    // Whether the conversation holds a row before row `beforeId`.
    bool hasChatRecordBefore(qint64 send, qint64 receiver, qint64 beforeId);
    int getRowNumWithSend(qint64 send, qint64 receiver);
    // False when the row could not be written (a full disk): the message is
    // then remembered as not stored, and the read mark stays below it until
    // a later fetch brings it again and it is stored.
    bool addChatRecord(const ChatInfo &info);
    // Imports the server's message records in list order; voice notes are
    // stored as WAV. A message whose id the conversation holds already is
    // skipped.
    void addChatRecordList(const QJsonArray &list);
    // The import in two steps: the records made of a server list (any
    // thread; console lines go to `log`), then stored on the store's thread.
    // A message without a usable id is dropped; with `storePath` a message
    // stored already is skipped before its voice note is decoded; a voice
    // note over the limits is kept as an unreadable one (no sound, 0 s).
    // At most JsonConvert::kMaxRows messages are taken from one list.
    static QList<ChatInfo> recordsFromServerList(const QJsonArray &list, QStringList *log,
                                                 const QString &storePath = QString());
    // How many of the records could not be stored.
    int addChatRecords(const QList<ChatInfo> &records);
    bool modifySmallImg(const ChatInfo &info);
    // The read mark a fetch sends: the largest usable ChatID stored for the
    // partner, kept below any message that could not be stored; "0" for none.
    QString getLastIDWithID(qint64 partner);

    // Server message ids are decimal integers from 1 to 2^53 - 1 (the largest
    // a JSON number carries exactly); anything else is no id. One hostile id
    // near the top of the range would otherwise stop every later fetch.
    static constexpr qint64 kMaxChatId = 9007199254740991LL;
    static std::optional<qint64> usableChatId(const QString &text);
    // What the person is told when messages could not be stored.
    static const QString kNotStoredMessage;
    // The write-ahead log is folded into the file off the UI thread after
    // writes, and its file cut back to this size once folded.
    static constexpr qint64 kWalLimitBytes = 4 * 1024 * 1024;

    QString path() const { return m_path; }

private:
    struct ReadOnly
    {};
    ChatDBManage(const QString &path, ReadOnly);
    sqlite3_stmt *prepare(const QString &sql);
    bool run(const QString &sql, const QVariantList &values);
    bool execPlain(const char *sql);
    std::optional<QList<ChatInfo>> pageQuery(const QString &sql, const QVariantList &values);
    bool containsChatID(const QString &send, const QString &receiver, const QString &chatID);
    void noteStored(const ChatInfo &info, bool stored);
    void foldLogLater();

    QString m_path;
    // Per partner: ids of messages that could not be stored this session.
    QHash<QString, QSet<qint64>> m_unstored;
    std::shared_ptr<std::atomic_bool> m_foldPending = std::make_shared<std::atomic_bool>(false);
    sqlite3 *m_db = nullptr;
    QHash<QString, sqlite3_stmt *> m_statements;
    bool m_quiet = false;
};
