// The SVG text parser and the style cascade.
#include <gtest/gtest.h>

#include <string>

#include "svg/model/Elements.h"
#include "svg/model/Parser.h"
#include "svg/model/StyleSheet.h"

using namespace wxlunasvg;

namespace {

std::unique_ptr<Document> load(const std::string& text) { return Document::loadFromData(text); }

// Hands back the fill attribute as it stands after loading, so rows can check attribute decoding
// and the cascade by plain text comparison. A refused source records a failure and returns a
// marker text. An ASSERT cannot be used here, because it needs a function returning void.
std::string fillOf(const std::string& svg, const char* id = "t")
{
    auto doc = load(svg);
    EXPECT_TRUE(doc) << svg;
    if (!doc)
        return "<no document>";
    return doc->getElementById(id).getAttribute("fill");
}

}  // namespace

// Neighbouring rows differ in one detail, so a changed result points at the rule that moved. White
// space or an unknown empty element may follow the root, but not text or a second svg. An end tag
// </a> closes a g, while </rect> does not. Attribute values need quotes, though no space is needed
// between two attributes. The encoding named in the XML declaration is not acted on: the UTF-16
// row holds plain single-byte text and still loads.
TEST(ModelParser, AcceptsAndRejects)
{
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"<svg/>", true},
        {"", false},
        {"   ", false},
        {"<svg>", false},
        {"<svg></svg> ", true},
        {"<svg></svg>x", false},
        {"<svg></svg><svg/>", false},
        {"<svg></svg><foo/>", true},
        {"\xEF\xBB\xBF<svg/>", false},
        {"<?xml version='1.0' encoding='UTF-16'?><svg/>", true},
        {"<!DOCTYPE svg [ <!ENTITY a 'b'> ]><svg/>", true},
        {"<!DOCTYPE svg [ <!ENTITY a 'b'> ]", false},
        {"<svg><g></a></svg>", true},
        {"<svg><g></rect></svg>", false},
        {"<metadata>x</metadata><svg/>", false},
        {"<metadata/><svg/>", true},
        {"<g/>", false},
        {"<svg><rect x=5/></svg>", false},
        {"<svg><rect x='5'y='6'/></svg>", true},
        {"<svg><rect x='5\"/></svg>", false},
        {"<svg><!-- unterminated </svg>", false},
        {"<svg><![CDATA[x]]></svg>", true},
        {"<svg><!ELEMENT x></svg>", false},
        {"<svg><rect/ ></svg>", false},
        {"<", false},
        {"<svg/><", false},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
    for (const Case& c : cases)
        EXPECT_EQ(bool(load(c.text)), c.ok) << c.text;
}

