// Clean-up and stroke outlines of real icon paths, checked by area against an
// independent scanline measure of the same flattened polylines. The icon sets
// come from `scripts/fetch-icons.sh` (@mdi/svg, simple-icons, remixicon,
// lucide-static); the test is skipped when none is present. A sample runs by
// default; SW_ICON_AREA_ALL=1 runs every icon and prints the counts.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/support/IconAreaCheck.h"

namespace fs = std::filesystem;

namespace {

struct IconSet {
    const char* name;
    const char* folder;
};

constexpr IconSet kSets[] = {
    {"mdi", "@mdi/svg/node_modules/@mdi/svg/svg"},
    {"simple-icons", "simple-icons/node_modules/simple-icons/icons"},
    {"remixicon", "remixicon/node_modules/remixicon/icons"},
    {"lucide", "lucide-static/node_modules/lucide-static/icons"},
};

// Within the relative tolerance, or within what rounding every vertex to the
// 1/512 grid can move: half a cell along the whole boundary.

}  // namespace

TEST(LivarotIconArea, CleanUpsAndOutlinesAgreeWithScanline)
{
    const bool all = std::getenv("SW_ICON_AREA_ALL") != nullptr;
    const fs::path root = fs::path(SW_SOURCE_DIR) / ".cache" / "icons";
    int setsFound = 0;
    for (const IconSet& set : kSets) {
        const fs::path folder = root / set.folder;
        if (!fs::is_directory(folder))
            continue;
        ++setsFound;
        const std::vector<fs::path> files = swtest::SvgFilesUnder(folder);
        int paths = 0, cleanWrong = 0, outlineWrong = 0;
        for (std::size_t i = 0; i < files.size(); i += all ? 1 : 97) {
            std::ifstream in(files[i]);
            const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (const std::string& d : swtest::PathDataOf(svg)) {
                const swtest::PathAreaCheck check = swtest::CheckPathArea(d);
                if (!check.parsed)
                    continue;
                ++paths;
                if (!check.cleanUpAgrees) {
                    ++cleanWrong;
                    ADD_FAILURE() << set.name << " " << files[i].filename() << " clean-up " << check.cleanUpArea
                                  << " vs " << check.cleanUpExpected;
                }
                if (!check.outlineAgrees) {
                    ++outlineWrong;
                    ADD_FAILURE() << set.name << " " << files[i].filename() << " outline " << check.outlineArea
                                  << " vs " << check.outlineExpected;
                }
            }
        }
        std::printf("%s: %d paths, %d clean-ups and %d outlines disagree\n", set.name, paths, cleanWrong, outlineWrong);
    }
    if (setsFound == 0)
        GTEST_SKIP() << "no icon set under " << root << "; run scripts/fetch-icons.sh";
}
