#include "qtmultimedia/QtMediaBackend.h"
#include "qtmultimedia/QtSoundBackend.h"

// The entries DeviceModule resolves by name. The backends live as long as the
// process: the module is never unloaded.
extern "C" Q_DECL_EXPORT MediaBackend *quorvel_media_backend(void (*log)(const QString &))
{
    static auto *backend = new QtMediaBackend(log);
    return backend;
}

extern "C" Q_DECL_EXPORT SoundBackend *quorvel_sound_backend(void (*log)(const QString &))
{
    static auto *backend = new QtSoundBackend(log);
    return backend;
}
