#pragma once

#include <QString>
#include <functional>

// Diagnostics are plain console lines. Tests can watch them through a sink.
namespace Log {
void line(const QString &text);
// Replaces the sink (nullptr restores stderr); returns the previous one.
using Sink = std::function<void(const QString &)>;
Sink setSink(Sink sink);
}
