/*
 * Plays numbered system sounds and named WAV resources through the multimedia backend while
 * keeping a capped in-memory history of what was asked for. The shared state is a function-local
 * static. play() and playFile() resolve a resource path, log, record and then call output(), which
 * plays only while output is enabled and the backend exists.
 */
#include "device/SystemSounds.h"

#include "device/DeviceModule.h"
#include "device/Log.h"
#include "device/MediaBackend.h"
#include "device/Resources.h"
#include "device/Vibration.h"

#include <QStringList>

namespace {
struct State
{
    QStringList history;
    bool outputEnabled = true;
};

State &state()
{
    static State s;
    return s;
}
}

void SystemSounds::detail::record(const QString &entry)
{
    QStringList &h = state().history;
    h.append(entry);
    // Appends and drops the oldest entry, so the list never exceeds 256.
    if (h.size() > 256)
        h.removeFirst();
}

void SystemSounds::detail::output(const QString &resourcePath)
{
    if (resourcePath.isEmpty() || !state().outputEnabled)
        return;
    // Without the multimedia module there is no audio output; it said so once.
    if (MediaBackend *media = DeviceModule::backend<MediaBackend>())
        media->playSound(resourcePath);
}

void SystemSounds::play(int soundId)
{
    // The vibrate id goes to Vibration with no resource lookup, log line or record here.
    if (soundId == kVibrate) {
        Vibration::vibrate();
        return;
    }
    // For example, 1007 looks up ":/sounds/system_1007.wav".
    const QString path = Resources::soundPath(QStringLiteral("system_%1").arg(soundId));
    if (path.isEmpty()) {
        Log::line(QStringLiteral("sound %1: unknown").arg(soundId));
        return;
    }
    Log::line(QStringLiteral("sound %1").arg(soundId));
    detail::record(QString::number(soundId));
    detail::output(path);
}

void SystemSounds::playFile(const QString &name)
{
    // A name, never a path.
    const bool plain = !name.contains(u'/') && !name.contains(u'\\');
    const QString path = plain ? Resources::soundPath(name) : QString();
    if (path.isEmpty()) {
        Log::line(QStringLiteral("sound %1: missing").arg(name));
        return;
    }
    Log::line(QStringLiteral("sound %1").arg(name));
    detail::record(name);
    detail::output(path);
}

QStringList SystemSounds::history()
{
    return state().history;
}

void SystemSounds::clearHistory()
{
    state().history.clear();
}

void SystemSounds::setOutputEnabled(bool on)
{
    state().outputEnabled = on;
}

bool SystemSounds::outputEnabled()
{
    return state().outputEnabled;
}
