// Flattening must not change what an icon draws: every conformance case and
// every installed icon theme SVG that carries a transform is rendered by the
// element model before and after the sanitiser's stages up to transform
// flattening (style sheets inlined, inherited paint pushed down, transforms
// flattened in lenient mode), and the two pictures must match within the
// anti-aliasing tolerance. The counts are printed.
//
// The whole open is held to the same rule: named icons and generated ones
// (inherit, currentColor and opacity keywords, nested viewports and symbols
// with offset viewBoxes, group transforms, circles) are opened by the
// sanitiser's full pipeline and drawn before and after, by the element
// model and by resvg; the values a later edit reads are checked by name.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>
#include <string>
#include <vector>

#include <wx/log.h>

#include "graphics/support/PixelCompare.h"
#include "support/GeneratedIcons.h"
#include "support/ResvgRender.h"
#include "support/XmlTreeSupport.h"
#include "svg/model/wxlunasvg.h"
#include "common/text/InlineStyleText.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/SourceDiagnostics.h"

namespace fs = std::filesystem;
using namespace sanitize_test;
using namespace pixel_test;

namespace {

constexpr int kPictureSize = 200;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Cases the rendering conformance test leaves out, and text, whose outlines
// depend on fonts rather than on anything flattened here.
bool OutsideTheModel(const std::string& src)
{
    for (const char* feature : {"<filter", "filter=\"", "filter:", "<script", "onload=", "<animate", "<set ", "<text",
                                "mix-blend-mode", "isolation", "<image"}) {
        if (src.find(feature) != std::string::npos)
            return true;
    }
    return false;
}

swgfx::Surface Render(const std::string& svg)
{
    auto document = wxlunasvg::Document::loadFromData(svg);
    if (!document)
        return swgfx::Surface();
    document->updateLayout();
    return document->renderToBitmap(kPictureSize, kPictureSize).surface();
}

struct FidelityCounts {
    int flattened = 0;
    int changed = 0;
    int matched = 0;
    int refused = 0;
    std::vector<std::string> differing;
};

void CheckOne(const fs::path& file, FidelityCounts& counts)
{
    const std::string source = ReadFile(file);
    if (source.find("transform") == std::string::npos || OutsideTheModel(source))
        return;
    const swgfx::Surface before = Render(source);
    if (!before)
        return;
    wxXmlDocument tree;
    if (!swsvg::LoadXmlWithinLimits(source, tree))
        return;
    wxXmlNode* root = tree.GetRoot();
    if (!swsvg::InlineStyleSheets(root)) {
        ++counts.refused;
        return;
    }
    swsvg::PushDownInheritedPaint(root, false, {});
    const std::string prepared = swsvg::SerializeXmlDocumentToString(tree).utf8_string();
    if (!swsvg::FlattenGeometryTransforms(root)) {
        ++counts.refused;
        return;
    }
    ++counts.flattened;
    const std::string output = swsvg::SerializeXmlDocumentToString(tree).utf8_string();
    if (output != prepared)
        ++counts.changed;
    const double share = DifferingShare(before, Render(output));
    if (share <= kMaxDifferingShare)
        ++counts.matched;
    else
        counts.differing.push_back(file.string() + " (" + std::to_string(share) + ")");
}

void Report(const char* what, const FidelityCounts& counts)
{
    std::printf("%s: %d passed flattening (%d of them changed), %d matched, %zu differ, %d refused\n", what,
                counts.flattened, counts.changed, counts.matched, counts.differing.size(), counts.refused);
    for (const std::string& name : counts.differing)
        ADD_FAILURE() << "draws differently after flattening: " << name;
}

TEST(SanitizeFidelity, ConformanceCasesDrawTheSameAfterFlattening)
{
    const fs::path root = fs::path(SW_SHARED_DIR) / "conformance" / "resvg";
    if (!fs::is_directory(root))
        GTEST_SKIP() << "conformance material not found at " << root.string();
    FidelityCounts counts;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            CheckOne(entry.path(), counts);
    }
    Report("conformance", counts);
    EXPECT_GT(counts.changed, 0);
}

