// Flattening must not change what an icon draws: every conformance case and
// every installed icon theme SVG that carries a transform is rendered by the
// element model before and after the sanitiser's stages up to transform
// flattening (style sheets inlined, inherited paint pushed down, transforms
// flattened in lenient mode), and the two pictures must match within the
// anti-aliasing tolerance. The counts are printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/support/PixelCompare.h"
#include "support/XmlTreeSupport.h"
#include "svg/model/wxlunasvg.h"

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

}  // namespace
