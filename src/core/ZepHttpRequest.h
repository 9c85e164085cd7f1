#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

// One server request: a URL, text fields and file fields, sent as one
// multipart form POST. Filling is done on this value; starting hands a copy to
// a job on the main thread's shared network access manager, which lives until
// exactly one of the two callbacks has run there. Nothing cancels a request, so
// whatever the callbacks capture lives until the answer or failure arrives.
class ZepHttpRequest
{
public:
    // The answer when it is a JSON object; nothing for an empty answer or JSON of another kind.
    using Finished = std::function<void(const std::optional<QJsonObject> &answer)>;
    using Failed = std::function<void()>;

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

    // Returns at once. Both callbacks are required.
    void startAsynchronousWithFinished(Finished finished, Failed failed) const;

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
    QString m_strURL;
    QMap<QString, QString> m_dicPostData;
    QMap<QString, QString> m_dicPostFile;
};
