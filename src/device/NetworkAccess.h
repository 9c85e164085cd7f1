#pragma once

#include "device/NetworkBackend.h"

#include <functional>

class QObject;
class QString;
class QUrl;

// Requests go through the network module (DeviceModule), opened by the
// first of them; one access manager per thread, shared by every request
// made on that thread, so connections to a host are reused. And which
// addresses a request may go to: https everywhere, plain http only to this
// machine (or where the build allowed it), so the password digest and staff
// data never cross a network readable.
namespace NetworkAccess {
// The network module's backend, opening the module; null without it.
NetworkBackend *backend();
// This thread's access manager (a QNetworkAccessManager), opening the
// module; null without it.
QObject *manager();
// Sends `call`; every request and download starts here: redirects are
// followed only within the origin asked, so neither a form nor a picture
// comes from a server the app never chose. `done` runs once, later, on this
// thread; without the network module it gets a failure.
void send(const HttpCall &call, std::function<void(const HttpAnswer &)> done);

bool isLoopbackHost(const QString &host);
bool isAllowed(const QUrl &url);
// The URL to hand the manager for an address text, so that the request line
// carries the text's path as written: Qt's HTTP client folds a leading "//"
// of the path into "/" when it normalises the path, and a "/." in front of
// it is what that normalisation turns back into the "//".
QUrl requestUrl(const QString &address);

// Same scheme, host and port.
bool isSameOrigin(const QUrl &a, const QUrl &b);
// Whether an answer may be kept (in a cache) under the address asked for:
// only when that address answered, not another one a redirect led to.
bool mayKeepUnder(const HttpAnswer &answer, const QUrl &asked);
}
