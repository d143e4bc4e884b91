/*
 * Checks the reading of SVG text with embedded styles: what is accepted, the limits on size, depth
 * and work, and the helpers for XML, element lists and live models. ReadDocumentStyles is the main
 * entry. It fills an ImportSource with the text, whether a sheet was found and a diagnostic, and
 * most of its restrictions hold only when there is a style element. The builders below make
 * documents of an exact element count or depth, so that each limit is tested at its last allowed
 * value and one past it.
 */
#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include "styles/embedded/DocumentStyles.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/SvgNumericError.h"

using namespace swsvgstyles;

namespace {

// Puts the style element first under the root with no white space in between. The style attributes
// follow the tag name directly, so they must begin with a space. The xlink prefix is declared here
// because some bodies use it.
std::string Styled(const std::string& sheet, const std::string& body, const std::string& styleAttributes = "")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 24 "
           "24\"><style" +
           styleAttributes + ">" + sheet + "</style>" + body + "</svg>";
}

// The path sits at level groups + 2: the root is level 1 and each group adds one. The style
// element is a sibling of the groups and adds no depth.
std::string Nested(std::size_t groups, bool styled)
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    if (styled)
        text += "<style>.a{fill:red}</style>";
    for (std::size_t i = 0; i < groups; ++i)
        text += "<g>";
    text += "<path d=\"M0 0h1\"/>";
    for (std::size_t i = 0; i < groups; ++i)
        text += "</g>";
    return text + "</svg>";
}

// Gives shapes + 1 elements, or shapes + 2 with the style element.
std::string Flat(std::size_t shapes, bool styled)
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    if (styled)
        text += "<style></style>";
    // The root and the style element count too.
    for (std::size_t i = 0; i < shapes; ++i)
        text += "<rect width=\"1\" height=\"1\"/>";
    return text + "</svg>";
}

}  // namespace

