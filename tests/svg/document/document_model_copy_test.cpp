// A worker's copy of the element tree draws what the tree draws, resolves
// its references as the tree does, and stays as it was when the tree is
// edited after it was made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <wx/log.h>

#include "svg/document/ElementCopy.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace fs = std::filesystem;

namespace {

std::string CopyCaseText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pixels of the document at 64 x 64, row by row.
std::vector<std::uint8_t> CopyCasePixels(const wxlunasvg::Document& document)
{
    const wxlunasvg::Bitmap bitmap = document.renderToBitmap(64, 64);
    std::vector<std::uint8_t> pixels;
    if (bitmap.isNull())
        return pixels;
    for (int y = 0; y < bitmap.height(); ++y) {
        const std::uint8_t* row = bitmap.data() + std::size_t(y) * bitmap.stride();
        pixels.insert(pixels.end(), row, row + std::size_t(bitmap.width()) * 4u);
    }
    return pixels;
}

TEST(DocumentModelCopy, EveryConformanceCaseDrawsTheSameFromItsCopy)
{
    const fs::path root = fs::path(SW_SHARED_DIR) / "conformance" / "resvg";
    ASSERT_TRUE(fs::is_directory(root)) << "conformance material not found at " << root.string();
    wxLogNull quiet;
    std::vector<fs::path> cases;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            cases.push_back(entry.path());
    std::sort(cases.begin(), cases.end());
    int compared = 0;
    std::vector<std::string> differing;
    for (const fs::path& svg : cases) {
        const std::string source = CopyCaseText(svg);
        std::unique_ptr<wxlunasvg::Document> model =
            wxlunasvg::Document::loadFromData(source, svg.parent_path().string());
        if (!model)
            continue;
        std::unique_ptr<wxlunasvg::Document> copy = swsvg::CopyDocumentModel(*model);
        ASSERT_NE(copy, nullptr) << svg;
        copy->updateLayout();
        EXPECT_EQ(copy->baseFolder(), model->baseFolder());
        ++compared;
        if (CopyCasePixels(*copy) != CopyCasePixels(*model))
            differing.push_back(svg.lexically_relative(root).string());
    }
    EXPECT_GT(compared, 100);
    EXPECT_TRUE(differing.empty()) << differing.size() << " cases draw otherwise from the copy, first "
                                   << (differing.empty() ? std::string() : differing.front());
}

TEST(DocumentModelCopy, TheCopyKeepsWhatTheTreeHeldWhenItWasMade)
{
    std::unique_ptr<wxlunasvg::Document> model = wxlunasvg::Document::loadFromData(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><defs><linearGradient id=\"g\">"
        "<stop offset=\"0\" stop-color=\"#00ff00\"/></linearGradient></defs>"
        "<path id=\"p\" d=\"M0 0H8V8H0Z\" fill=\"url(#g)\"/></svg>");
    ASSERT_NE(model, nullptr);
    const std::uint64_t edits = swsvg::EditedModelChangeCount();
    std::unique_ptr<wxlunasvg::Document> copy = swsvg::CopyDocumentModel(*model);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(swsvg::EditedModelChangeCount(), edits) << "making a copy is no edit";
    copy->updateLayout();
    const std::vector<std::uint8_t> before = CopyCasePixels(*copy);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before[1], 0xff) << "the gradient resolves in the copy";

    // The tree is edited: its path shrinks and loses its paint.
    wxlunasvg::SVGElement* path = model->rootElement()->findElementById("p");
    ASSERT_NE(path, nullptr);
    path->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::D, "M0 0H1V1H0Z");
    path->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Fill, "#ff0000");
    model->updateLayout();
    EXPECT_NE(swsvg::EditedModelChangeCount(), edits);
    EXPECT_NE(CopyCasePixels(*model), before);
    copy->updateLayout();
    EXPECT_EQ(CopyCasePixels(*copy), before);
}

}  // namespace
