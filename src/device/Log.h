#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Diagnostics are plain console lines. Tests can watch them through a sink.
namespace Log {
void line(const QString &text);
// Replaces the sink (nullptr restores stderr); returns the previous one.
using Sink = std::function<void(const QString &)>;
Sink setSink(Sink sink);

// While one lives, the lines its thread logs are kept in it rather than
// written, so that work done off the UI thread logs in the UI thread's order
// once its result is applied there.
class Held
{
public:
    Held();
    ~Held();
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    QStringList take();

private:
    friend void line(const QString &text);
    QStringList m_lines;
    Held *m_outer;
};
}
