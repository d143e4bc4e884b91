// A colour version or colour batch recolours paint and leaves coverage: a
// mask's content (luminance or alpha, white or coloured, in user or object
// space, painted flat or with a gradient) keeps its colours, so that what
// the icon shows of its art is what it showed. Each output is drawn beside
// its source and the alpha of every pixel compared; the Disabled version
// halves the art's opacity by design, and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "batch/engine/BatchEngine.h"
#include "batch/engine/BatchPlan.h"
#include "batch/engine/BatchSelection.h"
#include "batch/engine/support/batch_engine_fixture.h"
#include "batch/transform/IconColorTransform.h"
#include "svg/model/wxlunasvg.h"

namespace {

using namespace sw;
using Operation = IconExplorerBatchOperation;
using State = IconExplorerBatchItemState;

struct Mask {
    std::string label;
    std::string definitions;  // the mask (and what it paints with), id "k"
};

const std::vector<Mask> kMasks = {
    {"a white luminance mask", "<mask id=\"k\"><circle cx=\"12\" cy=\"12\" r=\"8\" fill=\"#fff\"/></mask>"},
    {"a coloured luminance mask", "<mask id=\"k\"><circle cx=\"12\" cy=\"12\" r=\"8\" fill=\"#3c9\"/></mask>"},
    {"an alpha mask",
     "<mask id=\"k\" mask-type=\"alpha\"><circle cx=\"12\" cy=\"12\" r=\"8\" fill=\"#f00\" fill-opacity=\"0.6\"/>"
     "</mask>"},
    {"a mask in object space",
     "<mask id=\"k\" maskContentUnits=\"objectBoundingBox\"><circle cx=\".5\" cy=\".5\" r=\".3\" fill=\"#fff\"/>"
     "</mask>"},
    {"a mask painted with a gradient",
     "<linearGradient id=\"base\"><stop offset=\"0\" stop-color=\"#fff\"/><stop offset=\"1\" stop-color=\"#246\"/>"
     "</linearGradient><linearGradient id=\"g\" href=\"#base\"/>"
     "<mask id=\"k\"><rect width=\"24\" height=\"24\" fill=\"url(#g)\"/></mask>"},
};

// `art` goes on the two painted rects (the Disabled version's half
// opacity, for the coverage it must give).
std::string Icon(const Mask& mask, const std::string& art = {})
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">" +
           mask.definitions + "<rect width=\"24\" height=\"24\" fill=\"#1e88e5\" mask=\"url(#k)\"" + art +
           "/><rect x=\"1\" y=\"1\" width=\"3\" height=\"3\" fill=\"#ffffff\"" + art + "/></svg>";
}

// The alpha of every pixel at 48 by 48.
std::vector<int> Coverage(const std::string& text)
{
    const auto document = wxlunasvg::Document::loadFromData(text);
    if (!document)
        return {};
    document->updateLayout();
    const wxlunasvg::Bitmap bitmap = document->renderToBitmap(48, 48);
    std::vector<int> alpha;
    for (int y = 0; y < bitmap.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(bitmap.data() + y * bitmap.stride());
        for (int x = 0; x < bitmap.width(); ++x)
            alpha.push_back(static_cast<int>(row[x] >> 24));
    }
    return alpha;
}

// The largest difference between the output's alpha and the expected one.
int CoverageDifference(const std::string& expected, const std::string& output)
{
    const std::vector<int> before = Coverage(expected);
    const std::vector<int> after = Coverage(output);
    if (before.empty() || before.size() != after.size())
        return 256;
    int worst = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        worst = std::max(worst, std::abs(after[i] - before[i]));
    return worst;
}

TEST(ColourCoverage, IconVersionsKeepWhatAMaskShows)
{
    for (const Mask& mask : kMasks) {
        const std::string source = Icon(mask);
        const std::vector<int> shown = Coverage(source);
        ASSERT_FALSE(shown.empty());
        ASSERT_GT(*std::max_element(shown.begin(), shown.end()), 0) << mask.label;
        for (unsigned version = 0; version < 3; ++version) {
            SCOPED_TRACE(mask.label + ", version " + std::to_string(version));
            std::string output, message;
            ASSERT_TRUE(MakeSvgIconVersion(source, version, output, message)) << message;
            EXPECT_NE(output, source);
            const std::string expected = version == 1 ? Icon(mask, " opacity=\"0.5\"") : source;
            EXPECT_LE(CoverageDifference(expected, output), 2) << output;
        }
    }
}

class ColourBatchCoverage : public sw::testing::BatchScratch {};

TEST_F(ColourBatchCoverage, ColourBatchesKeepWhatAMaskShows)
{
    IconExplorerBatchReplaceColorsOptions white;
    white.sourceColor = Colour(255, 255, 255);
    white.replacementColor = Colour(0, 0, 0);
    IconExplorerBatchPaletteOptions palette;
    palette.colors = {Colour(32, 32, 32), Colour(200, 30, 30)};
    const struct {
        const char* label;
        Operation operation;
        IconExplorerBatchOptions options;
    } batches[] = {
        {"Replace Colors", Operation::ReplaceColors, white},
        {"Convert to currentColor", Operation::ConvertToCurrentColor, IconExplorerBatchCurrentColorOptions{}},
        {"Adjust Colors, invert", Operation::AdjustColors, IconExplorerBatchAdjustColorsOptions{4, 0, 0}},
        {"Adjust Colors, desaturate", Operation::AdjustColors, IconExplorerBatchAdjustColorsOptions{3, 0, 0}},
        {"Adjust Colors, brightness", Operation::AdjustColors, IconExplorerBatchAdjustColorsOptions{0, -60, 20}},
        {"Apply Palette", Operation::ApplyPalette, palette},
    };
    IconExplorerBatchEngine engine;
    for (const Mask& mask : kMasks) {
        const std::string source = Icon(mask);
        Write("icon.svg", source);
        for (const auto& batch : batches) {
            SCOPED_TRACE(mask.label + ", " + batch.label);
            IconExplorerBatchRequest request;
            request.operation = batch.operation;
            request.options = batch.options;
            auto selection = ReadBatchSelection(engine, {WxPath("icon.svg")}, {}, 1, 2, nullptr);
            ASSERT_TRUE(selection);
            request.selection = *selection;
            const IconExplorerBatchPlan plan = engine.PlanModifyingBatch(request);
            ASSERT_EQ(plan.planItems.size(), 1u);
            const IconExplorerBatchPlanItem& item = plan.planItems.front();
            // The small white square is paint every batch changes.
            ASSERT_EQ(item.state, State::changed) << (item.diagnostics.empty() ? "" : item.diagnostics[0].message);
            EXPECT_LE(CoverageDifference(source, item.output), 2) << item.output;
        }
    }
}

}  // namespace
