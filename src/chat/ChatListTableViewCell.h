#pragma once

#include "viewkit/TableViewCell.h"

#include <QJsonObject>
#include <QString>

class ImageView;
class QLabel;

// A conversation card: the resident's photo, name and home, the last
// message, its time and the unread mark.
class ChatListTableViewCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("SimpleTableIdentifier");

    // What a card shows, read once from the conversation record.
    struct Card
    {
        QString picurl;
        QString nickname;
        QString home; // "5栋1201", "房号:1201", ...; empty: nothing after the name
        QString content;
        QString unread; // the mark's text
        bool unreadShown = false;
        QString time;
    };
    static Card cardFor(const QJsonObject &conversation);

    explicit ChatListTableViewCell(QWidget *parent = nullptr);
    void refresh(const Card &card);

    ImageView *photo() const { return m_photo; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *homeLabel() const { return m_home; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *contentLabel() const { return m_content; }
    QLabel *unreadLabel() const { return m_unread; }

private:
    ImageView *m_photo;
    QLabel *m_name;
    QLabel *m_home;
    QLabel *m_time;
    QLabel *m_content;
    QLabel *m_unread;
    QString m_picurl;
};