TEST(ModelParser, BuildsOnlyKnownElements)
{
    // The title leaves no node behind: the root has one child, the rect. The count is asserted
    // first because the cast below needs a first child to exist.
    auto doc = load("<svg><title>x</title><rect/></svg>");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->rootElement()->childCount(), 1);
    EXPECT_EQ(static_cast<SVGElement*>(doc->rootElement()->firstChild())->id(), ElementID::Rect);

    // An element of no known kind is held as its markup, what it holds
    // included; one of another vocabulary is skipped.
    auto skipped = load("<svg><foo a='1'><rect/></foo><svg:rect/></svg>");
    ASSERT_TRUE(skipped);
    ASSERT_EQ(skipped->rootElement()->childCount(), 1);
    auto* held = static_cast<SVGElement*>(skipped->rootElement()->firstChild());
    EXPECT_EQ(held->id(), ElementID::Opaque);
    // The held markup equals the source text, attribute quotes included, and the inner rect is
    // only part of that text, not a child node.
    EXPECT_EQ(held->getAttribute(PropertyID::Opaque_Markup), "<foo a='1'><rect/></foo>");
    EXPECT_EQ(held->childCount(), 0);
    // Markup naming a namespace it does not declare would not stand on its
    // own where it is written: it is skipped.
    for (const char* markup : {"<foo><x:b/></foo>", "<foo x:a='1'/>"}) {
        auto unbound = load(std::string("<svg>") + markup + "</svg>");
        ASSERT_TRUE(unbound);
        EXPECT_EQ(unbound->rootElement()->childCount(), 0) << markup;
    }
    // The prefix is declared on the held element itself, so its markup carries everything it needs
    // and the element is kept.
    auto bound = load("<svg><foo xmlns:x='urn:x'><x:b/></foo></svg>");
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->rootElement()->childCount(), 1);

    auto text = load("<svg><text>a<!--b-->c<![CDATA[&lt;]]>&lt;</text></svg>");
    ASSERT_TRUE(text);
    auto* t = static_cast<SVGElement*>(text->rootElement()->firstChild());
    // Text arrives in pieces, one for each stretch of source. The comment parts "a" from "c",
    // CDATA keeps its four characters "&lt;" as they are, and the same entity outside CDATA
    // becomes "<". The cast is valid because this text element holds nothing but character data.
    std::vector<std::string> chunks;
    for (SVGNode* n : t->children())
        chunks.push_back(static_cast<SVGTextNode*>(n)->data());
    // A comment is no character data: its words are never drawn.
    EXPECT_EQ(chunks, (std::vector<std::string>{"a", "c", "&lt;", "<"}));

    // Nor is one inside a style sheet read as rules.
    auto styled = load("<svg><style>.k{fill:#00ff00}<!-- .k{fill:#ff0000} --></style><rect id='r' class='k' "
                       "width='1' height='1'/></svg>");
    ASSERT_TRUE(styled);
    // Were the commented rule read, it would win as the later of two equal rules and the fill
    // would be red.
    EXPECT_EQ(styled->getElementById("r").getAttribute("fill"), "#00ff00");
}

// The pre-count agrees with what a parse builds: known elements only, none
// inside a skipped one, nothing from comments, CDATA, instructions or
// quoted values; and it tells a source over the limit from one at it.
TEST(ModelParser, CountsTheElementsAParseWouldBuild)
{
    struct Case {
        const char* text;
        std::size_t count;
    };
    // In the row with foo, rect, g and path inside foo add nothing and svg:rect is skipped, which
    // leaves the root and the last path: 2. The a element counts like any other known one. The
    // unfinished "<svg><rect" counts 2 although such a source does not load, so a count says
    // nothing about whether the text parses.
    const Case cases[] = {
        {"<svg/>", 1},
        {"<?xml version='1.0'?><!DOCTYPE svg><svg><rect/><circle></circle></svg>", 3},
        {"<svg><title>x</title><rect/></svg>", 2},
        {"<svg><foo><rect/><g><path/></g></foo><svg:rect/><path/></svg>", 2},
        {"<svg><foo/><rect/></svg>", 2},
        {"<svg><!-- <rect/> --><![CDATA[<rect/>]]><rect/></svg>", 2},
        {"<svg><rect data-x='a>b' title=\"<g/>\"/><g/></svg>", 3},
        {"<svg><a><path/></a></svg>", 3},
        {"<svg><rect", 2},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countSvgElements(c.text), c.count) << c.text;

    // The root takes one place, so kMaxSvgElements - 1 paths reach the limit exactly and must
    // load. With extra at 1 the source is one element over and must be refused, while the count
    // still reports the true number.
    for (const int extra : {0, 1}) {
        std::string svg = "<svg>";
        for (int i = 0; i < kMaxSvgElements - 1 + extra; ++i)
            svg += "<path d='M0 0h1'/>";
        svg += "</svg>";
        EXPECT_EQ(countSvgElements(svg), static_cast<std::size_t>(kMaxSvgElements + extra));
        EXPECT_EQ(bool(load(svg)), extra == 0);
    }
}

