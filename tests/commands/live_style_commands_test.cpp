// The commands that take the live drawing-defaults style: a new shape, text
// outlines, and the paste that moves their gradients into the document.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "commands/AddElementCommand.h"
#include "commands/PasteCommand.h"
#include "commands/TextOutlineSvg.h"
#include "commands/support/StructureCommandTestSupport.h"
#include "styles/library/DrawingDefaults.h"
#include "styles/library/TextDefaults.h"
#include "svg/model/Element.h"

using structure_test::LoadedIcon;
using wxlunasvg::ElementID;

namespace {

// The rect serves as a reference element for insertion; the group with the clip path is there for
// the case where a style is refused.
const char kCanvas[] = "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>"
                       "<rect id='r' width='4' height='4'/>"
                       "<clipPath id='c'><rect width='9' height='9'/></clipPath>"
                       "<g id='clipped' clip-path='url(#c)'><rect id='in' width='2' height='2'/></g></svg>";

// Fill and stroke use different gradient kinds, so a test can tell from a gradient element which
// paint it came from.
swstyles::ElementStyle TwoGradients()
{
    swstyles::ElementStyle style;
    style.key = "drawing-defaults";
    style.name = "Drawing defaults";
    style.fill.kind = swstyles::PaintKind::LinearGradient;
    style.fill.stops = {{"0", "#FF0000", "1"}, {"1", "#0000FF", "1"}};
    style.stroke.kind = swstyles::PaintKind::RadialGradient;
    style.stroke.stops = {{"0", "#00FF00", "1"}, {"1", "#000000", "1"}};
    return style;
}

// Makes `style` the live drawing-defaults style for the test's length.
class LiveStyle {
public:
    // The live style is shared by the whole process, so an instance must exist before the command
    // under test runs and stay in scope until it is done.
    explicit LiveStyle(const swstyles::ElementStyle& style)
    {
        swstyles::StoreDrawingDefaultsStyle();
        swstyles::EditorDrawingDefaults().InstallLiveStyle(style);
    }
    // Runs on early returns from a failed assertion too, so the style does not reach the next
    // test.
    ~LiveStyle() { swstyles::ResetDrawingDefaultsStyle(); }
};

// Takes two corners. A line keeps them as its end points, other shapes get a position and size: 2,
// 2, 12, 8 becomes 10 wide and 6 high. The corners are not sorted, so a second corner left of the
// first would give a negative width.
sw::ElementAttributeSnapshot Drawn(float x1, float y1, float x2, float y2, bool line)
{
    sw::ElementAttributeSnapshot spec;
    if (line) {
        spec.x1 = x1, spec.y1 = y1, spec.x2 = x2, spec.y2 = y2;
    } else {
        spec.x = x1, spec.y = y1, spec.width = x2 - x1, spec.height = y2 - y1;
    }
    spec.ApplyDrawingDefaults();
    return spec;
}

// Reads an attribute by its name in the markup, through the Element wrapper.
std::string Attribute(wxlunasvg::SVGElement* element, const char* name)
{
    return wxlunasvg::Element(element).getAttribute(name);
}

}  // namespace

