// Presentation style helpers and the normalisation of presentation
// attributes.
#include <gtest/gtest.h>

#include <string>

#include "support/XmlTreeSupport.h"

using namespace sanitize_test;

namespace {

// One attribute of one element after NormalizeElementPresentation: nullptr
// as the expected value means the attribute is gone.
struct AttributeCase {
    const char* element;
    const char* attribute;
    const char* value;
    const char* expected;
};

// The one-element document is built by pasting the value between double quotes without escaping,
// so a table value must not hold a double quote, "&" or "<". A missing attribute comes back as
// "<gone>", which keeps it apart from an attribute that is present but empty.
std::string NormalizedAttribute(const AttributeCase& c)
{
    const std::string svg = std::string("<") + c.element + " " + c.attribute + "=\"" + c.value + "\"/>";
    auto document = ParseTree(svg);
    // The root goes in alone, without ancestors, so no font size or paint from outside can reach
    // the result.
    swsvg::NormalizeElementPresentation(document->GetRoot());
    return HasAttr(document->GetRoot(), c.attribute) ? AttrOf(document->GetRoot(), c.attribute) : "<gone>";
}

TEST(SanitizePresentation, AttributeValues)
{
    // Single lengths lose px, trailing zeros and decimals past the second, so "0.004" ends as "0".
    // Negative widths and radii clamp to 0, while offsets and centres keep their sign. Dash and
    // point lists are written with six decimals. One unusable dash entry, such as -3, 1e999 or
    // inherit, leaves the whole list as written. Five point numbers make two pairs, and the fifth
    // is dropped.
    const AttributeCase cases[] = {
        {"path", "stroke-width", "1.500px", "1.5"},
        {"path", "stroke-width", "2.000", "2"},
        {"path", "stroke-width", "-3", "0"},
        {"path", "stroke-width", "12%", "12%"},
        {"path", "stroke-width", "abc", "abc"},
        {"path", "stroke-width", "inherit", "inherit"},
        {"path", "stroke-width", "0.004", "0"},
        {"path", "stroke-miterlimit", "10px", "10px"},
        {"path", "stroke-miterlimit", "-2", "0"},
        {"path", "stroke-dashoffset", "-2.5", "-2.5"},
        {"svg", "width", "100%", "100%"},
        {"svg", "height", "24px", "24px"},
        {"rect", "width", "24px", "24"},
        {"image", "width", "-4", "0"},
        {"linearGradient", "x1", "50%", "50%"},
        {"path", "stroke-dasharray", "5, -3, 2", "5, -3, 2"},
        {"path", "stroke-dasharray", "none", "none"},
        {"path", "stroke-dasharray", " ", nullptr},
        {"path", "stroke-dasharray", "4px 2px", "4.000000 2.000000"},
        {"path", "stroke-dasharray", "1e999 3", "1e999 3"},
        {"path", "stroke-dasharray", "10% 5%", "10% 5%"},
        {"path", "stroke-dasharray", "1in,2px", "96.000000 2.000000"},
        {"path", "stroke-dasharray", "2 2 inherit", "2 2 inherit"},
        {"text", "x", "2 8 14", "2 8 14"},
        {"tspan", "y", "10, 12", "10, 12"},
        {"ellipse", "ry", "auto", "auto"},
        {"rect", "rx", "auto", "auto"},
        {"rect", "width", "calc(2px + 1px)", "calc(2px + 1px)"},
        {"polygon", "points", "0 0 10 0 10", "0.000000,0.000000 10.000000,0.000000"},
        {"polyline", "points", "1,2 3,4 5,6", "1.000000,2.000000 3.000000,4.000000 5.000000,6.000000"},
        {"path", "fill", "NULL", "none"},
        {"path", "stroke", " undefined ", "none"},
        {"path", "fill", "red", "red"},
        {"path", "fill-rule", "EvenOdd", "evenodd"},
        {"path", "fill-rule", "inherit", nullptr},
        {"path", "opacity", "1.5", "1.000000"},
        {"path", "fill-opacity", "50%", "1"},
        {"path", "stroke-opacity", "-2", "0.000000"},
        {"rect", "rx", "-1", "0"},
        {"circle", "cx", "-7.25", "-7.25"},
    };
    for (const AttributeCase& c : cases) {
        // A nullptr expectation is turned into the same text NormalizedAttribute returns for a
        // missing attribute, so one string comparison serves both kinds of row.
        const std::string expected = c.expected ? c.expected : "<gone>";
        EXPECT_EQ(NormalizedAttribute(c), expected) << c.element << " " << c.attribute << "=" << c.value;
    }
}

// Lengths with units the element model reads are converted at 96 per inch;
// text that is no such length stays as written.
TEST(SanitizePresentation, UnitsOtherThanPixelsAreConverted)
{
    // Results are rounded to two decimals: 10mm is 10 * 96 / 25.4 = 37.795, written "37.8", and
    // 0.5pt is 0.5 * 96 / 72, written "0.67". With no font size in reach an em counts 12 and an ex
    // half of that, so 2em gives 24 and 2ex gives 12. A space before the unit makes the text no
    // length. stroke-miterlimit takes no unit, so "3pt" stays.
    const AttributeCase cases[] = {
        {"rect", "width", "10mm", "37.8"},
        {"rect", "height", "1in", "96"},
        {"path", "stroke-width", "0.5pt", "0.67"},
        {"rect", "x", "2cm", "75.59"},
        {"rect", "y", "1pc", "16"},
        {"rect", "width", "2em", "24"},
        {"rect", "width", "2ex", "12"},
        {"rect", "width", "2 mm", "2 mm"},
        {"rect", "width", "2furlong", "2furlong"},
        {"path", "stroke-miterlimit", "3pt", "3pt"},
    };
    // Each row here expects a text, so expected is compared directly; a nullptr row would need the
    // mapping used in AttributeValues.
    for (const AttributeCase& c : cases)
        EXPECT_EQ(NormalizedAttribute(c), c.expected) << c.element << " " << c.attribute << "=" << c.value;

    // The font size builds up over two ancestors, one by style and one by attribute: 20px, then
    // 150% of it is 30px, so 1em on the rect must become 30.
    auto document =
        ParseTree(R"~(<svg><g style="font-size:20px"><g font-size="150%"><rect id="r" width="1em"/></g></g></svg>)~");
    // The tree form is needed here, since the size that em refers to is known only from the groups
    // above the rect.
    swsvg::NormalizePresentationTree(document->GetRoot());
    EXPECT_EQ(AttrOf(ById(*document, "r"), "width"), "30");
}

// A point list too short to draw anything stays empty rather than drawing
// an invented shape.
TEST(SanitizePresentation, ShortPointListsBecomeEmpty)
{
    // "5" holds no complete pair, "1 2 3" holds a single one, and the last two hold no number at
    // all. In these cases the attribute must remain with an empty value; had it been removed, the
    // helper would return "<gone>" and the comparison would fail.
    for (const char* element : {"polygon", "polyline"}) {
        for (const char* points : {"5", "1 2 3", "", "abc"}) {
            const AttributeCase c{element, "points", points, ""};
            EXPECT_EQ(NormalizedAttribute(c), "") << element << " " << points;
        }
    }
}

// Values must be replaced where they stand. Removing and appending an attribute would change the
// order seen below, and writing out a default such as stroke would lengthen it.
TEST(SanitizePresentation, RewritesKeepPlacesAndAddNothing)
{
    auto document = ParseTree(R"~(<rect stroke-width="2px" id="a" fill="null" x="1px"/>)~");
    swsvg::NormalizePresentationTree(document->GetRoot());
    // Three of the four attributes get a new value (2, none and 1), yet the order is the source's
    // and no fifth name appears.
    EXPECT_EQ(AttributeOrder(document->GetRoot()), "stroke-width id fill x");
    EXPECT_EQ(AttrOf(document->GetRoot(), "x"), "1");
}

// The second argument is the number of decimals kept at most, the third appends a percent sign.
TEST(SanitizePresentation, NumbersInPresentationForm)
{
    EXPECT_EQ(swsvg::FormatPresentationNumber(1.5, 2, false), "1.5");
    EXPECT_EQ(swsvg::FormatPresentationNumber(2.0, 2, true), "2%");
    EXPECT_EQ(swsvg::FormatPresentationNumber(2.456, 0, false), "2");
    // Rounding -0.001 to two decimals leaves a negative zero, which must be written without its
    // sign.
    EXPECT_EQ(swsvg::FormatPresentationNumber(-0.001, 2, false), "0");
    // Trailing zeros may be cut only behind the decimal point; cutting further would turn 120 into
    // 12.
    EXPECT_EQ(swsvg::FormatPresentationNumber(120.0, 2, false), "120");
}

TEST(SanitizePresentation, InlineStyleNormalisation)
{
    // Declarations are handled one by one. Names are lower-cased but "Red" keeps its case, and
    // empty pieces or pieces without a colon are dropped. An unknown fill-rule drops its
    // declaration, and the attribute with it when nothing else is left. An animation property is
    // matched without regard to case and takes the whole style along, which is why fill:red goes
    // too. "3PX" stays because the unit is matched in lower case.
    const struct {
        const char* style;
        const char* expected;  // nullptr: the style attribute is gone
    } cases[] = {
        {"stroke-width:-3px;stroke-miterlimit:-1;stroke-dashoffset:-2px",
         "stroke-width:0;stroke-miterlimit:0;stroke-dashoffset:-2"},
        {"stroke-width:1.23456", "stroke-width:1.23"},
        {"stroke-width:3PX", "stroke-width:3PX"},
        {"stroke-width:1in;stroke-dashoffset:10%", "stroke-width:96;stroke-dashoffset:10%"},
        {"fill:NaN;stroke:undefined", "fill:none;stroke:none"},
        {"fill-rule:EvenOdd !important", "fill-rule:evenodd !important"},
        {"fill-rule:winding", nullptr},
        {"Animation-Name:spin;fill:red", nullptr},
        {"stroke-dasharray:5,-1", "stroke-dasharray:5,-1"},
        {"stroke-dasharray:1 2px", "stroke-dasharray:1.000000 2.000000"},
        {"stroke-dasharray:10% 5%", "stroke-dasharray:10% 5%"},
        {"stroke-dasharray:none", "stroke-dasharray:none"},
        {"opacity:2; FILL : Red ;;junk", "opacity:1.000000;fill:Red"},
        {"fill:inherit", "fill:inherit"},
    };
    for (const auto& c : cases) {
        auto document = ParseTree(std::string("<path style=\"") + c.style + "\"/>");
        swsvg::NormalizePresentationStyle(document->GetRoot());
        // nullptr demands that the attribute is absent, so a style left behind as an empty string
        // fails the row.
        if (c.expected)
            EXPECT_EQ(AttrOf(document->GetRoot(), "style"), c.expected) << c.style;
        else
            EXPECT_FALSE(HasAttr(document->GetRoot(), "style")) << c.style;
    }
}

TEST(SanitizePresentation, NodeAttributesAndUnitClamp)
{
    auto document = ParseTree(R"~(<path a="1" b="2"/>)~");
    wxXmlNode* path = document->GetRoot();
    // An existing name gets its value replaced in place, a new one goes to the end. An empty name
    // or a null node must be ignored without a crash, so the order checked below shows just a, b
    // and c.
    swsvg::SetNodeAttribute(path, "a", "9");
    swsvg::SetNodeAttribute(path, "c", "3");
    swsvg::SetNodeAttribute(path, "", "x");
    swsvg::SetNodeAttribute(nullptr, "a", "x");
    EXPECT_EQ(AttributeOrder(path), "a b c");
    EXPECT_EQ(AttrOf(path, "a"), "9");

    const struct {
        const char* value;
        const char* expected;
    } clamps[] = {{"1.5", "1.000000"}, {"-2", "0.000000"}, {"50%", "1"}, {"abc", "1"}, {" 0.25 ", "0.250000"}};
    // Numbers are trimmed, clamped to 0 to 1 and written with six decimals, so " 0.25 " gives
    // "0.250000". Text that is no plain number, the percentage included, becomes a bare "1".
    for (const auto& c : clamps) {
        auto doc = ParseTree(std::string("<path opacity=\"") + c.value + "\"/>");
        swsvg::ClampUnitAttribute(doc->GetRoot(), "opacity");
        EXPECT_EQ(AttrOf(doc->GetRoot(), "opacity"), c.expected) << c.value;
    }
    // path has no opacity at this point; clamping must not create one.
    swsvg::ClampUnitAttribute(path, "opacity");
    EXPECT_FALSE(HasAttr(path, "opacity"));
}

TEST(SanitizePresentation, GroupPresentationMovesDown)
{
    // The first group covers a child with its own fill, and a rect that is reached through a
    // further group. The second holds its values in a style attribute, with one child that sets
    // the same property in its own style.
    auto document = ParseTree(R"~(<svg><g id="outer" fill="red" stroke-width="2">)~"
                              R"~(<path id="p" fill="blue"/><g id="inner"><rect id="r"/></g></g>)~"
                              R"~(<g id="rule" style="fill-rule:evenodd;fill:red"><path id="q"/>)~"
                              R"~(<path id="styled" style="fill-rule:nonzero"/></g></svg>)~");
    swsvg::PushGroupPresentationDown(document->GetRoot());
    EXPECT_EQ(AttrOf(ById(*document, "p"), "fill"), "blue");
    EXPECT_EQ(AttrOf(ById(*document, "p"), "stroke-width"), "2");
    EXPECT_EQ(AttrOf(ById(*document, "r"), "fill"), "red");
    EXPECT_EQ(AttrOf(ById(*document, "r"), "stroke-width"), "2");
    // The group in between passes the values on without keeping a copy; otherwise they would be
    // set twice on the way to the rect.
    EXPECT_FALSE(HasAttr(ById(*document, "inner"), "fill"));
    // The value has to leave the group it came from, since it now stands on the shapes.
    EXPECT_FALSE(HasAttr(ById(*document, "outer"), "stroke-width"));
    EXPECT_EQ(AttrOf(ById(*document, "q"), "fill-rule"), "evenodd");
    // From the group's style the fill-rule is handed down but the fill is not, so q gets no fill
    // attribute.
    EXPECT_FALSE(HasAttr(ById(*document, "q"), "fill"));
    // The child's own style already decides the fill-rule, so no attribute may be added beside it.
    EXPECT_FALSE(HasAttr(ById(*document, "styled"), "fill-rule"));
}

}  // namespace
