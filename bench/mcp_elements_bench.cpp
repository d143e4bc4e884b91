// How the automation tools find elements in a large icon: one element by
// ordinal and by id (each a walk of the tree), 4,096 target references of
// one request (one index of the document for all of them), and the
// pre-order index of the whole tree. For comparison, the same references
// resolved one walk each are printed above the summary.
//
//   mcp_elements_bench [<folder>]
//
// The icon is generated: 20,000 elements, rectangles in groups of 20, each
// with an id. With a folder, the icon is written there as
// mcp-elements.svg, so outside tools can open what was measured. Each
// figure is the fastest of five runs. The last line is the summary.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "mcp/tools/ElementReferences.h"
#include "mcp/tools/ToolTargets.h"
#include "support/BenchSupport.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace {

constexpr int kGroups = 999;
constexpr int kPerGroup = 19;
constexpr int kReferences = 4096;
constexpr int kRuns = 5;

// The root, 999 groups and 999 x 19 rectangles plus 19 loose ones: 20,000
// elements with the root.
std::string GeneratedIcon()
{
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1000 1000'>";
    int n = 0;
    for (int g = 0; g < kGroups; ++g) {
        svg += "<g id='g" + std::to_string(g) + "'>";
        for (int r = 0; r < kPerGroup; ++r, ++n)
            svg += "<rect id='r" + std::to_string(n) + "' x='" + std::to_string(r) + "' y='" + std::to_string(g) +
                   "' width='1' height='1'/>";
        svg += "</g>";
    }
    for (int r = 0; r < kPerGroup; ++r, ++n)
        svg += "<rect id='r" + std::to_string(n) + "' width='1' height='1'/>";
    return svg + "</svg>";
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string svg = GeneratedIcon();
    if (argc > 1) {
        std::error_code ignored;
        std::filesystem::create_directories(argv[1], ignored);
        std::ofstream(std::filesystem::path(argv[1]) / "mcp-elements.svg") << svg;
    }
    qvSvgDocument document;
    if (!document.LoadFromData(wxString::FromUTF8(svg), wxString(), false)) {
        std::fprintf(stderr, "the generated icon did not load\n");
        return 1;
    }
    const wxlunasvg::Element root(document.GetElementModel()->rootElement());
    std::vector<wxlunasvg::Element> all;
    std::unordered_set<int> seen;
    swmcp::IndexDomSubtree(root, all, seen);
    const int last = all.back().uniqueId();
    const std::string lastId = all.back().getAttribute("id");

    bool ok = true;
    auto resolve = [&](const nlohmann::json& reference) {
        wxlunasvg::Element element;
        std::string message;
        ok = swmcp::ResolveElementReference(reference, &document, element, message) && ok;
    };
    const double ordinalMs = sw_bench::FastestMs(kRuns, [&] { resolve({{"ordinal", last}}); });
    const double idMs = sw_bench::FastestMs(kRuns, [&] { resolve({{"id", lastId}}); });

    // References spread over the whole tree, half by ordinal, half by id.
    nlohmann::json targets = nlohmann::json::array();
    for (int i = 0; i < kReferences; ++i) {
        const wxlunasvg::Element& element = all[(static_cast<std::size_t>(i) * 4099u + 1u) % all.size()];
        if (i % 2 == 0)
            targets.push_back({{"ordinal", element.uniqueId()}});
        else if (!element.getAttribute("id").empty())
            targets.push_back({{"id", element.getAttribute("id")}});
        else
            targets.push_back({{"ordinal", element.uniqueId()}});
    }
    const nlohmann::json params = {{"targets", targets}};
    std::size_t resolved = 0;
    const double targetsMs = sw_bench::FastestMs(kRuns, [&] {
        swmcp::TargetList list;
        std::string message;
        ok = swmcp::ResolveMcpTargets(params, &document, list, message) && ok;
        resolved = list.size();
    });
    // The same references resolved one walk of the tree each, as a reader
    // without the shared index would: once, for comparison.
    const double walksMs = sw_bench::FastestMs(1, [&] {
        for (const nlohmann::json& reference : targets)
            resolve(reference);
    });
    std::size_t indexed = 0;
    const double indexMs = sw_bench::FastestMs(kRuns, [&] {
        std::vector<wxlunasvg::Element> list;
        std::unordered_set<int> set;
        swmcp::IndexDomSubtree(root, list, set);
        indexed = list.size();
    });
    if (!ok) {
        std::fprintf(stderr, "a reference did not resolve\n");
        return 1;
    }
    std::printf("%zu of %d references resolved to distinct elements; one walk per reference %.1f ms\n", resolved,
                kReferences, walksMs);
    std::printf("elements %zu, ordinal %.3f ms, id %.3f ms, targets %.3f ms, index %.3f ms\n", indexed, ordinalMs, idMs,
                targetsMs, indexMs);
    return 0;
}
