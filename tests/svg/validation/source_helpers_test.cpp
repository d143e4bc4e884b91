/*
 * Checks the helpers that read and judge SVG source text: numbers, style declarations, property
 * values, element names, the XML declaration, and the records that tie source elements to tree
 * nodes. Most tests walk a table of inputs with the expected verdict, and look at output arguments
 * only where the table says they matter. The last test is the one that runs several helpers as a
 * chain: the prolog check fills the records, the loader builds the tree, and binding joins the
 * two. No state is shared between tests, so each can be run or changed alone.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <wx/xml/xml.h>

#include "svg/validation/XmlTreeLoader.h"
#include "svg/validation/ElementRecords.h"
#include "svg/validation/SourceHelpers.h"

namespace {

TEST(SvgNumberReading, NumbersUnitsAndRange)
{
    struct Case {
        const char* text;
        bool px;
        bool percent;
        bool ok;
        double value;
    };
    // A unit is accepted only when its flag is set, and a percentage comes back as a fraction, so
    // "50%" gives 0.5. The range is that of float although the result is a double: 1e39 lies above
    // the largest float (about 3.4e38), and 1e-50 would round to zero. "0e-400" passes because its
    // digits really are zero, while "1e-400" does not.
    const Case cases[] = {
        {" 12.5\t", false, false, true, 12.5}, {"24px", true, false, true, 24},
        {"24px", false, false, false, 0},      {"px", true, false, false, 0},  // too short to lose its "px"
        {"50%", false, true, true, 0.5},       {"50%", true, false, false, 0},
        {"1.", false, false, true, 1},         {".5e1", false, false, true, 5},
        {"1e39", false, false, false, 0},      {"1e-50", false, false, false, 0},  // not 0, but 0 as a float
        {"1e-400", false, false, false, 0},    {"0e-400", false, false, true, 0},
        {"nan", false, false, false, 0},       {"1 2", false, false, false, 0},
        {"", false, false, false, 0},          {"\f1", false, false, false, 0},  // form feed is not SVG white space
    };
    for (const Case& c : cases) {
        // A start value that no accepted case expects, so a call that returns true without writing
        // its result still fails.
        double value = -7;
        EXPECT_EQ(swsvg::ParseSvgNumber(c.text, value, c.px, c.percent), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

TEST(SvgNumberReading, Lists)
{
    struct Case {
        const char* text;
        bool ok;
        std::vector<double> values;
    };
    // A sign may start the next number without a separator, so "1-2+3" is three values. A comma
    // needs a number on both sides, yet blank text is a valid empty list. "1.5.5" is refused, not
    // split into 1.5 and .5.
    const Case cases[] = {
        {"0 0 24 24", true, {0, 0, 24, 24}},
        {"0,0 , 24,24", true, {0, 0, 24, 24}},
        {"1-2+3", true, {1, -2, 3}},
        {"  ", true, {}},
        {"1,", false, {}},
        {"1,,2", false, {}},
        {"1 a", false, {}},
        {"1.5.5", false, {}},
        {"1e39 2", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> values;
        EXPECT_EQ(swsvg::ParseSvgNumberList(c.text, values), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(values, c.values) << c.text;
        }
    }
}

TEST(SvgNumberReading, NumberTokensAnywhereInText)
{
    // Letters around the numbers are skipped, so the first text offers 0, 0, 24.5 and -3e2, and
    // "none" passes because it has no number to fail on. It takes just one number outside the
    // float range to refuse the text.
    EXPECT_TRUE(swsvg::AreNumberTokensRepresentable("M0 0L24.5-3e2z"));
    EXPECT_TRUE(swsvg::AreNumberTokensRepresentable("none"));
    EXPECT_FALSE(swsvg::AreNumberTokensRepresentable("M0 0L1e39 0"));
    EXPECT_FALSE(swsvg::AreNumberTokensRepresentable("scale(1e-50)"));
    EXPECT_FALSE(swsvg::AreNumberTokensRepresentable("rotate(1e999)"));
}

TEST(PresentationStyle, DeclarationLists)
{
    std::map<std::string, std::string> map;
    // Property names are lowered to one spelling, and a single closing semicolon is allowed.
    ASSERT_TRUE(swsvg::ParsePresentationStyle("FILL: red; Stroke-Width: 2;", map));
    EXPECT_EQ(map, (std::map<std::string, std::string>{{"fill", "red"}, {"stroke-width", "2"}}));

    map.clear();
    // Two rules in one string: the later of two equal properties wins, and a semicolon inside
    // quotes does not end the declaration. Splitting blindly at semicolons would cut the value to
    // url('#a.
    ASSERT_TRUE(swsvg::ParsePresentationStyle("fill:/* note */blue;fill:url('#a;b')", map));
    EXPECT_EQ(map["fill"], "url('#a;b')");

    // One bad declaration refuses the whole string. An empty declaration between two semicolons is
    // an error here, unlike the single trailing semicolon above, and so are CSS escapes, at-rules
    // and anything left open at the end.
    const char* refused[] = {
        "fill: red !important",
        "fill: red;; stroke: blue",
        "font-size: 12",
        "fill:",
        "fill: rgb(1,2,3",
        "fill: red /* open",
        "fill: red)",
        "{fill: red}",
        "@import x",
        "fill: '\\41'",
        "fill red",
        "fill: 'open",
    };
    for (const char* text : refused) {
        std::map<std::string, std::string> declarations;
        EXPECT_FALSE(swsvg::ParsePresentationStyle(text, declarations)) << text;
    }
    map.clear();
    EXPECT_TRUE(swsvg::ParsePresentationStyle("", map));
    EXPECT_TRUE(map.empty());
}

