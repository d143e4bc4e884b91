// A file open must not change what an icon draws: every icon of the fetched
// real icon sets (scripts/fetch-icons.sh, kept under .cache/icons) is opened
// the way the editor opens files, and each accepted icon that lost no content
// to the allow-list must render like its source at 24 and 96 pixels within
// the anti-aliasing tolerance. Counts and refusal codes are printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "graphics/support/PixelCompare.h"
#include "support/XmlTreeSupport.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/SourceDiagnostics.h"

namespace fs = std::filesystem;
using namespace sanitize_test;
using namespace pixel_test;

namespace {

// Binary mode hands the renderer the bytes as stored. A file that cannot be opened gives an empty
// string.
std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

swgfx::Surface RenderAt(const std::string& svg, int pixels)
{
    auto document = wxlunasvg::Document::loadFromData(svg);
    // A text the renderer does not load gives an empty surface, so the failure shows up in the
    // comparison and not as a crash here.
    if (!document)
        return swgfx::Surface();
    document->updateLayout();
    return document->renderToBitmap(pixels, pixels).surface();
}

// True when the allow-list takes an element of the source away.
bool LosesContent(const wxXmlNode* node)
{
    // The loop covers the siblings and the recursion covers the children; it stops at the first
    // element that would be lost.
    for (; node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString name = node->GetName();
        // metadata draws nothing, so losing it with all its content does not excuse a different
        // picture.
        if (name == "metadata")
            continue;
        // a and switch are let through whatever the allow-list says, but their children are still
        // examined below.
        if (name != "a" && name != "switch" && !swsvg::IsAllowedElementName(name))
            return true;
        if (LosesContent(node->GetChildren()))
            return true;
    }
    return false;
}

TEST(SanitizeRoundTrip, FetchedIconSetsDrawTheSameAfterOpening)
{
    const fs::path cache = fs::path(SW_SOURCE_DIR) / ".cache" / "icons";
    const std::vector<fs::path> sets = {cache / "lucide-static/node_modules/lucide-static/icons",
                                        cache / "bootstrap-icons/node_modules/bootstrap-icons/icons"};
    int files = 0, accepted = 0, compared = 0, matched = 0;
    std::map<std::string, int> refusals;
    std::vector<std::string> differing;
    for (const fs::path& set : sets) {
        // A set that was not fetched is passed over, so the test works with either one alone.
        if (!fs::is_directory(set))
            continue;
        for (const auto& entry : fs::directory_iterator(set)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".svg")
                continue;
            ++files;
            swsvg::PixelSize size;
            swsvg::SvgSourceDiagnostic diagnostic;
            wxString opened = swsvg::LoadAndSanitizeSVG(wxString::FromUTF8(entry.path().string()), size, &diagnostic);
            if (opened.empty()) {
                // An empty result is a refusal, tallied by its diagnostic code and not treated as
                // a test failure.
                ++refusals[diagnostic.code.utf8_string()];
                continue;
            }
            swsvg::SvgCanvasInfo plan;
            // Any mode but 0 means the canvas has to be rescaled. This is done before the
            // comparison, so the rescaled text is what gets drawn, and a rescale that fails counts
            // as a refusal of its own.
            if (swsvg::ReadSvgCanvasInfo(opened, plan) && plan.mode != 0) {
                wxString rescaled;
                if (!swsvg::NormalizeSvgCanvas(opened, plan, rescaled, &size)) {
                    ++refusals["canvas rescale"];
                    continue;
                }
                opened = rescaled;
            }
            ++accepted;
            const std::string source = ReadWhole(entry.path());
            wxXmlDocument tree;
            // The original bytes are examined, not the opened text, because lost elements can no
            // longer be seen there. Such icons stay in the accepted count but are not compared.
            if (!swsvg::LoadXmlWithinLimits(source, tree) || LosesContent(tree.GetRoot()))
                continue;
            ++compared;
            bool same = true;
            // Both sizes are tried even when the first already differs, so one icon can be listed
            // twice.
            for (int pixels : {24, 96}) {
                const double share = DifferingShare(RenderAt(source, pixels), RenderAt(opened.utf8_string(), pixels));
                if (share > kMaxDifferingShare) {
                    same = false;
                    // Differences are collected here and reported after the loop, which lets the
                    // totals be printed first.
                    differing.push_back(entry.path().filename().string() + " at " + std::to_string(pixels) + " (" +
                                        std::to_string(share) + ")");
                }
            }
            matched += same ? 1 : 0;
        }
    }
    // Without any icon file the test is skipped, so a checkout that never fetched the sets does
    // not fail.
    if (files == 0)
        GTEST_SKIP() << "no fetched icon sets under " << cache.string() << " (scripts/fetch-icons.sh)";
    std::printf("icon sets: %d files, %d accepted, %d compared, %d matched\n", files, accepted, compared, matched);
    for (const auto& [code, count] : refusals)
        std::printf("  refused %s: %d\n", code.c_str(), count);
    // Each entry becomes a non-fatal failure, so one run lists all the icons that differ.
    for (const std::string& name : differing)
        ADD_FAILURE() << "draws differently after opening: " << name;
}

}  // namespace
