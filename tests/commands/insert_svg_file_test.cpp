/*
 * Runs the insert and position commands against small in-memory icons and reads back the
 * attributes they wrote. A case loads an icon, builds a command on its model, executes it, then
 * looks elements up by id, so ids in the inserted text must not clash with the canvas's own.
 * Content problems come back through the command's placed state and error text, so these are read
 * after execute. Expected numbers follow from a 24-unit canvas with a one-unit margin, which
 * leaves 22 units to fill.
 */
#include <gtest/gtest.h>

#include "commands/InsertSvgFileCommand.h"
#include "commands/support/StructureCommandTestSupport.h"

using structure_test::LoadedIcon;
using structure_test::SerialOf;
using wxlunasvg::PropertyID;

namespace {

// The canvas already holds one path, so a command that fails or is undone has existing content it
// must leave alone.
const char kCanvas24[] = "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>"
                         "<path id='base' d='M0 0L1 1'/></svg>";

// The rect covers y 0 to 50 and the ellipse y 50 to 100, both across x 0 to 100, so their union is
// exactly 100 by 100 and the scale comes out as 22 / 100.
const char kHundred[] = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'>"
                        "<rect id='r' x='0' y='0' width='100' height='50' stroke-width='10'/>"
                        "<ellipse id='e' cx='50' cy='75' rx='50' ry='25'/><g id='empty'/></svg>";

// Gives null unless exactly one element was inserted, so a stray second element fails the caller's
// null check instead of passing unnoticed. Check the result before using it.
wxlunasvg::SVGElement* Only(const sw::InsertSvgFileCommand& command)
{
    return command.InsertedElements().size() == 1 ? command.InsertedElements().front() : nullptr;
}

}  // namespace

TEST(InsertSvgFile, LargeContentShrinksIntoTheMarginWithItsStrokes)
{
    LoadedIcon icon(kCanvas24);
    sw::InsertSvgFileCommand command(kHundred, "art", false, icon.model());
    command.execute();
    ASSERT_TRUE(command.Placed()) << command.ErrorText();
    auto* group = Only(command);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getAttribute(PropertyID::Id), "art");
    auto* rect = icon.byId("r");
    // 22 / 100 of the size, top-left at the one-unit margin; the empty
    // group takes no part in the union.
    EXPECT_EQ(rect->getAttribute(PropertyID::X), "1");
    EXPECT_EQ(rect->getAttribute(PropertyID::Y), "1");
    EXPECT_EQ(rect->getAttribute(PropertyID::Width), "22");
    // The stroke takes the same factor as the geometry here: 10 * 0.22 = 2.2.
    EXPECT_EQ(rect->getAttribute(PropertyID::Stroke_Width), "2.2");
    // Positions are scaled and then moved by the margin: 75 * 0.22 + 1 = 17.5.
    EXPECT_EQ(icon.byId("e")->getAttribute(PropertyID::Cy), "17.5");
    // The selection after an insertion is the new group, not the shapes inside it.
    EXPECT_EQ(command.SelectionSerials(), (sw::ElementSerials{SerialOf(group)}));

    // The group and rect pointers are used again after the undo, so the command has to keep the
    // removed elements alive and put the same objects back on redo.
    command.undo();
    EXPECT_EQ(icon.byId("art"), nullptr);
    command.execute();
    EXPECT_EQ(icon.byId("art"), group);
    EXPECT_EQ(rect->getAttribute(PropertyID::Width), "22") << "redo does not scale again";
}

TEST(InsertSvgFile, BadgeFillsTheLowerRightQuarterWithoutStrokeScaling)
{
    struct Case {
        const char* name;
        const char* x;
        const char* width;
    };
    // The two cases differ in the name alone, and that decides the target area. "badge" gets the
    // quarter from 12 to 24 less the margin, so 13 to 23 and a width of 10; "my-overlay" gets the
    // whole canvas less the margin, 1 to 23.
    const Case cases[] = {{"badge", "13", "10"}, {"my-overlay", "1", "22"}};
    for (const Case& c : cases) {
        LoadedIcon icon(kCanvas24);
        sw::InsertSvgFileCommand command("<svg xmlns='http://www.w3.org/2000/svg'><rect id='r' x='0' y='0' "
                                         "width='5' height='5' stroke-width='3'/></svg>",
                                         c.name, true, icon.model());
        command.execute();
        auto* rect = icon.byId("r");
        EXPECT_EQ(rect->getAttribute(PropertyID::X), c.x) << c.name;
        // Square content in a square area has the same offset both ways, so the x value serves for
        // y too.
        EXPECT_EQ(rect->getAttribute(PropertyID::Y), c.x) << c.name;
        EXPECT_EQ(rect->getAttribute(PropertyID::Width), c.width) << c.name;
        // The rect grows from 5 to 10 or 22 units while its stroke-width stays at 3, unlike the
        // first test, where the flag after the name is false.
        EXPECT_EQ(rect->getAttribute(PropertyID::Stroke_Width), "3") << c.name;
    }
}