TEST(PresentationValues, PaintsAndReferences)
{
    // The set gathers over all three calls. The stored id has lost its quotes, blanks and leading
    // "#".
    std::set<std::string> ids;
    EXPECT_TRUE(swsvg::IsSupportedPaintValue("url( '#a' )", ids));
    EXPECT_TRUE(swsvg::IsSupportedPaintValue("url(\"#b\")", ids));
    EXPECT_TRUE(swsvg::IsSupportedPaintValue("url(#c)", ids));
    EXPECT_EQ(ids, (std::set<std::string>{"a", "b", "c"}));

    const char* refused[] = {"url(#a) red", "url('#a\")",  "url(other.svg#a)", "rgb(1e39, 0, 0)", "",
                             "red blue",    "currentcolor"};
    for (const char* value : refused) {
        // A fresh set for each value, because a refused value must leave no id behind. "url(#a)
        // red" is the telling case: it begins with a good reference and fails only afterwards.
        std::set<std::string> none;
        EXPECT_FALSE(swsvg::IsSupportedPaintValue(value, none)) << value;
        EXPECT_TRUE(none.empty()) << value;
    }
    // Colour names match in any case, as "Red" shows, but currentColor needs its exact spelling:
    // "currentcolor" is in the refused list.
    const char* accepted[] = {"none", "currentColor", "inherit", "#abc", "rgb(1, 2, 3)", "transparent", "Red"};
    for (const char* value : accepted)
        EXPECT_TRUE(swsvg::IsSupportedPaintValue(value, ids)) << value;
}

TEST(PresentationValues, PerProperty)
{
    struct Case {
        const char* name;
        const char* value;
        bool ok;
    };
    // Values out of range are refused, not clamped: opacity 1.5, a negative width or dash, a miter
    // limit below 1. A dash offset may be negative. Keywords are compared exactly, without
    // trimming or case folding, hence " round" and "Round" both fail.
    const Case cases[] = {
        {"opacity", "50%", true},
        {"opacity", "1.5", false},
        {"fill-opacity", "0", true},
        {"stroke-width", "2px", true},
        {"stroke-width", "-1", false},
        {"stroke-miterlimit", "0.5", false},
        {"stroke-miterlimit", "4px", false},
        {"stroke-miterlimit", "1", true},
        {"stroke-dashoffset", "-3px", true},
        {"stroke-dasharray", "", false},
        {"stroke-dasharray", "1 -2", false},
        {"stroke-dasharray", "none", true},
        {"stroke-dasharray", "1,2", true},
        {"color", "none", false},
        {"stop-color", "url(#g)", false},
        {"color", "red", true},
        {"overflow", "scroll", false},
        {"overflow", "hidden", true},
        {"stroke-linecap", "Round", false},
        {"display", "block", true},
        {"visibility", "collapse", true},
        {"shape-rendering", "crispEdges", true},
        {"font-size", "12", false},
        {"clip-rule", "evenodd", true},
        {"stroke-linejoin", " round", false},
    };
    for (const Case& c : cases) {
        std::set<std::string> ids;
        EXPECT_EQ(swsvg::IsValidPresentationValue(c.name, c.value, ids), c.ok) << c.name << ": " << c.value;
    }
    for (const std::string& name : swsvg::PresentationPropertyNames()) {
        std::set<std::string> ids;
        EXPECT_TRUE(swsvg::IsValidPresentationValue(name, "inherit", ids)) << name;
    }
    // Pins the size of the list, which also keeps the loop above from passing on an empty one.
    // Adding or removing a property means changing this number.
    EXPECT_EQ(swsvg::PresentationPropertyNames().size(), 21u);
}

