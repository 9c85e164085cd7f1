/*
 * Keeps one lazily opened library per device module, all behind one mutex, and resolves backend
 * entry symbols from it. resolve() opens a module on its first call only and sets tried whether or
 * not the load works, so a missing module is searched for and logged once. setFileForTesting
 * clears tried and the current library so the next call searches again. Libraries that loaded are
 * kept in opened and never unloaded.
 */
#include "device/DeviceModule.h"

#include "device/Log.h"
#include "device/Ticker.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>

#include <memory>
#include <vector>

namespace {

struct State
{
    State(const QString &name, const QString &missing) : file(name), what(missing) {}

    QString file; // the name next to the executable
    QString what; // what goes missing without it
    // When set, the only place looked at.
    QString testFile;
    bool tried = false;
    // Null before a try, after a failed one or after a test reset; otherwise it points into
    // opened.
    QLibrary *library = nullptr;
    // Every module opened stays loaded for the process: its objects may still live.
    std::vector<std::unique_ptr<QLibrary>> opened;
};

QMutex &mutex()
{
    static QMutex m;
    return m;
}

State &state(DeviceModule::Module module)
{
    static State multimedia(QStringLiteral(QUORVEL_MULTIMEDIA_MODULE_FILE),
                            QStringLiteral("no camera, microphone, speaker or sound"));
    static State positioning(QStringLiteral(QUORVEL_POSITIONING_MODULE_FILE), QStringLiteral("no position source"));
    static State network(QStringLiteral(QUORVEL_NETWORK_MODULE_FILE), QStringLiteral("no requests, pictures or push"));
    // Any value outside the three named falls through to the network record.
    switch (module) {
    case DeviceModule::Module::Multimedia:
        return multimedia;
    case DeviceModule::Module::Positioning:
        return positioning;
    case DeviceModule::Module::Network:
        break;
    }
    return network;
}

// Next to the executable, then, in a build that is not installed, where
// this build put it (the tests run from a folder of their own); never a
// path from outside input.
QStringList candidates(const State &s)
{
    if (!s.testFile.isEmpty())
        return {s.testFile};
    QStringList files;
    // Without an application object there is no executable folder; with no build folder either,
    // the list is empty and open logs "not found".
    if (QCoreApplication::instance())
        files << QCoreApplication::applicationDirPath() + u'/' + s.file;
#ifdef QUORVEL_MODULE_BUILD_DIR
    files << QStringLiteral(QUORVEL_MODULE_BUILD_DIR) + u'/' + s.file;
#endif
    return files;
}

QLibrary *open(State &s)
{
    QString why = QStringLiteral("not found");
    for (const QString &file : candidates(s)) {
        if (!QFileInfo(file).isFile())
            continue;
        auto library = std::make_unique<QLibrary>(file);
        // On a failed load the search goes on, and the log names the last failure's reason.
        if (library->load()) {
            s.opened.push_back(std::move(library));
            return s.opened.back().get();
        }
        why = library->errorString();
    }
    Log::line(QStringLiteral("device module %1: %2; %3").arg(s.file, why, s.what));
    return nullptr;
}

}

QFunctionPointer DeviceModule::detail::resolve(Module module, const char *symbol)
{
    const QMutexLocker lock(&mutex());
    State &s = state(module);
    // Set before opening, so a failed open is not retried on later calls.
    if (!s.tried) {
        s.tried = true;
        s.library = open(s);
    }
    if (!s.library)
        return nullptr;
    const QFunctionPointer function = s.library->resolve(symbol);
    // Unlike a missing module, a missing symbol is logged on every call that asks for it.
    if (!function)
        Log::line(QStringLiteral("device module %1: no %2").arg(s.library->fileName(), QString::fromLatin1(symbol)));
    return function;
}

bool DeviceModule::isOpen(Module module)
{
    const QMutexLocker lock(&mutex());
    return state(module).library != nullptr;
}

ModuleHost DeviceModule::host()
{
    ModuleHost host;
    host.log = [](const QString &text) { Log::line(text); };
    // Entries schedule through Ticker, so their timers follow manual time in tests.
    host.after = [](QObject *owner, int ms, std::function<void()> fn) { Ticker::after(owner, ms, std::move(fn)); };
    return host;
}

void DeviceModule::setFileForTesting(Module module, const QString &path)
{
    const QMutexLocker lock(&mutex());
    State &s = state(module);
    s.testFile = path;
    s.tried = false;
    // The previous library stays loaded in opened; only the pointer used by resolve() is dropped.
    s.library = nullptr;
}
