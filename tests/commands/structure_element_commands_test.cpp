/*
 * Drives the structural commands (visibility, rename, duplicate, delete, patch, create and
 * reparent) on small loaded icons and reads the resulting tree back. A test usually builds a
 * command while the tree is in its starting state, executes it, checks order, ids or attributes,
 * and undoes it. Several tests execute again and compare node pointers, because a redo must bring
 * back the same elements: selections refer to elements by serial. Child order is compared as a
 * list of "tag#id" names.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "commands/SimpleElementCommands.h"
#include "commands/support/StructureCommandTestSupport.h"

using structure_test::LoadedIcon;
using structure_test::SerialOf;
using wxlunasvg::PropertyID;
using Names = std::vector<std::string>;

namespace {

// Three rects directly under the root, in the order a, b, c. The expected orders below rely on
// these positions 0, 1 and 2.
const char kSiblings[] = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
                         "<rect id='a' x='1' y='1' width='2' height='2'/>"
                         "<rect id='b' x='4' y='4' width='2' height='2'/>"
                         "<rect id='c' x='8' y='8' width='2' height='2'/></svg>";

}  // namespace

TEST(StructureVisibility, UndoRestoresTheCapturedTextsAndSkipsUnhandledKinds)
{
    LoadedIcon icon("<svg xmlns='http://www.w3.org/2000/svg'><g id='g'>"
                    "<rect id='r' width='2' height='2'/><text id='t'><tspan id='s'>x</tspan></text></g></svg>");
    auto* group = icon.byId("g");
    // Loading moves group attributes to the children; set the group's own
    // text afterwards, as an edit would.
    group->setAttribute(wxlunasvg::kSpecificityMarkup, PropertyID::Visibility, "visible");
    // The last argument is the new state: false hides the group together with the shapes in it.
    sw::ChangeVisibilityCommand command(icon.model(), group, false);
    command.execute();
    EXPECT_EQ(group->getAttribute(PropertyID::Visibility), "hidden");
    EXPECT_EQ(icon.byId("r")->getAttribute(PropertyID::Visibility), "hidden");
    // Text and tspan are kinds the command does not handle, so hiding the group must leave no
    // visibility attribute on them.
    EXPECT_FALSE(icon.byId("t")->hasAttribute(PropertyID::Visibility));
    EXPECT_FALSE(icon.byId("s")->hasAttribute(PropertyID::Visibility));

    command.undo();
    EXPECT_EQ(group->getAttribute(PropertyID::Visibility), "visible");
    // The rect inherited its visibility: it must inherit again, not be
    // pinned to "visible".
    EXPECT_FALSE(icon.byId("r")->hasAttribute(PropertyID::Visibility));
}

TEST(StructureRename, FollowsTheElementNotARow)
{
    LoadedIcon icon(kSiblings);
    auto* b = icon.byId("b");
    sw::RenameCommand command(icon.model(), b, "renamed", "b");
    // The element moves to another position before the command runs.
    icon.root()->appendChild(icon.root()->removeChild(b));
    // The order is now a, c, b. A command that remembered position 1 would rename c here, which
    // the check on c below would catch.
    command.execute();
    EXPECT_EQ(b->getAttribute(PropertyID::Id), "renamed");
    // The lookup by id has to follow the rename too, and after undo the new id must find nothing.
    EXPECT_EQ(icon.byId("renamed"), b);
    EXPECT_EQ(icon.byId("c")->getAttribute(PropertyID::Id), "c");
    command.undo();
    EXPECT_EQ(icon.byId("b"), b);
    EXPECT_EQ(icon.byId("renamed"), nullptr);
}

TEST(StructureDuplicate, CopiesFollowTheFirstTargetAndRedoReusesThem)
{
    LoadedIcon icon(kSiblings);
    sw::DuplicateCommand command({icon.byId("a"), icon.byId("b")});
    command.execute();
    // Refresh passes the result to the host as its selection, which is checked below.
    command.refresh();
    auto children = LoadedIcon::Children(icon.root());
    // Both copies go right behind the first target a, the copy of the later target in front:
    // b-copy, then a-copy. The original b moves behind them.
    EXPECT_EQ(children, (Names{"rect#a", "rect#b-copy", "rect#a-copy", "rect#b", "rect#c"}));
    auto* copyOfB = icon.root()->firstChildElement()->nextSiblingElement();
    auto* copyOfA = copyOfB->nextSiblingElement();
    // Serials are reported in the order of the targets, a before b, and not in the order of the
    // tree.
    EXPECT_EQ(command.ResultSerials(), (sw::ElementSerials{SerialOf(copyOfA), SerialOf(copyOfB)}));
    EXPECT_EQ(icon.host->selected, command.ResultSerials());

    command.undo();
    EXPECT_EQ(LoadedIcon::Children(icon.root()), (Names{"rect#a", "rect#b", "rect#c"}));
    command.execute();
    // Pointer equality shows that redo puts the first copies back and makes no new ones, so
    // serials taken earlier remain usable.
    EXPECT_EQ(icon.root()->firstChildElement()->nextSiblingElement(), copyOfB);
    EXPECT_EQ(copyOfB->nextSiblingElement(), copyOfA);
}

// Two elements of one id make every reference to it ambiguous: the copies
// take free ids, references within the copied artwork follow them, and
// references to what was not copied stay.
TEST(StructureDuplicate, CopiesTakeFreeIdsAndTheirInnerReferencesFollow)
{
    // The id "a-copy" is taken in advance by a rect outside the group, so the copy of a has to
    // move on to the next free id. The uses cover both spellings, xlink:href and href.
    LoadedIcon icon("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                    "viewBox='0 0 24 24'><defs><linearGradient id='outer'><stop offset='0' stop-color='#FF0000'/>"
                    "</linearGradient></defs><rect id='a-copy' width='1' height='1'/>"
                    "<g id='g'><linearGradient id='inner'><stop offset='1' stop-color='#0000FF'/></linearGradient>"
                    "<rect id='a' width='2' height='2' fill='url(#inner)' stroke='url(#outer)'/>"
                    "<use id='u' xlink:href='#a'/><use id='v' href='#outer'/></g></svg>");
    const std::string before = icon.Text();
    sw::DuplicateCommand command({icon.byId("g")});
    command.execute();
    auto* copy = icon.byId("g-copy");
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(icon.byId("g")->nextSiblingElement(), copy);
    // inner, u and v find their "-copy" id free; a finds "a-copy" taken and becomes "a-copy-2".
    EXPECT_EQ(LoadedIcon::Children(copy),
              (Names{"linearGradient#inner-copy", "rect#a-copy-2", "use#u-copy", "use#v-copy"}));
    auto* rect = icon.byId("a-copy-2");
    ASSERT_NE(rect, nullptr);
    // The gradient inner was copied with the group, so the fill points to its copy. The gradient
    // outer lies in the defs and was not copied, so the stroke stays.
    EXPECT_EQ(rect->getAttribute(wxlunasvg::PropertyID::Fill), "url(#inner-copy)");
    EXPECT_EQ(rect->getAttribute(wxlunasvg::PropertyID::Stroke), "url(#outer)");
    // Written as xlink:href in the source, yet read through the same Href property as the plain
    // spelling.
    EXPECT_EQ(icon.byId("u-copy")->getAttribute(wxlunasvg::PropertyID::Href), "#a-copy-2");
    EXPECT_EQ(icon.byId("v-copy")->getAttribute(wxlunasvg::PropertyID::Href), "#outer");
    // The originals keep theirs and still resolve to themselves.
    EXPECT_EQ(icon.byId("a")->getAttribute(wxlunasvg::PropertyID::Fill), "url(#inner)");
    EXPECT_EQ(icon.byId("u")->getAttribute(wxlunasvg::PropertyID::Href), "#a");
    EXPECT_EQ(icon.byId("a")->parentElement(), icon.byId("g"));

    command.undo();
    EXPECT_EQ(icon.Text(), before);
    EXPECT_EQ(icon.byId("g-copy"), nullptr);
    command.execute();
    // The command has to keep the detached copy alive between undo and redo, as this compares with
    // the pointer from the first run.
    EXPECT_EQ(icon.byId("g-copy"), copy);
}

TEST(StructureDelete, TakesUnreferencedGradientsAlongAndUndoRestoresBoth)
{
    LoadedIcon icon("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><defs>"
                    "<linearGradient id='lg'><stop offset='0' stop-color='#FF0000'/></linearGradient></defs>"
                    "<rect id='a' width='2' height='2'/><rect id='b' width='2' height='2' fill='url(#lg)'/>"
                    "<rect id='c' width='2' height='2'/></svg>");
    auto* b = icon.byId("b");
    sw::DeleteCommand command({b});
    command.execute();
    // The gradient lg was used by b alone, so deleting b leaves it without a reference and it goes
    // as well.
    EXPECT_EQ(icon.Text().find("linearGradient"), std::string::npos);
    // After execute the selection is the previous sibling of the deleted element, and after undo
    // it is the element itself.
    EXPECT_EQ(command.SelectionSerials(), (sw::ElementSerials{SerialOf(icon.byId("a"))}));

    command.undo();
    EXPECT_NE(icon.Text().find("linearGradient"), std::string::npos);
    EXPECT_EQ(icon.byId("b"), b);
    EXPECT_EQ(b->previousSiblingElement(), icon.byId("a"));
    EXPECT_EQ(command.SelectionSerials(), (sw::ElementSerials{SerialOf(b)}));
}

TEST(StructurePatch, RemovingAnAbsentAttributeStaysAbsentAfterUndo)
{
    LoadedIcon icon(kSiblings);
    auto* a = icon.byId("a");
    // The third field of a patch asks for removal: fill is set, while stroke is removed although
    // the rect has none.
    sw::PatchAttributesCommand command(icon.model(), a, {{"fill", "#00FF00", false}, {"stroke", "", true}});
    command.execute();
    EXPECT_EQ(a->getAttribute(PropertyID::Fill), "#00FF00");
    command.undo();
    EXPECT_EQ(a->getAttribute(PropertyID::Fill), "");
    // An empty value alone would not show that fill is gone, so the saved text is searched as
    // well.
    EXPECT_EQ(icon.Text().find("fill="), std::string::npos);
}

TEST(StructureCreate, CircleBecomesEllipseAtTheGivenPosition)
{
    struct Case {
        int index;
        Names order;
    };
    // A negative index is treated as 0 and one past the end appends: -3 puts n before a, and 9
    // puts it after c.
    const Case cases[] = {
        {0, {"ellipse#n", "rect#a", "rect#b", "rect#c"}},
        {-3, {"ellipse#n", "rect#a", "rect#b", "rect#c"}},
        {1, {"rect#a", "ellipse#n", "rect#b", "rect#c"}},
        {9, {"rect#a", "rect#b", "rect#c", "ellipse#n"}},
    };
    for (const Case& c : cases) {
        LoadedIcon icon(kSiblings);
        // The parent -1 stands for the root. A circle cannot hold two radii, so the rx in the
        // patch comes with an ellipse. The entry for ry is marked for removal, so its "9" is never
        // written.
        sw::DomCreateElementCommand command(icon.model(), static_cast<std::uint8_t>(wxlunasvg::ElementID::Circle), -1,
                                            c.index, {{"id", "n", false}, {"rx", "3", false}, {"ry", "9", true}});
        command.execute();
        EXPECT_EQ(LoadedIcon::Children(icon.root()), c.order) << c.index;
        auto* made = icon.byId("n");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getAttribute(PropertyID::Rx), "3");
        EXPECT_FALSE(made->hasAttribute(PropertyID::Ry));
        command.undo();
        EXPECT_EQ(LoadedIcon::Children(icon.root()), (Names{"rect#a", "rect#b", "rect#c"}));
        command.execute();
        EXPECT_EQ(icon.byId("n"), made);
    }
}

TEST(StructureReparent, MovesWithinAParentAndUndoes)
{
    LoadedIcon icon(kSiblings);
    // The index counts positions before the move. Index 2 is the place in front of c, so a lands
    // between b and c; counted after taking a out, it would have landed last.
    sw::DomReparentCommand command(icon.model(), icon.byId("a"), -1, 2);
    command.execute();
    EXPECT_EQ(LoadedIcon::Children(icon.root()), (Names{"rect#b", "rect#a", "rect#c"}));
    command.undo();
    EXPECT_EQ(LoadedIcon::Children(icon.root()), (Names{"rect#a", "rect#b", "rect#c"}));
}

TEST(StructureReparent, RefusesADestinationInsideTheMovedElement)
{
    LoadedIcon icon("<svg xmlns='http://www.w3.org/2000/svg'><g id='outer'><g id='inner'/></g></svg>");
    const std::string before = icon.Text();
    // Moving outer into itself or into its own child would make a cycle. Construction still
    // succeeds and execute throws, so the undo after that failure must change nothing.
    for (const char* destination : {"outer", "inner"}) {
        sw::DomReparentCommand command(icon.model(), icon.byId("outer"), icon.byId(destination)->serial(), 0);
        EXPECT_THROW(command.execute(), std::runtime_error) << destination;
        command.undo();
        EXPECT_EQ(icon.Text(), before) << destination;
    }
}

TEST(StructureDelete, TheFirstChildSelectsNothingALaterOneItsPredecessor)
{
    LoadedIcon icon(kSiblings);
    sw::DeleteCommand first({icon.byId("a")});
    first.execute();
    // There is no sibling before a, so nothing is selected after its removal, not even the
    // following b.
    EXPECT_TRUE(first.SelectionSerials().empty());
    // Puts a back, so the second command starts from the full row a, b, c.
    first.undo();
    sw::DeleteCommand later({icon.byId("c")});
    later.execute();
    EXPECT_EQ(later.SelectionSerials(), (sw::ElementSerials{SerialOf(icon.byId("b"))}));
}
