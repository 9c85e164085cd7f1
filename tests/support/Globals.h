#pragma once

namespace testsupport {

// Puts back what a case may change process-wide and a fresh process starts
// without: open alerts, the push socket, local notifications, the dialer's
// opener, the position log, sound output, manual time and a set "now", and
// the user defaults that signing in and the host setting write.
void resetGlobals();

}