TEST(ModelParser, AttributeDecoding)
{
    // An unknown entity ends the decoding. What came before it is kept, and the "x" after it is
    // lost.
    EXPECT_EQ(fillOf("<svg><rect id='t' fill='red&foo;x'/></svg>"), "red");
    // Hexadecimal 72 and decimal 114 both name "r", and decimal 100 names "d".
    EXPECT_EQ(fillOf("<svg><rect id='t' fill='&#x72;ed'/></svg>"), "red");
    EXPECT_EQ(fillOf("<svg><rect id='t' fill='&#114;e&#100;'/></svg>"), "red");
    EXPECT_EQ(fillOf("<svg><rect id='t' fill='a&amp;b&lt;&gt;&quot;&apos;'/></svg>"), "a&b<>\"'");
    // A reference to character zero adds nothing, so the id becomes "ab" and no null character
    // gets into the string.
    auto doc = load("<svg><rect id='a&#0;b'/></svg>");
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->getElementById("ab").isNull());
    // A number too large for a character makes the call return false, with the text decoded so far
    // left in out. The second call reuses the same string and must replace the "x" in it, not
    // append to it.
    std::string out;
    EXPECT_FALSE(decodeXmlText("x&#99999999999;", out));
    EXPECT_EQ(out, "x");
    EXPECT_TRUE(decodeXmlText("&#x1F600;", out));
    EXPECT_EQ(out, "\xF0\x9F\x98\x80");

    // Unknown attributes are not stored; the plain href wins over
    // xlink:href in either order, and xlink:href alone is read.
    for (const char* tag : {"<use id='u' data-x='1' href='#a' xlink:href='#b'/>",
                            "<use id='u' data-x='1' xlink:href='#b' href='#a'/>", "<use id='u' xlink:href='#a'/>"}) {
        // These sources declare no xmlns:xlink, and the prefixed attribute is read all the same.
        auto attrs = load(std::string("<svg>") + tag + "</svg>");
        ASSERT_TRUE(attrs);
        Element use = attrs->getElementById("u");
        EXPECT_FALSE(use.hasAttribute("data-x"));
        EXPECT_EQ(use.getAttribute("href"), "#a") << tag;
    }
}

TEST(ModelParser, CssComments)
{
    // A comment goes without leaving a space, so the words on both sides join. One that is never
    // closed takes the rest of the text with it.
    EXPECT_EQ(removeCssComments("a/*x*/b/*/c*/d"), "abd");
    EXPECT_EQ(removeCssComments("a/*unterminated"), "a");
}

