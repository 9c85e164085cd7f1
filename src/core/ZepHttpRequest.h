#pragma once

#include "core/JsonConvert.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <any>
#include <functional>
#include <optional>
#include <utility>

// One server request: a URL, text fields and file fields, sent as one
// multipart form POST. Filling is done on this value; starting hands a copy to
// a job on the main thread's shared network access manager, and exactly one of
// the two callbacks runs there. Nothing cancels a request, so whatever the
// callbacks capture lives until the answer or failure arrives.
//
// A large answer is parsed off the UI thread and its bytes let go as soon as
// it is parsed; callbacks still run in the order the answers arrived.
class ZepHttpRequest
{
public:
    // The answer when it is a JSON object; nothing for an empty answer or JSON of another kind.
    using Finished = std::function<void(const std::optional<QJsonObject> &answer)>;
    using Failed = std::function<void()>;
    // Turns the answer into what the UI thread needs, off that thread; the
    // answer it gets is the only reference left, so it goes with it there.
    template <class R>
    using Read = std::function<R(std::optional<QJsonObject> answer)>;

    // Answers are read as JSON when labelled with one of these.
    static const QStringList &acceptedContentTypes();
    // Larger answers are refused rather than held in memory; a declared
    // larger one before its body is read.
    static constexpr qint64 kMaxAnswerBytes = 16 * 1024 * 1024;

    explicit ZepHttpRequest(const QString &urlString);
    static ZepHttpRequest initWithURLString(const QString &urlString) { return ZepHttpRequest(urlString); }

    // A null value is sent as the empty text; a null key is logged and dropped.
    void setPostValue(const QString &value, const QString &key);
    // A null key or a null path is logged and dropped.
    void setFile(const QString &path, const QString &key);

    // The most rows read from each list of the answer (JsonConvert::kMaxRows
    // unless set): an answer that is one long list a person goes through
    // (the owners' directory) sets its own.
    void setMaxRows(qsizetype rows) { m_maxRows = rows; }
    qsizetype maxRows() const { return m_maxRows; }

    // Returns at once. Both callbacks are required.
    void startAsynchronousWithFinished(Finished finished, Failed failed) const;
    // As above, with `read` run where the answer is parsed (a worker thread
    // for a large one; it must touch nothing of the UI, and its log lines are
    // written when `finished` runs) and its result given to `finished`.
    template <class R>
    void startReading(Read<R> read, std::function<void(const R &)> finished, Failed failed) const
    {
        start([read = std::move(read)](std::optional<QJsonObject> answer) { return std::any(read(std::move(answer))); },
              [finished = std::move(finished)](const std::any &result) { finished(std::any_cast<const R &>(result)); },
              std::move(failed));
    }

    // Answers up to this size are parsed on the UI thread when no earlier
    // answer is still being read: that takes less than handing them over.
    static constexpr qint64 kParseInPlaceBytes = 64 * 1024;

    QString strURL() const { return m_strURL; }
    QMap<QString, QString> dicPostData() const { return m_dicPostData; }
    QMap<QString, QString> dicPostFile() const { return m_dicPostFile; }

    // The text fields as sent: the caller's, with "phonetype" and "appversion" forced.
    QMap<QString, QString> fieldsToSend() const;
    // The multipart body (RFC 7578): text parts sorted by name, then file parts.
    static QByteArray multipartBody(const QMap<QString, QString> &fields, const QMap<QString, QString> &files,
                                    const QByteArray &boundary);

    // The transfer time-out applied to every request (the HTTP client's own
    // default of 60 s); tests shorten it.
    static void setTransferTimeoutMs(int ms);
    static int transferTimeoutMs();
    // The whole answer must have come by then (60 s), however slowly bytes
    // keep arriving; tests shorten it.
    static void setDeadlineMs(int ms);
    static int deadlineMs();

    // Requests started whose callback has not run yet: a test waits for 0
    // rather than for a while, also for requests that show nothing.
    static int requestsOnTheirWay();

private:
    void start(Read<std::any> read, std::function<void(const std::any &)> finished, Failed failed) const;

    QString m_strURL;
    QMap<QString, QString> m_dicPostData;
    QMap<QString, QString> m_dicPostFile;
    qsizetype m_maxRows = JsonConvert::kMaxRows;
};
