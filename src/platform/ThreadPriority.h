// Background threads that draw what the window will show later (a large
// icon's picture) yield the processor to the window's thread: on a busy
// machine the window answers keys first and the picture comes after.
#pragma once

namespace swplatform {

// Lowers the calling thread's scheduling priority below the process's
// others. False when the system refused (the thread runs on as it was).
bool YieldProcessorToOtherThreads();

}  // namespace swplatform
