// Centring an icon whose painted bounds are centred leaves it where it is:
// the bounds count a stroke only as far as it reaches (a circle's or an
// ellipse's has no corner, a right-angled miter reaches half the width
// along each axis, a sharp one to its tip, a round cap by half the width).
// Each icon is stroked on one side only, so that any stroke widened past
// its reach moves it. The Explorer's centre batch plans each; one icon an
// eighth of a unit off centre moves by exactly that.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/engine/BatchEngine.h"
#include "batch/engine/BatchPlan.h"
#include "batch/engine/BatchSelection.h"
#include "batch/engine/support/batch_engine_fixture.h"

namespace sw::testing {
namespace {

// Icons whose painted bounds are 2..22 on both axes (the viewBox 0 0 24 24):
// art that is not stroked on the left, stroked art reaching 22 on the right.
struct CentredIcon {
    const char* name;
    const char* body;
};
const std::vector<CentredIcon> kCentredIcons = {
    {"two rects and a stroked circle",
     "<rect x=\"2\" y=\"2\" width=\"20\" height=\"2\"/><rect x=\"2\" y=\"20\" width=\"20\" height=\"2\"/>"
     "<circle cx=\"16\" cy=\"12\" r=\"5\" fill=\"none\" stroke=\"#000\" stroke-width=\"2\"/>"},
    {"a stroked ellipse", "<rect x=\"2\" y=\"2\" width=\"8\" height=\"20\"/>"
                          "<ellipse cx=\"17\" cy=\"12\" rx=\"4\" ry=\"6\" fill=\"none\" stroke=\"#000\" "
                          "stroke-width=\"2\"/>"},
    {"a rect with miter joins", "<rect x=\"2\" y=\"2\" width=\"8\" height=\"20\"/>"
                                "<rect x=\"14\" y=\"6\" width=\"7.75\" height=\"8\" fill=\"none\" stroke=\"#000\" "
                                "stroke-width=\"0.5\"/>"},
    {"a sharp miter corner", "<rect x=\"2\" y=\"2\" width=\"8\" height=\"20\"/>"
                             "<polyline points=\"14.585786437626904 6 20.585786437626904 12 14.585786437626904 18\" "
                             "fill=\"none\" stroke=\"#000\" stroke-width=\"2\"/>"},
    {"a round cap", "<rect x=\"2\" y=\"2\" width=\"8\" height=\"20\"/>"
                    "<line x1=\"14\" y1=\"12\" x2=\"21\" y2=\"12\" stroke=\"#000\" stroke-width=\"2\" "
                    "stroke-linecap=\"round\"/>"},
};
// Painted from 2.125 to 22.125 across.
const char* const kOffCentre = "<rect x=\"2.125\" y=\"2\" width=\"8\" height=\"20\"/>"
                               "<rect x=\"14\" y=\"6\" width=\"7.875\" height=\"8\" fill=\"none\" "
                               "stroke=\"#000\" stroke-width=\"0.5\"/>";

std::string CentringIcon(const char* body)
{
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">") +
           body + "</svg>";
}

using State = IconExplorerBatchItemState;

class CentreBatch : public BatchScratch {};

TEST_F(CentreBatch, AnIconCentredByItsPaintStaysWhereItIs)
{
    std::vector<wxString> paths;
    for (std::size_t i = 0; i < kCentredIcons.size(); ++i) {
        Write("icon" + std::to_string(i) + ".svg", CentringIcon(kCentredIcons[i].body));
        paths.push_back(WxPath("icon" + std::to_string(i) + ".svg"));
    }
    Write("off.svg", CentringIcon(kOffCentre));
    paths.push_back(WxPath("off.svg"));
    IconExplorerBatchEngine engine;
    IconExplorerBatchRequest request;
    request.operation = IconExplorerBatchOperation::CenterAndFit;
    request.options = IconExplorerBatchGeometryOptions{0, 0, 0};
    auto selection = ReadBatchSelection(engine, paths, {}, 1, 2, nullptr);
    ASSERT_TRUE(selection);
    request.selection = *selection;
    const IconExplorerBatchPlan plan = engine.PlanModifyingBatch(request);
    ASSERT_EQ(plan.planItems.size(), paths.size());
    for (std::size_t i = 0; i < kCentredIcons.size(); ++i)
        EXPECT_EQ(plan.planItems[i].state, State::unchanged) << kCentredIcons[i].name << "\n"
                                                             << plan.planItems[i].output;
    const IconExplorerBatchPlanItem& off = plan.planItems.back();
    ASSERT_EQ(off.state, State::changed);
    EXPECT_NE(off.output.find("matrix(1 0 0 1 -0.125 0)"), std::string::npos) << off.output;
}

}  // namespace

}  // namespace sw::testing
