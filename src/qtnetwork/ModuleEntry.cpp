#include "device/ModuleEntry.h"

#include "qtnetwork/BoundedWatch.h"
#include "qtnetwork/PushSocket.h"
#include "qtnetwork/QtNetworkBackend.h"

// The backends live as long as the process: the module is never unloaded.
extern "C" Q_DECL_EXPORT NetworkBackend *quorvel_network_backend(const ModuleHost &host)
{
    static auto *backend = [&host] {
        BoundedReply::setHost(host);
        return new QtNetworkBackend;
    }();
    return backend;
}

extern "C" Q_DECL_EXPORT PushBackend *quorvel_push_backend(const ModuleHost &host)
{
    static auto *backend = new PushSocket(host);
    return backend;
}
