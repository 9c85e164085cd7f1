/*
 * Turns the user's input into ChatInfo records and posts them to the chat server. Voice and photo
 * encoding run inside a ChatWorkQueue job, and the Apply closure that the job returns finishes the
 * record and calls post. post counts requests in m_inFlight and judges each answer. An accepted
 * record gets its id and state, and a voice record's AMR is decoded back to WAV before it is
 * stored. Every closure holds a QPointer, so results that arrive after the sender is destroyed are
 * stored or logged without touching it.
 */
#include "chat/ChatMessageSender.h"

#include "chat/ChatDBManage.h"
#include "chat/ChatPictures.h"
#include "chat/ChatSendRequest.h"
#include "chat/ChatWorkQueue.h"
#include "core/HTTPRequest.h"
#include "core/JsonConvert.h"
#include "device/AlertService.h"
#include "device/Clock.h"
#include "device/Log.h"
#include "media/AmrConversion.h"

#include <QJsonObject>
#include <QPointer>

#include <cmath>

namespace {

// Replays log lines collected during worker encoding or decoding; it is called only from the Apply
// closures.
void writeLog(const QStringList &lines)
{
    for (const QString &line : lines)
        Log::line(line);
}

}

ChatMessageSender::ChatMessageSender(const QString &partnerMid, const QString &staffId, QObject *parent)
    : QObject(parent),
      m_partnerMid(partnerMid),
      m_staffId(staffId)
{}

ChatInfo ChatMessageSender::newRecord(const QString &kind) const
{
    ChatInfo message;
    message.strMessageType = kind;
    // Whole seconds since the epoch, with no decimals. Example: 1234567 ms becomes "1234".
    message.strTime = QString::asprintf("%.0f", std::floor(double(Clock::now().toMSecsSinceEpoch()) / 1000.0));
    message.strSenderUserID = m_partnerMid;
    message.strReceiverUserID = m_staffId;
    return message;
}

void ChatMessageSender::sendText(const QString &text)
{
    ChatInfo message = newRecord(QStringLiteral("1"));
    message.strContent = text;
    post(message);
}

void ChatMessageSender::sendVoice(const AudioRecordResult &recording)
{
    ChatInfo message = newRecord(QStringLiteral("2"));
    message.strAudioDuration = recording.duration;
    // The QPointer lets the later closure detect that the sender has been destroyed and skip
    // posting.
    QPointer<ChatMessageSender> self(this);
    // A two-minute note takes a third of a second to encode: off the UI thread.
    ChatWorkQueue::instance().submit([self, message, data = recording.data]() mutable -> ChatWorkQueue::Apply {
        QStringList log;
        const std::optional<QByteArray> amr = encodeCafToAmr(data, 1, 16, &log);
        return [self, message, log, amr]() mutable {
            writeLog(log);
            if (!self)
                return;
            // A failed encode, or an output of six bytes or fewer, is treated as empty: the user
            // sees an alert and nothing is sent.
            if (!amr || amr->size() <= 6) {
                AlertService::instance().showMessage(QStringLiteral("录音无法编码，未发送"));
                return;
            }
            // The AMR bytes travel in the record as Base64 Latin-1 text.
            message.strAudio = QString::fromLatin1(amr->toBase64());
            self->post(message);
        };
    });
}

void ChatMessageSender::sendPhoto(const QImage &photo)
{
    ChatInfo message = newRecord(QStringLiteral("3"));
    QPointer<ChatMessageSender> self(this);
    ChatWorkQueue::instance().submit([self, message, photo]() mutable -> ChatWorkQueue::Apply {
        const std::optional<ChatPictures::Encoded> encoded = ChatPictures::encodePhoto(photo);
        return [self, message, encoded]() mutable {
            if (!self)
                return;
            if (!encoded) {
                AlertService::instance().showMessage(QStringLiteral("照片无法编码，未发送"));
                return;
            }
            message.strBigImage = encoded->big;
            message.strSmallImage = encoded->small;
            self->post(message);
        };
    });
}

void ChatMessageSender::post(const ChatInfo &message)
{
    // Each kind needs its own content field to be non-empty; a record of any other kind passes
    // this check.
    if ((message.strMessageType == u"1" && message.strContent.isEmpty()) ||
        (message.strMessageType == u"2" && message.strAudio.isEmpty()) ||
        (message.strMessageType == u"3" && message.strBigImage.isEmpty()))
        return;
    QPointer<ChatMessageSender> self(this);
    // Incremented before the request and decremented in both callbacks, but only while the sender
    // still exists.
    ++m_inFlight;
    ChatSendRequest::post(
        ChatServer::sendURL(), ChatSendRequest::fieldsFor(message),
        [self, message](const QString &answer) {
            if (self)
                --self->m_inFlight;
            QJsonObject object;
            const ChatSendRequest::Verdict verdict = ChatSendRequest::judge(answer, &object);
            // With a live sender, a refusal runs the answer check and emits dropped. With a
            // destroyed sender, the return below drops it silently.
            if (self && verdict != ChatSendRequest::Verdict::Accepted) {
                // The answer check's alerts and console lines.
                HTTPRequest::TestDic(answer);
                emit self->dropped(message);
                return;
            }
            if (verdict != ChatSendRequest::Verdict::Accepted)
                return;
            ChatInfo accepted = message;
            // The server's id and state "2" complete the record. The AMR is set aside and strAudio
            // is cleared, so the stored record carries WAV only, or nothing if decoding fails.
            accepted.strChatID = JsonConvert::toText(object.value(QStringLiteral("id")));
            accepted.strState = QStringLiteral("2");
            const QString amr = accepted.strAudio;
            accepted.strAudio.clear();
            // Stored even when the screen has gone; shown only while it lives.
            auto store = [self](const ChatInfo &record) {
                if (self)
                    emit self->accepted(record);
                else if (!ChatDBManage::shareChatDBManage().addChatRecord(record))
                    AlertService::instance().showMessage(ChatDBManage::kNotStoredMessage);
            };
            // Only voice records need work off the main thread; every other kind is stored through
            // a main-thread job.
            if (accepted.strMessageType != u"2") {
                ChatWorkQueue::instance().submitMain([store, accepted] { store(accepted); });
                return;
            }
            ChatWorkQueue::instance().submit([store, accepted, amr]() mutable -> ChatWorkQueue::Apply {
                QStringList log;
                // A failed decode gives an empty byte array, so strAudio becomes empty.
                const QByteArray wav =
                    decodeAmrToWav(QByteArray::fromBase64(amr.toLatin1()), &log).value_or(QByteArray());
                accepted.strAudio = QString::fromLatin1(wav.toBase64());
                return [store, accepted, log] {
                    writeLog(log);
                    store(accepted);
                };
            });
        },
        [self, message](const QUrl &url, const QString &error) {
            if (self)
                --self->m_inFlight;
            // A network failure after the sender has gone is only logged; no alert and no dropped
            // signal.
            if (!self) {
                Log::line(QStringLiteral("%1 %2").arg(url.toString(), error));
                return;
            }
            HTTPRequest::error(url, error);
            emit self->dropped(message);
        });
}
