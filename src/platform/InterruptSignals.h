// Cooperative cancellation on SIGINT and SIGTERM: the handler only raises a
// process-wide flag that long steps poll, so a run stops at a safe point and
// still reports its result instead of dying half-way through a write.
#pragma once

namespace swplatform {

// Installs the handler for SIGINT and SIGTERM (sigaction, restarting
// interrupted system calls). False when either cannot be installed.
bool CatchInterruptSignals();

// True once either signal has arrived; never reset.
bool InterruptSignalled();

}  // namespace swplatform
