/*
 * Diagnostic lines go to a replaceable sink, or to stderr when none is set, after control,
 * separator and bidirectional-override characters are escaped. A thread-local chain of Held
 * objects takes a thread's lines instead of writing them. Each Held records the one it replaced
 * and restores it when destroyed, so nested Helds on one thread must end in the reverse order of
 * their creation. Held lines are kept unescaped, because they are escaped when they pass through
 * line() again.
 */
#include "device/Log.h"

#include <cstdio>
#include <utility>

namespace {
Log::Sink &sink()
{
    static Log::Sink s;
    return s;
}

// Each thread has its own innermost Held, so a Held only catches lines logged on the thread that
// created it.
thread_local Log::Held *t_held = nullptr;

// C0, DEL and C1 (a terminal acts on them), line and paragraph separators,
// and the bidirectional overrides that reorder what a reader sees.
bool mustEscape(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029 || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069);
}
}

QString Log::escaped(const QString &text)
{
    // Finds the first character that needs an escape; text with none comes back unchanged. Work is
    // per UTF-16 unit, and surrogates are outside the set, so characters beyond the BMP pass
    // through as they are.
    qsizetype first = 0;
    while (first < text.size() && !mustEscape(text.at(first).unicode()))
        ++first;
    if (first == text.size())
        return text;
    QString out = text.left(first);
    out.reserve(text.size() + 16);
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!mustEscape(c)) {
            out.append(QChar(c));
            continue;
        }
        switch (c) {
        case u'\n':
            out.append(QLatin1String("\\n"));
            break;
        case u'\r':
            out.append(QLatin1String("\\r"));
            break;
        case u'\t':
            out.append(QLatin1String("\\t"));
            break;
        default:
            out.append(c <= 0xff ? QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'))
                                 : QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0')));
        }
    }
    return out;
}

void Log::line(const QString &text)
{
    // Held lines come back through here, so they are escaped once, when written.
    if (t_held) {
        t_held->m_lines.append(text);
        return;
    }
    const QString written = escaped(text);
    if (sink()) {
        sink()(written);
        return;
    }
    const QByteArray bytes = written.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
}

Log::Sink Log::setSink(Sink s)
{
    // The old sink is moved out before the new one goes in, so the caller can restore it later.
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

Log::Held::Held() : m_outer(t_held)
{
    t_held = this;
}

Log::Held::~Held()
{
    t_held = m_outer;
}

QStringList Log::Held::take()
{
    return std::exchange(m_lines, {});
}
