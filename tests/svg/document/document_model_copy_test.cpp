// A worker's copy of the element tree draws what the tree draws, resolves
// its references as the tree does, and stays as it was when the tree is
// edited after it was made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <iterator>
#include <thread>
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


// An icon of `paths` small squares in rows, each filled red.
std::string ManySquares(int paths)
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 256 256\">";
    for (int i = 0; i < paths; ++i) {
        const int x = (i % 128) * 2, y = (i / 128) * 2;
        text += "<path d=\"M" + std::to_string(x) + " " + std::to_string(y) + "h1.5v1.5h-1.5z\" fill=\"#d02020\"/>";
    }
    return text + "</svg>";
}

// The first path of the icon.
wxlunasvg::SVGElement* FirstPath(wxlunasvg::Document& document)
{
    for (wxlunasvg::SVGNode* node = document.rootElement()->firstChild(); node; node = node->nextSibling())
        if (node->isElement())
            return static_cast<wxlunasvg::SVGElement*>(node);
    return nullptr;
}

// A worker's copy is of the tree as it stood when the copy was begun: the
// window's thread makes none (beginning one costs nothing that grows with
// the tree), an edit or the document's end before the worker comes to it
// stops it without the worker reading the tree, and an edit made while the
// worker copies either waits for a copy that is done or stops it: never a
// copy of a tree half changed.
TEST(DocumentModelCopy, AWorkersCopyShowsTheTreeAsItWasBegun)
{
    std::unique_ptr<wxlunasvg::Document> model = wxlunasvg::Document::loadFromData(ManySquares(15000));
    ASSERT_NE(model, nullptr);
    model->updateLayout();
    const std::vector<std::uint8_t> red = CopyCasePixels(*model);
    // The copy taken by a thread of its own, which copied the tree when it
    // gives one and did not begin to otherwise.
    const auto takeOnAWorker = [](swsvg::ModelCopy& copy) {
        std::unique_ptr<wxlunasvg::Document> taken;
        std::uint64_t copiesThere = 0;
        std::thread([&] {
            taken = copy.Take();
            copiesThere = swsvg::WholeModelCopiesOnThisThread();
        }).join();
        EXPECT_EQ(copiesThere, taken ? 1u : 0u);
        return taken;
    };
    const std::uint64_t copiesHere = swsvg::WholeModelCopiesOnThisThread();

    {
        SCOPED_TRACE("no edit");
        const std::shared_ptr<swsvg::ModelCopy> copy = swsvg::BeginModelCopy(*model);
        std::unique_ptr<wxlunasvg::Document> taken = takeOnAWorker(*copy);
        ASSERT_NE(taken, nullptr);
        EXPECT_FALSE(copy->Stopped());
        taken->updateLayout();
        EXPECT_EQ(CopyCasePixels(*taken), red);
        EXPECT_EQ(copy->Take(), nullptr) << "taken once";
    }
    {
        SCOPED_TRACE("an edit before the worker came");
        const std::shared_ptr<swsvg::ModelCopy> copy = swsvg::BeginModelCopy(*model);
        FirstPath(*model)->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Fill, "#2020d0");
        EXPECT_EQ(takeOnAWorker(*copy), nullptr);
        EXPECT_TRUE(copy->Stopped());
        FirstPath(*model)->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Fill, "#d02020");
    }
    {
        SCOPED_TRACE("the document gone before the worker came");
        std::unique_ptr<wxlunasvg::Document> gone = wxlunasvg::Document::loadFromData(ManySquares(4));
        const std::shared_ptr<swsvg::ModelCopy> copy = swsvg::BeginModelCopy(*gone);
        gone.reset();
        EXPECT_EQ(takeOnAWorker(*copy), nullptr);
        EXPECT_TRUE(copy->Stopped());
    }
    EXPECT_EQ(swsvg::WholeModelCopiesOnThisThread(), copiesHere) << "the window's thread copied nothing";

    // Edits right after the worker starts: whichever of them finds the copy
    // under way waits only for the node it is at.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::shared_ptr<swsvg::ModelCopy> copy = swsvg::BeginModelCopy(*model);
        std::atomic<bool> started{false};
        std::unique_ptr<wxlunasvg::Document> taken;
        std::thread worker([&] {
            started.store(true);
            taken = copy->Take();
        });
        while (!started.load())
            std::this_thread::yield();
        wxlunasvg::SVGElement* first = FirstPath(*model);
        first->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Fill, "#2020d0");
        model->rootElement()->removeChild(first);
        worker.join();
        if (taken) {
            taken->updateLayout();
            EXPECT_EQ(CopyCasePixels(*taken), red) << "the copy is of the tree before the edits";
        } else {
            EXPECT_TRUE(copy->Stopped());
        }
        // Back as it was for the next round.
        model = wxlunasvg::Document::loadFromData(ManySquares(15000));
        ASSERT_NE(model, nullptr);
    }
}

}  // namespace
