#pragma once

#include "chat/ChatInfo.h"
#include "media/AudioRecord.h"

#include <QImage>
#include <QObject>
#include <QString>

// Sends a conversation's messages with the chat send request: a text as
// typed, a voice note encoded to AMR and a photo to JPEG off the UI thread.
// A message the server accepts is completed (its id, state "2", a voice
// note's sound as WAV) and handed to `accepted` to be stored and shown; once
// the sender has gone with its screen it is stored all the same. Several
// sends may be in flight; each answer completes the record its request carried.
class ChatMessageSender : public QObject
{
    Q_OBJECT
public:
    // From the resident `partnerMid` to the staff member `staffId`.
    ChatMessageSender(const QString &partnerMid, const QString &staffId, QObject *parent);

    // A new record of a kind ("1" text, "2" voice note, "3" picture), stamped now.
    ChatInfo newRecord(const QString &kind) const;

    void sendText(const QString &text);
    void sendVoice(const AudioRecordResult &recording);
    void sendPhoto(const QImage &photo);
    // Sends the record as it is; nothing for a record without its content.
    void post(const ChatInfo &message);

    // Sends whose answer or failure has not come yet.
    int inFlight() const { return m_inFlight; }

signals:
    void accepted(const ChatInfo &message);
    // Refused, or the request failed: nothing was stored.
    void dropped(const ChatInfo &message);

private:
    QString m_partnerMid;
    QString m_staffId;
    int m_inFlight = 0;
};
