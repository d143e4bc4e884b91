// Rendering conformance over the shared conformance cases
// (SW_SHARED_DIR/conformance, see its README.md).
//
// Every case name.svg with its reference name.png is rendered at the
// reference's size and compared pixel by pixel. Tolerance for anti-aliasing:
// a pixel differs when one of its four premultiplied channels differs by
// more than kChannelTolerance and no pixel next to it in the other picture is
// within that tolerance either (so edges a fraction of a pixel apart pass);
// a case passes when at most kMaxDifferingShare of its pixels differ. Cases that use what the element model does not
// claim (filters, scripting, animation, text, blend modes, SVG or WebP images, network references) are listed as not
// applicable with the reason.
//
// The pass rate of each group is printed and compared with the record in
// tests/svg/model/conformance/rates.txt (lines "group rate"); the test fails when a
// rate falls below its record. SW_UPDATE_CONFORMANCE=1 rewrites the record.
// SW_CONFORMANCE_OUT=<folder> writes the rendering of every failing case
// there (as <group>/<name>.png) for inspection.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/Surface.h"
#include "graphics/support/PixelCompare.h"
#include "svg/model/wxlunasvg.h"

namespace fs = std::filesystem;

namespace {

using pixel_test::kChannelTolerance;
using pixel_test::kMaxDifferingShare;

const char* const kGroups[] = {"structure", "shapes", "painting", "masking", "paint-servers"};

fs::path conformanceRoot() { return fs::path(SW_SHARED_DIR) / "conformance"; }
fs::path ratesFile() { return fs::path(SW_SOURCE_DIR) / "tests/svg/model/conformance/rates.txt"; }

std::string readText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Why a case is outside what the element model claims; empty when it counts.
std::string notApplicable(const std::string& rel, const std::string& src)
{
    auto has = [&](const char* s) { return src.find(s) != std::string::npos; };
    if (has("<filter") || has("filter=\"") || has("filter:"))
        return "filters";
    if (has("<script") || has("onload="))
        return "scripting";
    if (has("<animate") || has("<set "))
        return "animation";
    if (has("<text") || has("<textPath") || has("simple-text.svg"))
        return "text (reference fonts differ)";
    if (has("mix-blend-mode") || has("isolation") || rel.rfind("painting/mix-blend-mode", 0) == 0 ||
        rel.rfind("painting/isolation", 0) == 0)
        return "blend modes";
    const bool images = has("<image");
    if (images && (has(".svg\"") || has(".svgz\"") || has("image/svg+xml")))
        return "SVG images";
    if (images && (has(".webp\"") || has("image/webp")))
        return "WebP images";
    if (images && has("href=\"http"))
        return "network references";
    return {};
}

// The reference as a premultiplied ARGB surface of its own size.
swgfx::Surface loadReference(const fs::path& png)
{
    cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
    swgfx::Surface out;
    if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
        out = swgfx::Surface::create(cairo_image_surface_get_width(img), cairo_image_surface_get_height(img));
        if (out) {
            cairo_t* cr = cairo_create(out.native());
            cairo_set_source_surface(cr, img, 0, 0);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_destroy(cr);
            out.flush();
        }
    }
    cairo_surface_destroy(img);
    return out;
}

struct GroupResult {
    int passed = 0;
    int failed = 0;
    int notApplicable = 0;
    std::vector<std::string> failures;
    double rate() const { return passed + failed ? double(passed) / (passed + failed) : 0.0; }
};

std::map<std::string, double> readRates()
{
    std::map<std::string, double> rates;
    std::istringstream in(readText(ratesFile()));
    std::string group;
    double rate;
    while (in >> group >> rate)
        rates[group] = rate;
    return rates;
}

}  // namespace

