// Start-up cost of the command-line program as a script sees it: the whole
// process, toolkit start included, for "--version" and for
// "command list --format json" (which builds every operation's schema).
//
// Usage: cli_bench [path/to/ShapewrightCli] [runs]
// Default program: ShapewrightCli beside this benchmark; default 20 runs.
// Last line: "version V ms, list L ms" (medians).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ProcessSpawn.h"

extern char** environ;

namespace {

// Runs the program once with its output discarded; milliseconds from just
// before the spawn to the child's exit, or a negative value on failure.
double TimeOneRun(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool TimeRuns(const std::string& program, const std::vector<std::string>& arguments, int runs, double& median)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = TimeOneRun(program, arguments);
        if (ms < 0)
            return false;
        times.push_back(ms);
    }
    median = Median(times);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path self = swplatform::RunningProgramPath();
    std::string program = argc > 1 ? argv[1] : (self.parent_path() / "ShapewrightCli").string();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    if (!std::filesystem::exists(program)) {
        std::fprintf(stderr, "cli_bench: program not found: %s\n", program.c_str());
        return 2;
    }
    double version = 0, list = 0;
    if (!TimeRuns(program, {"--version"}, runs, version) ||
        !TimeRuns(program, {"command", "list", "--format", "json"}, runs, list)) {
        std::fprintf(stderr, "cli_bench: a run of %s failed\n", program.c_str());
        return 1;
    }
    std::printf("%d runs each of %s\n", runs, program.c_str());
    std::printf("version %.1f ms, list %.1f ms\n", version, list);
    return 0;
}
