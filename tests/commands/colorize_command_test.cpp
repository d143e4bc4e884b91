/*
 * Runs the icon-wide colour command on small documents and checks both the colours written and the
 * way back. A command is built from a document and a mode number, execute changes the attributes
 * and records what was there, and undo plays those records back. Most tests serialize the document
 * before and after, since undo has to restore the exact spelling and not merely an equal colour.
 */
#include <gtest/gtest.h>

#include "commands/ColorizeCommand.h"
#include "support/GeometryCommandFixtures.h"
#include "svg/model/StructureElements.h"
#include "svg/writer/SvgDomSerializer.h"

using namespace geometry_fixtures;

namespace {

// Writes the document from its root down. Equal results before and after show that no attribute
// was added, lost or respelled.
std::string ColorizeSvgText(const wxlunasvg::Document& document)
{
    return swsvg::SvgDomSerializer(&document, wxlunasvg::Element(document.rootElement()), nullptr, false, 3);
}

// Mode 4 inverts each channel: #f00 is (255, 0, 0) and becomes (0, 255, 255). The alpha byte is
// not inverted, so #00FF0080 becomes #FF00FF80. The short, lower-case and named spellings in this
// icon make sure that undo returns the original text.
TEST(Colorize, InvertAndUndoRestoreEveryTextExactly)
{
    auto document = LoadIcon("<defs><linearGradient id=\"lg\"><stop offset=\"0\" stop-color=\"#abc\"/></linearGradient>"
                             "</defs><rect id=\"a\" fill=\"#f00\" stroke=\"#00FF0080\"/>"
                             "<rect id=\"b\" fill=\"red\"/><rect id=\"c\" fill=\"url(#lg)\"/>");
    const std::string before = ColorizeSvgText(*document);
    sw::ColorizeIconCommand command(document.get(), 4);
    command.execute();
    EXPECT_EQ(ById(*document, "a")->getAttribute("fill"), "#00FFFF");
    EXPECT_EQ(ById(*document, "a")->getAttribute("stroke"), "#FF00FF80");
    // A colour name changes as its hex spelling does.
    EXPECT_EQ(ById(*document, "b")->getAttribute("fill"), "#00FFFF");
    // The four are the gradient stop, the fill and stroke of a, and the fill of b. The fill of c
    // is a reference and not a colour, so it is not recorded; it changes through its stop.
    EXPECT_EQ(command.Changes().size(), 4u);
    command.undo();
    EXPECT_EQ(ColorizeSvgText(*document), before);
    // A redo records afresh, so a second undo is exact too.
    command.execute();
    EXPECT_EQ(command.Changes().size(), 4u);
    command.undo();
    EXPECT_EQ(ColorizeSvgText(*document), before);
}

// Mode 1 turns red into a grey, three equal channels of hex 36, and adds an opacity of 0.5 to
// shapes that state none. A stated 0.8 is kept. The group gets no opacity, because it would
// multiply with that of its children and fade them twice.
TEST(Colorize, DisabledAddsOpacityThatUndoRemoves)
{
    auto document = LoadIcon("<g id=\"g\"><path id=\"p\" d=\"M0 0H1\" fill=\"#F00\"/>"
                             "<path id=\"q\" d=\"M0 0H1\" fill=\"#F00\" opacity=\"0.8\"/></g>");
    sw::ColorizeIconCommand command(document.get(), 1);
    command.execute();
    EXPECT_EQ(ById(*document, "p")->getAttribute("fill"), "#363636");
    EXPECT_EQ(ById(*document, "p")->getAttribute("opacity"), "0.5");
    EXPECT_EQ(ById(*document, "q")->getAttribute("opacity"), "0.8");
    EXPECT_FALSE(ById(*document, "g")->hasAttribute("opacity"));
    command.undo();
    // An attribute the command added has to be gone after undo, not left behind empty.
    EXPECT_FALSE(ById(*document, "p")->hasAttribute("opacity"));
    EXPECT_EQ(ById(*document, "p")->getAttribute("fill"), "#F00");
}

TEST(Colorize, InvalidOrEmptyPaletteRecordsNothing)
{
    auto document = LoadIcon("<rect id=\"a\" fill=\"#123456\"/>");
    // Mode 8 draws its colours from the palette, and this one has no entries to choose from.
    sw::ColorizeIconCommand palette(document.get(), 8, 0.0, 0.0, std::vector<sw::Colour>{});
    palette.execute();
    EXPECT_TRUE(palette.Changes().empty());
    // The first bound, 200, lies above the second, 100. Such input makes execute do nothing
    // instead of throwing, so there is nothing to undo either.
    sw::ColorizeIconCommand levels(document.get(), 7, 200.0, 100.0);
    levels.execute();
    EXPECT_TRUE(levels.Changes().empty());
    EXPECT_EQ(ById(*document, "a")->getAttribute("fill"), "#123456");
}

// An attribute recorded twice in one run must end at its first text.
TEST(Colorize, RestoreGoesBackwardsOverRepeatedWrites)
{
    auto document = LoadIcon("<rect id=\"a\" fill=\"#111111\"/>");
    wxlunasvg::SVGElement* rect = ById(*document, "a");
    using wxlunasvg::PropertyID;
    // Records run from oldest to newest, each with the earlier text and whether the attribute
    // existed. Played backwards, fill goes to #222222 and then #111111, and stroke to #333333 and
    // then away, as its oldest record says it was absent. Played forwards, they would end at
    // #222222 and #333333.
    std::vector<sw::ColourChangeRecord> records{{rect, PropertyID::Fill, "#111111", true},
                                                {rect, PropertyID::Fill, "#222222", true},
                                                {rect, PropertyID::Stroke, "", false},
                                                {rect, PropertyID::Stroke, "#333333", true}};
    // The current values match none of the records, so a record that was skipped would show up in
    // the checks.
    rect->setAttribute("fill", "#444444");
    rect->setAttribute("stroke", "#555555");
    sw::RestoreColourChanges(records);
    EXPECT_EQ(rect->getAttribute("fill"), "#111111");
    EXPECT_FALSE(rect->hasAttribute("stroke"));
}

}  // namespace

