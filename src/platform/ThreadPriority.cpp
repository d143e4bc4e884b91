#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace swplatform {

bool YieldProcessorToOtherThreads()
{
    // On Linux a nice value belongs to a thread: the one named by its id.
    constexpr int kBackgroundNice = 10;
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    return setpriority(PRIO_PROCESS, thread, kBackgroundNice) == 0;
}

}  // namespace swplatform
