#pragma once

#include "chat/ChatInfo.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QVariantList>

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
    int getRowNumWithSend(qint64 send, qint64 receiver);
    bool addChatRecord(const ChatInfo &info);
    // Imports the server's message records in list order; voice notes are
    // stored as WAV. A message whose id the conversation holds already is
    // skipped.
    void addChatRecordList(const QJsonArray &list);
    bool modifySmallImg(const ChatInfo &info);
    // The largest ChatID stored for the partner, as an integer; "0" for none.
    QString getLastIDWithID(qint64 partner);

    QString path() const { return m_path; }

private:
    sqlite3_stmt *prepare(const QString &sql);
    bool run(const QString &sql, const QVariantList &values);
    bool execPlain(const char *sql);
    bool containsChatID(const QString &send, const QString &receiver, const QString &chatID);

    QString m_path;
    sqlite3 *m_db = nullptr;
    QHash<QString, sqlite3_stmt *> m_statements;
};