TEST(PresentationValues, EnableBackground)
{
    const char* accepted[] = {"new", "accumulate", "new 0 0 24 24", "new 0,0,24,24", "new 0 0 24 24  "};
    for (const char* value : accepted)
        EXPECT_TRUE(swsvg::IsValidEnableBackground(value)) << value;
    // A blank after "new" promises four numbers, so "new " alone fails, though blanks after the
    // fourth number are fine.
    const char* refused[] = {"new ", "new 0 0 -1 24", "new 0 0 24", "new0 0 24 24", "new 0 0 24 24 5"};
    for (const char* value : refused)
        EXPECT_FALSE(swsvg::IsValidEnableBackground(value)) << value;
}

TEST(ElementNames, GroupsShapesAndGradients)
{
    EXPECT_TRUE(swsvg::IsGroupOrBasicShapeElementName("g"));
    EXPECT_TRUE(swsvg::IsGroupOrBasicShapeElementName("polyline"));
    EXPECT_FALSE(swsvg::IsGroupOrBasicShapeElementName("G"));
    EXPECT_FALSE(swsvg::IsBasicShapeElementName("g"));
    EXPECT_TRUE(swsvg::IsGradientElementName("radialGradient"));
    EXPECT_FALSE(swsvg::IsGradientElementName("lineargradient"));
}

TEST(PrologEncoding, DeclarationFollowsTheEditedText)
{
    struct Case {
        const char* source;
        const char* edited;
        const char* expected;
    };
    // A null `expected` means the edited text must stay as it is. The declaration changes to UTF-8
    // only where the source was pure ASCII under us-ascii or iso-8859-1, the edit brought in other
    // bytes, and the declaration is still there. The bytes C3 A9 are one accented letter in UTF-8.
    // The surrounding quotes keep their kind.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"US-ASCII\"?><svg/>",
         "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><svg>\xC3\xA9</svg>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><svg>\xC3\xA9</svg>"},
        {"<?xml version='1.0' encoding='iso-8859-1'?><svg/>", "<?xml version='1.0' encoding='iso-8859-1'?>\xC3\xA9",
         "<?xml version='1.0' encoding='UTF-8'?>\xC3\xA9"},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><svg/>",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\xC3\xA9", nullptr},
        {"<?xml version=\"1.0\" encoding=\"us-ascii\"?><svg>\xC3\xA9</svg>",
         "<?xml version=\"1.0\" encoding=\"us-ascii\"?><svg>\xC3\xA9\xC3\xA9</svg>", nullptr},
        {"<?xml version=\"1.0\" encoding=\"us-ascii\"?><svg/>", "<?xml version=\"1.0\"?>\xC3\xA9", nullptr},
        {"<?xml version=\"1.0\" encoding=\"us-ascii\"?><svg/>", "<?xml version=\"1.0\" encoding=\"us-ascii\"?><svg/>",
         nullptr},
    };
    for (const Case& c : cases) {
        std::string edited = c.edited;
        swsvg::CheckXmlPrologEncoding(c.source, edited);
        EXPECT_EQ(edited, c.expected ? c.expected : c.edited) << c.source;
    }
}

TEST(ElementRecordBinding, RecordsMeetTheTreeOneToOne)
{
    // Four elements in document order: svg, g, path, rect, at indexes 0 to 3. The comment and the
    // text get no record, so binding has to pass over such nodes.
    const std::string text = "<svg><!-- c --><g>text<path/></g><rect/></svg>";
    std::string working = text;
    std::vector<swsvg::SourceElementRecord> records;
    std::string message;
    ASSERT_TRUE(swsvg::CheckXmlPrologForImport(text, working, records, message));
    wxXmlDocument document;
    ASSERT_TRUE(swsvg::LoadXmlTreeInOnePass(working, document, true));
    ASSERT_TRUE(swsvg::BindElementRecords(document.GetRoot(), records));
    // Must stop the test on failure, since the lines below index up to 3. The bound nodes belong
    // to `document`, so the records are usable only while it lives.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2].node->GetName(), "path");
    EXPECT_EQ(records[2].node->GetParent(), records[1].node);
    EXPECT_EQ(records[3].node->GetName(), "rect");

    // Each variation starts from a copy of the good records and breaks one thing: a name that
    // differs, a fifth record without an element, or a missing record for the rect.
    std::vector<swsvg::SourceElementRecord> renamed = records;
    renamed[3].name = "circle";
    EXPECT_FALSE(swsvg::BindElementRecords(document.GetRoot(), renamed));
    std::vector<swsvg::SourceElementRecord> extra = records;
    extra.push_back(extra.back());
    EXPECT_FALSE(swsvg::BindElementRecords(document.GetRoot(), extra));
    std::vector<swsvg::SourceElementRecord> fewer(records.begin(), records.end() - 1);
    EXPECT_FALSE(swsvg::BindElementRecords(document.GetRoot(), fewer));
}

}  // namespace
