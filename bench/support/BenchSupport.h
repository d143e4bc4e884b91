// What several benchmarks need around the work they time: the process's
// peak memory, the list of icons they run over, and the fastest of repeated
// runs.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace sw_bench {

// Peak resident size of this process in MiB, as Linux reports it; 0 where
// it is not reported.
inline double PeakMemoryMiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        std::string rest;
        std::getline(status, rest);
    }
    return 0;
}

// Every regular .svg file below `folder`, sorted so that runs compare. The
// walk stops at the first folder it cannot read and leaves the reason in
// `error`.
inline std::vector<std::filesystem::path>
SvgFilesBelow(const std::filesystem::path& folder, std::error_code& error,
              std::filesystem::directory_options options = std::filesystem::directory_options::none)
{
    std::vector<std::filesystem::path> files;
    error.clear();
    for (std::filesystem::recursive_directory_iterator it(folder, options, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".svg")
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

// The fastest of `runs` runs of `step`, in milliseconds.
template <typename Step>
double FastestMs(int runs, Step step)
{
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = i == 0 ? ms : std::min(best, ms);
    }
    return best;
}

}  // namespace sw_bench
