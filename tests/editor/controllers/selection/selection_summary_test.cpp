// The control bar's summary of the editor selection and the status bar's
// texts, worked out from the elements alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/controllers/window/RecentFilesPopup.h"
#include "editor/controllers/selection/SelectionSummary.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace {

using Elements = std::vector<wxlunasvg::SVGElement*>;

// The fixture parses a small SVG, picks elements by id and passes them with the shared drawing
// options to the summary code, and the tests check the fields that come back. Load has to run
// first, because every lookup goes through the parsed document. Summarizing a single element also
// writes its values into the options, so the order of calls inside a test matters: a later check
// sees what the last such call left. The last two tests need no document and call the status text
// and popup position functions directly.
class SelectionSummaryTest : public ::testing::Test {
protected:
    // Owns the elements that the tests hold as raw pointers, so a picked selection is good only
    // until the next Load.
    std::unique_ptr<wxlunasvg::Document> document;
    // Carried from one Summarize call to the next within a test; each test starts with a fresh
    // one.
    swstyles::DrawingOptions options;

    void Load(const std::string& body)
    {
        document = wxlunasvg::Document::loadFromData(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">" + body + "</svg>");
        ASSERT_NE(document, nullptr);
    }
    wxlunasvg::SVGElement* ById(const char* id) const { return document->getElementById(id).element(); }
    // Keeps the order in which the ids are given, which need not be document order.
    Elements Pick(std::initializer_list<const char*> ids) const
    {
        Elements elements;
        for (const char* id : ids)
            elements.push_back(ById(id));
        return elements;
    }
    sw::SelectionSummary Summarize(const Elements& selection)
    {
        return sw::SummarizeSelection(selection, document.get(), options);
    }
};

const char kGradient[] = "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">"
                         "<stop offset=\"0\" stop-color=\"#ff0000\"/><stop offset=\"1\" stop-color=\"#0000ff\"/>"
                         "</linearGradient></defs>";

TEST_F(SelectionSummaryTest, GradientStrokeOfOneRectangleBecomesTheDrawingStroke)
{
    Load(std::string(kGradient) +
         "<rect id=\"a\" width=\"4\" height=\"4\" fill=\"none\" stroke=\"url(#g)\"/>"
         "<rect id=\"b\" x=\"8\" width=\"4\" height=\"4\" fill=\"none\" stroke=\"url(#g)\"/>"
         "<rect id=\"m\" y=\"8\" width=\"4\" height=\"4\" stroke=\"url(#missing)\"/>");
    const sw::SelectionSummary one = Summarize(Pick({"a"}));
    EXPECT_EQ(one.kind, wxS("Rectangle"));
    // No fill is reported as a fully transparent colour.
    EXPECT_EQ(one.fill, sw::Colour(0, 0, 0, 0));
    // A gradient is reported as this marker colour, and the gradient itself goes into the options.
    // Its alpha is 0 as for no paint, so only the first two components tell them apart.
    EXPECT_EQ(one.stroke, sw::Colour(1, 2, 0, 0));
    EXPECT_EQ(options.strokeColour, sw::Colour(1, 2, 0, 0));
    // Stops the test here on a wrong count, which also proves that the gradient's content was
    // copied and not just its id.
    ASSERT_EQ(options.strokeGradient.stops.size(), 2u);
    EXPECT_EQ(options.strokeGradient.id, "g");

    // Two rectangles: the swatches show the head's paint, the drawing
    // options stay as they were.
    options = swstyles::DrawingOptions{};
    // Taken after the reset, because the first call left gradient g in the options. Both
    // rectangles use g, so without the reset a wrong write by the second call would go unnoticed.
    const swstyles::DrawingOptions before = options;
    const sw::SelectionSummary two = Summarize(Pick({"a", "b"}));
    EXPECT_EQ(two.kind, wxS("Multi-Selection"));
    EXPECT_EQ(two.stroke, sw::Colour(1, 2, 0, 0));
    EXPECT_EQ(options.strokeColour, before.strokeColour);
    EXPECT_EQ(options.strokeGradient.id, before.strokeGradient.id);
    EXPECT_EQ(options.strokeGradient.stops.size(), before.strokeGradient.stops.size());

    // A reference to an id the document lacks gives opaque black, not the transparent colour of no
    // paint.
    EXPECT_EQ(Summarize(Pick({"m"})).stroke, sw::Colour(0, 0, 0, 255));
}

