#include "platform/ThreadPlacement.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace swplatform {

int CurrentProcessor()
{
#if defined(__linux__)
    return sched_getcpu();
#else
    return -1;
#endif
}

bool MoveCurrentThreadToProcessor(int processor)
{
#if defined(__linux__)
    if (processor < 0 || processor >= CPU_SETSIZE)
        return false;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(processor, &allowed))
        return false;
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(processor, &only);
    // Restricting the thread to one processor moves it there before the
    // call returns; the wider set given back after it does not move it again.
    if (sched_setaffinity(0, sizeof only, &only) != 0)
        return false;
    return sched_setaffinity(0, sizeof allowed, &allowed) == 0;
#else
    (void)processor;
    return false;
#endif
}

}  // namespace swplatform
