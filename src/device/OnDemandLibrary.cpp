/*
 * Opens a named shared library through QLibrary and resolves symbols from it only once the load
 * has succeeded, logging each miss. A process-wide table, guarded by a mutex, lets tests swap the
 * file used for a name and records which names were ever constructed.
 */
#include "device/OnDemandLibrary.h"

#include "device/Log.h"

#include <QHash>
#include <QMutex>
#include <QSet>

namespace {
struct TestFiles
{
    QMutex lock;
    QHash<QString, QString> files; // by name
    QSet<QString> made;
};

TestFiles &testFiles()
{
    static TestFiles instance;
    return instance;
}
}

void OnDemandLibrary::setFileForTesting(const QString &name, const QString &file)
{
    TestFiles &t = testFiles();
    // The table is shared by every caller in the process, so every read and write of it happens
    // under the lock.
    const QMutexLocker locker(&t.lock);
    if (file.isEmpty())
        t.files.remove(name);
    else
        t.files.insert(name, file);
}

bool OnDemandLibrary::made(const QString &name)
{
    TestFiles &t = testFiles();
    const QMutexLocker locker(&t.lock);
    return t.made.contains(name);
}

OnDemandLibrary::OnDemandLibrary(const QString &name, const QString &version)
{
    {
        TestFiles &t = testFiles();
        const QMutexLocker locker(&t.lock);
        t.made.insert(name);
        const QString file = t.files.value(name);
        // Without a test file, QLibrary searches for the versioned name: "zbar" with "0" gives
        // libzbar.so.0. The lock is released before load, so a slow load does not hold it.
        if (file.isEmpty())
            m_library.setFileNameAndVersion(name, version);
        else
            m_library.setFileName(file);
    }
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