TEST_F(SelectionSummaryTest, KindLabels)
{
    // The compound path has two subpaths, each begun by its own M; the single path has one. That
    // alone separates their labels.
    Load("<path id=\"compound\" d=\"M0 0H4V4Z M8 8H12V12Z\"/><path id=\"single\" d=\"M0 0H4V4Z\"/>"
         "<g id=\"group\"><circle id=\"circle\" r=\"2\"/></g><image id=\"image\" width=\"2\" height=\"2\"/>");
    EXPECT_EQ(Summarize(Pick({"compound"})).kind, wxS("Compound Path"));
    EXPECT_EQ(Summarize(Pick({"single"})).kind, wxS("Path"));
    EXPECT_EQ(Summarize(Pick({"group"})).kind, wxS("Group"));
    EXPECT_EQ(Summarize(Pick({"circle"})).kind, wxS("Circle"));
    // An image gets an empty label, not a general word for other elements.
    EXPECT_EQ(Summarize(Pick({"image"})).kind, wxString());
    // The root has no id here, so it is passed directly instead of through Pick.
    EXPECT_EQ(Summarize(Elements{document->rootElement()}).kind, wxS("SVG"));
    EXPECT_EQ(Summarize(Elements{}).kind, wxS("No Selection"));
}

TEST_F(SelectionSummaryTest, GroupsAloneKeepThePaintFields)
{
    // The dashed rectangle inside g1 would show up in the summary if the dash were taken from a
    // group's children.
    Load("<g id=\"g1\"><rect width=\"2\" height=\"2\" stroke-dasharray=\"4 2\"/></g><g id=\"g2\"/>");
    const sw::SelectionSummary summary = Summarize(Pick({"g1", "g2"}));
    EXPECT_EQ(summary.kind, wxS("Multi-Selection"));
    EXPECT_FALSE(summary.hasHead);
    // Groups are not dashable themselves: the bar keeps its dash too.
    EXPECT_FALSE(summary.dashEnabled);
}

TEST_F(SelectionSummaryTest, StrokeWidthOpacityAndCapSources)
{
    Load("<rect id=\"px\" width=\"2\" height=\"2\" stroke-width=\"2px\"/>"
         "<rect id=\"styled\" width=\"2\" height=\"2\" style=\"stroke-width:3;opacity:0.5;stroke-linecap:round\"/>"
         "<rect id=\"plain\" width=\"2\" height=\"2\" opacity=\"0.25\" stroke-linecap=\"Round\"/>"
         "<rect id=\"words\" width=\"2\" height=\"2\" stroke-width=\"thin\"/>");
    // The px unit is accepted and dropped.
    EXPECT_EQ(Summarize(Pick({"px"})).strokeWidth, 2.0);
    const sw::SelectionSummary styled = Summarize(Pick({"styled"}));
    EXPECT_EQ(styled.strokeWidth, 3.0);
    // Opacity is read from the attribute alone.
    EXPECT_EQ(styled.opacity, 100);
    // Unlike opacity, the cap and the width are also read from the style attribute.
    EXPECT_EQ(styled.lineCap, 1);
    const sw::SelectionSummary plain = Summarize(Pick({"plain"}));
    // Opacity is given in percent: 0.25 becomes 25.
    EXPECT_EQ(plain.opacity, 25);
    // The comparison is exact.
    EXPECT_EQ(plain.lineCap, 0);
    EXPECT_EQ(plain.strokeWidth, 1.0);
    // A width that is not a number gives 0, while a missing one gives 1. This has to stay the last
    // call, since the option checks below expect its values.
    EXPECT_EQ(Summarize(Pick({"words"})).strokeWidth, 0.0);
    // A single element's values became the drawing options.
    EXPECT_EQ(options.strokeWidth, 0.0);
    // The last element has no opacity, so 100 has replaced the 25 that the plain rectangle left.
    EXPECT_EQ(options.opacity, 100);
}

