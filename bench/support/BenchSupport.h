// What several benchmarks need around the work they time: the process's
// peak memory, the processor it ran on, the list of icons they run over, the
// bytes a run wrote, and the fastest of repeated runs.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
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

// The processor's model name as Linux reports it ("unknown processor" where
// it does not), so that a figure says which machine it came from.
inline std::string ProcessorModel()
{
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line)) {
        if (line.rfind("model name", 0) != 0)
            continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            break;
        std::size_t from = colon + 1;
        while (from < line.size() && line[from] == ' ')
            ++from;
        return line.substr(from);
    }
    return "unknown processor";
}

// The total size of the regular files directly in `folder`.
inline std::uintmax_t FolderBytes(const std::filesystem::path& folder)
{
    std::uintmax_t total = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code sizeError;
        const std::uintmax_t size = it->is_regular_file(sizeError) ? it->file_size(sizeError) : 0;
        if (!sizeError)
            total += size;
    }
    return total;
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
