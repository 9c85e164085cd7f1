#include "core/ZepHttpRequest.h"

#include "device/AlertService.h"
#include "device/BoundedReply.h"
#include "device/Log.h"
#include "device/NetworkAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>

#include <atomic>

namespace {

std::atomic<int> g_transferTimeoutMs{60000};
std::atomic<int> g_deadlineMs{60000};
std::atomic<int> g_onTheirWay{0};

QByteArray quoted(const QString &text)
{
    // Field and file names must not be able to end the header they sit in.
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + bytes + '"';
}

QString lastPathComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    return slash < 0 || trimmed.size() == 1 ? trimmed : trimmed.mid(slash + 1);
}

QByteArray newBoundary()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return "----QuorvelFormBoundary" + QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

struct Failure
{
    QString description;
    int code = 0;
    bool offline = false;
};

// Linux has no single "not connected" error. A request counts as offline when
// the system's network information says so (when a backend can be loaded), or
// when its error is one that an offline machine produces: the host name cannot
// be resolved, or the network session is gone. A refused connection or an
// HTTP error means a server was reached and is a plain failure.
bool isOfflineError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return true;
    default:
        return false;
    }
}

bool systemReportsDisconnected()
{
    static const bool loaded = QNetworkInformation::loadDefaultBackend();
    const QNetworkInformation *info = QNetworkInformation::instance();
    return loaded && info && info->supports(QNetworkInformation::Feature::Reachability) &&
           info->reachability() == QNetworkInformation::Reachability::Disconnected;
}

class RequestJob : public QObject
{
public:
    RequestJob(QString url, QMap<QString, QString> fields, QMap<QString, QString> files,
               ZepHttpRequest::Finished finished, ZepHttpRequest::Failed failed)
        : m_url(std::move(url)),
          m_fields(std::move(fields)),
          m_files(std::move(files)),
          m_finished(std::move(finished)),
          m_failed(std::move(failed))
    {
        ++g_onTheirWay;
    }
    ~RequestJob() override { arrived(); }

    void run()
    {
        // A request still on its way when the application ends goes with the manager.
        setParent(NetworkAccess::manager());
        const QUrl url = NetworkAccess::requestUrl(m_url);
        if (!NetworkAccess::isAllowed(url)) {
            // Never sent: the fields hold the staff id and, at sign-in, the password digest.
            deliverFailure(
                {QStringLiteral("Request refused: %1 is not an https address, nor this machine").arg(url.host()),
                 int(QNetworkReply::ProtocolUnknownError)});
            deleteLater();
            return;
        }
        const QByteArray boundary = newBoundary();
        QNetworkRequest request = NetworkAccess::request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=" + boundary));
        request.setTransferTimeout(ZepHttpRequest::transferTimeoutMs());
        // Certificate and host-name checks stay on (Qt's default): a server
        // that cannot prove who it is gets no staff data.
        QNetworkReply *reply =
            NetworkAccess::manager()->post(request, ZepHttpRequest::multipartBody(m_fields, m_files, boundary));
        QPointer<RequestJob> self(this);
        BoundedReply::watch(reply, {ZepHttpRequest::kMaxAnswerBytes, ZepHttpRequest::deadlineMs()},
                            [self](QNetworkReply *r, const BoundedReply::Result &result) {
                                if (self)
                                    self->onFinished(r, result);
                            });
    }

private:
    void onFinished(QNetworkReply *reply, const BoundedReply::Result &result)
    {
        if (m_done)
            return;
        m_done = true;

        Failure failure;
        std::optional<QJsonObject> answer;
        if (!evaluate(reply, result, answer, failure))
            deliverFailure(failure);
        else
            deliver(answer);
        deleteLater();
    }

