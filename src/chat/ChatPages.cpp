/*
 * Holds the conversation's rows as the list shows them. `read` loads one page from the database
 * file on the work queue and passes it to `apply` only while this object still exists.
 * `readNewest` replaces the rows with the newest page, `readOlder` puts the page before
 * `m_oldestId` ahead of them, and `append` adds a sent message, with a time separator when one is
 * due. `rowsFor` turns records into rows and notes the oldest stored id that the next `readOlder`
 * starts from. `m_readingOlder` keeps at most one older page pending.
 */
#include "chat/ChatPages.h"

#include "chat/ChatDBManage.h"
#include "chat/ChatLook.h"
#include "chat/ChatWorkQueue.h"
#include "core/JsonConvert.h"

#include <QPointer>

ChatPages::ChatPages(qint64 partner, qint64 staff, QObject *parent)
    : QObject(parent),
      m_partner(partner),
      m_staff(staff)
{}

void ChatPages::read(qint64 beforeId, std::function<void(const std::optional<QList<ChatInfo>> &, bool more)> apply)
{
    QPointer<ChatPages> self(this);
    const QString path = ChatDBManage::shareChatDBManage().path();
    const qint64 partner = m_partner;
    const qint64 staff = m_staff;
    // The task captures copies of the path and ids, so the work touches no member; the closure it
    // returns checks `self` before `apply` runs.
    ChatWorkQueue::instance().submit([self, path, partner, staff, beforeId, apply]() -> ChatWorkQueue::Apply {
        const ChatDBManage::PageRead read = ChatDBManage::readPage(path, partner, staff, beforeId);
        return [self, read, apply] {
            if (self)
                apply(read.rows, read.more);
        };
    });
}

QList<ChatRow> ChatPages::rowsFor(const QList<ChatInfo> &records)
{
    QList<ChatRow> rows;
    rows.reserve(records.size());
    // Reset because each call's records become the start of `m_rows`, replacing it or going ahead
    // of it, so their first stored id is the oldest shown; an empty batch from `readNewest` leaves
    // it unset.
    m_oldestId.reset();
    // Taken by copy so the big picture can be filled in from the database before the row is built.
    for (ChatInfo info : records) {
        // A picture stored without its small picture: made once from the picture.
        if (info.strMessageType == u"3" && info.strSmallImage.isEmpty() && info.strBigImage.isEmpty() &&
            !info.ID.isEmpty())
            info.strBigImage = ChatDBManage::shareChatDBManage().mediaOf(info.ID.toLongLong()).bigImage;
        ChatRow row = ChatRow::rowFor(info);
        // Only the id and the new small picture are written back, so the next read of this record
        // finds it stored and does not make it again.
        if (row.madeSmall) {
            ChatInfo small;
            small.ID = row.info.ID;
            small.strSmallImage = row.info.strSmallImage;
            ChatDBManage::shareChatDBManage().modifySmallImg(small);
        }
        if (!m_oldestId && !row.info.ID.isEmpty())
            m_oldestId = row.info.ID.toLongLong();
        rows.append(std::move(row));
    }
    return rows;
}

void ChatPages::readNewest(std::function<void(bool more)> shown)
{
    read(0, [this, shown](const std::optional<QList<ChatInfo>> &records, bool more) {
        m_rows = rowsFor(records.value_or(QList<ChatInfo>()));
        m_page = 1;
        shown(more);
    });
}

bool ChatPages::readOlder(std::function<void(int added, bool more)> shown)
{
    // Counts up even when nothing is read, since `page()` reports how many pages were asked for.
    ++m_page;
    if (!m_oldestId)
        return false;
    // A second request while one is pending is dropped but still reports true, so the caller keeps
    // its header.
    if (m_readingOlder)
        return true;
    m_readingOlder = true;
    read(*m_oldestId, [this, shown](const std::optional<QList<ChatInfo>> &records, bool more) {
        m_readingOlder = false;
        const int n = records ? int(records->size()) : 0;
        if (n > 0)
            m_rows = rowsFor(*records) + m_rows;
        shown(n, more);
    });
    return true;
}

void ChatPages::append(const ChatInfo &message)
{
    // With no separator among the rows, the limit is the gap itself. Otherwise it is the last
    // separator's leading time plus the gap. For example, a separator at 1000 and a gap of 300
    // give a limit of 1300: a message at 1301 gets a new separator, one at 1300 does not.
    qint64 limit = ChatLook::kSeparatorGap;
    for (auto it = m_rows.crbegin(); it != m_rows.crend(); ++it) {
        if (it->info.strMessageType == u"4") {
            limit = JsonConvert::leadingInteger(it->info.strTime) + ChatLook::kSeparatorGap;
            break;
        }
    }
    if (limit < JsonConvert::leadingInteger(message.strTime)) {
        ChatInfo separator;
        separator.strMessageType = QStringLiteral("4");
        separator.strTime = message.strTime;
        // The separator carries the message's own time, so the next limit is measured from this
        // message.
        m_rows.append(ChatRow::rowFor(separator));
    }
    m_rows.append(ChatRow::rowFor(message));
}