TEST(LiveStyleCommands, NewShapeTakesTheLiveStyleAsOneUndoableStep)
{
    LoadedIcon icon(kCanvas);
    LiveStyle live(TwoGradients());
    const std::vector<std::string> before = LoadedIcon::Children(icon.root());
    sw::AddElementCommand command(ElementID::Rect, Drawn(2, 2, 12, 8, false), icon.model(), icon.byId("r"));
    command.execute();
    wxlunasvg::SVGElement* made = command.Element();
    ASSERT_NE(made, nullptr);
    // The gradients are numbered with the fill first, so 1 is the fill's and 2 the stroke's.
    EXPECT_EQ(Attribute(made, "fill"), "url(#sw-style-gradient-1)");
    EXPECT_EQ(Attribute(made, "stroke"), "url(#sw-style-gradient-2)");
    EXPECT_NE(icon.byId("sw-style-gradient-1"), nullptr);
    EXPECT_NE(icon.byId("sw-style-gradient-2"), nullptr);

    command.undo();
    // Comparing the child list catches leftovers that the id lookups would miss, such as an empty
    // definitions element.
    EXPECT_EQ(LoadedIcon::Children(icon.root()), before) << "the element and its gradients are gone";
    EXPECT_EQ(icon.byId("sw-style-gradient-1"), nullptr);

    command.execute();
    // Redo must bring back the same element object with the same gradient ids, so that pointers
    // and references taken before the undo still hold.
    EXPECT_EQ(command.Element(), made);
    EXPECT_EQ(Attribute(made, "fill"), "url(#sw-style-gradient-1)");
    EXPECT_NE(icon.byId("sw-style-gradient-2"), nullptr);
}

TEST(LiveStyleCommands, LinesAreStrokedAndNeverFilled)
{
    LoadedIcon icon(kCanvas);
    // The style sets a fill and no stroke. Taken literally it would leave a line invisible, since
    // a line has no area to fill, so black is expected as the stroke and the red is not used.
    swstyles::ElementStyle unstroked;
    unstroked.key = "drawing-defaults";
    unstroked.name = "Drawing defaults";
    unstroked.fill.kind = swstyles::PaintKind::Solid;
    unstroked.fill.color = "#FF0000";
    LiveStyle live(unstroked);
    sw::DrawingContext context;
    context.newDrawingAsPath = false;
    sw::AddElementCommand command(ElementID::Line, Drawn(1, 1, 9, 9, true), icon.model(), nullptr, context);
    command.execute();
    ASSERT_NE(command.Element(), nullptr);
    EXPECT_EQ(Attribute(command.Element(), "stroke"), "#000000");
    EXPECT_EQ(Attribute(command.Element(), "fill"), "none");
}

TEST(LiveStyleCommands, RefusedStyleLeavesNoElementBehind)
{
    LoadedIcon icon(kCanvas);
    LiveStyle live(TwoGradients());
    const std::vector<std::string> before = LoadedIcon::Children(icon.byId("clipped"));
    // The parent is the clipped group, and this is what makes the style refuse the new shape.
    sw::AddElementCommand command(ElementID::Rect, Drawn(2, 2, 12, 8, false), icon.model(), icon.byId("clipped"));
    try {
        command.execute();
        // Records a failure without throwing, so the handler below sees just the command's own
        // exception.
        ADD_FAILURE() << "a shape inside a clipped group cannot take a style";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Styles cannot faithfully copy or replace clip-path. Remove the effect first.");
    }
    // No undo is called here: execute itself has to take out the element and the gradients before
    // the exception leaves it.
    EXPECT_EQ(LoadedIcon::Children(icon.byId("clipped")), before);
    EXPECT_EQ(icon.byId("sw-style-gradient-1"), nullptr);
}

TEST(LiveStyleCommands, WithoutALiveStyleTheOptionsPaintTheShape)
{
    LoadedIcon icon(kCanvas);
    // Resets first, so the result does not depend on which tests ran earlier.
    swstyles::ResetDrawingDefaultsStyle();
    sw::AddElementCommand command(ElementID::Rect, Drawn(2, 2, 12, 8, false), icon.model(), nullptr);
    command.execute();
    ASSERT_NE(command.Element(), nullptr);
    // The colour itself comes from the options and is not fixed here; what matters is that no
    // style gradient is referenced or created.
    EXPECT_EQ(Attribute(command.Element(), "fill").find("sw-style-gradient"), std::string::npos);
    EXPECT_EQ(icon.byId("sw-style-gradient-1"), nullptr);
}

