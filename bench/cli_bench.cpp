// Start-up cost of the command-line program as a script sees it: the whole
// process, toolkit start included, for "--version" and for
// "command list --format json" (which builds every operation's schema).
//
// Usage: cli_bench [--check <folder>] [path/to/ShapewrightCli] [runs]
// Default program: ShapewrightCli beside this benchmark; default 20 runs.
// Last line: "version V ms, list L ms" (medians); with --check it adds
// "check N files, F files/s" for "check --input-dir <folder> --recursive
// --format json" (its median run; N from the result's reviewed count).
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
#include "platform/support/Programs.h"

extern char** environ;

namespace {

// Runs the program once with its output discarded (a check may also exit 1
// for a failed file); milliseconds from just
// before the spawn to the child's exit, or a negative value on failure.
double TimeOneRun(const std::string& program, const std::vector<std::string>& arguments, bool anyExit = false)
{
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = swtest::SpawnProgram(words, {{STDOUT_FILENO, "/dev/null", O_WRONLY},
                                                   {STDERR_FILENO, "/dev/null", O_WRONLY}});
    if (pid < 0)
        return -1;
    const int code = swtest::WaitExitStatus(pid);
    if (code < 0 || (!anyExit && code != 0) || (anyExit && code > 1))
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

// The number after "reviewed": in the JSON result of one run of the program.
long CountReviewed(const std::string& program, const std::vector<std::string>& arguments)
{
    std::string command = "'" + program + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    std::string out;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    ::pclose(pipe);
    const std::string key = "\"reviewed\":";
    const std::size_t at = out.find(key);
    return at == std::string::npos ? -1 : std::atol(out.c_str() + at + key.size());
}

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string checkFolder;
    if (args.size() >= 2 && args[0] == "--check") {
        checkFolder = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    const std::filesystem::path self = swplatform::RunningProgramPath();
    std::string program = !args.empty() ? args[0] : (self.parent_path() / "ShapewrightCli").string();
    const int runs = args.size() > 1 ? std::max(1, std::atoi(args[1].c_str())) : 20;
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
    if (checkFolder.empty()) {
        std::printf("version %.1f ms, list %.1f ms\n", version, list);
        return 0;
    }
    // A check of a folder exits 1 when some file fails; the time counts all the same.
    const std::vector<std::string> check = {"check", "--input-dir", checkFolder, "--recursive", "--format", "json"};
    const long files = CountReviewed(program, check);
    if (files <= 0) {
        std::fprintf(stderr, "cli_bench: check of %s reviewed no file\n", checkFolder.c_str());
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < std::min(runs, 5); ++i)
        times.push_back(TimeOneRun(program, check, true));
    const double ms = Median(times);
    if (ms <= 0) {
        std::fprintf(stderr, "cli_bench: a check run failed\n");
        return 1;
    }
    std::printf("version %.1f ms, list %.1f ms, check %ld files, %.0f files/s\n", version, list, files,
                files * 1000.0 / ms);
    return 0;
}
