/*
 * Runs grouping and ungrouping as undoable commands on small icons and compares child lists,
 * attributes, serials or the whole text. The tests load an svg through LoadedIcon and build a
 * command on its model; those that get past the constructor then run execute and undo. Ungrouping
 * refuses bad targets already in its constructor, so the refusal tests build the command inside
 * the try block. Undo has to put back the same elements, not copies of them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "commands/GroupCommands.h"
#include "commands/SimpleElementCommands.h"
#include "commands/support/StructureCommandTestSupport.h"

using structure_test::LoadedIcon;
using structure_test::SerialOf;
using wxlunasvg::PropertyID;
using Names = std::vector<std::string>;

// Starts from a, x, b, c with x not selected. The group takes the place of a, so b and c move past
// x and the root becomes group, x. Undo has to put b and c back behind x, not directly after a.
TEST(StructureGroup, WrapsTheTargetsWhereTheFirstStoodAndRedoReusesTheGroup)
{
    LoadedIcon icon("<svg xmlns='http://www.w3.org/2000/svg'><rect id='a' width='1' height='1'/>"
                    "<rect id='x' width='1' height='1'/><rect id='b' width='1' height='1'/>"
                    "<rect id='c' width='1' height='1'/></svg>");
    sw::GroupCommand command(icon.model(), {icon.byId("a"), icon.byId("b"), icon.byId("c")});
    command.execute();
    EXPECT_EQ(LoadedIcon::Children(icon.root()), (Names{"g#", "rect#x"}));
    wxlunasvg::SVGElement* group = command.Group();
    EXPECT_EQ(LoadedIcon::Children(group), (Names{"rect#a", "rect#b", "rect#c"}));
    // Undo takes the group out of the tree, so its serial is kept for comparison after the second
    // execute. The same serial means the command put its own group back instead of creating
    // another, and whoever stored that serial still finds it.
    const auto groupSerial = SerialOf(group);

    command.undo();
    EXPECT_EQ(LoadedIcon::Children(icon.root()), (Names{"rect#a", "rect#x", "rect#b", "rect#c"}));
    command.execute();
    EXPECT_EQ(SerialOf(icon.root()->firstChildElement()), groupSerial);
}

// The selection arrives in whatever order its source lists it (the layers
// list gives the frontmost first); the group must paint as the siblings did,
// and undo must give back the exact text.
TEST(StructureGroup, KeepsThePaintingOrderWhateverOrderTheTargetsComeIn)
{
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg'><rect id='a' width='4' height='4'/>"
                            "<rect id='x' width='1' height='1'/><rect id='b' width='4' height='4'/>"
                            "<rect id='c' width='4' height='4'/></svg>";
    // The last row names a twice. The group must still hold three children, so a repeated target
    // counts once.
    const std::vector<std::vector<const char*>> orders = {
        {"a", "b", "c"}, {"c", "b", "a"}, {"b", "c", "a"}, {"c", "a", "b", "a"}};
    for (const auto& order : orders) {
        LoadedIcon icon(svg);
        // Taken from the loaded document, not from svg, because writing a document out may change
        // quotes or spacing that undo has nothing to do with.
        const std::string before = icon.Text();
        std::vector<wxlunasvg::SVGElement*> targets;
        for (const char* id : order)
            targets.push_back(icon.byId(id));
        sw::GroupCommand command(icon.model(), targets);
        command.execute();
        EXPECT_EQ(LoadedIcon::Children(icon.root()), (Names{"g#", "rect#x"})) << order.front();
        EXPECT_EQ(LoadedIcon::Children(command.Group()), (Names{"rect#a", "rect#b", "rect#c"})) << order.front();
        command.undo();
        EXPECT_EQ(icon.Text(), before) << order.front();
        command.execute();
        EXPECT_EQ(LoadedIcon::Children(command.Group()), (Names{"rect#a", "rect#b", "rect#c"})) << order.front();
    }
}

TEST(StructureUngroup, ComposesTheTransformAndMovesInheritedPaintThenUndoesExactly)
{
    LoadedIcon icon("<svg xmlns='http://www.w3.org/2000/svg'><g id='g'>"
                    "<rect id='a' width='1' height='1' transform='scale(2)'/>"
                    "<rect id='b' width='1' height='1' fill='#0000FF'/></g></svg>");
    auto* group = icon.byId("g");
    // Loading moves group attributes to the children; an edit can put them
    // on the group again.
    group->setAttribute(wxlunasvg::kSpecificityMarkup, PropertyID::Transform, "translate(5 0)");
    // Child a has no fill and takes this red when the group goes; b keeps its own #0000FF, because
    // a child's own value wins over an inherited one.
    group->setAttribute(wxlunasvg::kSpecificityMarkup, PropertyID::Fill, "#FF0000");
    std::vector<wxlunasvg::SVGElement*> targets{group};
    sw::UngroupCommand command(icon.model(), &targets);
    command.execute();
    EXPECT_EQ(LoadedIcon::Children(icon.root()), (Names{"rect#a", "rect#b"}));
    EXPECT_EQ(icon.byId("g"), nullptr);
    // The group's transform goes in front, so the child's own one still applies first: the point
    // (1,1) scales to (2,2) and then moves to (7,2). In the other order it would land on (12,2).
    EXPECT_EQ(icon.byId("a")->getAttribute(PropertyID::Transform), "translate(5 0) scale(2)");
    EXPECT_EQ(icon.byId("b")->getAttribute(PropertyID::Transform), "translate(5 0)");
    EXPECT_EQ(icon.byId("a")->getAttribute(PropertyID::Fill), "#FF0000");
    EXPECT_EQ(icon.byId("b")->getAttribute(PropertyID::Fill), "#0000FF");
    EXPECT_EQ(command.SelectionSerials(), (sw::ElementSerials{SerialOf(icon.byId("a")), SerialOf(icon.byId("b"))}));

    command.undo();
    EXPECT_EQ(icon.byId("g"), group);
    EXPECT_EQ(icon.byId("a")->getAttribute(PropertyID::Transform), "scale(2)");
    // Undo must remove what execute added, not leave an empty value behind, hence the checks with
    // hasAttribute.
    EXPECT_FALSE(icon.byId("b")->hasAttribute(PropertyID::Transform));
    EXPECT_FALSE(icon.byId("a")->hasAttribute(PropertyID::Fill));
    EXPECT_EQ(command.SelectionSerials(), (sw::ElementSerials{SerialOf(group)}));
}

TEST(StructureUngroup, RefusesWhatCannotMoveAndWhatIsLocked)
{
    struct Case {
        const char* group;
        const char* message;
    };
    // Opacity, clip and mask apply to the painted group as a whole. With opacity .5, two fully
    // overlapping children cover .5 as a group but 1 - .5 * .5 = .75 when each has its own
    // opacity. The clip and mask references point to nothing in this icon and are refused all the
    // same.
    const Case cases[] = {
        {"<g id='g' opacity='.5'>", "cannot move to its children"},
        {"<g id='g' clip-path='url(#c)'>", "cannot move to its children"},
        {"<g id='g' mask='url(#m)'>", "cannot move to its children"},
        {"<g id='g' style='display:none'>", "cannot move to its children"},
    };
    for (const Case& c : cases) {
        LoadedIcon icon(std::string("<svg xmlns='http://www.w3.org/2000/svg'>") + c.group +
                        "<rect width='1' height='1'/><rect width='1' height='1'/></g></svg>");
        std::vector<wxlunasvg::SVGElement*> targets{icon.byId("g")};
        try {
            sw::UngroupCommand command(icon.model(), &targets);
            ADD_FAILURE() << c.group;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.group;
        }
    }

    LoadedIcon icon("<svg xmlns='http://www.w3.org/2000/svg'><g id='g'><rect id='r' width='1' height='1'/></g></svg>");
    // Only the child is locked, not the group. That is enough to refuse, since ungrouping would
    // move the child.
    icon.host->locked.insert(icon.byId("r"));
    std::vector<wxlunasvg::SVGElement*> targets{icon.byId("g")};
    try {
        sw::UngroupCommand command(icon.model(), &targets);
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "A selected group or one of its children is locked.");
    }
}

TEST(StructureUngroup, NoLiveGroupAndAVanishedChildAreRefused)
{
    LoadedIcon icon("<svg xmlns='http://www.w3.org/2000/svg'><defs><g id='d'/></defs><rect id='s' width='1' "
                    "height='1'/><g id='g'><rect id='a' width='1' height='1'/><rect id='b' width='1' "
                    "height='1'/></g></svg>");
    // d is a group but lies in defs, and s is no group, so no usable target remains. This gives
    // invalid_argument, unlike the runtime_error for a group that may not be dissolved.
    std::vector<wxlunasvg::SVGElement*> none{icon.byId("d"), icon.byId("s")};
    try {
        sw::UngroupCommand command(icon.model(), &none);
        ADD_FAILURE();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "There are no live groups to ungroup.");
    }

    std::vector<wxlunasvg::SVGElement*> targets{icon.byId("g")};
    sw::UngroupCommand command(icon.model(), &targets);
    command.execute();
    // Removes a behind the command's back, so undo no longer finds it under the parent where
    // execute left it.
    sw::DeleteCommand removeChild({icon.byId("a")});
    removeChild.execute();
    const std::string before = icon.Text();
    try {
        command.undo();
        ADD_FAILURE();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "An ungrouped child is no longer in its expected parent.");
    }
    // A refused undo must leave nothing half done: b is still in place, yet it may not go back
    // alone.
    EXPECT_EQ(icon.Text(), before);
}

TEST(StructureUngroup, TheGroupIdLeavesTheMapAndComesBackOnUndo)
{
    LoadedIcon icon("<svg xmlns='http://www.w3.org/2000/svg'>text<g id='g' data-x='1'>a<rect id='r' width='1' "
                    "height='1'/>b</g></svg>");
    auto* group = icon.byId("g");
    // A separate selection is passed beside the groups. After undo the command reports r, where
    // the test without this argument gets the group.
    std::vector<wxlunasvg::SVGElement*> targets{icon.byId("r")};
    std::vector<wxlunasvg::SVGElement*> groups{group};
    sw::UngroupCommand command(icon.model(), &groups, &targets);
    command.execute();
    EXPECT_EQ(icon.byId("g"), nullptr);
    EXPECT_EQ(LoadedIcon::Children(icon.root()), (Names{"rect#r"}));
    command.undo();
    EXPECT_EQ(icon.byId("g"), group);
    EXPECT_EQ(LoadedIcon::Children(group), (Names{"rect#r"}));
    EXPECT_EQ(command.SelectionSerials(), (sw::ElementSerials{SerialOf(icon.byId("r"))}));
}
