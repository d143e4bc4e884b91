#include "cli/run/ExecutionHooks.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/InterruptSignals.h"

namespace swcli {

namespace {

// The queries asked so far; the steps of one run may ask from several
// threads.
std::atomic<std::uint64_t> g_polls{0};

// The query at which the process interrupts itself; 0 when it does not.
std::uint64_t InterruptAtPoll()
{
    const char* text = std::getenv("SW_CLI_INTERRUPT_AT_POLL");
    if (!text || !*text)
        return 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return *end == '\0' ? static_cast<std::uint64_t>(value) : 0;
}

}  // namespace

bool InstallInterruptHandling() { return swplatform::CatchInterruptSignals(); }

ExecutionHooks MakeEntryHooks()
{
    ExecutionHooks hooks;
    const std::uint64_t interruptAt = InterruptAtPoll();
    const bool counting = interruptAt != 0 || std::getenv("SW_CLI_POLL_COUNT") != nullptr;
    if (!counting) {
        hooks.cancelRequested = [] { return swplatform::InterruptSignalled(); };
        return hooks;
    }
    hooks.cancelRequested = [interruptAt] {
        const std::uint64_t poll = g_polls.fetch_add(1, std::memory_order_relaxed) + 1;
        // Through the real handler, as an interrupt from outside arrives;
        // it has run when raise returns.
        if (poll == interruptAt)
            std::raise(SIGINT);
        return swplatform::InterruptSignalled();
    };
    return hooks;
}

void WriteEntryPollCount()
{
    const char* path = std::getenv("SW_CLI_POLL_COUNT");
    if (!path || !*path)
        return;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << g_polls.load(std::memory_order_relaxed) << '\n';
}

}  // namespace swcli
