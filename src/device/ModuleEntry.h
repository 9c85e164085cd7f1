#pragma once

#include <QString>

#include <functional>

class MediaBackend;
class NetworkBackend;
class PositionBackend;
class PushBackend;
class QObject;
class SoundBackend;

// What every entry of a device module is handed: a module links nothing of
// the app, so it writes the app's log and runs its timers (Ticker, which
// tests can hold) through these.
struct ModuleHost
{
    void (*log)(const QString &text) = nullptr;
    void (*after)(QObject *owner, int ms, std::function<void()> fn) = nullptr;
};

// The device modules' entries, each defined in the ModuleEntry.cpp of its
// folder and found by its name (DeviceModule). Each makes its one backend on
// the first call, on any thread; the backend lives as long as the process,
// as the module is never unloaded.
extern "C" {
// src/qtmultimedia
MediaBackend *quorvel_media_backend(const ModuleHost &host);
SoundBackend *quorvel_sound_backend(const ModuleHost &host);
// src/qtpositioning
PositionBackend *quorvel_position_backend(const ModuleHost &host);
// src/qtnetwork
NetworkBackend *quorvel_network_backend(const ModuleHost &host);
PushBackend *quorvel_push_backend(const ModuleHost &host);
}
