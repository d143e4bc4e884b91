// Structural edits, duplicates and arranged copies in an icon with its own
// style sheet, with the embedded-style engine installed as the editor does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/ArrangeCommand.h"
#include "commands/BooleanPathCommands.h"
#include "commands/CanvasResizeCommands.h"
#include "commands/CompoundPathCommands.h"
#include "commands/GroupCommands.h"
#include "commands/OutlineCommands.h"
#include "commands/PathPointCommands.h"
#include "commands/SimpleElementCommands.h"
#include "commands/TreeIndex.h"
#include "styles/embedded/EmbeddedStyleServices.h"
#include "styles/embedded/support/InstalledEngine.h"
#include "support/StructureCommandTestSupport.h"
#include "svg/document/DocumentServices.h"

using structure_test::LoadedIcon;
using wxlunasvg::SVGElement;

namespace {

// The guard protects authored sheets: loaded as written, not made
// canonical (where every shape would carry a class).
struct InstalledEngine {
    // Each test declares this first, so the engine is in place before an icon is loaded and is
    // destroyed after the icons.
    style_test::InstalledEngine engine{style_test::Reconciling::AuthoredOnly};
};

// Refusals are compared with the whole message, so a change of wording in the commands has to be
// made here too.
constexpr char kDiscards[] = "This operation would discard embedded style bindings. Review the SVG source or work on "
                             "an explicitly flattened copy.";
constexpr char kInheritedContext[] = "This group supplies inherited style context. Review the SVG source or use an "
                                     "explicitly flattened copy before ungrouping it.";

// Both class names used by the artwork have a rule here, so classed elements really are bound to
// the sheet.
const std::string kSheet = "<style>.a{fill:red}.b{stroke:blue}</style>";

// `sheet` is put in front of the artwork: the same shapes with and without
// a style sheet.
std::string GuardIcon(const std::string& sheet)
{
    // The ids p1, p2, p4 and p6 carry class a and the group g carries b. The paths p3, p5 and p7
    // and the groups h and plain have no class, though h holds the classed p4. The expected
    // refusals below follow from this split, so moving a class changes them.
    return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>" + sheet +
           "<g id='g' class='b'><path id='p1' class='a' d='M0 0h8v8h-8z'/></g>"
           "<g id='h'><path id='p4' class='a' d='M1 1h2v2h-2z'/></g>"
           "<path id='p2' class='a' d='M4 4h8v8h-8zM5 5h2v2h-2z'/>"
           "<path id='p3' d='M10 10h8v8h-8zM11 11h2v2h-2z' stroke='red' stroke-width='2'/>"
           "<path id='p5' d='M12 0h4v4h-4z'/><path id='p6' class='a' d='M0 20h4'/><path id='p7' d='M6 20h4'/>"
           "<g id='plain'><rect id='r' width='2' height='2'/></g></svg>";
}

// The message of what `build` throws as a preservation error; empty when it
// builds its command.
std::string Refusal(const std::function<void()>& build)
{
    // Only a PreservationError is turned into text. Another exception passes through and fails the
    // test, so it cannot be mistaken for a refusal.
    try {
        build();
    } catch (const swsvg::PreservationError& error) {
        return error.what();
    }
    return {};
}

TEST(StructuralStyleGuard, EditsThatWouldDropBindingsAreRefusedBeforeAnyChange)
{
    InstalledEngine engine;
    // The build functions only construct a command, as a temporary that is dropped at once and
    // never executed. A refusal therefore has to come from the constructor.
    struct GuardCase {
        const char* edit;
        std::function<void(LoadedIcon&)> build;
        const char* refusal;  // with the sheet; without one every edit builds
    };
    // Keeps the order of the ids, which matters to an edit such as the difference of p3 and p2.
    const auto els = [](LoadedIcon& icon, std::vector<const char*> ids) {
        std::vector<SVGElement*> out;
        for (const char* id : ids)
            out.push_back(icon.byId(id));
        return out;
    };
    // One classed path among the operands is enough for a refusal, in either position: the
    // intersection names p2 second, the exclusion names it first. The union of p3 and p5, both
    // unclassed, builds.
    const GuardCase cases[] = {
        {"resize a group with a classed child",
         [&](LoadedIcon& i) { sw::ResizeIconCommand(i.model(), els(i, {"h"}), 48.f, 48.f); }, kDiscards},
        {"resize an unclassed group",
         [&](LoadedIcon& i) { sw::ResizeIconCommand(i.model(), els(i, {"plain"}), 48.f, 48.f); }, ""},
        {"union of classed paths", [&](LoadedIcon& i) { sw::PathUnionCommand(i.model(), els(i, {"p2", "p4"})); },
         kDiscards},
        {"intersection", [&](LoadedIcon& i) { sw::PathIntersectionCommand(i.model(), els(i, {"p3", "p2"})); },
         kDiscards},
        {"exclusion", [&](LoadedIcon& i) { sw::PathExclusionCommand(i.model(), els(i, {"p2", "p3"})); }, kDiscards},
        {"difference", [&](LoadedIcon& i) { sw::PathDifferenceCommand(i.model(), els(i, {"p3", "p2"})); },
         kDiscards},
        {"union of unclassed paths", [&](LoadedIcon& i) { sw::PathUnionCommand(i.model(), els(i, {"p3", "p5"})); },
         ""},
        {"compound", [&](LoadedIcon& i) { sw::MakeCompoundPathCommand(i.model(), els(i, {"p3", "p2"}), "evenodd"); },
         kDiscards},
        {"release a classed path", [&](LoadedIcon& i) { sw::ReleaseCompoundPathCommand(i.model(), els(i, {"p2"})); },
         kDiscards},
        {"release an unclassed path",
         [&](LoadedIcon& i) { sw::ReleaseCompoundPathCommand(i.model(), els(i, {"p3"})); }, ""},
        {"outline a classed path", [&](LoadedIcon& i) { sw::OutlineStrokeCommand(i.model(), els(i, {"p2"})); },
         kDiscards},
        {"outline an unclassed path", [&](LoadedIcon& i) { sw::OutlineStrokeCommand(i.model(), els(i, {"p3"})); },
         ""},
        {"join a classed path into another",
         [&](LoadedIcon& i) {
             // Two different paths are joined here, and p6 carries class a, so merging them would
             // lose a binding.
             sw::ConnectPathPointsCommand(i.model(), {{i.byId("p7"), 0, false}, {i.byId("p6"), 0, true}});
         },
         kDiscards},
        {"close one unclassed path",
         [&](LoadedIcon& i) {
             // Both points belong to the unclassed p7, so the path closes on itself and no classed
             // element is involved.
             sw::ConnectPathPointsCommand(i.model(), {{i.byId("p7"), 0, false}, {i.byId("p7"), 0, true}});
         },
         ""},
        {"ungroup a classed group",
         [&](LoadedIcon& i) {
             // The command takes a pointer to the list, so the list needs a name and must outlive
             // the construction.
             const auto groups = els(i, {"g"});
             sw::UngroupCommand(i.model(), &groups);
         },
         kInheritedContext},
        {"ungroup a group that only holds a classed child",
         [&](LoadedIcon& i) {
             // The class sits on the child p4 itself, so its binding does not depend on the group.
             // With g it is different: p1 inherits the blue stroke from the group's class b and
             // would lose it.
             const auto groups = els(i, {"h"});
             sw::UngroupCommand(i.model(), &groups);
         },
         ""},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.edit);
        {
            LoadedIcon styled(GuardIcon(kSheet));
            ASSERT_TRUE(styled.loaded);
            // Without loaded styles nothing would be refused, and the rows that expect an empty
            // refusal would pass without testing the guard.
            ASSERT_TRUE(styled.document.GetEmbeddedStyles());
            const std::string before = styled.Text();
            EXPECT_EQ(Refusal([&] { c.build(styled); }), c.refusal);
            // Holds for refused and accepted rows alike: constructing a command must leave the
            // document's text untouched.
            EXPECT_EQ(styled.Text(), before);
        }
        {
            // The class attributes are still in this artwork, but no sheet gives them a meaning,
            // so the same edits build.
            LoadedIcon plain(GuardIcon(""));
            ASSERT_TRUE(plain.loaded);
            EXPECT_EQ(Refusal([&] { c.build(plain); }), "");
        }
        {
            // Only the active document's styles are asked about.
            LoadedIcon inactive(GuardIcon(kSheet), false);
            EXPECT_EQ(Refusal([&] { c.build(inactive); }), "");
        }
    }
}

