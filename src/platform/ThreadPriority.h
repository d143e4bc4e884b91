// The scheduling weight of helper threads beside the window's thread.
#pragma once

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

}  // namespace swplatform
