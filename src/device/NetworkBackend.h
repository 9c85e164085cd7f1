#pragma once

#include "device/BoundedReply.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QJsonObject;
class QObject;

// Qt's QNetworkReply::NetworkError codes the app tells apart (the module
// checks that they match).
namespace NetworkError {
inline constexpr int None = 0;
inline constexpr int HostNotFound = 3;
inline constexpr int Timeout = 4;
inline constexpr int TemporaryNetworkFailure = 7;
inline constexpr int NetworkSessionFailed = 8;
inline constexpr int UnknownNetwork = 99;
inline constexpr int ContentAccessDenied = 201;
inline constexpr int UnknownContent = 299;
inline constexpr int ProtocolUnknown = 301;
inline constexpr int ProtocolFailure = 399;
}

// One HTTP exchange: GET, or POST with a body of the given type.
struct HttpCall
{
    QUrl url;
    bool post = false;
    QByteArray contentType;
    QByteArray body;
    int transferTimeoutMs = 0;
    // Pictures: never answered from Qt's own cache.
    bool alwaysNetwork = false;
    BoundedReply::Limits limits;
    // When set, destroying it stops the request on its way (its connection
    // is freed for the next one) and done is never called. It must live on
    // the sending thread and outlive the call to send.
    QObject *owner = nullptr;
};

// What came back; the body only when result.outcome is Complete.
struct HttpAnswer
{
    BoundedReply::Result result;
    std::optional<int> status; // none: no HTTP answer at all
    QString reasonPhrase;
    QString contentType;
    int networkError = NetworkError::None;
    QString errorString;
    QUrl url;                // the address that answered
    bool redirected = false; // an answer that came from a redirect
};

// Downloaded pictures kept on disk, in Qt's disk cache format.
class PictureStore
{
public:
    virtual ~PictureStore() = default;
    // At most maxBytes of what is kept under url; nothing when none is.
    virtual std::optional<QByteArray> read(const QUrl &url, qint64 maxBytes) = 0;
    virtual bool contains(const QUrl &url) = 0;
    virtual void remove(const QUrl &url) = 0;
    virtual void store(const QUrl &url, const QByteArray &bytes) = 0;
};

// What the app needs of Qt Network, which only the network module links:
// a start maps Qt Network and what it loads (Kerberos, the proxy library,
// the resolver) when the first request, picture or push needs them, not
// before the first frame.
class NetworkBackend
{
public:
    virtual ~NetworkBackend() = default;
    // The calling thread's access manager, shared by every request made on
    // that thread so that connections are reused; an object given it as
    // parent goes with it when the application ends.
    virtual QObject *manager() = 0;
    // Sends on the calling thread; done is called once, on that thread,
    // later (never from inside send).
    virtual void send(const HttpCall &call, std::function<void(const HttpAnswer &)> done) = 0;
    // Whether the system's network information says there is no network
    // (false when it cannot tell).
    virtual bool systemReportsDisconnected() = 0;
    virtual std::unique_ptr<PictureStore> openPictureStore(const QString &dir, qint64 maxBytes) = 0;
};
