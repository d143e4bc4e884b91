// The shapes part of the automatic gradient tool without a window: which
// shapes a channel takes, one step for both channels, and a command that
// throws inside the tool's own transaction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/history/CommandHistory.h"
#include "common/paint/PaintColors.h"
#include "mcp/tools/AutoGradientTool.h"
#include "styles/library/DrawingDefaults.h"
#include "support/ToolsTestIcon.h"
#include "svg/model/Element.h"

using tools_test::ToolsIcon;

namespace {

// The drawing options and recent gradients the routine writes, restored.
class AutoGradientTargets : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_options = swstyles::CurrentDrawingOptions();
        m_recent = sw::RecentGradients();
    }
    void TearDown() override
    {
        swstyles::CurrentDrawingOptions() = m_options;
        sw::RecentGradients() = m_recent;
    }

private:
    swstyles::DrawingOptions m_options;
    std::vector<sw::GradientData> m_recent;
};

TEST_F(AutoGradientTargets, ShapesWithAColourOnTheChannel)
{
    ToolsIcon icon("<g id='grp'><rect id='r1' width='2' height='2' fill='red'/><ellipse cx='5' cy='5' rx='2' ry='2' "
                   "fill='#f00'/><path id='p' d='M8 8h3v3z' fill='red' stroke='#00f'/>"
                   "<rect id='none' x='12' width='2' height='2' fill='none'/></g>");
    ASSERT_TRUE(icon.loaded);
    sw::CommandHistory history;
    std::vector<std::string> applied;
    std::size_t count = 0;
    std::string message;
    ASSERT_TRUE(swmcp::ApplyAutoGradientToTargets(nullptr, history, {icon.byId("grp")}, {0}, {}, applied, count,
                                                  message));
    EXPECT_EQ(count, 3u) << "the unfilled shape is left out";
    EXPECT_EQ(applied, std::vector<std::string>{"fill"});
    EXPECT_EQ(icon.byId("r1").getAttribute("fill").rfind("url(#", 0), 0u);
    EXPECT_EQ(icon.byId("none").getAttribute("fill"), "none");
    EXPECT_EQ(swstyles::CurrentDrawingOptions().fillColour, sw::kGradientMarker) << "the fill default follows";
    EXPECT_EQ(history.UndoCount(), 1u);
    history.Undo();
    EXPECT_EQ(icon.byId("r1").getAttribute("fill"), "red");

    // Both channels: two commands, one step; a channel without colours is
    // not reported.
    applied.clear();
    count = 0;
    ASSERT_TRUE(swmcp::ApplyAutoGradientToTargets(nullptr, history, {icon.byId("grp")}, {0, 1}, {1, 45, 20}, applied,
                                                  count, message));
    EXPECT_EQ(applied, (std::vector<std::string>{"fill", "stroke"}));
    EXPECT_EQ(count, 4u);
    EXPECT_FALSE(history.HasOpenTransaction());
    history.Undo();
    EXPECT_EQ(icon.byId("p").getAttribute("fill"), "red");
    EXPECT_EQ(icon.byId("p").getAttribute("stroke"), "#00f") << "one undo reverts both channels";
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(AutoGradientTargets, AThrowingStepRollsTheOwnTransactionBack)
{
    ToolsIcon icon("<rect id='f' width='4' height='4' fill='#3060c0'/>"
                   "<rect id='s' x='5' width='4' height='4' fill='none' stroke='#c03060'/>");
    ASSERT_TRUE(icon.loaded);
    // A value no saved file can hold, on the shape only the stroke step
    // changes: that step fails the check made after it.
    ASSERT_TRUE(icon.byId("s").element()->setAttribute("stroke-miterlimit", "1e999"));
    sw::CommandHistory history;
    std::vector<std::string> applied;
    std::size_t count = 0;
    std::string message;
    EXPECT_ANY_THROW(swmcp::ApplyAutoGradientToTargets(nullptr, history, {icon.byId("f"), icon.byId("s")}, {0, 1}, {},
                                                       applied, count, message));
    EXPECT_FALSE(history.HasOpenTransaction()) << "no transaction left for the next edits to fall into";
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(icon.byId("f").getAttribute("fill"), "#3060c0") << "the fill step went with the transaction";
    EXPECT_EQ(icon.byId("s").getAttribute("stroke"), "#c03060");

    // Inside a client's transaction the failure leaves the client's
    // transaction to the client.
    ASSERT_TRUE(history.BeginTransaction("tx-client", "client"));
    EXPECT_ANY_THROW(swmcp::ApplyAutoGradientToTargets(nullptr, history, {icon.byId("f"), icon.byId("s")}, {0, 1}, {},
                                                       applied, count, message));
    EXPECT_EQ(history.GetTransactionName(), "tx-client");
    EXPECT_TRUE(history.RollbackTransaction("tx-client"));
    EXPECT_EQ(icon.byId("f").getAttribute("fill"), "#3060c0");
}

}  // namespace