TEST(DocumentStyles, ReadRefusesWhatCannotBePreserved)
{
    struct Case {
        std::string text;
        const char* code;  // empty: accepted
    };
    // References must be fragments of the same document; a path to another file or an http address
    // is refused wherever it stands, even inside an XML comment in the sheet. Transforms and
    // references such as clip-path are accepted as attributes but not in inline styles. A class
    // from the sheet is refused on text and gradients and accepted on shapes, groups and the root.
    // Some rows break out of the builder: one closes the style element early to get two sheets,
    // one inserts a class at offset 4, right after "<svg".
    const Case cases[] = {
        {Styled(".a{fill:red}", "<path class=\"a\" d=\"M0 0h4v4z\"/>"), ""},
        {Styled("", ""), ""},
        // Definitions, text, use, images and filters are kept as written.
        {Styled(".a{fill:red}", "<text>x<tspan>y</tspan></text>"), ""},
        {Styled(".a{fill:red}", "<use xlink:href=\"#a\"/>"), ""},
        {Styled(".a{fill:red}", "<defs><clipPath id=\"c\"><rect class=\"a\" width=\"2\" height=\"2\"/></clipPath>"
                                "<mask id=\"m\"/><pattern id=\"p\"/><marker id=\"k\"/><symbol id=\"s\"/>"
                                "<filter id=\"f\"><feGaussianBlur stdDeviation=\"1\"/></filter></defs>"
                                "<image href=\"#s\"/><a><path d=\"M0 0\"/></a>"),
         ""},
        {Styled(".a{fill:red}", "<script>alert(1)</script>"), "svg.styles.unsupported_content"},
        {Styled(".a{fill:red}", "<foreignObject/>"), "svg.styles.unsupported_content"},
        {Styled(".a{fill:red}", "<metadata/>"), "svg.styles.unsupported_content"},
        {Styled(".a{fill:red}", "<animate attributeName=\"x\"/>"), "svg.styles.unsupported_content"},
        {Styled(".a{fill:red}", "<feFake/>"), "svg.styles.unsupported_content"},
        {Styled(".a{fill:red}", "<text class=\"a\">x</text>"), "svg.styles.resource_class"},
        {Styled(".a{fill:red}", "<image href=\"http://x/a.png\"/>"), "svg.styles.resource"},
        {Styled(".a{fill:red}", "", " type=\"text/css\""), ""},
        {Styled(".a{fill:red}", "", " type=\"TEXT/CSS\""), "svg.styles.type"},
        {Styled(".a{fill:red}", "", " media=\"all\""), ""},
        {Styled(".a{fill:red}", "", " media=\"print\""), "svg.styles.conditional"},
        {Styled(".a{fill:red}", "", " scoped=\"\""), "svg.styles.conditional"},
        // Transforms and references to definitions are the element's own.
        {Styled(".a{fill:red}", "<path transform=\"\" d=\"M0 0\"/>"), ""},
        {Styled(".a{fill:red}", "<path transform=\"rotate(4)\" d=\"M0 0\"/>"), ""},
        {Styled(".a{fill:red}", "<path filter=\"url(#f)\" clip-path=\"url(#c)\" mask=\"url(#m)\" "
                                "marker-end=\"url(#k)\" d=\"M0 0\"/>"),
         ""},
        {Styled(".a{fill:red}", "<path filter=\"url(http://x/f.svg#f)\" d=\"M0 0\"/>"), "svg.styles.resource"},
        {Styled(".a{fill:red}", "<path style=\"clip-path: url(#c)\" d=\"M0 0\"/>"), "svg.styles.transform"},
        {Styled(".a{fill:red}", "<path style=\"transform: none\" d=\"M0 0\"/>"), "svg.styles.transform"},
        {Styled(".a{fill:red}", "<path style=\"x: 1\" d=\"M0 0\"/>"), "svg.styles.geometry"},
        {Styled(".a{filter:none}", ""), "svg.styles.preservation"},
        {Styled(".a{fill:red}", "<defs><linearGradient id=\"g\" class=\"a\"/></defs>"), "svg.styles.resource_class"},
        {Styled(".a{fill:red}", "<g class=\"a\"/>").replace(4, 0, " class=\"a\""), ""},
        {Styled(".a{fill:red}", "<defs><linearGradient id=\"g\" xlink:href=\"#h\"/></defs>"), ""},
        {Styled(".a{fill:red}", "<defs><linearGradient id=\"g\" xlink:href=\"o.svg#h\"/></defs>"), "svg.styles.resource"},
        {Styled(".a{fill:red}", "<path fill=\"JavaScript:x\" d=\"M0 0\"/>"), "svg.styles.resource"},
        {Styled(".a{fill:red}", "<path fill=\"url( ' http://x/y.svg#a ' )\" d=\"M0 0\"/>"), "svg.styles.resource"},
        {Styled("svg{fill:red}", ""), "svg.styles.embedded_styles.unsupported_selector"},
        {Styled(".a{fill:red}", "<path style=\"fill: var(--x)\" d=\"M0 0\"/>"), "svg.styles.resource"},
        {Styled(".a{fill:red}</style><style>.a{stroke:blue}", ""), ""},
        {Styled("<!-- .a{fill:url(o.svg#x)} -->", ""), "svg.styles.embedded_styles.external_resource"},
        {Styled(".a{fill:red}", "<path") , "svg.styles.xml"},
    };
    for (const Case& c : cases) {
        ImportSource source;
        const bool ok = ReadDocumentStyles(c.text, source);
        // An empty expected code means the read must succeed, and the diagnostic must then be
        // empty as well.
        EXPECT_EQ(ok, c.code[0] == '\0') << c.text;
        EXPECT_EQ(source.diagnostic.code, c.code) << c.text;
        // The source text is kept unchanged even when it is refused.
        EXPECT_EQ(source.source, c.text);
    }
}

