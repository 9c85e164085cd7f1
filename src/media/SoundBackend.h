#pragma once

#include "media/AudioDevices.h"

#include <memory>

// What the default microphone and speaker need of Qt Multimedia, which only
// the multimedia module links; AudioDevices.cpp opens it (DeviceModule) off the
// UI thread. See SoundServer for the sound thread.
class SoundBackend
{
public:
    virtual ~SoundBackend() = default;
    // SoundServer::reach() and reached(), once the module is open; main thread.
    virtual void reach() = 0;
    virtual bool reached() const = 0;
    // Made, used and deleted on the main thread.
    virtual std::unique_ptr<AudioInput> makeInput() = 0;
    virtual std::unique_ptr<AudioOutput> makeOutput() = 0;
};
