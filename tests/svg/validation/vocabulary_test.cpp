/*
 * Checks the SVG vocabulary and the semantic pass that uses it, mostly through tables of input and
 * expected verdict. The first tests call the word sets, the suggestion search and the value
 * grammars directly with plain strings. The later ones parse small documents and run the semantic
 * pass on one element, collecting its findings through a callback. Many values are tried both as
 * an XML attribute and as CSS, because the two follow different rules. A new rule usually needs a
 * row in the grammar tables and one in the table of elements.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "svg/validation/SemanticChecks.h"
#include "svg/validation/SvgVocabulary.h"

namespace {

using swsvg::ValueCheck;
constexpr ValueCheck V = ValueCheck::Valid;
constexpr ValueCheck I = ValueCheck::Invalid;
// The third verdict is for values that are neither accepted nor rejected, such as "2rem" or a
// closed calc(). The semantic pass reports them with codes of their own, not as invalid values.
constexpr ValueCheck U = ValueCheck::Unchecked;

TEST(Vocabulary, SetsAndSuggestions)
{
    // The sizes are pinned, so adding or removing a word fails here until the count is changed
    // too.
    EXPECT_EQ(swsvg::KnownElementNames().size(), 89u);
    EXPECT_EQ(swsvg::KnownAttributeNames().size(), 251u);
    EXPECT_EQ(swsvg::KnownCssProperties().size(), 115u);
    EXPECT_EQ(swsvg::NamedColors().size(), 148u);
    const auto& attributes = swsvg::KnownAttributeNames();
    // An empty expected string means that no name is close enough: "qq" and "foo" get none, while
    // "gg" gives "g". The answer has the spelling of the set, so "viewbox" gives "viewBox" and
    // "FILL" gives "fill".
    const struct {
        const char* name;
        const swsvg::WordSet* set;
        const char* expected;
    } cases[] = {
        {"strok", &attributes, "stroke"},
        {"stroke-wdith", &attributes, "stroke-width"},
        {"FILL", &attributes, "fill"},
        {"viewbox", &attributes, "viewBox"},
        {"gg", &swsvg::KnownElementNames(), "g"},
        {"qq", &swsvg::KnownElementNames(), ""},
        {"fil", &attributes, "fill"},
        {"foo", &attributes, ""},
        {"colour", &swsvg::KnownCssProperties(), "color"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(swsvg::FindClosestName(c.name, *c.set), c.expected) << c.name;
    EXPECT_EQ(swsvg::FindClosestName(std::string(65, 'a'), attributes), "");
}

TEST(Vocabulary, Grammars)
{
    // A unit must follow its number directly and may be in either case, so "1PX" passes and "1 px"
    // does not. "-0" is not below zero and passes, while "1e999" does not fit a double and "1e"
    // lacks the digits of its exponent. An unclosed calc( is invalid, whereas a closed one is
    // merely unchecked.
    const struct {
        const char* value;
        ValueCheck length;  // non-negative, no auto
    } lengths[] = {{"1 px", I},     {"1PX", V}, {"50%", V}, {"2rem", U},  {"calc(1px + 2px)", U},
                   {"calc(1px", I}, {"-1", I},  {"-0", V},  {"1e999", I}, {"1e", I}};
    for (const auto& c : lengths)
        EXPECT_EQ(swsvg::CheckLength(c.value, true, false), c.length) << c.value;

    // One vector serves all the calls and is cleared between them, so each size counts the numbers
    // of a single call.
    std::vector<double> numbers;
    EXPECT_FALSE(swsvg::ReadNumberList("1,2,", numbers, 8));
    numbers.clear();
    EXPECT_TRUE(swsvg::ReadNumberList("1 ,2", numbers, 8));
    EXPECT_EQ(numbers.size(), 2u);
    numbers.clear();
    // A minus sign also separates numbers: "1-2" reads as 1 and -2.
    EXPECT_TRUE(swsvg::ReadNumberList("1-2", numbers, 8));
    EXPECT_EQ(numbers.size(), 2u);
    numbers.clear();
    // The last argument is the largest count allowed: four numbers pass with a limit of 4, and the
    // fifth below makes the call fail.
    EXPECT_TRUE(swsvg::ReadNumberList("1 2 3 4", numbers, 4));
    numbers.clear();
    EXPECT_FALSE(swsvg::ReadNumberList("1 2 3 4 5", numbers, 4));

    // Function names are case-sensitive in the attribute but not in CSS, so "Rotate(4)" gets two
    // verdicts. rotate with two arguments is invalid in both, and units such as 45deg are left
    // unchecked. Neighbouring functions need no separator, but a trailing comma is an error.
    const struct {
        const char* value;
        ValueCheck attribute, css;
    } transforms[] = {
        {"translate(1 2) rotate(3)", V, V}, {"rotate(45deg)", U, U}, {"rotate(1 2)", I, I},      {"Rotate(4)", I, V},
        {"translateX(5px)", U, U},          {"scale(2),", I, I},     {"scale(2)rotate(3)", V, V}};
    for (const auto& c : transforms) {
        EXPECT_EQ(swsvg::CheckTransformList(c.value, false), c.attribute) << c.value;
        EXPECT_EQ(swsvg::CheckTransformList(c.value, true), c.css) << c.value;
    }

    // Hex colours have 3, 4, 6 or 8 digits, so the five of "#abcde" fail. With spaces the alpha
    // needs a slash, with commas it is a fourth item, and the two styles may not be mixed. Forms
    // that are known but not evaluated, such as hwb() or rgb(from ...), are unchecked, yet an
    // empty oklch() is still invalid.
    const struct {
        const char* value;
        ValueCheck verdict;
    } colors[] = {{"#abc", V},
                  {"#ABCD", V},
                  {"#a1b2c3", V},
                  {"#a1b2c3d4", V},
                  {"#abcde", I},
                  {"RED", V},
                  {"Transparent", V},
                  {"Canvas", U},
                  {"rgb(1 2 3 / 50%)", V},
                  {"rgb(1,2,3,0.5)", V},
                  {"rgb(1 2 3 4)", I},
                  {"rgb(1, 2 3)", I},
                  {"hsl(120deg 50% 50%)", V},
                  {"rgb(1deg 2 3)", I},
                  {"hwb(1 2% 3%)", U},
                  {"oklch()", I},
                  {"rgb(from red r g b)", U}};
    for (const auto& c : colors)
        EXPECT_EQ(swsvg::CheckColor(c.value), c.verdict) << c.value;

    // A url() may be followed by a fallback paint, which is checked as well: "red" passes and
    // "bogus" makes the whole value invalid.
    const struct {
        const char* value;
        ValueCheck verdict;
    } paints[] = {{"url(#a)", V},   {"url('#a') red", V}, {"url(#a) bogus", I},
                  {"url(#a b)", I}, {"url()", I},         {"none", V}};
    for (const auto& c : paints)
        EXPECT_EQ(swsvg::CheckPaint(c.value), c.verdict) << c.value;
}

TEST(Vocabulary, AttributeValueRules)
{
    const struct {
        // The element takes part in the choice of rule. "freeze" is a valid fill on animate but
        // not on rect, and "1 2" is a valid x on text but not on rect, which takes a single
        // length.
        const char* element;
        const char* name;
        // Several rows sit on both sides of a bound: font-weight passes at 1000 and fails at 1001
        // and 0, and a viewBox may have a zero size but not a negative one. Opacity 2 is out of
        // the usual range and still valid.
        const char* value;
        // The two verdicts differ where CSS is more lenient. "userspaceonuse" fails only as an
        // attribute because of its case, "inherit" is refused for the transform attributes but not
        // for fill, and "none" for d is unchecked as an attribute and valid in CSS.
        ValueCheck attribute, css;
    } cases[] = {
        {"animate", "fill", "freeze", V, V},
        {"animate", "fill", "Freeze", I, I},
        {"rect", "fill", "freeze", I, I},
        {"rect", "stroke-linecap", "ROUND", V, V},
        {"g", "gradientUnits", "userspaceonuse", I, V},
        {"g", "display", "block flow", U, U},
        {"g", "display", "inline list-item", U, U},
        {"g", "display", "list-item table", I, I},
        {"g", "display", "block block", I, I},
        {"g", "display", "compact", U, U},
        {"g", "display", "Inline-Block", V, V},
        {"svg", "viewBox", "0 0 -1 1", I, I},
        {"svg", "viewBox", "0 0 0 0", V, V},
        {"svg", "viewBox", "0 0 1", I, I},
        {"polygon", "points", "1 2 3", I, I},
        {"polygon", "points", "", V, V},
        {"rect", "width", "auto", V, V},
        {"rect", "stroke-width", "auto", I, I},
        {"text", "x", "1 2", V, V},
        {"rect", "x", "1 2", I, I},
        {"marker", "refX", "center", U, U},
        {"marker", "refX", "3", V, V},
        {"text", "font-weight", "1000", V, V},
        {"text", "font-weight", "1001", I, I},
        {"text", "font-weight", "0", I, I},
        {"text", "font-weight", "bold", V, V},
        {"text", "font-style", "oblique 10deg", U, U},
        {"marker", "orient", "45deg", V, V},
        {"marker", "orient", "45DEG", I, I},
        {"rect", "opacity", "2", V, V},
        {"rect", "opacity", "50%", V, V},
        {"rect", "stroke-miterlimit", "0.5", I, I},
        {"rect", "pathLength", "0", V, V},
        {"g", "transform", "inherit", I, V},
        {"g", "gradientTransform", "inherit", I, V},
        {"rect", "fill", "inherit", V, V},
        {"rect", "fill", "a\\62 c", U, U},
        {"rect", "fill", "var(--x)", U, U},
        {"rect", "fill", "var(--x", I, I},
        {"path", "d", "none", U, V},
        {"path", "d", "M0 0", V, V},
        {"text", "paint-order", "stroke fill", V, V},
        {"text", "paint-order", "fill fill", I, I},
        {"svg", "preserveAspectRatio", "defer xMidYMid slice", V, V},
        {"svg", "preserveAspectRatio", "xMidYMid  meet", V, V},
        {"svg", "preserveAspectRatio", "xmidymid", I, I},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(swsvg::CheckAttributeValue(c.element, c.name, c.value, false), c.attribute)
            << c.element << " " << c.name << "=" << c.value;
        EXPECT_EQ(swsvg::CheckAttributeValue(c.element, c.name, c.value, true), c.css)
            << c.element << " " << c.name << ": " << c.value << " (css)";
    }
}

// The findings of the semantic pass for the first element child of the root
// of `svg`, or for the root itself when `root` is set.
std::vector<swsvg::detail::SvgSemanticFinding> Findings(const std::string& svg, bool root = false,
                                                        std::size_t budgetStart = 100)
{
    // The stream reads straight from the buffer of svg, which must stay alive until the document
    // is loaded.
    wxMemoryInputStream input(svg.data(), svg.size());
    wxXmlDocument document;
    EXPECT_TRUE(document.Load(input));
    const wxXmlNode* element = document.GetRoot();
    if (!root) {
        // Text or comment nodes may come before the first element, so they are stepped over.
        element = element->GetChildren();
        while (element && element->GetType() != wxXML_ELEMENT_NODE)
            element = element->GetNext();
    }
    std::vector<swsvg::detail::SvgSemanticFinding> found;
    // Passed by pointer, so the pass can use it up across the names it looks at. The default of
    // 100 is far more than the one-element cases need.
    std::size_t budget = budgetStart;
    swsvg::CheckElementSemantics(
        element, [&](swsvg::detail::SvgSemanticFinding f) { found.push_back(std::move(f)); }, {}, &budget);
    return found;
}

std::string InSvg(const std::string& element)
{
    // The default namespace on the root makes the unprefixed child an SVG element. A child with
    // another namespace, such as x:rect below, yields no findings even with a misspelt attribute.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\">" + element + "</svg>";
}

TEST(SemanticChecks, ElementsAttributesAndCss)
{
    const struct {
        std::string element;
        // The codes are expected in the order of the findings, the element before its attributes,
        // and an empty list means silence. Among the silent cases are data-, aria-, event, xlink:
        // and xml: attributes, an empty declaration between two semicolons and custom properties.
        // A vendor-prefixed property is reported as unchecked, and an unclosed bracket or comment
        // as a CSS fault.
        std::vector<std::string> codes;
        const char* suggestion;  // of the first finding
    } cases[] = {
        {"<rectt x=\"1\"/>", {"svg.semantic.element"}, "rect"},
        {"<rectt fil=\"1\"/>", {"svg.semantic.element", "svg.semantic.attribute"}, "rect"},
        {"<feGaussianBlur/>", {"svg.semantic.unsupported"}, ""},
        {"<animate/>", {"svg.semantic.unsupported"}, ""},
        {"<a/>", {"svg.semantic.unsupported"}, ""},
        {"<rect/>", {}, ""},
        {"<x:rect xmlns:x=\"urn:other\" fil=\"1\"/>", {}, ""},
        {"<rect fil=\"1\"/>", {"svg.semantic.attribute"}, "fill"},
        {"<rect foo=\"1\"/>", {"svg.semantic.attribute"}, ""},
        {"<rect data-x=\"1\" aria-label=\"a\" onclick=\"f()\" xlink:href=\"#a\" xml:space=\"preserve\" "
         "enable-background=\"new\"/>",
         {},
         ""},
        {"<rect fill=\"bogus\"/>", {"svg.semantic.value"}, ""},
        {"<rect width=\"2rem\"/>", {"svg.semantic.unchecked"}, ""},
        {"<rect style=\"fill:red;;stroke:blue\"/>", {}, ""},
        {"<rect style=\"fillred;stroke:blue\"/>", {"svg.semantic.css"}, ""},
        {"<rect style=\"stroke:blue;fill:url(#a\"/>", {"svg.semantic.css"}, ""},
        {"<rect style=\"fill:red /* x\"/>", {"svg.semantic.css"}, ""},
        {"<rect style=\"--brand:red\"/>", {}, ""},
        {"<rect style=\"-webkit-x:1\"/>", {"svg.semantic.css_unchecked"}, ""},
        {"<rect style=\"FILL:RED !important\"/>", {}, ""},
        {"<rect style=\"fill:red !imp\"/>", {"svg.semantic.css_value"}, ""},
        {"<rect style=\"width:calc(1px + 2px)\"/>", {"svg.semantic.css_unchecked"}, ""},
    };
    for (const auto& c : cases) {
        const auto found = Findings(InSvg(c.element));
        // Must stop the test on a mismatch, since the loop below indexes codes by the number of
        // findings.
        ASSERT_EQ(found.size(), c.codes.size()) << c.element;
        for (std::size_t i = 0; i < found.size(); ++i)
            EXPECT_EQ(sw::ToUtf8(found[i].diagnostic.code), c.codes[i]) << c.element;
        if (!found.empty()) {
            EXPECT_EQ(sw::ToUtf8(found[0].diagnostic.suggestion), c.suggestion) << c.element;
        }
    }
    const auto value = Findings(InSvg("<rect fill=\"bogus\"/>"));
    EXPECT_EQ(value[0].diagnostic.severity, swsvg::SvgSourceSeverity::Error);
    EXPECT_EQ(sw::ToUtf8(value[0].diagnostic.message), "Invalid value for SVG attribute 'fill'.");
    EXPECT_EQ(sw::ToUtf8(value[0].attribute), "fill");

    const auto colour = Findings(InSvg("<rect style=\"colour:red\"/>"));
    ASSERT_EQ(colour.size(), 1u);
    // Offsets count from the start of the style value, and the range covers the property name
    // alone: the six letters of "colour" at 0.
    EXPECT_EQ(colour[0].valueOffset, 0);
    EXPECT_EQ(colour[0].valueLength, 6u);
    const auto later = Findings(InSvg("<rect style=\"fill:red; colour:red\"/>"));
    ASSERT_EQ(later.size(), 1u);
    // "fill:red;" takes positions 0 to 8 and the space position 9, so "colour" starts at 10.
    EXPECT_EQ(later[0].valueOffset, 10);

    // With a budget of 1 the search for "fil" uses it up. "strok" is still reported, but without
    // the "stroke" it would otherwise get.
    const auto budget = Findings(InSvg("<rect fil=\"1\" strok=\"1\"/>"), false, 1);
    ASSERT_EQ(budget.size(), 2u);
    EXPECT_EQ(sw::ToUtf8(budget[0].diagnostic.suggestion), "fill");
    EXPECT_EQ(sw::ToUtf8(budget[1].diagnostic.suggestion), "");
}

TEST(SemanticChecks, ForeignElements)
{
    // Takes the first child node as it is, so the texts below have no white space after the root
    // tag.
    auto firstChildForeign = [](const std::string& svg) {
        wxMemoryInputStream input(svg.data(), svg.size());
        wxXmlDocument document;
        EXPECT_TRUE(document.Load(input));
        return swsvg::IsForeignElement(document.GetRoot()->GetChildren());
    };
    EXPECT_TRUE(firstChildForeign("<svg xmlns=\"http://www.w3.org/2000/svg\"><x:rect xmlns:x=\"urn:o\"/></svg>"));
    EXPECT_FALSE(firstChildForeign("<svg><rect/></svg>"));
    // The prefix on the root does not reach its child: the plain rect is in no namespace while the
    // root is in the SVG one. In the case above neither has a namespace, and rect is not foreign.
    EXPECT_TRUE(firstChildForeign("<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"><rect/></s:svg>"));
}

}  // namespace
