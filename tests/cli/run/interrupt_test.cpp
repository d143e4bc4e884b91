// The cancel flag that the interrupt handler raises, read through the hooks
// the program's entry builds.
#include <chrono>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/run/ExecutionHooks.h"

namespace {

// Parks like a long step does: polls the cancellation query until it
// answers true, or gives up after the deadline.
bool ParkUntilCancelled(const swcli::ExecutionHooks& hooks, std::chrono::seconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (hooks.Cancelled())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Exit codes of the child that checks one signal.
enum ChildResult { kOk = 0, kInstallFailed = 1, kNotInstalled = 2, kSetTooEarly = 3, kNotSet = 4, kReset = 5 };

int CheckSignalInChild(int signalNumber)
{
    if (!swcli::InstallInterruptHandling())
        return kInstallFailed;
    struct sigaction installed {};
    if (sigaction(signalNumber, nullptr, &installed) != 0 || installed.sa_handler == SIG_DFL ||
        installed.sa_handler == SIG_IGN)
        return kNotInstalled;
    const swcli::ExecutionHooks hooks = swcli::MakeEntryHooks();
    if (hooks.Cancelled())
        return kSetTooEarly;
    // Another thread interrupts the process while the main thread is parked;
    // the kernel may run the handler on either thread.
    std::thread sender([signalNumber] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(::getpid(), signalNumber);
    });
    const bool cancelled = ParkUntilCancelled(hooks, std::chrono::seconds(10));
    sender.join();
    if (!cancelled)
        return kNotSet;
    // The process survived the signal, and the flag stays set.
    return swcli::MakeEntryHooks().Cancelled() ? kOk : kReset;
}

// The flag never resets, so each signal is checked in a fresh child process.
void ExpectSignalSetsTheFlag(int signalNumber)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(CheckSignalInChild(signalNumber));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), kOk);
}

TEST(CliInterrupt, SigintSetsTheCancelFlag) { ExpectSignalSetsTheFlag(SIGINT); }

TEST(CliInterrupt, SigtermSetsTheCancelFlag) { ExpectSignalSetsTheFlag(SIGTERM); }

TEST(CliInterrupt, EmptyHooksNeverCancel) { EXPECT_FALSE(swcli::ExecutionHooks{}.Cancelled()); }

}  // namespace
