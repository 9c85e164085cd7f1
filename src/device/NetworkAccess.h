#pragma once

class QNetworkAccessManager;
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
}