namespace {

// Shapes that state no fill anywhere paint the initial black, which the
// colour operations count as the colour it is: the adjusted colour is
// written on the shape (or the use, or the text) that paints it; what
// paints through a stated fill, and what stands in definitions, is left.
TEST(Colorize, DefaultBlackIsAdjustedWhereItPaints)
{
    struct Case {
        int mode;
        const char* id;
        const char* fill;  // expected; "-" for none written
        const char* opacity;
    };
    // Each element stands for one way of coming by a fill: none at all, inherited from a group,
    // drawn through a use, inside a text, or on a line, which has no area to fill.
    const char* icon = "<defs><symbol id=\"sym\"><path id=\"inSymbol\" d=\"M0 0H4V4Z\"/></symbol></defs>"
                       "<path id=\"bare\" d=\"M0 0H4V4Z\"/>"
                       "<g id=\"filled\" fill=\"#FF0000\"><path id=\"inherits\" d=\"M0 0H4V4Z\"/></g>"
                       "<g id=\"plain\"><rect id=\"nested\" width=\"2\" height=\"2\"/></g>"
                       "<line id=\"line\" x2=\"4\" y2=\"4\" stroke=\"#00FF00\"/>"
                       "<use id=\"use\" href=\"#sym\"/>"
                       "<text id=\"text\">A<tspan id=\"span\">B</tspan></text>";
    // Under mode 4, black becomes #FFFFFF on the shape, the use or the text, while the symbol's
    // path and the tspan inherit it and get nothing of their own. The group's red becomes #00FFFF,
    // and its child follows. In mode 1 the grey of black is still black, so just the opacity is
    // written; mode 3 leaves black as it is and writes neither.
    const Case cases[] = {
        {4, "bare", "#FFFFFF", "-"}, {4, "nested", "#FFFFFF", "-"}, {4, "use", "#FFFFFF", "-"},
        {4, "text", "#FFFFFF", "-"}, {4, "span", "-", "-"},         {4, "inSymbol", "-", "-"},
        {4, "inherits", "-", "-"},   {4, "filled", "#00FFFF", "-"}, {4, "line", "-", "-"},
        {4, "plain", "-", "-"},      {1, "bare", "-", "0.5"},       {2, "bare", "#FFFFFF", "-"},
        {3, "bare", "-", "-"},
    };
    for (const Case& c : cases) {
        // The icon is loaded anew for each case, so one mode cannot affect the result of the next.
        auto document = LoadIcon(icon);
        const std::string before = ColorizeSvgText(*document);
        sw::ColorizeIconCommand command(document.get(), c.mode);
        command.execute();
        const wxlunasvg::SVGElement* element = ById(*document, c.id);
        ASSERT_NE(element, nullptr) << c.id;
        const std::string where = std::string(c.id) + " mode " + std::to_string(c.mode);
        // The dash stands for a missing attribute, which keeps "not written" apart from "written
        // but empty".
        EXPECT_EQ(element->hasAttribute("fill") ? element->getAttribute("fill") : "-", c.fill) << where;
        EXPECT_EQ(element->hasAttribute("opacity") ? element->getAttribute("opacity") : "-", c.opacity) << where;
        command.undo();
        EXPECT_EQ(ColorizeSvgText(*document), before) << where;
    }
}

}  // namespace