TEST(LiveStyleCommands, TextGradientsArePastedUnderIdsOfTheirOwn)
{
    std::string svg;
    swstyles::Diagnostic diagnostic;
    // Two separate outlines share one style, and the resulting SVG carries its gradients with it
    // for the paste to move.
    ASSERT_TRUE(swstyles::ApplyDefaultsToText(TwoGradients(), {"M1 1H5V5Z", "M6 6H9V9Z"}, "24", "24", svg, diagnostic))
        << diagnostic.message;
    LoadedIcon icon(kCanvas);
    const std::vector<std::string> before = LoadedIcon::Children(icon.root());
    sw::PasteCommand command(wxString::FromUTF8(svg), icon.model(), nullptr, false, true, true);
    command.execute();
    // Text gradients arrive under the same ids that styled shapes use, so the paste renames them;
    // otherwise a pasted text could pick up the gradient of a shape already in the document.
    ASSERT_NE(icon.byId("swtext-paint-1"), nullptr);
    ASSERT_NE(icon.byId("swtext-paint-2"), nullptr);
    EXPECT_EQ(icon.byId("swtext-paint-1")->id(), ElementID::RadialGradient) << "the stroke's gradient comes first";
    EXPECT_EQ(icon.byId("swtext-paint-2")->id(), ElementID::LinearGradient);
    EXPECT_EQ(icon.byId("sw-style-gradient-1"), nullptr) << "no gradient keeps the text's own id";

    command.undo();
    EXPECT_EQ(icon.byId("swtext-paint-1"), nullptr);
    EXPECT_EQ(icon.byId("swtext-paint-2"), nullptr);
    EXPECT_EQ(LoadedIcon::Children(icon.root()), before);

    // A fresh icon keeps the refused paste apart from the one undone above.
    LoadedIcon bound(kCanvas);
    try {
        // The class would take its appearance from rules outside the pasted text, so the same
        // flags that accept the outlines above refuse this group.
        sw::PasteCommand classed("<g class='a'><path d='M0 0H2V2Z'/></g>", bound.model(), nullptr, false, true, true);
        classed.execute();
        ADD_FAILURE() << "content bound to classes is refused";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "Exact Text insertion accepts self-contained appearance, not embedded style bindings.");
    }
}

TEST(LiveStyleCommands, TextOutlinesTakeTheLiveStyleWhenThereIsOne)
{
    LoadedIcon icon(kCanvas);
    swstyles::ResetDrawingDefaultsStyle();
    wxString plain;
    // Starts as the opposite of the expected result, so the check fails if the function never
    // writes to it.
    bool live = true;
    ASSERT_TRUE(
        sw::TextToOutlineSvg(wxS("sans-serif"), wxS("ab"), 12, 12, 24, 24, plain, true, icon.model(), nullptr, &live));
    EXPECT_FALSE(live);
    EXPECT_EQ(plain.utf8_string().find("sw-style-gradient"), std::string::npos);

    LiveStyle style(TwoGradients());
    wxString styled;
    ASSERT_TRUE(
        sw::TextToOutlineSvg(wxS("sans-serif"), wxS("ab"), 12, 12, 24, 24, styled, true, icon.model(), nullptr, &live));
    EXPECT_TRUE(live) << "the caller pastes it in exact mode";
    const std::string text = styled.utf8_string();
    // Outlines still carry the style's own gradient ids at this stage; the new names are given by
    // the paste.
    EXPECT_NE(text.find("fill=\"url(#sw-style-gradient-1)\" stroke=\"url(#sw-style-gradient-2)\""), std::string::npos)
        << text;

    wxString untouched = wxS("kept");
    // Text of nothing but spaces has no outline: the call returns false and leaves the output as
    // it was. The last two arguments can be left out.
    EXPECT_FALSE(sw::TextToOutlineSvg(wxS("sans-serif"), wxS("  "), 12, 12, 24, 24, untouched, true, icon.model()));
    EXPECT_EQ(untouched, wxS("kept"));
}