TEST(Conformance, PassRatesDoNotDrop)
{
    const fs::path root = conformanceRoot() / "resvg";
    if (!fs::is_directory(root))
        GTEST_SKIP() << "conformance material not found at " << root.string() << ": skipped";

    const char* outEnv = std::getenv("SW_CONFORMANCE_OUT");
    const fs::path outFolder = outEnv ? fs::path(outEnv) : fs::path();

    std::map<std::string, GroupResult> results;
    std::ostringstream report;
    for (const char* group : kGroups) {
        GroupResult& r = results[group];
        std::vector<fs::path> cases;
        if (!fs::is_directory(root / group))
            continue;
        for (const auto& e : fs::recursive_directory_iterator(root / group))
            if (e.is_regular_file() && e.path().extension() == ".svg")
                cases.push_back(e.path());
        std::sort(cases.begin(), cases.end());
        for (const fs::path& svg : cases) {
            const std::string rel = svg.lexically_relative(root).string();
            fs::path png = svg;
            png.replace_extension(".png");
            if (!fs::exists(png))
                continue;
            const std::string src = readText(svg);
            const std::string why = notApplicable(rel, src);
            if (!why.empty()) {
                ++r.notApplicable;
                report << "n/a  " << rel << " (" << why << ")\n";
                continue;
            }
            const swgfx::Surface ref = loadReference(png);
            if (!ref) {
                ++r.notApplicable;
                report << "n/a  " << rel << " (reference does not load)\n";
                continue;
            }
            auto doc = wxlunasvg::Document::loadFromData(src.data(), src.size(), svg.parent_path().string());
            wxlunasvg::Bitmap bitmap;
            if (doc)
                bitmap = doc->renderToBitmap(ref.width(), ref.height(), 0x00000000);
            double share = 1.0;
            if (!bitmap.isNull())
                share = pixel_test::DifferingShare(bitmap.surface(), ref);
            else if (doc)
                share = pixel_test::DifferingShare(swgfx::Surface::create(ref.width(), ref.height()), ref);
            if (std::getenv("SW_CONFORMANCE_VERBOSE"))
                std::printf("share %.4f %s\n", share, rel.c_str());
            if (!outFolder.empty() && !bitmap.isNull() && share > 0) {
                fs::path target = outFolder / rel;
                target.replace_extension(".png");
                fs::create_directories(target.parent_path());
                bitmap.surface().flush();
                cairo_surface_write_to_png(bitmap.surface().native(), target.c_str());
            }
            if (share <= kMaxDifferingShare) {
                ++r.passed;
                continue;
            }
            ++r.failed;
            char line[64];
            std::snprintf(line, sizeof line, " (%.1f%% of pixels differ)", share * 100);
            r.failures.push_back(rel + (doc ? std::string(line) : std::string(" (does not parse)")));
        }
    }

    const std::map<std::string, double> recorded = readRates();
    std::ostringstream rates;
    bool dropped = false;
    std::printf("Conformance (pixel differs: a channel off by more than %d, also against its neighbours; case "
                "passes: at most %.1f%% of pixels differ)\n",
                kChannelTolerance, kMaxDifferingShare * 100);
    for (const char* group : kGroups) {
        const GroupResult& r = results[group];
        for (const std::string& f : r.failures)
            std::printf("FAIL %s\n", f.c_str());
    }
    int passedAll = 0, failedAll = 0;
    for (const char* group : kGroups) {
        const GroupResult& r = results[group];
        passedAll += r.passed;
        failedAll += r.failed;
        char rateText[32];
        std::snprintf(rateText, sizeof rateText, "%.4f", r.rate());
        rates << group << ' ' << rateText << '\n';
        const auto it = recorded.find(group);
        const double record = it == recorded.end() ? 0.0 : it->second;
        const bool drop = r.rate() + 1e-4 < record;
        dropped = dropped || drop;
        std::printf("%-14s %4d passed, %4d failed, %4d not applicable: rate %s (recorded %.4f)%s\n", group, r.passed,
                    r.failed, r.notApplicable, rateText, record, drop ? "  DROPPED" : "");
    }
    std::printf("conformance: %d passed, %d failed\n", passedAll, failedAll);

    std::ofstream(fs::path("conformance-report.txt")) << report.str();
    const char* update = std::getenv("SW_UPDATE_CONFORMANCE");
    if (update && std::string(update) == "1") {
        fs::create_directories(ratesFile().parent_path());
        std::ofstream(ratesFile()) << rates.str();
        std::printf("recorded the rates in %s\n", ratesFile().c_str());
        return;
    }
    EXPECT_FALSE(dropped) << "a conformance pass rate fell below its record in " << ratesFile().string()
                          << " (SW_UPDATE_CONFORMANCE=1 rewrites the record after an intended change)";
}
