// Tool targets, the target predicates, the removal command and the command
// factories, without a window.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "commands/history/CommandHistory.h"
#include "mcp/tools/CommandFactories.h"
#include "mcp/tools/ElementReferences.h"
#include "mcp/tools/ToolTargets.h"
#include "styles/embedded/support/InstalledEngine.h"
#include "support/ToolsTestIcon.h"
#include "svg/document/DocumentServices.h"

using nlohmann::json;
using tools_test::ToolsIcon;

namespace {

// The tests count on this shape: four top-level elements (g, p, cp, lg), two rects inside the
// group, a path with one subpath beside one with two, and four stops in a known order. Adding an
// element here changes the expected child counts.
const char kArtwork[] = "<g id='g'><rect id='a' width='2' height='2'/><rect id='b' x='3' width='2' height='2'/></g>"
                        "<path id='p' d='M0 0H4V4Z'/><path id='cp' d='M0 0H4V4Z M6 6H8V8Z'/>"
                        "<linearGradient id='lg'><stop id='s0' offset='0'/><stop id='s1' offset='.3'/>"
                        "<stop id='s2' offset='.6'/><stop id='s3' offset='1'/></linearGradient>";

// "ok:" and the ids resolved, or the message.
std::string Targets(const ToolsIcon& icon, const json& params)
{
    // Success and failure are folded into one string so that a table row can state either. The ids
    // keep the order of the resolved list, each followed by a comma, as in "ok:b,a,".
    swmcp::TargetList targets;
    std::string message;
    if (!swmcp::ResolveMcpTargets(params, &icon.document, targets, message))
        return message;
    std::string ids = "ok:";
    for (const wxlunasvg::Element& element : targets)
        ids += element.getAttribute("id") + ",";
    return ids;
}

std::vector<std::string> ChildIds(const wxlunasvg::Element& parent)
{
    // Only element children count; text or other nodes between them are skipped, so the result
    // compares directly with a list of ids.
    std::vector<std::string> ids;
    for (const wxlunasvg::Node& child : parent.children())
        if (child.isElement())
            ids.push_back(child.toElement().getAttribute("id"));
    return ids;
}

}  // namespace

TEST(ToolTargets, TargetAndTargetsResolveInRequestOrder)
{
    ToolsIcon icon(kArtwork);
    ASSERT_TRUE(icon.loaded);
    const json a = {{"ordinal", icon.ordinal("a")}};
    const json b = {{"id", "b"}};
    const std::string usage =
        "Use a singular target with id or ordinal, or multiple elements, for example "
        "{\"target\":{\"elements\":[{\"ordinal\":4},{\"ordinal\":9}]}}, or {\"target\":{\"useSelection\":true}}. Only "
        "selection_set accepts top-level ordinals. Use current-document ordinals; query again after structural edits.";
    // With nothing selected, a request that names no target fails, and so does one that is not an
    // object at all.
    icon.Select({});
    EXPECT_EQ(Targets(icon, json::object()), "No target elements.");
    EXPECT_EQ(Targets(icon, 5), "No target elements.");
    // Selected against document order, where a comes before p, so "ok:p,a," proves that the
    // selection's own order is kept.
    icon.Select({"p", "a"});
    // The rows fix the precedence as well as the messages. An explicit id or elements list wins
    // over useSelection, and the selection is used when the request names nothing. An element
    // named twice is kept once at its first place: a by ordinal, a by id, then b gives "ok:a,b,".
    // One unknown id fails the whole list, even after a valid entry.
    const std::pair<json, std::string> cases[] = {
        {json::object(), "ok:p,a,"},
        {{{"target", nullptr}}, "target must be an object."},
        {{{"target", {{"useSelection", 1}}}}, "target.useSelection must be a boolean."},
        {{{"target", {{"ordinals", json::array({1})}}}}, "target.ordinals is not supported. " + usage},
        {{{"target", json::object()}}, "Invalid target. " + usage},
        {{{"target", {{"useSelection", true}}}}, "ok:p,a,"},
        {{{"target", {{"id", "b"}, {"useSelection", true}}}}, "ok:b,"},
        {{{"target", {{"elements", json::array({b, a})}, {"useSelection", true}}}}, "ok:b,a,"},
        {{{"target", {{"elements", json::array({1})}}}}, "target.elements entries must be objects."},
        {{{"target", {{"elements", 1}}}}, "target.elements must be an array."},
        // A malformed "targets" beside a good "target" is ignored.
        {{{"target", b}, {"targets", 7}}, "ok:b,"},
        {{{"targets", 7}}, "targets must be an array."},
        {{{"targets", json::array({5})}}, "targets entries must be objects."},
        {{{"targets", json::array({a, {{"id", "a"}}, b})}}, "ok:a,b,"},
        {{{"targets", json::array()}}, "No target elements."},
        {{{"targets", json::array({a, {{"id", "zz"}}})}}, "Element id not found."},
    };
    for (const auto& [params, want] : cases)
        EXPECT_EQ(Targets(icon, params), want) << params;
}