TEST(InsertSvgFile, ContentProblemsAreReportedNotThrown)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Three different failures: well-formed text with another root element, an SVG root holding
    // nothing that can be placed, and text that is not well formed. Each has its own message, and
    // the messages are compared literally.
    const Case cases[] = {
        {"<path d='M0 0'/>", "The prepared content has no SVG root."},
        {"<svg xmlns='http://www.w3.org/2000/svg'><defs/></svg>",
         "The prepared SVG content has no placeable elements."},
        {"<svg><path</svg>", "The prepared SVG content could not be parsed."},
    };
    for (const Case& c : cases) {
        LoadedIcon icon(kCanvas24);
        // The whole serialised document is kept, so that a half-finished insertion shows up even
        // if it left nothing but an empty group behind.
        const std::string before = icon.Text();
        sw::InsertSvgFileCommand command(c.text, "n", false, icon.model(), true);
        command.execute();
        EXPECT_FALSE(command.Placed()) << c.text;
        EXPECT_EQ(command.ErrorText(), c.error) << c.text;
        EXPECT_EQ(icon.Text(), before) << c.text;
    }
    // A null model is an error to report like the others; execute must not dereference it.
    sw::InsertSvgFileCommand noDocument("<svg></svg>", "n", false, nullptr);
    noDocument.execute();
    EXPECT_EQ(noDocument.ErrorText(), "No target SVG document.");
}

TEST(InsertSvgFile, CentreMovesFittingContentToTheMiddle)
{
    LoadedIcon icon(kCanvas24);
    // A 4 by 2 rect already fits, so its size stays and it is just moved: (24 - 4) / 2 = 10 across
    // and (24 - 2) / 2 = 11 down.
    sw::InsertSvgFileCommand command("<svg xmlns='http://www.w3.org/2000/svg'><rect id='r' x='0' y='0' width='4' "
                                     "height='2'/></svg>",
                                     "c", false, icon.model(), true, true);
    command.execute();
    EXPECT_EQ(icon.byId("r")->getAttribute(PropertyID::X), "10");
    EXPECT_EQ(icon.byId("r")->getAttribute(PropertyID::Y), "11");
    EXPECT_EQ(icon.byId("r")->getAttribute(PropertyID::Width), "4");
}

TEST(PositionImportedSvg, PrefixesATranslationOnceAndUndoRestoresTheText)
{
    LoadedIcon icon("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><path id='a' d='M0 0L1 1' "
                    "transform='rotate(45)'/><path id='b' d='M0 0L1 1'/></svg>");
    auto* a = icon.byId("a");
    auto* b = icon.byId("b");
    // The null entry in the element list has to be skipped, and the selection is a list of its
    // own: both paths move, but just the second is selected afterwards.
    sw::PositionImportedSvgCommand command(icon.model(), {a, nullptr, b}, {SerialOf(b)}, 0.25f, 3.f);
    // The second round is a redo. The prefix must be built from the original transform again, or
    // the translation would appear twice.
    for (int run = 0; run < 2; ++run) {
        command.execute();
        command.refresh();
        // The translation goes in front of the existing transform, so it moves the path in its
        // parent's units and not along the rotated axes. Numbers are written without a leading
        // zero.
        EXPECT_EQ(a->getAttribute(PropertyID::Transform), "translate(.25 3) rotate(45)");
        EXPECT_EQ(b->getAttribute(PropertyID::Transform), "translate(.25 3)");
        EXPECT_EQ(icon.host->selected, (sw::ElementSerials{SerialOf(b)}));
        command.undo();
        EXPECT_EQ(a->getAttribute(PropertyID::Transform), "rotate(45)");
        // The second path had no transform before, so searching the whole text shows that nothing
        // of the translation is left on it either.
        EXPECT_EQ(icon.Text().find("translate"), std::string::npos);
    }
}

TEST(InsertSvgFile, BoxlessElementsDoNotPullTheUnionToTheOrigin)
{
    LoadedIcon icon(kCanvas24);
    // The rect alone gives a 40-unit union and a scale of 0.55. If the title or the empty group
    // counted as a box at 0,0, the union would reach from 0 to 60 and the rect would end up about
    // 14.67 wide at x 8.33.
    sw::InsertSvgFileCommand command("<svg xmlns='http://www.w3.org/2000/svg'><title>t</title><g id='empty'/>"
                                     "<rect id='r' x='20' y='20' width='40' height='40'/></svg>",
                                     "n", false, icon.model(), true);
    command.execute();
    ASSERT_TRUE(command.Placed());
    EXPECT_EQ(icon.byId("r")->getAttribute(PropertyID::X), "1");
    EXPECT_EQ(icon.byId("r")->getAttribute(PropertyID::Width), "22");
}

