// The quiet installation as a user runs it: Install into a fresh temporary
// home (no display), UnInstall --quiet, and unzip of the same two archives
// as the peer that only unpacks.
//
// Usage: install_bench [build folder] [runs]
// The build folder holds Install and payload/{main,data}.zip (default: the
// folder of this benchmark); default 5 runs, medians reported.
// Last line: "N files, M MiB, install I s, uninstall U s, unzip Z s,
// install/unzip R".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ProcessSpawn.h"

namespace {

namespace fs = std::filesystem;

double Seconds(const std::vector<std::string>& argv) {
    const auto start = std::chrono::steady_clock::now();
    const swplatform::ProgramEnd end = swplatform::RunProgramAndWait(argv, "/dev/null");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!end.started || end.exitCode != 0) {
        std::fprintf(stderr, "install_bench: %s failed (exit %d)\n", argv[0].c_str(), end.exitCode);
        std::exit(1);
    }
    return seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path build = argc > 1 ? fs::path(argv[1]) : fs::path(argv[0]).parent_path();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string install = (build / "Install").string();
    const std::string mainZip = (build / "payload" / "main.zip").string();
    const std::string dataZip = (build / "payload" / "data.zip").string();
    std::vector<double> installs, uninstalls, unzips;
    std::size_t files = 0;
    std::uintmax_t bytes = 0;
    for (int run = 0; run < runs; ++run) {
        const fs::path home = fs::temp_directory_path() / ("sw-install-bench-" + std::to_string(run));
        fs::remove_all(home);
        fs::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("DISPLAY");
        installs.push_back(Seconds({install, "/q", "/f", (home / "opt").string()}));
        if (run == 0) {
            for (const fs::path& root : {home / "opt", home / ".local/share/Shapewright"}) {
                for (const auto& entry : fs::recursive_directory_iterator(root)) {
                    if (entry.is_regular_file() && entry.path().filename() != "installation.json") {
                        ++files;
                        bytes += entry.file_size();
                    }
                }
            }
        }
        uninstalls.push_back(Seconds({(home / "opt" / "UnInstall").string(), "--quiet"}));
        const fs::path peer = home / "unzip";
        fs::create_directories(peer);
        unzips.push_back(Seconds({"unzip", "-q", "-o", mainZip, "-d", (peer / "main").string()}) +
                         Seconds({"unzip", "-q", "-o", dataZip, "-d", (peer / "data").string()}));
        fs::remove_all(home);
    }
    const double i = Median(installs), u = Median(uninstalls), z = Median(unzips);
    std::printf("%zu files, %.1f MiB, install %.3f s, uninstall %.3f s, unzip %.3f s, install/unzip %.2f\n", files,
                static_cast<double>(bytes) / (1024.0 * 1024.0), i, u, z, i / z);
    return 0;
}
