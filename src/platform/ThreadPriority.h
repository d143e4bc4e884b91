// The scheduling weight of helper threads beside the window's thread.
#pragma once

#include <chrono>

namespace swplatform {

// Gives the calling thread a lower scheduling priority than the rest of the
// process (a nice value of kBackgroundNice), so that on a machine with few
// free processors a helper drawing or writing for the window takes the
// processor only when the window's thread does not need it. Only ever
// lowers; false when the system refused, which leaves the thread as it was.
bool LowerCurrentThreadPriority();

// The nice value of LowerCurrentThreadPriority, relative to none.
constexpr int kBackgroundNice = 10;

// The calling thread's nice value; 0 where it cannot be read.
int CurrentThreadNice();

// Only just before the process ends with _exit: ends every thread lowered by
// LowerCurrentThreadPriority that still runs, and waits for them until
// `deadline`; true when none is left. A process's memory is given back by
// the last of its threads to end, and a lowered thread on a busy processor
// would take seconds over a large one; with those threads gone first, the
// thread that ends the process gives it back at its own priority. The ended
// threads' locks stay held: nothing but _exit may follow.
bool EndLoweredThreadsBeforeExit(std::chrono::steady_clock::time_point deadline);

}  // namespace swplatform
