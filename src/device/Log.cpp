#include "device/Log.h"

#include <cstdio>

namespace {
Log::Sink &sink()
{
    static Log::Sink s;
    return s;
}
}

void Log::line(const QString &text)
{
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
