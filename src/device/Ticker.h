#pragma once

#include <QObject>
#include <functional>

// Timers and animations of the views. Every entry is bound to an owner: once
// the owner is destroyed the entry never runs again. Tests switch to manual
// time and advance it, so nothing sleeps for real.
namespace Ticker {
using Handle = quint64;

// Milliseconds on the ticker (real or manual).
qint64 now();

// A single shot after ms; a handle of 0 is never used.
Handle after(QObject *owner, int ms, std::function<void()> fn);
// Repeats every ms until cancelled or the owner is gone.
Handle every(QObject *owner, int ms, std::function<void()> fn);
// Runs step(t) with t from 0 to 1 over ms (ease in-out), then done().
// ms <= 0 runs step(1) and done() at once.
Handle animate(QObject *owner, int ms, std::function<void(double t)> step, std::function<void()> done = {});
void cancel(Handle handle);
bool isActive(Handle handle);
// Period in ms of an active repeating entry; -1 for any other handle.
int interval(Handle handle);

// Manual time for tests: entries fire only in advance().
void setManual(bool manual);
bool isManual();
// Moves manual time forward by ms, firing every due entry in time order
// (ties in the order they were made). Clock::now() moves along.
void advance(qint64 ms);
// Entries whose owner still lives (for leak checks in tests); with an owner,
// only the entries bound to it.
int pendingCount(const QObject *owner = nullptr);

// Frame period of animations, in ms.
inline constexpr int kFrameMs = 16;
}