TEST(SanitizeFidelity, InstalledIconsDrawTheSameAfterFlattening)
{
    const fs::path root = "/usr/share/icons";
    if (!fs::is_directory(root))
        GTEST_SKIP() << "no icon themes installed";
    FidelityCounts counts;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error)
            break;
        if (it->is_regular_file() && it->path().extension() == ".svg")
            CheckOne(it->path(), counts);
    }
    Report("installed icons", counts);
}

// ---- The whole open ----

constexpr int kOpenPictureSize = 96;

swgfx::Surface DrawAtSize(const std::string& svg, int size)
{
    auto document = wxlunasvg::Document::loadFromData(svg);
    if (!document)
        return swgfx::Surface();
    document->updateLayout();
    return document->renderToBitmap(size, size).surface();
}

std::string Opened(const std::string& source, std::string* code = nullptr)
{
    wxLogNull quiet;
    swsvg::PixelSize size;
    swsvg::SvgSourceDiagnostic diagnostic;
    const std::string text =
        swsvg::SanitizeSvgStream(source, wxString(), size, &diagnostic, nullptr, false).utf8_string();
    if (code)
        *code = diagnostic.code.utf8_string();
    return text;
}

const char* const kIconOpen = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)~";

// What a later edit reads of an opened icon: the value that applies to the
// element for the property, through "inherit" up its ancestors.
std::string AppliedValue(const wxXmlNode* node, const char* property)
{
    for (; node && node->GetType() == wxXML_ELEMENT_NODE; node = node->GetParent()) {
        std::string value =
            sw::FindInlineStyleValue(node->GetAttribute("style", wxString()), property).utf8_string();
        if (value.empty())
            value = node->GetAttribute(property, wxString()).utf8_string();
        if (!value.empty() && value != "inherit")
            return value;
        // Opacity is not inherited: only "inherit" reaches the parent.
        if (std::string_view(property) == "opacity" && value.empty())
            return "1";
    }
    return "";
}

