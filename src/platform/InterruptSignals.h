// Cooperative cancellation on SIGINT and SIGTERM: the handler only raises a
// process-wide flag that long steps poll, so a run stops at a safe point and
// still reports its result instead of dying half-way through a write.
#pragma once

#include <functional>

namespace swplatform {

// Installs the handler for SIGINT and SIGTERM (sigaction, restarting
// interrupted system calls). False when either cannot be installed.
bool CatchInterruptSignals();

// True once either signal has arrived; never reset.
bool InterruptSignalled();

// For a program whose main thread may be busy when a signal comes: the
// handler raises the flag above and wakes a thread of this module, which
// calls `arrived` with the signal's number (never inside the handler, so it
// may lock, allocate and wait). Installed once; false when the handler, the
// wake-up pipe or the thread cannot be had.
bool WatchInterruptSignals(std::function<void(int)> arrived);

}  // namespace swplatform
