#pragma once

#include <QNetworkRequest>

class QNetworkAccessManager;
class QNetworkReply;
class QString;
class QUrl;

// One network access manager per thread, shared by every request made on
// that thread, so connections to a host are reused; and which addresses a
// request may go to: https everywhere, plain http only to this machine (or
// where the build allowed it), so the password digest and staff data never
// cross a network readable.
namespace NetworkAccess {
QNetworkAccessManager *manager();

bool isLoopbackHost(const QString &host);
bool isAllowed(const QUrl &url);
// The URL to hand the manager for an address text, so that the request line
// carries the text's path as written: Qt's HTTP client folds a leading "//"
// of the path into "/" when it normalises the path, and a "/." in front of
// it is what that normalisation turns back into the "//".
QUrl requestUrl(const QString &address);

// Same scheme, host and port.
bool isSameOrigin(const QUrl &a, const QUrl &b);
// Every request and download starts from this one: redirects are followed
// only within the origin asked, so neither a form nor a picture comes from a
// server the app never chose.
QNetworkRequest request(const QUrl &url);
// Whether an answer may be kept (in a cache) under the address asked for:
// only when that address answered, not another one a redirect led to.
bool mayKeepUnder(const QNetworkReply *reply, const QUrl &asked);
}
