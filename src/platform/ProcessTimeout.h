// Running a helper program that must not hold the caller up for ever: its
// end is awaited for a bounded time, after which it is killed.
#pragma once

#include <string>
#include <vector>

#include "platform/ProcessSpawn.h"

namespace swplatform {

struct TimedProgramEnd {
    bool started = false;
    bool timedOut = false;   // killed after the time-out
    int exitCode = -1;       // when it exited
    int signalNumber = 0;    // when a signal ended it
    std::string error;       // why it could not be started or awaited, with the errno name
};

// Starts argv[0] (PATH lookup without "/") by argument vector and waits up to
// `timeoutMs` for its end; past that it is sent SIGKILL and reaped within
// `killWaitMs`.
TimedProgramEnd RunProgramWithTimeout(const std::vector<std::string>& argv, int timeoutMs, int killWaitMs,
                                      const ChildSetting& setting = {});

}  // namespace swplatform
