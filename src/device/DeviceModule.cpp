#include "device/DeviceModule.h"

#include "device/Log.h"
#include "device/MediaBackend.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>

#include <memory>
#include <vector>

namespace {

struct State
{
    QMutex mutex;
    QString testFile;
    bool tried = false;
    QLibrary *library = nullptr;
    // Every module opened stays loaded for the process: its objects may still live.
    std::vector<std::unique_ptr<QLibrary>> opened;
};

State &state()
{
    static State s;
    return s;
}

// Next to the executable, then where this build put it; never a path from
// outside input.
QStringList candidates()
{
    QStringList files;
    if (QCoreApplication::instance())
        files << QCoreApplication::applicationDirPath() + QStringLiteral("/" QUORVEL_DEVICE_MODULE_FILE);
    files << QStringLiteral(QUORVEL_DEVICE_MODULE_BUILD_PATH);
    return files;
}

QLibrary *open(const QStringList &files, std::vector<std::unique_ptr<QLibrary>> &opened)
{
    QString why = QStringLiteral("not found");
    for (const QString &file : files) {
        if (!QFileInfo(file).isFile())
            continue;
        auto library = std::make_unique<QLibrary>(file);
        if (library->load()) {
            opened.push_back(std::move(library));
            return opened.back().get();
        }
        why = library->errorString();
    }
    Log::line(QStringLiteral("device module %1: %2; no camera, microphone, speaker or sound")
                  .arg(QStringLiteral(QUORVEL_DEVICE_MODULE_FILE), why));
    return nullptr;
}

}

void *DeviceModule::resolve(const char *symbol)
{
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    if (!s.tried) {
        s.tried = true;
        s.library = open(s.testFile.isEmpty() ? candidates() : QStringList{s.testFile}, s.opened);
    }
    if (!s.library)
        return nullptr;
    void *function = reinterpret_cast<void *>(s.library->resolve(symbol));
    if (!function)
        Log::line(QStringLiteral("device module %1: no %2").arg(s.library->fileName(), QString::fromLatin1(symbol)));
    return function;
}

bool DeviceModule::isOpen()
{
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    return s.library != nullptr;
}

MediaBackend *DeviceModule::media()
{
    const auto entry = reinterpret_cast<QuorvelMediaBackendEntry>(resolve(kMediaBackendEntry));
    return entry ? entry(&DeviceModule::logLine) : nullptr;
}

void DeviceModule::logLine(const QString &text)
{
    Log::line(text);
}

void DeviceModule::setFileForTesting(const QString &path)
{
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    s.testFile = path;
    s.tried = false;
    s.library = nullptr;
}
