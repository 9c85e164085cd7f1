#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class PushServer;

// Stand-in for the push-notification service's client. Remote notifications
// arrive from the local socket (PushTransport) as remoteNotificationReceived;
// a JSON object without an "aps" object is a custom message instead
// (networkDidReceiveMessage). Signals are emitted on the main thread.
class PushClient : public QObject
{
    Q_OBJECT
public:
    enum NotificationType { Badge = 1, Sound = 2, Alert = 4 };
    enum ResultCode { ResultOk = 0, ResultInvalidAlias = 1, ResultInvalidTags = 2 };
    // Answer to a tags/alias request: result code, the tags asked for (empty
    // when only the alias was set) and the alias.
    using TagsAliasCallback = std::function<void(int resCode, const QStringList &tags, const QString &alias)>;

    static PushClient &instance();
    explicit PushClient(QObject *parent = nullptr);
    ~PushClient() override;

    // The application key from the build settings; never logged.
    static QString appKey();

    // Registration for the given NotificationType flags; answered by
    // didRegisterForRemoteNotifications with a device token.
    void registerForRemoteNotifications(int types);
    void registerDeviceToken(const QByteArray &deviceToken);
    // Starts receiving on socketName(): networkDidSetup, networkDidRegister and
    // networkDidLogin follow, or networkDidClose when the socket is taken.
    void start(const QVariantMap &launchOptions = {});
    void stop();
    bool isReceiving() const;

    // Stable per install, kept under the app's data folder.
    QString registrationID();

    // The alias alone (tags unchanged), or tags and alias together. Empty text
    // clears; a single empty tag clears the tags. The callback runs later on
    // the main thread, never after context is destroyed.
    void setAlias(const QString &alias, QObject *context, TagsAliasCallback callback);
    void setTags(const QStringList &tags, const QString &alias, QObject *context, TagsAliasCallback callback);
    QString alias() const { return m_alias; }
    QStringList tags() const { return m_tags; }

    // The app hands each remote notification back, as the service expects.
    void handleRemoteNotification(const QJsonObject &payload);
    int handledCountForTesting() const { return m_handled; }

    // Before start(); default PushTransport::defaultServerName().
    void setSocketName(const QString &name) { m_socketName = name; }
    QString socketName() const;

    // Command line: hands one payload (JSON text, or a file holding it) to the
    // running app. True only when the app acknowledged it; otherwise false
    // with the reason in error. Runs the event loop while it waits.
    static bool sendPayload(const QByteArray &json, QString *error = nullptr, const QString &socketName = {});
    static bool sendPayloadFile(const QString &path, QString *error = nullptr, const QString &socketName = {});
    // A second start on the same profile: asks the app running there to bring
    // its window forward (showRequested). True when it answered; the second
    // one then exits, as two would share the chat store and the photo cache.
    static bool askRunningAppToShow(QString *error = nullptr, const QString &socketName = {});

    // Names of the five connection events, for the app's log lines.
    static inline const QString kNetworkDidSetup = QStringLiteral("PushNetworkDidSetupNotification");
    static inline const QString kNetworkDidClose = QStringLiteral("PushNetworkDidCloseNotification");
    static inline const QString kNetworkDidRegister = QStringLiteral("PushNetworkDidRegisterNotification");
    static inline const QString kNetworkDidLogin = QStringLiteral("PushNetworkDidLoginNotification");
    static inline const QString kNetworkDidReceiveMessage = QStringLiteral("PushNetworkDidReceiveMessageNotification");

signals:
    void networkDidSetup(const QString &name);
    void networkDidClose(const QString &name);
    void networkDidRegister(const QString &name);
    void networkDidLogin(const QString &name);
    void networkDidReceiveMessage(const QString &name, const QJsonObject &message);
    void didRegisterForRemoteNotifications(const QByteArray &deviceToken);
    void remoteNotificationReceived(const QJsonObject &payload);
    void showRequested();

private:
    void onPayload(const QJsonObject &payload);
    void answer(int code, const QStringList &tags, const QString &alias, QObject *context, TagsAliasCallback callback);

    PushServer *m_server;
    QString m_socketName;
    QString m_registrationId;
    QString m_alias;
    QStringList m_tags;
    int m_handled = 0;
};
