#pragma once

#include <QString>

#include <optional>

namespace ServerAddress {

// A typed API base ("api.example.org", "10.0.0.9:8080", "https://host/api")
// as a base URL without a trailing "/": a bare host takes the built-in API
// base's scheme. Nothing for junk, another scheme, user info, a query, or an
// address NetworkAccess::isAllowed refuses (plain http to another machine).
std::optional<QString> baseFromTyped(const QString &typed);

}
