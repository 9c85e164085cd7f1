#pragma once

class QNetworkAccessManager;

// One network access manager per thread, shared by every request made on
// that thread, so connections to a host are reused.
namespace NetworkAccess {
QNetworkAccessManager *manager();
}