TEST(DocumentStyles, UnstyledSourcesAreNotChecked)
{
    ImportSource source;
    // The http image would be refused beside a sheet. Without one there are no styles to preserve,
    // so it passes.
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>x</text><image href=\"http://x/a.png\"/>"
                             "<path transform=\"rotate(3)\" d=\"M0 0\"/></svg>";
    EXPECT_TRUE(ReadDocumentStyles(text, source));
    EXPECT_FALSE(source.hasStyleSheet);
    // An empty style element already counts as a sheet. The same ImportSource is used again, so
    // the read must overwrite the flag from the call before.
    EXPECT_TRUE(ReadDocumentStyles(Styled("", ""), source));
    EXPECT_TRUE(source.hasStyleSheet);
    // With the root these are 10,002 elements, over the limit for styled sources, which does not
    // apply here.
    EXPECT_TRUE(ReadDocumentStyles(Flat(10001, false), source));
}

TEST(DocumentStyles, LimitsOfAStyledSource)
{
    ImportSource source;
    // Root and style count among the 10,000 elements.
    EXPECT_TRUE(ReadDocumentStyles(Flat(9998, true), source)) << source.diagnostic.message;
    // One shape more gives 9,999 + 2 = 10,001 elements.
    EXPECT_FALSE(ReadDocumentStyles(Flat(9999, true), source));
    EXPECT_EQ(source.diagnostic.code, "svg.styles.limit");
    EXPECT_EQ(source.diagnostic.message, "Embedded-style documents are limited to 10,000 elements.");

    // Root at level 1, 126 groups, the path at 128.
    EXPECT_TRUE(ReadDocumentStyles(Nested(126, true), source)) << source.diagnostic.message;
    // With 127 groups the path is at level 129.
    EXPECT_FALSE(ReadDocumentStyles(Nested(127, true), source));
    EXPECT_EQ(source.diagnostic.code, "svg.styles.depth");

    // Deep nesting is refused by a scan, before any tree is built.
    EXPECT_FALSE(ReadDocumentStyles(Nested(100000, true), source));
    EXPECT_EQ(source.diagnostic.code, "svg.styles.depth");
    EXPECT_EQ(source.diagnostic.message, "Embedded-style documents are limited to 128 nested elements.");
    // Without a sheet the nesting is still refused, but as an XML failure and not as a limit on
    // embedded styles.
    EXPECT_FALSE(ReadDocumentStyles(Nested(100000, false), source));
    EXPECT_EQ(source.diagnostic.code, "svg.styles.xml");

    // The comment's padding alone is as long as the limit, so the markup around it takes the text
    // over. There are hardly any elements, which leaves size as the sole reason to refuse.
    std::string huge = Styled(".a{fill:red}", "<!--" + std::string(kMaxStyledSourceBytes, ' ') + "-->");
    EXPECT_FALSE(ReadDocumentStyles(huge, source));
    EXPECT_EQ(source.diagnostic.message, "Embedded-style source exceeds the 8 MiB limit.");
    // An unstyled text has no sheet to refuse: its size is the source's to
    // limit, where it is read (the sanitiser's indented rewrite of a source
    // under the limit may be over it).
    std::string paste = "<svg>" + std::string(kMaxReadSourceBytes, ' ') + "</svg>";
    EXPECT_TRUE(ReadDocumentStyles(paste, source)) << source.diagnostic.message;
    EXPECT_TRUE(source.diagnostic.code.empty());

    // 100 one-declaration rules over 10,000 elements is exactly the budget.
    std::string sheet;
    // Work is counted as declarations times elements: 100 rules with one declaration each over
    // 10,000 elements make 1,000,000.
    for (int i = 0; i < 100; ++i)
        sheet += ".c" + std::to_string(i) + "{fill:red}";
    // Inserts the rules just before the closing style tag, which leaves the element count at
    // 10,000.
    std::string budget = Flat(9998, true).replace(Flat(9998, true).find("</style>"), 0, sheet);
    EXPECT_TRUE(ReadDocumentStyles(budget, source)) << source.diagnostic.message;
    sheet += ".extra{fill:red}";
    std::string over = Flat(9998, true).replace(Flat(9998, true).find("</style>"), 0, sheet);
    // The extra rule brings the work to 101 times 10,000, which is 1,010,000, though neither the
    // element count nor the depth has changed.
    EXPECT_FALSE(ReadDocumentStyles(over, source));
    EXPECT_EQ(source.diagnostic.code, "svg.styles.work_limit");
}

