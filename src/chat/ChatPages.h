#pragma once

#include "chat/ChatInfo.h"
#include "chat/ChatMessageTableViewCell.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

// The conversation's stored messages as the list shows them: the newest page,
// then older pages one at a time on "显示更多", and the messages sent since.
// A page is read off the UI thread (a page of long voice notes is
// megabytes); what is read comes back only while the pages live.
class ChatPages : public QObject
{
    Q_OBJECT
public:
    ChatPages(qint64 partner, qint64 staff, QObject *parent);

    const QList<ChatRow> &rows() const { return m_rows; }
    // The pages asked for: 1 for the newest, one more for each "显示更多".
    qint64 page() const { return m_page; }

    // The newest page in place of the rows; `more`: older rows are stored.
    void readNewest(std::function<void(bool more)> shown);
    // The page before the oldest row shown, put before the rows. False when
    // no stored row is shown, so none is older; while one older page is read
    // the next is not asked for. `added` rows came, 0 for none.
    bool readOlder(std::function<void(int added, bool more)> shown);
    // A message accepted by the server, after a time separator when it comes
    // more than ChatLook::kSeparatorGap after the last one.
    void append(const ChatInfo &message);

private:
    void read(qint64 beforeId, std::function<void(const std::optional<QList<ChatInfo>> &, bool more)> apply);
    QList<ChatRow> rowsFor(const QList<ChatInfo> &records);

    qint64 m_partner;
    qint64 m_staff;
    QList<ChatRow> m_rows;
    qint64 m_page = 1;
    // Id of the oldest stored row shown; none while no stored row is shown.
    std::optional<qint64> m_oldestId;
    bool m_readingOlder = false;
};