TEST(SanitizeFidelity, OpenKeepsWhatInheritNamesAndNestedViewports)
{
    const struct {
        const char* body;
        const char* id;
        const char* property;
        const char* applied;
    } cases[] = {
        {R"~(<g fill="#00ff00"><rect id="s" width="8" height="8" fill="inherit"/></g>)~", "s", "fill", "#00ff00"},
        {R"~(<g fill="#00ff00"><rect id="s" width="8" height="8" style="fill:inherit"/></g>)~", "s", "fill",
         "#00ff00"},
        {R"~(<g stroke="#d02020" stroke-width="3"><path id="s" d="M2 2H20" stroke="inherit" stroke-width="inherit"/></g>)~",
         "s", "stroke", "#d02020"},
        {R"~(<g stroke="#d02020" stroke-width="3"><path id="s" d="M2 2H20" stroke="inherit" stroke-width="inherit"/></g>)~",
         "s", "stroke-width", "3"},
        {R"~(<g stroke="#d02020" stroke-width="3"><path id="s" d="M2 2H20" style="stroke:inherit;stroke-width:inherit"/></g>)~",
         "s", "stroke-width", "3"},
        // The group's style wins over its attribute, for what it passes on too.
        {R"~(<g fill="#2040e0" style="fill:#d02020"><rect id="s" width="8" height="8"/></g>)~", "s", "fill",
         "#d02020"},
        {R"~(<g opacity="0.5"><rect id="s" width="8" height="8" opacity="inherit"/></g>)~", "s", "opacity", "0.500000"},
        {R"~(<g opacity="0.5"><rect id="s" width="8" height="8" style="opacity:inherit"/></g>)~", "s", "opacity",
         "0.500000"},
        {R"~(<g fill-opacity="0.5"><rect id="s" width="8" height="8" fill-opacity="inherit"/></g>)~", "s",
         "fill-opacity", "0.500000"},
        {R"~(<g transform="translate(2 2)" fill="#00ff00"><rect id="s" width="8" height="8" fill="inherit"/></g>)~",
         "s", "fill", "#00ff00"},
        {R"~(<g color="#d02020" fill="currentColor"><rect id="s" width="8" height="8" fill="inherit"/></g>)~", "s",
         "fill", "currentColor"},
        {R"~(<svg id="s" x="2" y="2" width="10" height="10" viewBox="5 5 10 10"><rect x="5" y="5" width="10" height="10"/></svg>)~",
         "s", "viewBox", "5 5 10 10"},
    };
    for (const auto& c : cases) {
        const std::string source = std::string(kIconOpen) + c.body + "</svg>";
        const std::string opened = Opened(source);
        ASSERT_FALSE(opened.empty()) << source;
        auto tree = ParseTree(opened);
        const wxXmlNode* node = FindById(tree->GetRoot(), c.id);
        ASSERT_NE(node, nullptr) << opened;
        EXPECT_EQ(AppliedValue(node, c.property), c.applied) << c.property << "\n" << source << "\n" << opened;
        EXPECT_LE(DifferingShare(DrawAtSize(source, kOpenPictureSize), DrawAtSize(opened, kOpenPictureSize)),
                  kMaxDifferingShare)
            << source << "\n" << opened;
    }
}

struct OpenedPair {
    std::string name;
    std::string source;
    std::string opened;
};

// Opens the generated icons and fails for each that the element model draws
// differently after the open; gives the pairs for other renderers.
std::vector<OpenedPair> OpenGenerated(std::uint32_t seed, int count)
{
    generated_icons::IconGenerator generator(seed);
    std::vector<OpenedPair> pairs;
    std::map<std::string, int> families;
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        const generated_icons::GeneratedIcon icon = generator.Next();
        std::string code;
        const std::string opened = Opened(icon.text, &code);
        if (opened.empty()) {
            // A symbol makes a sprite, which opens as a sprite document and
            // not through this road.
            ++refused;
            if (code != "svg.sprite.requires_document" || icon.families.find("symbol use") == std::string::npos)
                ADD_FAILURE() << icon.name << " does not open (" << code << ")\n" << icon.text;
            continue;
        }
        for (std::string_view rest = icon.families; !rest.empty();) {
            const std::size_t comma = rest.find(',');
            ++families[std::string(rest.substr(0, comma))];
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        const double share =
            DifferingShare(DrawAtSize(icon.text, kOpenPictureSize), DrawAtSize(opened, kOpenPictureSize));
        EXPECT_LE(share, kMaxDifferingShare) << icon.name << " (" << icon.families << ") draws differently\n"
                                             << icon.text << "\n" << opened;
        pairs.push_back({icon.name, icon.text, opened});
    }
    std::printf("generated seed %u: %d icons, %d refused as sprites;", seed, count, refused);
    for (const auto& [family, uses] : families)
        std::printf(" %s %d;", family.c_str(), uses);
    std::printf("\n");
    return pairs;
}

TEST(SanitizeFidelity, GeneratedIconsDrawTheSameAfterTheWholeOpen)
{
    for (const std::uint32_t seed : {1u, 2u, 3u})
        OpenGenerated(seed, 120);
}

TEST(SanitizeFidelity, GeneratedIconsDrawTheSameAfterTheWholeOpenByResvg)
{
    const std::string modules = resvg_test::ResvgModules();
    if (modules.empty())
        GTEST_SKIP() << "resvg for node not installed (scripts/fetch-resvg.sh)";
    const std::vector<OpenedPair> pairs = OpenGenerated(11u, 150);
    std::vector<std::string> texts;
    for (const OpenedPair& pair : pairs) {
        texts.push_back(pair.source);
        texts.push_back(pair.opened);
    }
    std::vector<swgfx::Surface> pictures;
    ASSERT_TRUE(resvg_test::RenderWithResvg(modules, texts, kOpenPictureSize, pictures));
    ASSERT_EQ(pictures.size(), texts.size());
    std::size_t compared = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const swgfx::Surface& before = pictures[2 * i];
        if (!before)
            continue;
        ++compared;
        EXPECT_LE(DifferingShare(before, pictures[2 * i + 1]), kMaxDifferingShare)
            << pairs[i].name << " draws differently by resvg\n"
            << pairs[i].source << "\n"
            << pairs[i].opened;
    }
    std::printf("resvg compared %zu of %zu opened icons\n", compared, pairs.size());
    EXPECT_EQ(compared, pairs.size()) << "resvg drew none of some sources";
}

}  // namespace
