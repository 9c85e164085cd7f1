#pragma once

#include "account/VornFirstViewModel.h"
#include "core/RequestHandler.h"

// The hub's request: the person under "minfo" and the tile counts.
class VornFirstViewHandler
{
public:
    VornFirstViewHandler() = delete;

    // The usual refusals of RequestHandler; a JSON null "minfo" is refused too,
    // a missing one leaves infoModel empty.
    static void getFirstViewData(HandlerCallback<VornFirstViewModel> callback);
};
