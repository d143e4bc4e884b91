// The colour the colours panel shows for a selection.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/SelectionColour.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

using sw::ColorPanelRgb;

namespace {

// Reduces the paints of some elements to the one colour a panel can show, and checks when there is
// none. ResolvePaintOf follows a single property up the ancestors, while SummaryColour passes a
// list of elements to SummarizeSelectionColour and keeps just the colour. The elements are handed
// over directly, so the editor selection plays no part. Both library functions take the property
// reader as an argument, which lets the last test count the reads.
std::unique_ptr<wxlunasvg::Document> LoadColourIcon(const std::string& body)
{
    auto document = wxlunasvg::Document::loadFromData(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">" + body + "</svg>");
    // An ASSERT can be used only in a function returning void, so a failed load is recorded here
    // and the null pointer is still returned.
    EXPECT_TRUE(document) << body;
    return document;
}

wxlunasvg::Element ColourElementById(const wxlunasvg::Document& document, const char* id)
{
    wxlunasvg::Element element = document.getElementById(id);
    EXPECT_TRUE(element) << id;
    return element;
}

// The result is the paint as text, such as "red" or "none"; an empty optional means that no value
// could be settled.
std::optional<std::string> ResolvePaintOf(const wxlunasvg::Document& document, const char* id, const char* property)
{
    return sw::ResolveInheritedPaint(ColourElementById(document, id), property, sw::ReadPresentationProperty);
}

std::optional<ColorPanelRgb> SummaryColour(const wxlunasvg::Document& document, const std::vector<const char*>& ids)
{
    std::vector<wxlunasvg::Element> selection;
    for (const char* id : ids)
        selection.push_back(ColourElementById(document, id));
    return sw::SummarizeSelectionColour(&document, selection, sw::ReadPresentationProperty, sw::ParsePanelColour)
        .colour;
}

constexpr ColorPanelRgb kRed{255, 0, 0};

TEST(SelectionColour, InheritanceKeywordsAndInitialValues)
{
    // The keywords are written with spaces, in mixed case, and both as attributes and inside a
    // style, since the resolver has to accept all of these forms.
    const auto document = LoadColourIcon(R"(<g fill="red"><rect id="a" fill=" Inherit " width="1" height="1"/>)"
                                         R"(<rect id="b" style="fill:INITIAL;stroke:initial" width="1" height="1"/>)"
                                         R"(<rect id="c" fill="unset" width="1" height="1"/></g>)"
                                         R"(<rect id="bare" width="1" height="1"/>)");
    EXPECT_EQ(ResolvePaintOf(*document, "a", "fill"), "red");
    // b sits in the red group too, but initial stops the inheritance and gives the property's own
    // starting value: black for fill, none for stroke.
    EXPECT_EQ(ResolvePaintOf(*document, "b", "fill"), "black");
    EXPECT_EQ(ResolvePaintOf(*document, "b", "stroke"), "none");
    // fill is an inherited property, so unset acts like inherit here.
    EXPECT_EQ(ResolvePaintOf(*document, "c", "fill"), "red");
    EXPECT_EQ(ResolvePaintOf(*document, "bare", "fill"), "black");
    EXPECT_EQ(ResolvePaintOf(*document, "bare", "stroke"), "none");
    // An empty element has no ancestors to ask and gets the initial value, not an empty result.
    EXPECT_EQ(sw::ResolveInheritedPaint(wxlunasvg::Element(), "fill", sw::ReadPresentationProperty), "black");
}

TEST(SelectionColour, AnOverlongInheritanceChainGivesNothing)
{
    // The parser refuses nesting this deep; the chain is built by hand, as
    // an edit could.
    const auto document = LoadColourIcon(R"(<g id="top" fill="red"/>)");
    // Hangs a chain of the given number of groups under "top", with a rect at the end, all set to
    // inherit, and returns the rect. The chain of the call before is taken out first, so an
    // element from an earlier call must be used before the next one.
    auto build = [&](int levels) {
        wxlunasvg::SVGElement* parent = ColourElementById(*document, "top").element();
        parent->removeChild(parent->firstChild());
        for (int i = 0; i < levels; ++i) {
            auto group = wxlunasvg::SVGElement::create(document.get(), wxlunasvg::ElementID::G);
            group->setAttribute("fill", "inherit");
            // appendChild takes over the group and returns the stored node, which becomes the
            // parent for the next level.
            parent = static_cast<wxlunasvg::SVGElement*>(parent->appendChild(std::move(group)));
        }
        auto rect = wxlunasvg::SVGElement::create(document.get(), wxlunasvg::ElementID::Rect);
        rect->setAttribute("fill", "inherit");
        return wxlunasvg::Element(static_cast<wxlunasvg::SVGElement*>(parent->appendChild(std::move(rect))));
    };
    // The rect and 1,022 groups inherit, the 1,024th element read is "top".
    EXPECT_EQ(sw::ResolveInheritedPaint(build(1022), "fill", sw::ReadPresentationProperty), "red");
    // One group more makes 1,024 inheriting elements, so "top" would be the 1,025th read. The
    // search gives up before it, with an empty result instead of the initial black.
    EXPECT_EQ(sw::ResolveInheritedPaint(build(1023), "fill", sw::ReadPresentationProperty), std::nullopt);
    const wxlunasvg::Element deep = build(1100);
    EXPECT_EQ(sw::ResolveInheritedPaint(deep, "fill", sw::ReadPresentationProperty), std::nullopt);
    // The summary passes this on as no colour and does not fall back to a default.
    EXPECT_EQ(
        sw::SummarizeSelectionColour(document.get(), {deep}, sw::ReadPresentationProperty, sw::ParsePanelColour).colour,
        std::nullopt);
}

TEST(SelectionColour, ShapeColours)
{
    // The gradient's string uses the delimiter x because its url(#g) is followed by a quote, and
    // that pair of characters would end a plain raw string.
    const auto document = LoadColourIcon(
        R"(<rect id="strokeOnly" fill="none" stroke="#00f" width="1" height="1"/>)"
        R"(<rect id="currentStroke" fill="none" stroke="currentColor" width="1" height="1"/>)"
        R"x(<rect id="gradient" fill="url(#g)" width="1" height="1"/>)x"
        R"(<rect id="transparent" fill="Transparent" width="1" height="1"/>)"
        R"(<rect id="noPaint" fill="none" width="1" height="1"/>)"
        R"(<rect id="hex" fill="#ff0000" width="1" height="1"/><rect id="named" fill="red" width="1" height="1"/>)"
        R"(<rect id="blue" fill="blue" width="1" height="1"/>)"
        R"(<g id="mixed"><rect fill="red" width="1" height="1"/><text>Hi</text></g>)"
        R"(<g id="reds"><rect fill="red" width="1" height="1"/><g><path fill="#f00" d="M0 0h1v1z"/></g></g>)"
        R"(<defs id="defs"><linearGradient id="g"/></defs>)");
    // A stroke counts when the fill is none, so strokeOnly gives blue. Colours are compared by
    // value: #ff0000 and red agree, while red and blue leave nothing to show. Groups are judged by
    // the shapes inside them, nested ones included. Transparent gives black, whereas currentColor
    // and a gradient give no colour.
    struct Case {
        std::vector<const char*> ids;
        std::optional<ColorPanelRgb> colour;
    } cases[] = {
        {{"strokeOnly"}, ColorPanelRgb{0, 0, 255}},
        {{"currentStroke"}, std::nullopt},
        {{"gradient"}, std::nullopt},
        {{"transparent"}, ColorPanelRgb{0, 0, 0}},
        {{"noPaint"}, std::nullopt},
        {{"hex", "named"}, kRed},
        {{"hex", "blue"}, std::nullopt},
        {{"mixed"}, std::nullopt},
        {{"reds"}, kRed},
        {{"reds", "hex"}, kRed},
        {{"defs"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const char* id : c.ids)
            label += std::string(id) + " ";
        EXPECT_EQ(SummaryColour(*document, c.ids), c.colour) << label;
    }
}

TEST(SelectionColour, KeyCountsEachElementOnce)
{
    const auto document = LoadColourIcon(R"(<g id="group"><rect id="child" fill="red" width="1" height="1"/></g>)"
                                         R"(<defs id="defs"/>)");
    int reads = 0;
    // Passes each request on unchanged and counts it, so the results are those of the normal
    // reader.
    const sw::PresentationReader counting = [&](const wxlunasvg::Element& e, std::string_view property) {
        ++reads;
        return sw::ReadPresentationProperty(e, property);
    };
    const std::vector<wxlunasvg::Element> twice{ColourElementById(*document, "child"),
                                                ColourElementById(*document, "child")};
    const sw::SelectionColourSummary one =
        sw::SummarizeSelectionColour(document.get(), twice, counting, sw::ParsePanelColour);
    // The element is listed twice but enters the key once.
    EXPECT_EQ(one.key.size(), 1u);
    EXPECT_EQ(one.colour, kRed);

    reads = 0;
    // The child is reached twice, through its group and by itself. One read in total also means
    // that neither the group's own fill nor the child's stroke was asked for.
    const std::vector<wxlunasvg::Element> groupAndChild{ColourElementById(*document, "group"),
                                                        ColourElementById(*document, "child")};
    EXPECT_EQ(sw::SummarizeSelectionColour(document.get(), groupAndChild, counting, sw::ParsePanelColour).colour, kRed);
    EXPECT_EQ(reads, 1);  // the child's fill, read once

    const sw::SelectionColourSummary defs = sw::SummarizeSelectionColour(
        document.get(), {ColourElementById(*document, "defs")}, sw::ReadPresentationProperty, sw::ParsePanelColour);
    // An element with nothing to paint still has its entry in the key, although it adds no colour.
    EXPECT_EQ(defs.key.size(), 1u);
    EXPECT_EQ(defs.colour, std::nullopt);

    // Without a document the key stays empty, even though elements are passed in.
    const sw::SelectionColourSummary none =
        sw::SummarizeSelectionColour(nullptr, twice, sw::ReadPresentationProperty, sw::ParsePanelColour);
    EXPECT_TRUE(none.key.empty());
}

}  // namespace
