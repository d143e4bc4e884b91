// Batch optimiser throughput.
//
//   optimize_bench <folder> [--round N] [--out <folder>]
//
// Every *.svg under the folder is optimised with the default options (with
// --round, path coordinates are also rounded to N decimals). With --out, each
// optimised file is written under the same relative name there, so that the
// outputs can be opened by other tools. Each refused file gets one line with
// its diagnostic; the last line is the summary.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/BenchSupport.h"
#include "svg/optimize/BatchOptimizer.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: optimize_bench <folder> [--round N] [--out <folder>]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    fs::path out;
    sw::SvgBatchOptimizeOptions options;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--round" && i + 1 < argc) {
            options.roundPathCoordinates = true;
            options.decimalPrecision = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::error_code ec;
    const std::vector<fs::path> paths = sw_bench::SvgFilesBelow(folder, ec);
    if (ec) {
        std::fprintf(stderr, "cannot list %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }

    std::size_t optimised = 0, unchanged = 0, refused = 0;
    double bytesIn = 0, bytesOut = 0;
    Clock::duration total{};
    for (const fs::path& path : paths) {
        std::ifstream in(path, std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto start = Clock::now();
        const swsvg::SvgBatchOptimizeResult result = swsvg::OptimizeSvgForBatch(source, options);
        total += Clock::now() - start;
        bytesIn += static_cast<double>(source.size());
        const std::string name = fs::relative(path, folder).string();
        switch (result.status) {
        case swsvg::SvgBatchOptimizeStatus::Optimized:
            ++optimised;
            bytesOut += static_cast<double>(result.text.size());
            if (!out.empty()) {
                const fs::path target = out / name;
                fs::create_directories(target.parent_path(), ec);
                std::ofstream file(target, std::ios::binary);
                file << result.text;
                if (!file) {
                    std::fprintf(stderr, "cannot write %s\n", target.string().c_str());
                    return 1;
                }
            }
            break;
        case swsvg::SvgBatchOptimizeStatus::NoSaving:
            ++unchanged;
            bytesOut += static_cast<double>(source.size());
            break;
        default:
            ++refused;
            bytesOut += static_cast<double>(source.size());
            std::printf("REFUSED %s: %s %s\n", name.c_str(), result.diagnostics.at(0).code.c_str(),
                        result.diagnostics.at(0).message.c_str());
            break;
        }
    }
    const double seconds = std::chrono::duration<double>(total).count();
    std::printf("%zu files, %zu optimised, %zu unchanged, %zu refused, %.1f%% saved, %.3f s, %.1f MB/s\n", paths.size(),
                optimised, unchanged, refused, bytesIn > 0 ? 100.0 * (bytesIn - bytesOut) / bytesIn : 0.0, seconds,
                seconds > 0 ? bytesIn / 1e6 / seconds : 0.0);
    return 0;
}