TEST(DocumentStyles, SheetFailuresArePositionedInTheirStyleText)
{
    ImportSource source;
    EXPECT_FALSE(ReadDocumentStyles(Styled("\n.a{fill:red}\n  path{fill:red}", ""), source));
    EXPECT_EQ(source.diagnostic.code, "svg.styles.embedded_styles.unsupported_selector");
    EXPECT_EQ(source.diagnostic.line, 3u);
    EXPECT_EQ(source.diagnostic.column, 3u);
}

TEST(DocumentStyles, SafeStyleTextInspectsEveryUrl)
{
    struct Case {
        const char* text;
        bool safe;
    };
    // A url must hold a fragment, with or without quotes and spaces, and each one in the text is
    // looked at: a good first url does not cover for a bad second. Names match in any letter case.
    // An unclosed or empty url is refused, while "curly" passes because it only contains the
    // letters.
    const Case cases[] = {
        {"url(#a)", true},
        {"URL( '#a' )", true},
        {"url(\"#a\") url(#b)", true},
        {"red", true},
        {"url(a.svg#b)", false},
        {"url( ' http://x/y.svg#a ' )", false},
        {"url(#a) url( \"x.svg#b\" )", false},
        {"url(#a", false},
        {"url ( b.svg )", false},
        {"url()", false},
        {"VAR(--x)", false},
        {"@import 'x'", false},
        {"expression(1)", false},
        {"javascript:alert(1)", false},
        {"curly", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeStyleText(c.text), c.safe) << c.text;
}

TEST(DocumentStyles, RendererCopyDropsOnlyEmptyRules)
{
    std::string copy;
    Diagnostic diagnostic;
    // The rule .b is empty, so leaving it out changes nothing that is drawn. The class attribute
    // must still keep both names.
    const std::string emptyRule = Styled(".a{fill:red}.b{}", "<path class=\"a b\" d=\"M0 0h4v4z\"/>");
    ASSERT_TRUE(BuildRendererCopy(emptyRule, copy, diagnostic));
    EXPECT_NE(copy.find(".a { fill: red; }"), std::string::npos) << copy;
    EXPECT_EQ(copy.find(".b"), std::string::npos) << copy;
    EXPECT_NE(copy.find("class=\"a b\""), std::string::npos) << copy;

    // These come back byte for byte: a sheet without empty rules, a sheet whose selector cannot be
    // read although it also has an empty rule, and a text without a sheet.
    for (const std::string& unchanged :
         {Styled(".a{fill:red}", "<path d=\"M0 0\"/>"), Styled("svg{fill:red}.b{}", ""),
          std::string("<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0\"/></svg>")}) {
        ASSERT_TRUE(BuildRendererCopy(unchanged, copy, diagnostic));
        EXPECT_EQ(copy, unchanged);
    }
    // Malformed XML is a failure here and not a text to pass through.
    EXPECT_FALSE(BuildRendererCopy(Styled(".b{}", "<path"), copy, diagnostic));
    EXPECT_EQ(diagnostic.code, "svg.styles.renderer_xml");
}

// A comment in a sheet is no rule: read as one it would style what the
// source never styled.
TEST(DocumentStyles, StyleTextCdataCountsCommentsDoNot)
{
    wxXmlDocument document;
    Diagnostic diagnostic;
    ASSERT_TRUE(ParseStyledXml(Styled("<!--.a{fill:red}--><![CDATA[.b{fill:blue}]]>", ""), document, diagnostic));
    // The first child is the style element because the builder writes no white space after the
    // root tag.
    wxXmlNode* style = document.GetRoot()->GetChildren();
    ASSERT_EQ(style->GetName(), "style");
    EXPECT_EQ(StyleElementText(*style), ".b{fill:blue}");

    // An empty value takes the attribute out instead of leaving it blank.
    SetXmlAttribute(*document.GetRoot(), "xmlns", "");
    EXPECT_FALSE(document.GetRoot()->HasAttribute("xmlns"));
    SetXmlAttribute(*document.GetRoot(), "viewBox", "0 0 1 1");
    // Attributes form a linked list, so the last one is reached by following it to the end.
    const wxXmlAttribute* last = document.GetRoot()->GetAttributes();
    while (last->GetNext())
        last = last->GetNext();
    EXPECT_EQ(last->GetName(), "viewBox");
    EXPECT_EQ(last->GetValue(), "0 0 1 1");
    EXPECT_NE(WriteStyledXml(document).find("<svg"), std::string::npos);

    // A document that already holds a tree may be passed in again; the failed parse is reported by
    // the return value and the code.
    EXPECT_FALSE(ParseStyledXml("<svg", document, diagnostic));
    EXPECT_EQ(diagnostic.code, "svg.styles.xml");
}

TEST(DocumentStyles, CollectElementsSkipsStyleAndStopsAtTheLimit)
{
    // The bare text between the two shapes is there to show that only elements are collected.
    const std::string text = Styled(".a{fill:red}", "<g><path d=\"M0 0h1\"/>text<rect width=\"1\" height=\"1\"/></g>");
    auto document = wxlunasvg::Document::loadFromData(text);
    ASSERT_TRUE(document);
    const auto elements = CollectElements(*document);
    std::vector<wxlunasvg::ElementID> kinds;
    for (auto* element : elements)
        kinds.push_back(element->id());
    // The order is document order, a parent before its children, with the root included and the
    // style element left out.
    EXPECT_EQ(kinds, (std::vector<wxlunasvg::ElementID>{wxlunasvg::ElementID::Svg, wxlunasvg::ElementID::G,
                                                        wxlunasvg::ElementID::Path, wxlunasvg::ElementID::Rect}));

    // 10,000 shapes and the root make 10,001. Going over the limit throws, so a caller never gets
    // a shortened list that looks complete.
    auto large = wxlunasvg::Document::loadFromData(Flat(10000, false));
    ASSERT_TRUE(large);
    EXPECT_THROW(CollectElements(*large), swsvg::SvgNumericError);

    EXPECT_TRUE(IsClassCapableElement(wxlunasvg::ElementID::Rect));
    EXPECT_FALSE(IsClassCapableElement(wxlunasvg::ElementID::LinearGradient));
    // Pins the size of the property table, so adding or removing a property has to be matched
    // here.
    EXPECT_EQ(PresentationProperties().size(), 26u);
}

TEST(DocumentStyles, RegistryKeepsEachLiveModelOnce)
{
    // Only the address serves, as a key. No Document lies behind it, so this works just as long as
    // the registry does not read through the pointer.
    const auto* document = reinterpret_cast<const wxlunasvg::Document*>(this);
    auto first = std::make_shared<DocumentStyles>();
    RegisterDocumentStyles(document, first);
    // Registering the same model again must not list it twice.
    RegisterDocumentStyles(document, first);
    EXPECT_EQ(RegisteredDocumentStyles(document).size(), 1u);

    auto second = std::make_shared<DocumentStyles>();
    RegisterDocumentStyles(document, second);
    // Drops the test's last reference. The model then vanishes from the list, which shows that the
    // registry does not keep models alive by itself.
    first.reset();
    EXPECT_EQ(RegisteredDocumentStyles(document), (std::vector<std::shared_ptr<DocumentStyles>>{second}));
    second.reset();
    // A null model adds no entry, and with the second model released too the list is empty.
    RegisterDocumentStyles(document, nullptr);
    EXPECT_TRUE(RegisteredDocumentStyles(document).empty());
}
