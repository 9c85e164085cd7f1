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
}