TEST(ToolTargets, PredicatesAndHelpers)
{
    ToolsIcon icon(kArtwork);
    ASSERT_TRUE(icon.loaded);
    using swmcp::TargetList;
    const TargetList rects{icon.byId("a"), icon.byId("b")};
    EXPECT_TRUE(swmcp::HasBasicShapeTarget(rects));
    EXPECT_FALSE(swmcp::HasBasicShapeTarget({icon.byId("p")}));
    EXPECT_TRUE(swmcp::HasGroupTarget({icon.byId("p"), icon.byId("g")}));
    EXPECT_FALSE(swmcp::HasCompoundPathTarget({icon.byId("p")}));
    EXPECT_TRUE(swmcp::HasCompoundPathTarget({icon.byId("a"), icon.byId("cp")}));
    // An empty list counts as sharing a parent, while the root alone does not.
    EXPECT_TRUE(swmcp::TargetsShareParent({}));
    EXPECT_TRUE(swmcp::TargetsShareParent(rects));
    EXPECT_TRUE(swmcp::TargetsShareParent({icon.byId("g"), icon.byId("p")}));
    // The group's parent is the root but the rect's parent is the group, so a parent and its own
    // child do not qualify.
    EXPECT_FALSE(swmcp::TargetsShareParent({icon.byId("g"), icon.byId("a")}));
    EXPECT_FALSE(swmcp::TargetsShareParent({icon.root()}));
    // b is listed by itself and again within g; the subtree g, a, b still gives 3, not 4.
    EXPECT_EQ(swmcp::CollectSubtreeElements({icon.byId("b"), icon.byId("g")}).size(), 3u);

    std::vector<std::uint32_t> created, deleted;
    // Ordinals present only afterwards are created and keep the order of the second list, hence 5
    // before 4. Ordinals present only before are deleted, here 2. Reordering 1 and 3 reports
    // nothing.
    swmcp::DiffOrdinalSets({1, 2, 3}, {3, 5, 1, 4}, created, deleted);
    EXPECT_EQ(created, (std::vector<std::uint32_t>{5, 4}));
    EXPECT_EQ(deleted, (std::vector<std::uint32_t>{2}));

    // Each row gives x1, y1, x2, y2 on a 0 to 100 scale. Since y grows downwards in SVG, 90
    // degrees runs from the top (50, 0) to the bottom (50, 100). The comparison allows a tiny
    // difference for floating-point rounding.
    const std::pair<double, std::array<double, 4>> angles[] = {
        {0, {0, 50, 100, 50}}, {90, {50, 0, 50, 100}}, {180, {100, 50, 0, 50}}};
    for (const auto& [angle, want] : angles) {
        std::array<double, 4> got{};
        swmcp::AngleToGradientVector(angle, got[0], got[1], got[2], got[3]);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-9) << angle << " #" << i;
    }
}

