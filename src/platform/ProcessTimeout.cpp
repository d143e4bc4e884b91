/*
 * Runs a program and waits for its end through a process descriptor, which poll can watch with a
 * time limit where waitpid has none. RunProgramWithTimeout waits once for the normal end and,
 * failing that, sends SIGKILL and waits a second time. Only then is the child reaped and its
 * status decoded by FillEnd.
 */
#include "platform/ProcessTimeout.h"

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileIo.h"

extern char** environ;

namespace swplatform {

namespace {

// Waits for the child's end on its process descriptor; false on time-out.
bool AwaitChildEnd(int pidfd, int timeoutMs) {
    // A process descriptor becomes readable when its process ends; nothing is read from it.
    pollfd entry{pidfd, POLLIN, 0};
    while (true) {
        const int ready = poll(&entry, 1, timeoutMs);
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return false;
    }
}

// At most one of the two tests holds for an ended child, so the other field keeps its default.
void FillEnd(int status, TimedProgramEnd& end) {
    if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signalNumber = WTERMSIG(status);
}

}  // namespace

TimedProgramEnd RunProgramWithTimeout(const std::vector<std::string>& argv, int timeoutMs, int killWaitMs,
                                      const ChildSetting& setting) {
    TimedProgramEnd end;
    if (argv.empty()) {
        end.error = "no program given";
        return end;
    }
    std::vector<char*> words;
    for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    std::vector<char*> environment;
    for (const std::string& variable : setting.environment) environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!setting.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, setting.workingFolder.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, words[0], &actions, nullptr, words.data(),
                                     setting.environment.empty() ? environ : environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        end.error = "cannot start " + argv[0] + ": " + ErrorName(spawned);
        return end;
    }
    end.started = true;
    // No waitpid has run yet, so under default SIGCHLD handling even a child that has already
    // ended still holds this pid.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    int status = 0;
    if (pidfd < 0) {
        // Without process descriptors the end is awaited without a bound.
        end.error = "no process descriptor: " + ErrorName(errno);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        FillEnd(status, end);
        return end;
    }
    if (!AwaitChildEnd(pidfd, timeoutMs)) {
        end.timedOut = true;
        kill(pid, SIGKILL);
        if (!AwaitChildEnd(pidfd, killWaitMs)) {
            // Returning before waitpid keeps the caller from blocking on a child that the kill has
            // not yet ended.
            end.error = argv[0] + " did not end after SIGKILL";
            close(pidfd);
            return end;
        }
    }
    close(pidfd);
    // The end was already seen on the descriptor, so this collects the status without a long wait.
    // After a kill it normally yields signalNumber 9 beside timedOut; a child that exited just
    // before the signal shows its exit code instead.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    FillEnd(status, end);
    return end;
}

}  // namespace swplatform
