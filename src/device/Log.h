#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Diagnostics are plain console lines. Tests can watch them through a sink.
// A line is written with its control characters escaped, whoever logged it:
// outside text in a line can neither start a forged line nor send the
// terminal an escape sequence.
namespace Log {
void line(const QString &text);
// `text` with every control character as a visible escape ("\n", "\x1b",
// "\u202e"); the rest, backslashes included, as it is.
QString escaped(const QString &text);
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
