#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace swplatform {

namespace {

// On Linux a nice value belongs to a thread: PRIO_PROCESS with a thread id
// sets that thread's alone.
id_t CurrentThreadId() { return static_cast<id_t>(::syscall(SYS_gettid)); }

}  // namespace

int CurrentThreadNice()
{
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, CurrentThreadId());
    return errno == 0 ? nice : 0;
}

bool LowerCurrentThreadPriority()
{
    const int now = CurrentThreadNice();
    if (now >= kBackgroundNice)
        return true;
    return ::setpriority(PRIO_PROCESS, CurrentThreadId(), kBackgroundNice) == 0;
}

}  // namespace swplatform
