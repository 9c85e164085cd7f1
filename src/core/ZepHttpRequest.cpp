/*
 * Sends each request as a multipart POST and hands its answer to the caller on the main thread.
 * start wraps the callbacks in a shared Callbacks record and runs a RequestJob on the main thread,
 * which refuses disallowed addresses, builds the body and sends it. On arrival, evaluate turns
 * transport, HTTP and content-type problems into a Failure. A good body is read at once when small
 * or on a pool thread when large, and InOrder delivers the results in arrival order.
 */
#include "core/ZepHttpRequest.h"

#include "core/JsonConvert.h"
#include "device/AlertService.h"
#include "device/BoundedReply.h"
#include "device/Log.h"
#include "device/NetworkAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>

namespace {

// Settable from any thread; each request reads both values when its job runs, so a change affects
// only jobs that run afterwards.
std::atomic<int> g_transferTimeoutMs{60000};
std::atomic<int> g_deadlineMs{60000};
// Count of Callbacks records that have neither delivered nor been destroyed; requestsOnTheirWay
// reports it.
std::atomic<int> g_onTheirWay{0};

QByteArray quoted(const QString &text)
{
    // Field and file names must not be able to end the header they sit in.
    QByteArray bytes = text.toUtf8();
    // Example: a field named a"b is sent as name="a%22b", so a quote, CR or LF in a name cannot
    // close the quotes or start a new header line.
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + bytes + '"';
}

QString lastPathComponent(const QString &path)
{
    QString trimmed = path;
    // Trailing slashes are dropped but one character is kept, so "/tmp/a.png/" gives "a.png", a
    // bare "/" stays "/", and a name without slashes is returned whole.
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    return slash < 0 || trimmed.size() == 1 ? trimmed : trimmed.mid(slash + 1);
}

QByteArray newBoundary()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    // Four random 32-bit words make 16 bytes, which are 32 hex digits after the fixed prefix.
    return "----QuorvelFormBoundary" + QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

struct Failure
{
    QString description;
    int code = 0;
    // Set when the failure looks like a lost network; deliver then shows the disconnected alert
    // before calling failed.
    bool offline = false;
};

// Linux has no single "not connected" error. A request counts as offline when
// the system's network information says so (when a backend can be loaded), or
// when its error is one that an offline machine produces: the host name cannot
// be resolved, or the network session is gone. A refused connection or an
// HTTP error means a server was reached and is a plain failure.
bool isOfflineError(int error)
{
    switch (error) {
    case NetworkError::HostNotFound:
    case NetworkError::TemporaryNetworkFailure:
    case NetworkError::NetworkSessionFailed:
        return true;
    default:
        return false;
    }
}

bool systemReportsDisconnected()
{
    NetworkBackend *backend = NetworkAccess::backend();
    return backend && backend->systemReportsDisconnected();
}

bool isBlank(const QByteArray &body)
{
    // Whitespace here is space plus '\t' through '\r'. An empty body counts as blank, so it is
    // read as no answer rather than as a parse error.
    return std::all_of(body.cbegin(), body.cend(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// A request's callbacks, from its start until one of them has run.
struct Callbacks
{
    QString url;
    ZepHttpRequest::Read<std::any> read;
    std::function<void(const std::any &)> finished;
    ZepHttpRequest::Failed failed;
    qsizetype maxRows = JsonConvert::kMaxRows;
    // True until arrived runs, so the counter drops exactly once, whether the callbacks were
    // delivered or the record was destroyed undelivered.
    bool counted = true;

    Callbacks() { ++g_onTheirWay; }
    ~Callbacks() { arrived(); }
    Callbacks(const Callbacks &) = delete;
    Callbacks &operator=(const Callbacks &) = delete;
    void arrived()
    {
        if (counted)
            --g_onTheirWay;
        counted = false;
    }
};

// What reading an answer gives the UI thread.
struct Answer
{
    std::optional<Failure> failure;
    // Whether the body parsed to a JSON object; false for a blank body or any other JSON value,
    // which the reader then gets as no answer.
    bool isObject = false;
    std::any result;
    QStringList log; // what the reading logged
};

Answer failedWith(Failure failure)
{
    Answer answer;
    answer.failure = std::move(failure);
    return answer;
}

// Parses the body (which it lets go of as soon as it is parsed) and reads it;
// runs on whichever thread the answer is read on.
Answer readAnswer(QByteArray body, const ZepHttpRequest::Read<std::any> &read, qsizetype maxRows)
{
    // Lines logged while reading, on whatever thread, are taken into out.log and written by
    // deliver on the main thread.
    Log::Held held;
    const JsonConvert::RowBound bound(maxRows);
    Answer out;
    std::optional<QJsonObject> answer;
    if (!isBlank(body)) {
        // Rows past the bound are never built: 100,000 of them would be a
        // document of some 40 MB.
        body = JsonConvert::boundArrays(body, maxRows);
        QJsonParseError parseError;
        QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            // QJsonDocument reads only objects and arrays; a bare value is still JSON.
            const QJsonDocument wrapped = QJsonDocument::fromJson("[" + body + "]");
            if (!wrapped.isArray() || wrapped.array().size() != 1) {
                out.failure = Failure{QStringLiteral("JSON text did not parse: %1 at offset %2")
                                          .arg(parseError.errorString())
                                          .arg(parseError.offset),
                                      NetworkError::ProtocolFailure};
                return out;
            }
        }
        body = QByteArray();
        if (document.isObject())
            answer = document.object();
    }
    out.isObject = answer.has_value();
    out.result = read(std::move(answer));
    out.log = held.take();
    return out;
}

void deliver(Callbacks &callbacks, Answer answer)
{
    if (answer.failure) {
        const Failure &failure = *answer.failure;
        Log::line(QStringLiteral("Error: %1").arg(failure.description));
        Log::line(QStringLiteral("请求失败------:%1").arg(callbacks.url));
        Log::line(failure.description);
        Log::line(QString::number(failure.code));
        if (failure.offline)
            AlertService::instance().showMessage(QStringLiteral("似乎已断开了与互联网的连接。"));
        // Each callback is taken out of the record before it runs and the other is cleared, so at
        // most one of them ever runs for a request.
        const auto failed = std::move(callbacks.failed);
        callbacks.finished = nullptr;
        failed();
    } else {
        if (!answer.isObject)
            Log::line(QStringLiteral("非 NSDictionary 类型"));
        for (const QString &line : std::as_const(answer.log))
            Log::line(line);
        const auto finished = std::move(callbacks.finished);
        callbacks.failed = nullptr;
        finished(answer.result);
    }
    // Counted as arrived only after the callback has run, so requestsOnTheirWay still includes
    // this request while its callback executes.
    callbacks.arrived();
}

// Answers reach their callbacks in the order they arrived, however long each
// took to read. Main thread only.
class InOrder
{
public:
    static InOrder &instance()
    {
        static InOrder queue;
        return queue;
    }
    // Serials follow the order of add calls, which happen when an answer arrives or a request is
    // refused, not when it starts.
    quint64 add(std::shared_ptr<Callbacks> callbacks)
    {
        m_slots.emplace(m_next, Slot{std::move(callbacks), std::nullopt});
        return m_next++;
    }
    void ready(quint64 serial, Answer answer)
    {
        const auto it = m_slots.find(serial);
        if (it == m_slots.end())
            return;
        it->second.answer = std::move(answer);
        // Taken out before its callback runs, which may wait for later answers itself.
        while (!m_slots.empty() && m_slots.begin()->second.answer) {
            Slot slot = std::move(m_slots.begin()->second);
            m_slots.erase(m_slots.begin());
            deliver(*slot.callbacks, std::move(*slot.answer));
        }
    }

private:
    struct Slot
    {
        std::shared_ptr<Callbacks> callbacks;
        std::optional<Answer> answer;
    };
    std::map<quint64, Slot> m_slots;
    quint64 m_next = 0;
};

QThreadPool &readers()
{
    static QThreadPool pool;
    return pool;
}

class RequestJob : public QObject
{
public:
    RequestJob(QMap<QString, QString> fields, QMap<QString, QString> files, std::shared_ptr<Callbacks> callbacks)
        : m_fields(std::move(fields)),
          m_files(std::move(files)),
          m_callbacks(std::move(callbacks))
    {}

    void run()
    {
        // A request still on its way when the application ends goes with the manager.
        setParent(NetworkAccess::manager());
        const QUrl url = NetworkAccess::requestUrl(m_callbacks->url);
        if (!NetworkAccess::isAllowed(url)) {
            // Never sent: the fields hold the staff id and, at sign-in, the password digest.
            const quint64 serial = InOrder::instance().add(std::move(m_callbacks));
            // The refusal still goes through InOrder, so it waits behind answers that arrived
            // earlier. When none are pending, failed runs on this call stack, possibly before
            // start returns.
            InOrder::instance().ready(
                serial,
                failedWith(
                    {QStringLiteral("Request refused: %1 is not an https address, nor this machine").arg(url.host()),
                     NetworkError::ProtocolUnknown}));
            deleteLater();
            return;
        }
        const QByteArray boundary = newBoundary();
        HttpCall call;
        call.url = url;
        call.post = true;
        call.contentType = QByteArray("multipart/form-data; boundary=" + boundary);
        call.body = ZepHttpRequest::multipartBody(m_fields, m_files, boundary);
        call.transferTimeoutMs = ZepHttpRequest::transferTimeoutMs();
        // The answer-size bound and the overall deadline come back as TooLarge or DeadlinePassed
        // outcomes, which evaluate checks first.
        call.limits = {ZepHttpRequest::kMaxAnswerBytes, ZepHttpRequest::deadlineMs()};
        // Certificate and host-name checks stay on (Qt's default): a server
        // that cannot prove who it is gets no staff data.
        QPointer<RequestJob> self(this);
        NetworkAccess::send(call, [self](const HttpAnswer &answer) {
            if (self)
                self->onFinished(answer);
        });
    }

private:
    void onFinished(const HttpAnswer &answer)
    {
        // The callbacks move into InOrder on the first answer, so a second finish for the same job
        // returns here.
        if (!m_callbacks)
            return;
        deleteLater();
        Failure failure;
        const bool answered = evaluate(answer, failure);
        const ZepHttpRequest::Read<std::any> read = m_callbacks->read;
        const qsizetype maxRows = m_callbacks->maxRows;
        const quint64 serial = InOrder::instance().add(std::move(m_callbacks));
        if (!answered) {
            InOrder::instance().ready(serial, failedWith(failure));
            return;
        }
        QByteArray body = answer.result.body;
        // Bodies up to kParseInPlaceBytes are read on the main thread at once. Larger ones go to
        // the pool and come back through a queued call, which is why InOrder keeps the order.
        if (body.size() <= ZepHttpRequest::kParseInPlaceBytes) {
            InOrder::instance().ready(serial, readAnswer(std::move(body), read, maxRows));
            return;
        }
        readers().start([serial, body = std::move(body), read, maxRows]() mutable {
            auto answer = std::make_shared<Answer>(readAnswer(std::move(body), read, maxRows));
            if (QCoreApplication *app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [serial, answer] { InOrder::instance().ready(serial, std::move(*answer)); },
                    Qt::QueuedConnection);
        });
    }

    // True when the body is an answer to read; false with the failure.
    static bool evaluate(const HttpAnswer &answer, Failure &failure)
    {
        const BoundedReply::Result &result = answer.result;
        // The reply's bound outcomes are checked before the status, so an oversized or late answer
        // fails even with status 200.
        if (result.outcome == BoundedReply::Outcome::TooLarge) {
            failure = {QStringLiteral("Request failed: %1").arg(result.reason), NetworkError::ContentAccessDenied};
            return false;
        }
        if (result.outcome == BoundedReply::Outcome::DeadlinePassed) {
            failure = {QStringLiteral("Request failed: %1").arg(result.reason), NetworkError::Timeout};
            return false;
        }
        if (!answer.status) {
            const int error = answer.networkError;
            // No HTTP status means no server answered. Offline comes from the error kind or the
            // system's network state; HostNotFound, for example, always counts as offline.
            failure = {answer.errorString, error, isOfflineError(error) || systemReportsDisconnected()};
            return false;
        }
        const int status = *answer.status;
        // Any status outside 200 to 299, say 404, becomes the logged failure code itself.
        if (status < 200 || status > 299) {
            failure = {QStringLiteral("Request failed: %1 (%2)").arg(answer.reasonPhrase).arg(status), status};
            return false;
        }
        if (result.outcome != BoundedReply::Outcome::Complete) {
            failure = {QStringLiteral("Request failed: %1").arg(result.reason), answer.networkError};
            return false;
        }
        const QString &contentType = answer.contentType;
        const QString mediaType = contentType.section(u';', 0, 0).trimmed().toLower();
        // Example: "Application/JSON; charset=utf-8" is cut to "application/json" and accepted.
        // With no Content-Type at all, only a blank body passes.
        if (contentType.isEmpty() ? !isBlank(result.body)
                                  : !ZepHttpRequest::acceptedContentTypes().contains(mediaType)) {
            failure = {QStringLiteral("Request failed: unacceptable content-type: %1").arg(contentType),
                       NetworkError::UnknownContent};
            return false;
        }
        return true;
    }

    QMap<QString, QString> m_fields;
    QMap<QString, QString> m_files;
    std::shared_ptr<Callbacks> m_callbacks;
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
    // A null value is sent as empty text, and a key set twice keeps the last value.
    m_dicPostData.insert(key, value.isNull() ? QStringLiteral("") : value);
}

void ZepHttpRequest::setFile(const QString &path, const QString &key)
{
    // Same null-key rule as setPostValue. A null path is logged and dropped too, and a path set
    // twice under one key keeps the last.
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
    // Inserted after the caller's fields, so a caller field with either of these names is
    // overwritten.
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
        // A file that cannot be opened is logged and left out; the request still goes with the
        // other parts.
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
    // In a release build, where Q_ASSERT does nothing, a missing finished becomes a no-op, and
    // start treats a missing failed the same way.
    if (!finished)
        finished = [](const std::optional<QJsonObject> &) {};
    // The optional object is carried through std::any and cast back to the same type, so reader
    // and finished must agree on std::optional<QJsonObject>.
    start([](std::optional<QJsonObject> answer) { return std::any(std::move(answer)); },
          [finished = std::move(finished)](const std::any &answer) {
              finished(std::any_cast<const std::optional<QJsonObject> &>(answer));
          },
          std::move(failed));
}

void ZepHttpRequest::start(Read<std::any> read, std::function<void(const std::any &)> finished, Failed failed) const
{
    Q_ASSERT(read && finished && failed);
    auto callbacks = std::make_shared<Callbacks>();
    callbacks->url = m_strURL;
    callbacks->read = std::move(read);
    callbacks->finished = std::move(finished);
    callbacks->failed = failed ? std::move(failed) : [] {};
    callbacks->maxRows = m_maxRows;
    auto *job = new RequestJob(fieldsToSend(), m_dicPostFile, std::move(callbacks));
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
