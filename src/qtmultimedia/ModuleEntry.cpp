#include "device/ModuleEntry.h"

#include "qtmultimedia/QtMediaBackend.h"
#include "qtmultimedia/QtSoundBackend.h"

// The backends live as long as the process: the module is never unloaded.
extern "C" Q_DECL_EXPORT MediaBackend *quorvel_media_backend(const ModuleHost &host)
{
    static auto *backend = new QtMediaBackend(host.log);
    return backend;
}

extern "C" Q_DECL_EXPORT SoundBackend *quorvel_sound_backend(const ModuleHost &host)
{
    static auto *backend = new QtSoundBackend(host.log);
    return backend;
}
