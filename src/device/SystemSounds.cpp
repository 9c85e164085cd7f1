#include "device/SystemSounds.h"

#include "device/Log.h"
#include "device/Resources.h"
#include "device/Vibration.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QHash>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace {
struct State
{
    QStringList history;
    bool outputEnabled = true;
    QPointer<QObject> owner; // parent of the effects, dies with the application
    QHash<QString, QPointer<QSoundEffect>> effects;
    QHash<QString, int> queued; // plays asked for while the effect still sounds
};

State &state()
{
    static State s;
    return s;
}

QSoundEffect *effectFor(const QString &path)
{
    State &s = state();
    if (!s.owner) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return nullptr;
        s.owner = new QObject(app);
        s.effects.clear();
        s.queued.clear();
    }
    if (QSoundEffect *e = s.effects.value(path))
        return e;
    auto *e = new QSoundEffect(s.owner);
    e->setSource(QUrl(QStringLiteral("qrc") + path));
    // A second play while the first still sounds follows it instead of cutting it off.
    QObject::connect(e, &QSoundEffect::playingChanged, e, [e, path] {
        int &n = state().queued[path];
        if (!e->isPlaying() && n > 0) {
            --n;
            e->play();
        }
    });
    QObject::connect(e, &QSoundEffect::statusChanged, e, [e, path] {
        if (e->status() == QSoundEffect::Error) {
            Log::line(QStringLiteral("sound: cannot play %1").arg(path));
            state().queued.remove(path);
        }
    });
    s.effects.insert(path, e);
    return e;
}
}

void SystemSounds::detail::record(const QString &entry)
{
    QStringList &h = state().history;
    h.append(entry);
    if (h.size() > 256)
        h.removeFirst();
}

void SystemSounds::detail::output(const QString &resourcePath)
{
    if (resourcePath.isEmpty() || !state().outputEnabled)
        return;
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        Log::line(QStringLiteral("sound: no audio output"));
        return;
    }
    QSoundEffect *e = effectFor(resourcePath);
    if (!e)
        return;
    if (e->isPlaying())
        ++state().queued[resourcePath];
    else
        e->play();
}

void SystemSounds::play(int soundId)
{
    if (soundId == kVibrate) {
        Vibration::vibrate();
        return;
    }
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
