// What several benchmarks need around the work they time: the process's
// peak memory and the list of icons they run over.
#pragma once

#include <algorithm>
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

}  // namespace sw_bench
