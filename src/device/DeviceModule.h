#pragma once

#include <QString>

class MediaBackend;

// The device module: the Qt Multimedia side of the cameras, the sounds, the
// microphone and the speaker, a shared library of the project opened the
// first time one of them is asked for, so a start that needs none maps none
// of Qt Multimedia and what it pulls in. It is looked for next to the
// executable, then where the build put it. A module that cannot be opened
// is logged once, and the app goes on as with no such device.
namespace DeviceModule {

// The module's `symbol`, opening the module on first call; null when the
// module or the symbol is missing. Thread-safe; opening may take tens of
// milliseconds.
void *resolve(const char *symbol);
// Whether the module is open already (nothing is opened by asking).
bool isOpen();
// The cameras and sounds; null without the module.
MediaBackend *media();
// The diagnostic line writer handed to the module's entries.
void logLine(const QString &text);

// Tests: look for the module at `path` only (empty: where the app looks);
// the next resolve() opens again.
void setFileForTesting(const QString &path);
}
