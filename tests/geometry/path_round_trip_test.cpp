// Every path of a folder of real-world icons parses into the editable model
// and writes back to path data that renders the same.
//
// The folder is SW_ROUND_TRIP_ICONS when set, else the desktop's scalable
// icon theme; the test is skipped when neither exists.
#include "geometry/PathEditor.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace sw;

namespace {

constexpr int kRenderSize = 96;
// Counts documents that loaded, not directory entries; files that are skipped or fail to load
// don't use it up.
constexpr std::size_t kMaxFiles = 3000;
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

std::filesystem::path IconFolder()
{
    // A variable that is set but names no directory is not replaced by the default folder; the
    // test then skips.
    if (const char* folder = std::getenv("SW_ROUND_TRIP_ICONS"))
        return folder;
    return "/usr/share/icons/Adwaita/scalable";
}

// Appends in document order. The pointers belong to the document, so they may be used only while
// it lives.
void CollectPaths(const wxlunasvg::SVGElement* element, std::vector<const wxlunasvg::SVGElement*>& out, int depth)
{
    if (!element || depth > wxlunasvg::kMaxSvgDepth)
        return;
    if (element->id() == wxlunasvg::ElementID::Path && element->hasAttribute("d"))
        out.push_back(element);
    for (const wxlunasvg::SVGNode* child : element->children())
        if (child->isElement())
            CollectPaths(static_cast<const wxlunasvg::SVGElement*>(child), out, depth + 1);
}

std::string WrittenBack(const wxlunasvg::SVGElement* element)
{
    // The wrapper takes a non-const pointer, hence the cast; the element is only meant to be read
    // here.
    EditablePath path;
    path.LoadFromElement(wxlunasvg::Element(const_cast<wxlunasvg::SVGElement*>(element)));
    // A path without subpaths holds its own segments and writes itself; otherwise the text comes
    // from the subpaths alone.
    if (path.subpaths.empty())
        return std::string(path.ToPathData().utf8_str());
    // Nothing is put between the parts, so each must begin with a command letter or its first
    // number would run into the one before.
    wxString joined;
    for (const EditablePath& sub : path.subpaths)
        joined += sub.ToPathData();
    return std::string(joined.utf8_str());
}

// The path alone, filled black under its own fill rule, in a view of the
// original geometry's box.
wxlunasvg::Bitmap Render(const std::string& d, const swgfx::Rect& box, const std::string& rule)
{
    // The view is a square on the longer side, so both axes share one scale. A 24 by 10 box gets a
    // pad of 24 * 0.05 + 0.5 = 1.7 and a view 27.4 wide and high. The fixed half unit leaves room
    // around small shapes.
    const double pad = std::max(box.w, box.h) * 0.05 + 0.5;
    std::ostringstream svg;
    // Under a global locale with a decimal comma or digit grouping, the viewBox numbers would
    // otherwise be written in a form SVG can't read.
    svg.imbue(std::locale::classic());
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << kRenderSize << "' height='" << kRenderSize
        << "' viewBox='" << box.x - pad << ' ' << box.y - pad << ' ' << std::max(box.w, box.h) + 2 * pad << ' '
        << std::max(box.w, box.h) + 2 * pad << "'><path fill-rule='" << rule << "' d='" << d << "'/></svg>";
    auto document = wxlunasvg::Document::loadFromData(svg.str());
    if (!document)
        return wxlunasvg::Bitmap();
    return document->renderToBitmap(kRenderSize, kRenderSize);
}

// Share of pixels whose coverage differs by more than a quarter.
double DifferentShare(const wxlunasvg::Bitmap& a, const wxlunasvg::Bitmap& b)
{
    int different = 0;
    for (int y = 0; y < kRenderSize; ++y) {
        for (int x = 0; x < kRenderSize; ++x) {
            // Pixels take four bytes with alpha in the last. The fill is plain black on nothing,
            // so alpha alone tells the coverage. Rows are stepped by stride, which each bitmap
            // reports for itself.
            const int alphaA = a.data()[y * a.stride() + x * 4 + 3];
            const int alphaB = b.data()[y * b.stride() + x * 4 + 3];
            if (std::abs(alphaA - alphaB) > 64)
                ++different;
        }
    }
    return static_cast<double>(different) / (kRenderSize * kRenderSize);
}

TEST(PathRoundTripTest, RealIconsRenderTheSame)
{
    const std::filesystem::path folder = IconFolder();
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing, so the test can
    // skip or end its walk instead.
    if (!std::filesystem::is_directory(folder, error))
        GTEST_SKIP() << "no icon folder at " << folder;

    std::size_t files = 0;
    std::size_t paths = 0;
    std::vector<std::string> failures;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator() && files < kMaxFiles; it.increment(error)) {
        // If the size can't be read, file_size returns the largest uintmax_t value, which is over
        // the limit, so that file is skipped too.
        if (!it->is_regular_file(error) || it->path().extension() != ".svg" || it->file_size(error) > kMaxFileBytes)
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto document = wxlunasvg::Document::loadFromData(text);
        if (!document)
            continue;
        document->updateLayout();
        ++files;
        std::vector<const wxlunasvg::SVGElement*> elements;
        CollectPaths(document->rootElement(), elements, 0);
        for (const wxlunasvg::SVGElement* element : elements) {
            const std::string original = element->getAttribute("d");
            swgfx::Path geometry;
            if (original.empty() || !swgfx::parsePathData(geometry, original) || geometry.empty())
                continue;  // not valid path data in the first place
            // Both renders use the original's box. Taking the box of the written path for its own
            // render would hide a shift or a change of scale.
            const swgfx::Rect box = geometry.extents(true);
            if (std::max(box.w, box.h) < 1.f)
                continue;  // too small for two decimals to be exact at this size
            ++paths;
            const std::string rule(
                swsvg::GetElementFillRule(wxlunasvg::Element(const_cast<wxlunasvg::SVGElement*>(element))).utf8_str());
            const std::string written = WrittenBack(element);
            const wxlunasvg::Bitmap before = Render(original, box, rule);
            const wxlunasvg::Bitmap after = Render(written, box, rule);
            // Null bitmaps are tested first because DifferentShare reads pixels without checking.
            // The limit 0.002 of 96 * 96 = 9216 pixels is 18.4, so 18 differing pixels pass and 19
            // fail.
            if (before.isNull() || after.isNull() || DifferentShare(before, after) > 0.002)
                failures.push_back(it->path().string() + ": " + original.substr(0, 120) + " -> " +
                                   written.substr(0, 120));
        }
    }
    RecordProperty("files", static_cast<int>(files));
    RecordProperty("paths", static_cast<int>(paths));
    // A folder that yields no usable path would otherwise pass without having compared anything.
    EXPECT_GT(paths, 0u);
    // Only the first 20 failures are printed in full; the last expectation gives the total.
    for (std::size_t i = 0; i < failures.size() && i < 20; ++i)
        ADD_FAILURE() << failures[i];
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << paths << " paths in " << files << " files differ";
}

}  // namespace
