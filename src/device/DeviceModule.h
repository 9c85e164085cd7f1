#pragma once

#include "device/ModuleEntry.h"

#include <QString>

#include <type_traits>

// Opens the device modules (docs/architecture.md) the first time what they
// hold is asked for, so a start that needs none maps none of what they link.
// A module is looked for next to the executable, then, in a build that is
// not installed, where the build put it. One that cannot be opened is
// logged once, and the app goes on as with no such device.
namespace DeviceModule {

// Each named for the Qt library it wraps (src/qtmultimedia, src/qtpositioning, src/qtnetwork).
enum class Module { Multimedia, Positioning, Network };

// Which module makes a backend, and under what name (device/ModuleEntry.h).
template <typename Backend>
struct Entry;

template <>
struct Entry<MediaBackend>
{
    static constexpr Module module = Module::Multimedia;
    static constexpr const char *name = "quorvel_media_backend";
    using Function = decltype(&quorvel_media_backend);
};

template <>
struct Entry<SoundBackend>
{
    static constexpr Module module = Module::Multimedia;
    static constexpr const char *name = "quorvel_sound_backend";
    using Function = decltype(&quorvel_sound_backend);
};

template <>
struct Entry<PositionBackend>
{
    static constexpr Module module = Module::Positioning;
    static constexpr const char *name = "quorvel_position_backend";
    using Function = decltype(&quorvel_position_backend);
};

template <>
struct Entry<NetworkBackend>
{
    static constexpr Module module = Module::Network;
    static constexpr const char *name = "quorvel_network_backend";
    using Function = decltype(&quorvel_network_backend);
};

template <>
struct Entry<PushBackend>
{
    static constexpr Module module = Module::Network;
    static constexpr const char *name = "quorvel_push_backend";
    using Function = decltype(&quorvel_push_backend);
};

// What every entry is handed: the log and Ticker's timers.
ModuleHost host();

namespace detail {
// The module's `symbol`, opening the module on first call; null when the
// module or the symbol is missing. Only backend() asks, so the cast to an
// entry's type is made in one place.
QFunctionPointer resolve(Module module, const char *symbol);
}

// The backend made by its module's entry, opening the module on first call;
// null without the module or its entry. Thread-safe; opening may take tens
// of milliseconds.
template <typename Backend>
Backend *backend()
{
    using Function = typename Entry<Backend>::Function;
    static_assert(std::is_same_v<Function, Backend *(*)(const ModuleHost &)>, "an entry takes the host alone");
    const auto entry = reinterpret_cast<Function>(detail::resolve(Entry<Backend>::module, Entry<Backend>::name));
    return entry ? entry(host()) : nullptr;
}

// Whether the module is open already (nothing is opened by asking).
bool isOpen(Module module);

// Tests: look for the module at `path` only (empty: where the app looks);
// the next backend() opens again.
void setFileForTesting(Module module, const QString &path);
}