TEST(StructuralStyleGuard, DuplicatesAndArrangedCopiesSaveWithTheirClasses)
{
    InstalledEngine engine;
    const std::string icon = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
                             "<style>.a{fill:red}.b{stroke:blue}</style>"
                             "<rect id='r' class='a' style='opacity:0.5' width='2' height='2'/>"
                             "<g id='g' class='b' stroke-width='2'><circle id='c' class='a' r='2'/>"
                             "<path id='p' class='a b' d='M0 0h2'/></g></svg>";
    struct CopyCase {
        const char* what;
        std::function<std::unique_ptr<sw::Command>(LoadedIcon&)> make;
        std::size_t a, b, ab;  // elements written with each class text afterwards
    };
    // The icon starts with two elements of class "a" (r and c), one of "b" (g) and one of "a b"
    // (p). Copying the rect adds one "a", giving 3, 1, 1. Copying the group adds c, g and p once
    // more, giving 3, 2, 2.
    const CopyCase cases[] = {
        {"duplicate a rect",
         [](LoadedIcon& i) { return std::make_unique<sw::DuplicateCommand>(std::vector{i.byId("r")}, 1.f, 1.f); }, 3,
         1, 1},
        {"duplicate a group",
         [](LoadedIcon& i) { return std::make_unique<sw::DuplicateCommand>(std::vector{i.byId("g")}, 0.f, 0.f); }, 3,
         2, 2},
        {"copy a group to the bottom",
         [](LoadedIcon& i) {
             return std::make_unique<sw::ArrangeCommand>(i.model(), std::vector{i.byId("g")},
                                                         sw::kArrangeSendToBottom, i.root()->serial(), true);
         },
         3, 2, 2},
    };
    // The searched text includes both quotes of the attribute value, so class="a b" is not counted
    // as class="a".
    const auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedIcon styled(icon);
        ASSERT_TRUE(styled.loaded);
        const std::string before = styled.Text();
        // The command is kept alive through the whole round trip, since the undo and the redo
        // below run on the same object.
        std::unique_ptr<sw::Command> command = c.make(styled);
        command->execute();
        // Saving an element whose class has no binding would throw.
        std::string saved;
        ASSERT_NO_THROW(saved = styled.Text());
        EXPECT_EQ(count(saved, "class=\"a\""), c.a) << saved;
        EXPECT_EQ(count(saved, "class=\"b\""), c.b) << saved;
        EXPECT_EQ(count(saved, "class=\"a b\""), c.ab) << saved;
        // The inline style is written back with a space after the colon. Only the rect carries it,
        // so duplicating the rect gives 2 and the group copies leave 1. The choice reads the end
        // of the case's name, so renaming a case can change the expected count.
        EXPECT_EQ(count(saved, "opacity: 0.5"), std::string(c.what).ends_with("rect") ? 2u : 1u) << saved;
        // A copy shares the document's sheet and must not bring a second one along.
        EXPECT_EQ(count(saved, "<style"), 1u) << saved;
        command->undo();
        EXPECT_EQ(styled.Text(), before);
        command->execute();
        EXPECT_EQ(styled.Text(), saved) << "a redo gives the same text";
    }
}

TEST(StructuralStyleGuard, PastedTextWithItsOwnSheetIsRefused)
{
    InstalledEngine engine;
    const std::string pasted = "<svg xmlns='http://www.w3.org/2000/svg'><style>.z{fill:blue}</style>"
                               "<rect class='z' width='1' height='1'/></svg>";
    // The guard gets nothing but the pasted text, so its own style element is enough to refuse it;
    // no icon is loaded.
    EXPECT_EQ(Refusal([&] { sw::GuardPastedEmbeddedStyles(pasted); }),
              "Pasting embedded styles requires an explicit appearance-only conversion. Copy a flattened version, or "
              "cancel and edit the source instead.");
}

}  // namespace