TEST(InsertSvgFile, FitsCurvesByTheirInkNotTheirControlPoints)
{
    // The arch's control points reach y = -200, its ink only -100: fitted by
    // its ink it spans the canvas's height inside the margin (the control
    // points' box would leave a quarter of it empty).
    LoadedIcon icon(kCanvas24);
    // At t = 0.5 the curve's y is (200 - 600 - 600 + 200) / 8 = -100, so the ink is 300 high and
    // 100 wide, and the scale is 22 / 300.
    sw::InsertSvgFileCommand command("<svg xmlns='http://www.w3.org/2000/svg'>"
                                     "<path id='curve' d='M0 200C0 -200 100 -200 100 200Z'/></svg>",
                                     "arch", false, icon.model());
    command.execute();
    ASSERT_TRUE(command.Placed()) << command.ErrorText();
    icon.model()->updateLayout();
    // Written with two decimals, the numbers come within 0.01.
    const wxlunasvg::Rect ink = icon.byId("curve")->pathDataBoundingBox();
    // The arch is about 7.33 wide and still starts at x 1: content narrower than the area stays at
    // the top-left margin unless centring is asked for.
    EXPECT_NEAR(ink.x, 1, 0.01);
    EXPECT_NEAR(ink.y, 1, 0.01);
    EXPECT_NEAR(ink.h, 22, 0.01);
    EXPECT_NEAR(ink.w, 22.0 * 100 / 300, 0.01);
}

// A file that its import preparation already wrapped in its named group (a
// drop from the Explorer) is placed as it is: one group, not a group inside
// a group of the same name.
TEST(InsertSvgFile, PreparedContentKeepsItsOneGroup)
{
    LoadedIcon icon(kCanvas24);
    const char prepared[] = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'>"
                            "<g id='star'><rect id='r' x='0' y='0' width='100' height='50'/></g></svg>";
    sw::InsertSvgFileCommand command(prepared, "star", false, icon.model(), true, false);
    command.execute();
    ASSERT_TRUE(command.Placed()) << command.ErrorText();
    auto* group = Only(command);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getAttribute(PropertyID::Id), "star");
    // The direct parent is checked, since a second group around or inside the first would still
    // let the lookup by id succeed.
    EXPECT_EQ(icon.byId("r")->parentElement(), group);
    // Placed into the canvas all the same.
    EXPECT_EQ(icon.byId("r")->getAttribute(PropertyID::Width), "22");
}

// Text and images shrink and move with the drawing they stand in; content
// held as markup goes in with them, as it was.
TEST(InsertSvgFile, TextAndImagesFitWithTheDrawing)
{
    LoadedIcon icon(kCanvas24);
    sw::InsertSvgFileCommand command("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'>"
                                     "<rect id='r' x='0' y='0' width='100' height='50'/>"
                                     "<text id='t' x='10' y='90' font-size='20'>Hi<tspan id='s' dx='5'>!</tspan></text>"
                                     "<image id='i' x='50' y='50' width='50' height='50' href='data:,'/>"
                                     "<thing id='o'/></svg>",
                                     "art", false, icon.model());
    command.execute();
    ASSERT_TRUE(command.Placed()) << command.ErrorText();
    auto* text = icon.byId("t");
    ASSERT_NE(text, nullptr);
    // The union is 100 by 100, so the factor is 0.22 again: 10 * 0.22 + 1 = 3.2 and 90 * 0.22 + 1
    // = 20.8. The font size is a length and gets no offset: 20 * 0.22 = 4.4.
    EXPECT_EQ(text->getAttribute(PropertyID::X), "3.2");
    EXPECT_EQ(text->getAttribute(PropertyID::Y), "20.8");
    EXPECT_EQ(text->getAttribute(PropertyID::Font_Size), "4.4");
    // dx is a distance from the running text position, so it is scaled but not moved: 5 * 0.22 =
    // 1.1.
    EXPECT_EQ(icon.byId("s")->getAttribute(PropertyID::Dx), "1.1");
    EXPECT_TRUE(icon.byId("s")->getAttribute(PropertyID::X).empty()) << "a span in the flow stays in it";
    auto* image = icon.byId("i");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getAttribute(PropertyID::X), "12");
    EXPECT_EQ(image->getAttribute(PropertyID::Width), "11");
    bool held = false;
    // Children can be nodes other than elements, so isElement has to be tested before the cast.
    // The unknown element is found by its kind, as it is held as Opaque.
    for (wxlunasvg::SVGNode* child : Only(command)->children())
        held = held || (child->isElement() &&
                        static_cast<wxlunasvg::SVGElement*>(child)->id() == wxlunasvg::ElementID::Opaque);
    EXPECT_TRUE(held);
}