TEST(ToolTargets, RemovedStopsComeBackWhereTheyWere)
{
    ToolsIcon icon(kArtwork);
    ASSERT_TRUE(icon.loaded);
    const wxlunasvg::Element gradient = icon.byId("lg");
    const std::vector<std::string> all{"s0", "s1", "s2", "s3"};
    // s0 is the first child and s2 sits between two others, so an undo that merely appended the
    // stop would fail for both.
    for (const char* id : {"s0", "s2"}) {
        // Run by itself (its own undo) and through the history (the
        // recorded change set): both put the stop back in its place.
        auto command = swmcp::MakeRemoveDomElementCommand(icon.model(), icon.byId(id).element());
        command->execute();
        EXPECT_EQ(ChildIds(gradient).size(), 3u) << id;
        command->undo();
        EXPECT_EQ(ChildIds(gradient), all) << id;

        sw::CommandHistory history;
        history.Submit(swmcp::MakeRemoveDomElementCommand(icon.model(), icon.byId(id).element()));
        EXPECT_EQ(history.UndoCount(), 1u);
        EXPECT_EQ(ChildIds(gradient).size(), 3u) << id;
        history.Undo();
        EXPECT_EQ(ChildIds(gradient), all) << id;
        // A second round trip: the redo removes the stop again, and the undo after it must still
        // find the right place.
        history.Redo();
        history.Undo();
        EXPECT_EQ(ChildIds(gradient), all) << id;
    }
    // Without a parent it does nothing, and its undo too.
    auto orphan = swmcp::MakeRemoveDomElementCommand(icon.model(), icon.root().element());
    orphan->execute();
    orphan->undo();
    // The root still has its four top-level children, so neither call touched the tree.
    EXPECT_EQ(ChildIds(icon.root()).size(), 4u);
}

TEST(ToolTargets, RefusedStructuralEditLeavesTheHistoryAlone)
{
    // Declared before the icon, so it is in place while the icon loads and is destroyed after it.
    style_test::InstalledEngine engine{style_test::Reconciling::AuthoredOnly};
    ToolsIcon icon("<style>.a{fill:red}</style><path id='p1' class='a' d='M0 0h8v8h-8z'/>"
                   "<path id='p2' class='a' d='M4 4h8v8h-8z'/>");
    ASSERT_TRUE(icon.loaded);
    sw::CommandHistory history;
    // Building and submitting share one block, so the refusal may come from either step; in both
    // cases no undo step may remain.
    EXPECT_THROW(
        {
            auto command = swmcp::MakePathUnionCommand(icon.model(), {icon.byId("p1").element(), icon.byId("p2").element()});
            history.Submit(std::move(command));
        },
        swsvg::PreservationError);
    EXPECT_EQ(history.UndoCount(), 0u);
    // The sheet lives beside the tree; the two paths are still there.
    EXPECT_EQ(ChildIds(icon.root()), (std::vector<std::string>{"p1", "p2"}));

    // A factory's command joins the history as one step.
    history.Submit(swmcp::MakeDuplicateCommand({icon.byId("p1").element()}, 0.f, 0.f));
    // The count goes from 0 to 1, which also shows that the refused union left nothing behind.
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(ChildIds(icon.root()).size(), 3u);
}

TEST(ToolTargets, PathTargetsMustBePaths)
{
    ToolsIcon icon(kArtwork + std::string("<path id='bare'/>"));
    ASSERT_TRUE(icon.loaded);
    // These three are reused by every row. The one successful row must stay last, because the
    // checks after the loop read what it left in element and paths.
    wxlunasvg::Element element;
    std::vector<sw::EditablePath> paths;
    std::string message;
    // A missing path and one that is not an object give the same message. A rect is refused for
    // its type, whereas a path without a d attribute gets as far as parsing and fails there.
    const std::pair<json, std::string> cases[] = {
        {json::object(), "Missing path object."},
        {{{"path", 4}}, "Missing path object."},
        {{{"path", {{"id", "a"}}}}, "Target element is not a path."},
        {{{"path", {{"id", "zz"}}}}, "Element id not found."},
        {{{"path", {{"id", "bare"}}}}, "Failed to parse SVG path data."},
        {{{"path", {{"id", "cp"}}}}, "ok"},
    };
    for (const auto& [params, want] : cases)
        EXPECT_EQ(swmcp::ReadPathTarget(params, &icon.document, element, paths, message) ? "ok" : message, want)
            << params;
    // The data of cp, "M0 0H4V4Z M6 6H8V8Z", has two move commands, so it splits into two editable
    // paths.
    EXPECT_EQ(paths.size(), 2u);
    EXPECT_EQ(element.uniqueId(), icon.ordinal("cp"));
}
