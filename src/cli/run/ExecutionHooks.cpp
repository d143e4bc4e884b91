#include "cli/run/ExecutionHooks.h"

#include "platform/InterruptSignals.h"

namespace swcli {

bool InstallInterruptHandling() { return swplatform::CatchInterruptSignals(); }

ExecutionHooks MakeEntryHooks()
{
    ExecutionHooks hooks;
    hooks.cancelRequested = [] { return swplatform::InterruptSignalled(); };
    return hooks;
}

}  // namespace swcli