    // True with the answer to deliver to finished; false with the failure.
    bool evaluate(QNetworkReply *reply, const BoundedReply::Result &result, std::optional<QJsonObject> &answer,
                  Failure &failure)
    {
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (result.outcome == BoundedReply::Outcome::TooLarge) {
            failure = {QStringLiteral("Request failed: %1").arg(result.reason),
                       int(QNetworkReply::ContentAccessDenied)};
            return false;
        }
        if (result.outcome == BoundedReply::Outcome::DeadlinePassed) {
            failure = {QStringLiteral("Request failed: %1").arg(result.reason), int(QNetworkReply::TimeoutError)};
            return false;
        }
        if (!statusAttribute.isValid()) {
            const QNetworkReply::NetworkError error = reply->error();
            failure = {reply->errorString(), int(error), isOfflineError(error) || systemReportsDisconnected()};
            return false;
        }
        const int status = statusAttribute.toInt();
        if (status < 200 || status > 299) {
            const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            failure = {QStringLiteral("Request failed: %1 (%2)").arg(reason).arg(status), status};
            return false;
        }
        if (result.outcome != BoundedReply::Outcome::Complete) {
            failure = {QStringLiteral("Request failed: %1").arg(result.reason), int(reply->error())};
            return false;
        }
        const QByteArray &body = result.body;
        const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        const QString mediaType = contentType.section(u';', 0, 0).trimmed().toLower();
        const bool emptyBody = body.trimmed().isEmpty();
        if (contentType.isEmpty() ? !emptyBody : !ZepHttpRequest::acceptedContentTypes().contains(mediaType)) {
            failure = {QStringLiteral("Request failed: unacceptable content-type: %1").arg(contentType),
                       int(QNetworkReply::UnknownContentError)};
            return false;
        }
        if (emptyBody)
            return true;
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error == QJsonParseError::NoError) {
            if (document.isObject())
                answer = document.object();
            return true;
        }
        // QJsonDocument reads only objects and arrays; a bare value is still JSON.
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + body + "]");
        if (wrapped.isArray() && wrapped.array().size() == 1)
            return true;
        failure = {QStringLiteral("JSON text did not parse: %1 at offset %2")
                       .arg(parseError.errorString())
                       .arg(parseError.offset),
                   int(QNetworkReply::ProtocolFailure)};
        return false;
    }

    void deliver(const std::optional<QJsonObject> &answer)
    {
        if (!answer)
            Log::line(QStringLiteral("非 NSDictionary 类型"));
        const auto finished = std::move(m_finished);
        m_failed = nullptr;
        finished(answer);
        arrived();
    }

    void deliverFailure(const Failure &failure)
    {
        Log::line(QStringLiteral("Error: %1").arg(failure.description));
        Log::line(QStringLiteral("请求失败------:%1").arg(m_url));
        Log::line(failure.description);
        Log::line(QString::number(failure.code));
        if (failure.offline)
            AlertService::instance().showMessage(QStringLiteral("似乎已断开了与互联网的连接。"));
        const auto failed = std::move(m_failed);
        m_finished = nullptr;
        failed();
        arrived();
    }

    QString m_url;
    QMap<QString, QString> m_fields;
    QMap<QString, QString> m_files;
    ZepHttpRequest::Finished m_finished;
    ZepHttpRequest::Failed m_failed;
    bool m_done = false;
    bool m_counted = true;

    void arrived()
    {
        if (m_counted)
            --g_onTheirWay;
        m_counted = false;
    }
};

}

int ZepHttpRequest::requestsOnTheirWay()
{
    return g_onTheirWay;
}

const QStringList &ZepHttpRequest::acceptedContentTypes()
{
    static const QStringList types{QStringLiteral("application/json"), QStringLiteral("text/json"),
                                   QStringLiteral("text/javascript"), QStringLiteral("text/html"),
                                   QStringLiteral("text/css")};
    return types;
}

ZepHttpRequest::ZepHttpRequest(const QString &urlString) : m_strURL(urlString) {}

void ZepHttpRequest::setPostValue(const QString &value, const QString &key)
{
    if (key.isNull()) {
        Log::line(QStringLiteral("参数无键名------%1").arg(m_strURL));
        return;
    }
    m_dicPostData.insert(key, value.isNull() ? QStringLiteral("") : value);
}

void ZepHttpRequest::setFile(const QString &path, const QString &key)
{
    if (key.isNull()) {
        Log::line(QStringLiteral("参数无键名------%1").arg(m_strURL));
        return;
    }
    if (path.isNull()) {
        Log::line(QStringLiteral("无文件路径------%1").arg(m_strURL));
        return;
    }
    m_dicPostFile.insert(key, path);
}

QMap<QString, QString> ZepHttpRequest::fieldsToSend() const
{
    QMap<QString, QString> fields = m_dicPostData;
    fields.insert(QStringLiteral("phonetype"), QStringLiteral("ios"));
    const QString version = QCoreApplication::applicationVersion();
    fields.insert(QStringLiteral("appversion"), version.isNull() ? QStringLiteral("") : version);
    return fields;
}

QByteArray ZepHttpRequest::multipartBody(const QMap<QString, QString> &fields, const QMap<QString, QString> &files,
                                         const QByteArray &boundary)
{
    QByteArray body;
    // QMap keeps its keys in ascending UTF-16 order: the order the server gets them in.
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=" + quoted(it.key()) + "\r\n\r\n";
        body += it.value().toUtf8() + "\r\n";
    }
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        QFile file(it.value());
        if (!file.open(QIODevice::ReadOnly)) {
            Log::line(QStringLiteral("无法读取文件------%1").arg(it.value()));
            continue;
        }
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=" + quoted(it.key()) +
                "; filename=" + quoted(lastPathComponent(it.value())) + "\r\n";
        body += "Content-Type: image/png\r\n\r\n";
        body += file.readAll() + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

void ZepHttpRequest::startAsynchronousWithFinished(Finished finished, Failed failed) const
{
    Q_ASSERT(finished && failed);
    if (!finished)
        finished = [](const std::optional<QJsonObject> &) {};
    if (!failed)
        failed = [] {};
    auto *job = new RequestJob(m_strURL, fieldsToSend(), m_dicPostFile, std::move(finished), std::move(failed));
    QThread *mainThread =
        QCoreApplication::instance() ? QCoreApplication::instance()->thread() : QThread::currentThread();
    if (QThread::currentThread() == mainThread) {
        job->run();
        return;
    }
    // Callbacks belong on the main thread, so a job started elsewhere moves there first.
    job->moveToThread(mainThread);
    QMetaObject::invokeMethod(
        job, [job] { job->run(); }, Qt::QueuedConnection);
}

void ZepHttpRequest::setTransferTimeoutMs(int ms)
{
    g_transferTimeoutMs = ms;
}

int ZepHttpRequest::transferTimeoutMs()
{
    return g_transferTimeoutMs;
}

void ZepHttpRequest::setDeadlineMs(int ms)
{
    g_deadlineMs = ms;
}

int ZepHttpRequest::deadlineMs()
{
    return g_deadlineMs;
}