TEST(ModelCascade, SpecificityAndWeight)
{
    struct Case {
        const char* svg;
        const char* fill;
    };
    // Rank runs from the plain attribute through sheet rules and the style attribute to an
    // important sheet rule. One id outranks three classes even when the class rule comes later,
    // and equal rules go to the later one, also across two style elements. Matching sees what
    // earlier rules wrote: .a sets fill to red, so [fill=red] then matches and turns it blue. A
    // stray "}" or an empty block keeps the rule after it from applying, while an @media block is
    // stepped over. White space between siblings does not break "+".
    const Case cases[] = {
        {"<svg><style>#t{fill:red} .a.b.c{fill:blue}</style><rect id='t' class='a b c'/></svg>", "red"},
        {"<svg><style>rect{fill:red}</style><rect id='t' fill='blue'/></svg>", "red"},
        {"<svg><style>rect{fill:red}</style><rect id='t' style='fill:blue'/></svg>", "blue"},
        {"<svg><style>rect{fill:red !important}</style><rect id='t' style='fill:blue'/></svg>", "red"},
        {"<svg><style>rect{fill:red} rect{fill:blue}</style><rect id='t'/></svg>", "blue"},
        {"<svg><style>.a{fill:red} rect{fill:blue}</style><rect id='t' class='a'/></svg>", "red"},
        {"<svg><style>[width]{fill:red}</style><rect id='t' width='3'/></svg>", "red"},
        {"<svg><style>a{} rect{fill:red}</style><rect id='t'/></svg>", ""},
        {"<svg><style>@media print{rect{fill:red}} rect{fill:blue}</style><rect id='t'/></svg>", "blue"},
        {"<svg><style>g > rect{fill:red}</style><g><rect id='t'/></g></svg>", "red"},
        {"<svg><style>svg > rect{fill:red}</style><g><rect id='t'/></g></svg>", ""},
        {"<svg><style>svg rect{fill:red}</style><g><g><rect id='t'/></g></g></svg>", "red"},
        {"<svg><style>text + rect{fill:red}</style><text/> <rect id='t'/></svg>", "red"},
        {"<svg><style>rect:not(.a){fill:red}</style><rect id='t'/></svg>", "red"},
        {"<svg><style>rect:not(.a){fill:red}</style><rect id='t' class='a'/></svg>", ""},
        {"<svg><style>rect:hover{fill:red}</style><rect id='t'/></svg>", ""},
        {"<svg><style>rect:first-of-type{fill:red}</style><g><circle/><rect/><rect id='t'/></g></svg>", ""},
        {"<svg><style>rect:first-of-type{fill:red}</style><g><circle/><rect id='t'/><rect/></g></svg>", "red"},
        {"<svg><style>} rect{fill:red}</style><rect id='t'/></svg>", ""},
        {"<svg><style>1a{fill:red}</style><rect id='t'/></svg>", ""},
        {"<svg><style>.a{fill:red} [fill=red]{fill:blue}</style><rect id='t' class='a'/></svg>", "blue"},
        {"<svg><style>{fill:red}</style><rect id='t'/></svg>", "red"},
        {"<svg><style><![CDATA[rect{fill:red}]]></style><rect id='t'/></svg>", "red"},
        {"<svg><style>/* c */rect{fill:red}</style><rect id='t'/></svg>", "red"},
        {"<svg><style>rect{fill:red}</style><rect id='t'/><style>rect{fill:blue}</style></svg>", "blue"},
        // The priority of a style attribute ranks its declaration and is cut
        // off the value.
        {"<svg><rect id='t' style='fill: red !important'/></svg>", " red"},
        {"<svg><rect id='t' style='fill:red!important;fill:blue'/></svg>", "red"},
        {"<svg><rect id='t' style='fill:red ! Important '/></svg>", "red"},
        {"<svg><style>rect{fill:blue}</style><rect id='t' style='fill:red !important'/></svg>", "red"},
        {"<svg><rect id='t' style='fill:red !importantly'/></svg>", "red !importantly"},
        {"<svg><rect id='t' style='fill:important'/></svg>", "important"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillOf(c.svg), c.fill) << c.svg;
}

TEST(ModelCascade, SheetsCannotSetGeometry)
{
    auto doc = load("<svg><style>rect{x:5}</style><rect id='t' x='1'/></svg>");
    // For fill a rect rule beats the attribute. The x written on the element must survive the same
    // kind of rule.
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->getElementById("t").getAttribute("x"), "1");
}

TEST(ModelCascade, DeeplyNestedNotIsRefused)
{
    // The brackets balance, so no unclosed one explains the refusal. A reader calling itself once
    // for each level would go 5000 calls deep here.
    std::string sheet = "rect";
    for (int i = 0; i < 5000; ++i)
        sheet += ":not(";
    sheet += "g";
    for (int i = 0; i < 5000; ++i)
        sheet += ")";
    sheet += "{fill:red}";
    StyleRuleList rules;
    // Refusal must also leave no half-read rule in the list.
    EXPECT_FALSE(rules.readSheet(sheet));
    EXPECT_TRUE(rules.empty());
}

TEST(ModelCascade, MatchingWorkIsBounded)
{
    // 20,000 siblings, each tried against a rule that walks back over every
    // earlier sibling: quadratic without the bound.
    std::string svg = "<svg><style>circle ~ rect{fill:red} rect{stroke:blue}</style>";
    // There is no circle, so the first rule never matches and its backward walk never ends early.
    // Over all the rects that would come to about 200 million steps.
    for (int i = 0; i < 19990; ++i)
        svg += "<rect/>";
    svg += "</svg>";
    auto doc = Document::loadFromData(svg);
    // Running out of budget does not refuse the document. It only ends the styling.
    ASSERT_TRUE(doc);
    // The first elements were styled before the budget ran out.
    auto* first = static_cast<SVGElement*>(doc->rootElement()->firstChild()->nextSibling());
    // Only the plain rect rule sets a stroke. Nothing is checked for the last elements, since they
    // may be left unstyled.
    EXPECT_EQ(first->getAttribute("stroke"), "blue");
}
