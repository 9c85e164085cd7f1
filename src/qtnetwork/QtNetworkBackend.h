#pragma once

#include "device/NetworkBackend.h"

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Requests on Qt's HTTP client, one access manager per thread; the picture
// store on Qt's disk cache; the system's network information.
class QtNetworkBackend final : public NetworkBackend
{
public:
    QObject *manager() override;
    void send(const HttpCall &call, std::function<void(const HttpAnswer &)> done) override;
    bool systemReportsDisconnected() override;
    std::unique_ptr<PictureStore> openPictureStore(const QString &dir, qint64 maxBytes) override;

    // This thread's manager, made on first use.
    static QNetworkAccessManager *threadManager();
    // Every request and download starts from this one: redirects are
    // followed only within the origin asked, so neither a form nor a picture
    // comes from a server the app never chose.
    static QNetworkRequest request(const QUrl &url);
    // What a finished reply says, beside what BoundedReply read of it.
    static HttpAnswer answerOf(const QNetworkReply *reply, const BoundedReply::Result &result);
};
