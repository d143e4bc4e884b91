/*
 * Writes styled documents as text and finds out which ids the styles refer to. A helper loads an
 * icon and attaches the styles read from the same text, and the writer then turns document and
 * styles into one fixed layout. Exact strings are compared, since saving the same document twice
 * must give the same bytes.
 */
#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include "styles/embedded/ClassStyles.h"
#include "styles/embedded/ImportMapping.h"
#include "styles/embedded/StyleSheetOutput.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Property.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvgstyles;

namespace {

std::string OutputSvg(const std::string& body)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 8'>" + body + "</svg>";
}

// The text is used twice: once to load the document and once to read its styles, which are then
// mapped onto the loaded elements. The mapping needs both earlier steps. The result is null if no
// such styles were attached, so callers assert it.
std::shared_ptr<DocumentStyles> OpenStyled(qvSvgDocument& document, const std::string& text)
{
    EXPECT_TRUE(document.LoadFromUtf8(text, wxString(), false));
    ImportSource source;
    EXPECT_TRUE(ReadDocumentStyles(text, source)) << source.diagnostic.message;
    Diagnostic diagnostic;
    EXPECT_TRUE(MapImportedStyles(document, source, diagnostic)) << diagnostic.message;
    return std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
}

}  // namespace

TEST(StyleSheetOutput, FixedFormSheetFirstAndStableAcrossSaves)
{
    qvSvgDocument document;
    // The sheet stands after the shapes here, so the output shows that the writer moves it to the
    // front.
    auto styles = OpenStyled(document, OutputSvg("<path class='a' d='M0 0h4v4z'/><rect class='c b' width='1' height='1'/>"
                                     "<style>.a{fill:red}.b{}.c{stroke:none!important;fill:#1E90FF}</style>"));
    ASSERT_TRUE(styles);
    std::string first;
    std::string second;
    Diagnostic diagnostic;
    ASSERT_TRUE(WriteStyleSheet(document, *styles, first, diagnostic, nullptr, 3)) << diagnostic.message;
    ASSERT_TRUE(WriteStyleSheet(document, *styles, second, diagnostic, nullptr, 3));
    EXPECT_EQ(first, second);
    // The rule for b comes after c although the source has it before, and it is kept although it
    // is empty. Colour spelling and the important flag survive, as does the token order in the
    // class attribute.
    const std::string sheet = "\n  <style type=\"text/css\">.a { fill: red; }\n"
                              ".c { stroke: none !important; fill: #1E90FF; }\n.b {  }\n</style>\n  <path";
    EXPECT_NE(first.find(sheet), std::string::npos) << first;
    EXPECT_NE(first.find("class=\"c b\""), std::string::npos) << first;

    // A sheet without rules is still written, as an empty element, and is not dropped.
    styles->rules.clear();
    ASSERT_TRUE(WriteStyleSheet(document, *styles, first, diagnostic, nullptr, 3));
    EXPECT_NE(first.find(">\n  <style type=\"text/css\"/>\n  <path"), std::string::npos) << first;
}

TEST(StyleSheetOutput, WriterEscapesAsTheFixedFormSays)
{
    wxXmlDocument xml;
    // The XML document owns its root and each node owns its children, so nothing here is deleted
    // by hand.
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "svg");
    xml.SetRoot(root);
    auto* text = new wxXmlNode(wxXML_ELEMENT_NODE, "title");
    // An XML parser turns a raw tab or line break in an attribute into a space and a raw carriage
    // return in text into a line feed, so these must be written as character references to survive
    // reading back.
    text->AddAttribute("a", "q\"t\tl\n&<>");
    text->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), "x&y<z>w\r"));
    root->AddChild(text);
    const std::string written = WriteStyledXml(xml);
    EXPECT_NE(written.find("<svg>\n  <title a=\"q&quot;t&#x9;l&#xA;&amp;&lt;&gt;\">x&amp;y&lt;z&gt;w&#xD;</title>\n</svg>"),
              std::string::npos)
        << written;
}

TEST(StyleSheetOutput, SheetReferencesToIds)
{
    struct Case {
        const char* value;
        bool refers;
    };
    // The function name may be in any case, but the id must match in case and in full, so G1 and
    // g10 do not count as g1. Quotes have to pair up, the # is required, and a later url in the
    // same value is found too.
    const Case cases[] = {
        {"url( '#g1' )", true},  {"URL(#g1)", true},   {"url(\"#g1\")", true}, {"red url(#x) url(#g1)", true},
        {"url(\"#g1')", false},  {"url(#G1)", false},  {"url(#g10)", false},   {"url(g1)", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueReferencesId(c.value, "g1"), c.refers) << c.value;

    qvSvgDocument document;
    auto styles = OpenStyled(document, OutputSvg("<defs><linearGradient id='g1'/></defs><style>.a{fill:url( '#g1' )}</style>"
                                     "<path class='a' d='M0 0h4v4z'/>"));
    const wxlunasvg::Document* model = document.GetElementModel();
    EXPECT_TRUE(IsIdReferencedByStyles(model, "g1"));
    EXPECT_FALSE(IsIdReferencedByStyles(model, "g"));
    std::shared_ptr<swsvg::EmbeddedStyles> none;
    // The exchange swaps the pointers, so the local one now holds the document's styles. Once it
    // and the test's own pointer are released no owner is left, and the model's registration must
    // not keep the styles alive or still report them.
    document.ExchangeEmbeddedStyles(none);
    none.reset();
    styles.reset();
    EXPECT_FALSE(IsIdReferencedByStyles(model, "g1"));
    EXPECT_TRUE(RegisteredDocumentStyles(model).empty());
}
