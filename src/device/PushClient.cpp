/*
 * Acts as a push-notification client over a local socket. One instance, parented to the
 * application, owns a PushServer and sorts each received JSON payload into a show request, a
 * remote notification or a plain message. Starting listens on the socket name, then reports setup,
 * registration and login, or a close, through queued signals. The registration id is 32 lowercase
 * hex digits, read from a private file under the data folder, or made from the system random
 * generator and stored there. Alias and tags are only checked and kept in memory, and their
 * callbacks are queued.
 */
#include "device/PushClient.h"

#include "device/AppFolders.h"
#include "device/Log.h"
#include "device/PushTransport.h"

#include "quorvel_config.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

namespace {
constexpr int kMaxNameBytes = 40;
constexpr int kMaxTags = 100;

// Alias and tags: short, letters, digits and a few marks; no spaces or controls.
bool validName(const QString &s)
{
    // The limit counts UTF-8 bytes: 40 ASCII characters pass, but 14 three-byte characters (42
    // bytes) fail. An empty string passes here.
    if (s.toUtf8().size() > kMaxNameBytes)
        return false;
    for (QChar c : s) {
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-' && c != u'@' && c != u'.')
            return false;
    }
    return true;
}

QString registrationIdPath()
{
    return QDir(AppFolders::data()).filePath(QStringLiteral("push-registration-id"));
}
}

PushClient &PushClient::instance()
{
    // Held by a QPointer: if the application object deletes the client, the next call makes a new
    // one, parented to whatever application instance exists then.
    static QPointer<PushClient> p;
    if (!p)
        p = new PushClient(QCoreApplication::instance());
    return *p;
}

PushClient::PushClient(QObject *parent) : QObject(parent), m_server(new PushServer(this))
{
    connect(m_server, &PushServer::payloadReceived, this, &PushClient::onPayload);
}

PushClient::~PushClient() = default;

QString PushClient::appKey()
{
    return QString::fromUtf8(QuorvelConfig::kPushAppKey);
}

void PushClient::registerForRemoteNotifications(int types)
{
    Log::line(QStringLiteral("push: register for remote notifications (types %1)").arg(types));
    // The token is the 32-byte SHA-256 of the registration id, so it stays the same across runs
    // while the stored id does. It is delivered queued, after this call returns.
    const QByteArray token = QCryptographicHash::hash(registrationID().toUtf8(), QCryptographicHash::Sha256);
    QMetaObject::invokeMethod(
        this, [this, token] { emit didRegisterForRemoteNotifications(token); }, Qt::QueuedConnection);
}

void PushClient::registerDeviceToken(const QByteArray &deviceToken)
{
    Log::line(QStringLiteral("push: device token handed over (%1 bytes)").arg(deviceToken.size()));
}

QString PushClient::socketName() const
{
    return m_socketName.isEmpty() ? PushTransport::defaultServerName() : m_socketName;
}

void PushClient::start(const QVariantMap &launchOptions)
{
    if (appKey().isEmpty())
        Log::line(QStringLiteral("push: no application key"));
    Log::line(QStringLiteral("push: start (%1 launch options)").arg(launchOptions.size()));
    registrationID();
    // A server that is already listening counts as success, so a second start does not listen
    // again.
    const bool ok = m_server->isListening() || m_server->listen(socketName());
    // Queued, so handlers connected right after start returns still get the signals. On failure,
    // only networkDidClose is emitted.
    QMetaObject::invokeMethod(
        this,
        [this, ok] {
            if (!ok) {
                emit networkDidClose(kNetworkDidClose);
                return;
            }
            emit networkDidSetup(kNetworkDidSetup);
            emit networkDidRegister(kNetworkDidRegister);
            emit networkDidLogin(kNetworkDidLogin);
        },
        Qt::QueuedConnection);
}

void PushClient::stop()
{
    if (!m_server->isListening())
        return;
    m_server->close();
    emit networkDidClose(kNetworkDidClose);
}

bool PushClient::isReceiving() const
{
    return m_server->isListening();
}

QString PushClient::registrationID()
{
    if (!m_registrationId.isEmpty())
        return m_registrationId;
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
    const QString path = registrationIdPath();
    QFile in(path);
    if (in.exists())
        AppFolders::ensurePrivateFile(path); // narrows one an older version stored
    if (in.open(QIODevice::ReadOnly)) {
        // Only the first 64 bytes are read. Anything that, after trimming, is not exactly 32
        // lowercase hex digits (a truncated or edited file, say) is replaced by a new id.
        const QString stored = QString::fromLatin1(in.read(64)).trimmed();
        if (form.match(stored).hasMatch()) {
            m_registrationId = stored;
            return m_registrationId;
        }
    }
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString id;
    for (quint32 w : words)
        id += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
    m_registrationId = id;
    // If the write fails, the new id is still returned: this run keeps it, but the next run
    // generates another.
    if (!AppFolders::writePrivateFile(path, id.toLatin1() + '\n'))
        Log::line(QStringLiteral("push: cannot store the registration id"));
    return m_registrationId;
}

