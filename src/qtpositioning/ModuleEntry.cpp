#include "device/ModuleEntry.h"

#include "qtpositioning/QtPositionBackend.h"

// The backend lives as long as the process: the module is never unloaded.
// Position fixes need nothing of the host.
extern "C" Q_DECL_EXPORT PositionBackend *quorvel_position_backend(const ModuleHost &)
{
    static auto *backend = new QtPositionBackend;
    return backend;
}