TEST_F(SelectionSummaryTest, DashesCompareByMeaning)
{
    // Paths a and b differ only in a doubled space and an offset of 0.00001, which must not count
    // as a difference.
    Load("<path id=\"a\" d=\"M0 0H4\" stroke-dasharray=\"4 2\" stroke-dashoffset=\"0\"/>"
         "<path id=\"b\" d=\"M0 2H4\" stroke-dasharray=\"4  2\" stroke-dashoffset=\"0.00001\"/>"
         "<path id=\"solid\" d=\"M0 4H4\"/>"
         "<path id=\"c1\" d=\"M0 6H4\" stroke-dasharray=\"7 3 1 3\" stroke-linecap=\"round\"/>"
         "<path id=\"c2\" d=\"M0 8H4\" stroke-dasharray=\"7 3 1 3\" stroke-linecap=\"square\"/>"
         "<g id=\"group\"/>");
    const sw::SelectionSummary same = Summarize(Pick({"a", "b"}));
    // -1 means that the selected elements do not agree on a preset.
    EXPECT_NE(same.dashPreset, -1);
    EXPECT_EQ(same.dashArray, wxS("4 2"));
    // An offset of zero is reported as empty text, not as "0".
    EXPECT_EQ(same.dashOffset, wxString());
    EXPECT_TRUE(same.dashEnabled);

    EXPECT_EQ(Summarize(Pick({"a", "solid"})).dashPreset, -1);
    const sw::SelectionSummary custom = Summarize(Pick({"c1", "c2"}));
    // The two paths share their dashes but not their caps. The difference is checked only when c1
    // alone gives preset 6.
    if (Summarize(Pick({"c1"})).dashPreset == 6) {
        EXPECT_EQ(custom.dashPreset, -1);
    }
    const sw::SelectionSummary none = Summarize(Pick({"group"}));
    EXPECT_FALSE(none.dashEnabled);
    EXPECT_EQ(none.dashArray, wxString());
}

TEST_F(SelectionSummaryTest, FillRuleOfCompoundPathsInsideGroups)
{
    Load("<g id=\"g\"><path id=\"even\" d=\"M0 0H4V4Z M1 1H2V2Z\" fill-rule=\"evenodd\"/></g>"
         "<path id=\"nonzero\" d=\"M0 0H4V4Z M1 1H2V2Z\"/><path id=\"single\" d=\"M0 0H4V4Z\"/>");
    const sw::SelectionSummary group = Summarize(Pick({"g"}));
    EXPECT_TRUE(group.fillRuleFromSelection);
    EXPECT_EQ(group.fillRule, 1);
    // The even-odd path inside the group and the nonzero path beside it disagree, which gives -1.
    EXPECT_EQ(Summarize(Pick({"g", "nonzero"})).fillRule, -1);
    const sw::SelectionSummary single = Summarize(Pick({"single"}));
    EXPECT_FALSE(single.fillRuleFromSelection);
    // Here -1 comes from having no compound path at all; fillRuleFromSelection tells this from a
    // disagreement.
    EXPECT_EQ(single.fillRule, -1);
}

TEST(StatusTextsTest, Fields)
{
    const sw::StatusTexts sized = sw::ComposeStatusTexts(true, 24, 16);
    ASSERT_TRUE(sized.canvasSize.has_value());
    EXPECT_EQ(*sized.canvasSize, wxS("Canvas: 24x16 px"));
    EXPECT_EQ(sized.message, wxS(" Ready - Press F1 for Help - F3 for Source Code"));
    // Without a size field 1 keeps what it showed.
    EXPECT_FALSE(sw::ComposeStatusTexts(true, 0, 16).canvasSize.has_value());
    const sw::StatusTexts none = sw::ComposeStatusTexts(false, 0, 0);
    EXPECT_EQ(none.message,
              wxS(" Press Ctrl+N to create a new document - Ctrl+O to open a file - Ctrl+R to open a recent file."));
    // The text is present but empty, which clears the field. An absent value, as in the check
    // without a width, leaves the field alone.
    EXPECT_EQ(none.canvasSize, wxString());
    // Ctrl+R is offered only when it has recent files to show.
    EXPECT_EQ(sw::ComposeStatusTexts(false, 0, 0, false).message,
              wxS(" Press Ctrl+N to create a new document - Ctrl+O to open a file."));
}

TEST(RecentPopupTest, CentredOnTheLabels)
{
    // The widest label is neither first nor last, so the width must come from the maximum, 150,
    // while the heights add up to 60.
    const std::vector<wxSize> labels = {{100, 20}, {150, 20}, {120, 20}};
    // 1000/2 - (150 + 40)/2, 600/2 - (60 + 3 x 10)/2.
    EXPECT_EQ(sw::RecentPopupPosition({1000, 600}, labels, 1.0), wxPoint(405, 255));
    // At 150% the margins are 60 and 15.
    EXPECT_EQ(sw::RecentPopupPosition({1000, 600}, labels, 1.5), wxPoint(395, 248));
    // Odd sums truncate toward zero.
    EXPECT_EQ(sw::RecentPopupPosition({11, 11}, {{1, 1}}, 1.0), wxPoint(5 - 20, 5 - 5));
}

}  // namespace