void PushClient::setAlias(const QString &alias, QObject *context, TagsAliasCallback callback)
{
    if (!validName(alias)) {
        answer(ResultInvalidAlias, {}, alias, context, std::move(callback));
        return;
    }
    m_alias = alias;
    answer(ResultOk, {}, alias, context, std::move(callback));
}

void PushClient::setTags(const QStringList &tags, const QString &alias, QObject *context, TagsAliasCallback callback)
{
    if (!validName(alias)) {
        answer(ResultInvalidAlias, tags, alias, context, std::move(callback));
        return;
    }
    // A list holding a single empty string clears all tags. Otherwise there may be at most 100
    // tags, and each must be non-empty and a valid name.
    const bool clearing = tags.size() == 1 && tags.first().isEmpty();
    bool tagsOk = tags.size() <= kMaxTags;
    for (const QString &t : tags)
        tagsOk = tagsOk && (clearing || (!t.isEmpty() && validName(t)));
    if (!tagsOk) {
        answer(ResultInvalidTags, tags, alias, context, std::move(callback));
        return;
    }
    m_tags = clearing ? QStringList() : tags;
    // The stored tags drop duplicates, but the callback receives the list as it was given.
    m_tags.removeDuplicates();
    m_alias = alias;
    answer(ResultOk, tags, alias, context, std::move(callback));
}

void PushClient::answer(int code, const QStringList &tags, const QString &alias, QObject *context,
                        TagsAliasCallback callback)
{
    if (code != ResultOk)
        Log::line(QStringLiteral("push: tags/alias refused (%1)").arg(code));
    if (!callback)
        return;
    QPointer<QObject> guard(context);
    // Recording whether a context was given tells a destroyed context apart from none. Without a
    // context the callback always runs; with one, it runs only while the context lives.
    const bool hasContext = context != nullptr;
    QMetaObject::invokeMethod(
        this,
        [guard, hasContext, code, tags, alias, callback = std::move(callback)] {
            if (hasContext && !guard)
                return;
            callback(code, tags, alias);
        },
        Qt::QueuedConnection);
}

void PushClient::handleRemoteNotification(const QJsonObject &payload)
{
    ++m_handled;
    Log::line(QStringLiteral("push: notification handled (%1 keys)").arg(payload.size()));
}

namespace {
const QJsonObject &showRequest()
{
    static const QJsonObject request{{QStringLiteral("window"), QStringLiteral("show")}};
    return request;
}
}

bool PushClient::askRunningAppToShow(QString *error, const QString &socketName)
{
    // Most starts find nobody: they learn it without opening the network
    // module, before the first frame.
    const QString name = socketName.isEmpty() ? PushTransport::defaultServerName() : socketName;
    if (!PushTransport::anyoneListens(name, error))
        return false;
    return sendPayload(QJsonDocument(showRequest()).toJson(QJsonDocument::Compact), error, name);
}

void PushClient::onPayload(const QJsonObject &payload)
{
    // Compared as whole JSON objects, so a payload with any extra key is not taken as a show
    // request.
    if (payload == showRequest()) {
        Log::line(QStringLiteral("push: another start asked for the window"));
        emit showRequested();
        return;
    }
    // An "aps" object marks a remote notification. Any other payload, including one whose "aps" is
    // not an object, is passed on as a message.
    if (payload.value(QStringLiteral("aps")).isObject())
        emit remoteNotificationReceived(payload);
    else
        emit networkDidReceiveMessage(kNetworkDidReceiveMessage, payload);
}

bool PushClient::sendPayload(const QByteArray &json, QString *error, const QString &socketName)
{
    return PushTransport::send(json, socketName.isEmpty() ? PushTransport::defaultServerName() : socketName, error);
}

bool PushClient::sendPayloadFile(const QString &path, QString *error, const QString &socketName)
{
    QFile file(path);
    // The reason is written only when the caller passed somewhere to put it.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // One byte past the bound is enough to refuse.
    return sendPayload(file.read(PushTransport::kMaxPayloadBytes + 1), error, socketName);
}
