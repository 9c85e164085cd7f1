#include "device/Log.h"

#include <cstdio>
#include <utility>

namespace {
Log::Sink &sink()
{
    static Log::Sink s;
    return s;
}

thread_local Log::Held *t_held = nullptr;
}

void Log::line(const QString &text)
{
    if (t_held) {
        t_held->m_lines.append(text);
        return;
    }
    if (sink()) {
        sink()(text);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
}

Log::Sink Log::setSink(Sink s)
{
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
