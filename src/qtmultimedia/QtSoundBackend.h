#pragma once

#include "media/SoundBackend.h"

// The default microphone and speaker on Qt Multimedia, on the sound thread
// (SoundServer in media/AudioDevices.h says why).
class QtSoundBackend final : public SoundBackend
{
public:
    explicit QtSoundBackend(void (*log)(const QString &));

    void reach() override;
    bool reached() const override;
    std::unique_ptr<AudioInput> makeInput() override;
    std::unique_ptr<AudioOutput> makeOutput() override;
};
