// Real icons, optimised and cleaned up, must render as before. The icon sets
// come from `scripts/fetch-icons.sh` (lucide-static, @mdi/svg, simple-icons,
// remixicon); the test is skipped when none is present. A sample runs by
// default; SW_OPTIMIZE_ICONS_ALL=1 runs every icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "svg/model/wxlunasvg.h"
#include "svg/optimize/BatchOptimizer.h"
#include "svg/optimize/SourceCleanup.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Pixels whose channels differ by more than `tolerance`.
long DifferentPixels(const wxlunasvg::Bitmap& a, const wxlunasvg::Bitmap& b, int tolerance)
{
    long different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(a.data()[y * a.stride() + x * 4 + c]) - int(b.data()[y * b.stride() + x * 4 + c])) >
                    tolerance) {
                    ++different;
                    break;
                }
    return different;
}

// Empty when both texts render alike at 96 pixels; otherwise what differs.
std::string CompareRendering(const std::string& before, const std::string& after, int tolerance, long allowed)
{
    const auto original = wxlunasvg::Document::loadFromData(before);
    const auto changed = wxlunasvg::Document::loadFromData(after);
    if (!original)
        return {};  // the model cannot draw the source; nothing to compare
    if (!changed)
        return "the output does not load";
    const wxlunasvg::Bitmap a = original->renderToBitmap(96, 96);
    const wxlunasvg::Bitmap b = changed->renderToBitmap(96, 96);
    if (a.isNull() || b.isNull() || a.width() != b.width() || a.height() != b.height())
        return "the output renders at another size";
    const long different = DifferentPixels(a, b, tolerance);
    if (different > allowed)
        return std::to_string(different) + " pixels differ";
    return {};
}

// True when some number in the text has more than two decimals.
bool HasFinerThanHundredths(const std::string& text)
{
    for (std::size_t at = text.find('.'); at != std::string::npos; at = text.find('.', at + 1)) {
        std::size_t digits = 0;
        while (at + 1 + digits < text.size() && text[at + 1 + digits] >= '0' && text[at + 1 + digits] <= '9')
            ++digits;
        if (digits > 2)
            return true;
    }
    return false;
}

struct IconSet {
    const char* name;
    const char* folder;
};

constexpr IconSet kSets[] = {
    {"lucide", "lucide-static/node_modules/lucide-static/icons"},
    {"mdi", "@mdi/svg/node_modules/@mdi/svg/svg"},
    {"simple-icons", "simple-icons/node_modules/simple-icons/icons"},
    {"remixicon", "remixicon/node_modules/remixicon/icons"},
};

TEST(OptimizeIconRoundTrip, OptimisedAndCleanedIconsRenderAsBefore)
{
    const bool all = std::getenv("SW_OPTIMIZE_ICONS_ALL") != nullptr;
    const fs::path root = fs::path(SW_SOURCE_DIR) / ".cache" / "icons";
    sw::SvgBatchOptimizeOptions rounding;
    rounding.roundPathCoordinates = true;
    rounding.decimalPrecision = 2;
    int setsFound = 0;
    for (const IconSet& set : kSets) {
        const fs::path folder = root / set.folder;
        if (!fs::is_directory(folder))
            continue;
        ++setsFound;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().extension() == ".svg")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        int checked = 0, optimised = 0, refused = 0, failures = 0;
        for (std::size_t i = 0; i < files.size() && failures < 20; i += all ? 1 : 53) {
            ++checked;
            const std::string source = ReadAll(files[i]);
            const std::string name = std::string(set.name) + " " + files[i].filename().string();

            // Exact rewrites: not a pixel may move.
            const swsvg::SvgBatchOptimizeResult exact =
                swsvg::OptimizeSvgForBatch(source, sw::SvgBatchOptimizeOptions());
            if (exact.status == swsvg::SvgBatchOptimizeStatus::Optimized) {
                ++optimised;
                EXPECT_LT(exact.text.size(), source.size()) << name;
                if (const std::string problem = CompareRendering(source, exact.text, 0, 0); !problem.empty()) {
                    ADD_FAILURE() << name << " optimised: " << problem << "\n" << exact.text;
                    ++failures;
                }
            } else if (exact.status != swsvg::SvgBatchOptimizeStatus::NoSaving) {
                // Published icon sets hold nothing the optimiser must refuse.
                ++refused;
                ADD_FAILURE() << name << " refused: " << exact.diagnostics.at(0).message;
                ++failures;
            }

            // Rounding to hundredths lets long runs of relative coordinates
            // drift by a little; where nothing was rounded the picture must
            // not change at all. A merged or lost number moves far more.
            const long drift = 96 * 96 / 10;
            const swsvg::SvgBatchOptimizeResult rounded = swsvg::OptimizeSvgForBatch(source, rounding);
            if (rounded.status == swsvg::SvgBatchOptimizeStatus::Optimized) {
                const bool lossless = !rounded.roundedCoordinates;
                if (const std::string problem =
                        CompareRendering(source, rounded.text, lossless ? 0 : 48, lossless ? 0 : drift);
                    !problem.empty()) {
                    ADD_FAILURE() << name << " rounded: " << problem << "\n" << rounded.text;
                    ++failures;
                }
            }

            // The clean-up rounds path numbers to hundredths at most (fewer
            // decimals trade drift for size), so at its finest precision an
            // icon without finer numbers must come out pixel for pixel.
            const std::string cleaned = swsvg::CleanupSvgSource(wxString::FromUTF8(source), 5).utf8_str().data();
            const bool fine = !HasFinerThanHundredths(source);
            if (const std::string problem = CompareRendering(source, cleaned, fine ? 0 : 48, fine ? 0 : drift);
                !problem.empty()) {
                ADD_FAILURE() << name << " cleaned: " << problem << "\n" << cleaned;
                ++failures;
            }
        }
        std::printf("%s: %d of %zu icons checked, %d optimised, %d refused\n", set.name, checked, files.size(),
                    optimised, refused);
    }
    if (setsFound == 0)
        GTEST_SKIP() << "no icon set under " << root << "; run scripts/fetch-icons.sh";
}

}  // namespace
