#pragma once

#include "device/ModuleEntry.h"

#include <QString>

// Opens the device modules (docs/architecture.md) the first time what they
// hold is asked for, so a start that needs none maps none of what they link.
// A module is looked for next to the executable, then where the build put
// it. One that cannot be opened is logged once, and the app goes on as with
// no such device.
namespace DeviceModule {

// Each named for the Qt library it wraps (src/qtmultimedia, src/qtpositioning, src/qtnetwork).
enum class Module { Multimedia, Positioning, Network };

// The module's `symbol`, opening the module on first call; null when the
// module or the symbol is missing. Thread-safe; opening may take tens of
// milliseconds.
void *resolve(Module module, const char *symbol);
// Whether the module is open already (nothing is opened by asking).
bool isOpen(Module module);
// The backends; null without their module.
MediaBackend *media();
PositionBackend *position();
NetworkBackend *network();
// The network module's push socket; null without the module.
PushBackend *push();
// What every entry is handed: the log and Ticker's timers.
ModuleHost host();

// Tests: look for the module at `path` only (empty: where the app looks);
// the next resolve() opens again.
void setFileForTesting(Module module, const QString &path);
}
