#pragma once

// Start-up measurements for scripts/bench-startup.sh, off unless the
// environment variable QUORVEL_MEASURE names one:
//   first-paint  prints "first-paint-ms <ms>": launch to the first finished frame;
//   hub-rss      prints "rss-kib <KiB>": VmRSS a moment after the memory milestone;
//   first-hwm    prints "hwm-kib <KiB>": VmHWM (peak resident memory) a moment
//                after the first finished frame.
//   first-libs   prints "shared-lib <path>" for each shared object mapped at
//                the first finished frame.
// Both memory figures add "shared-libs <n>": the shared objects mapped then.
// The process then ends at once, skipping tear-down. Launch is the wall-clock
// time in QUORVEL_MEASURE_T0 (ns since the epoch), else the process start.
namespace StartupProbe {

// DeferredWork: work held for the first frame is about to run (on a loaded
// machine a window not exposed in time gets it first): the libraries are read
// there at the latest.
enum class Milestone { FirstFrame, HubFilled, DeferredWork };

// Call once the QApplication exists, before any window is shown; `rssAt` is
// the milestone the hub-rss reading waits for (first-hwm reads at the first
// frame).
void start(Milestone rssAt);

// Does nothing unless a measurement is running and waits for `milestone`.
void reached(Milestone milestone);

}
