#include "device/OnDemandLibrary.h"

#include "device/Log.h"

OnDemandLibrary::OnDemandLibrary(const QString &name, const QString &version) : m_library(name, version)
{
    if (!m_library.load())
        Log::line(QStringLiteral("library %1: %2").arg(name, m_library.errorString()));
}

QFunctionPointer OnDemandLibrary::resolve(const char *symbol)
{
    if (!m_library.isLoaded())
        return nullptr;
    const QFunctionPointer function = m_library.resolve(symbol);
    if (!function)
        Log::line(QStringLiteral("library %1: no %2").arg(m_library.fileName(), QString::fromLatin1(symbol)));
    return function;
}
