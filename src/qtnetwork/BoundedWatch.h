#pragma once

#include "device/BoundedReply.h"
#include "device/ModuleEntry.h"

#include <functional>

class QNetworkReply;

namespace BoundedReply {

// Takes charge of `reply` (it is deleted later) and calls `done` once, on
// the reply's thread, after it finished or was stopped; the reply's status
// and headers can still be read in `done`. The deadline runs on the host's
// timers (on Qt's without a host).
void watch(QNetworkReply *reply, Limits limits, std::function<void(QNetworkReply *reply, const Result &result)> done);

// The host the module was opened with.
void setHost(const ModuleHost &host);

}
