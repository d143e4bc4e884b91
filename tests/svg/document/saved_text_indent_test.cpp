// The saved text is re-indented by a streaming pass. It must lay the text
// out exactly as the toolkit's XML tree writer did before, which is kept here
// as the reference for ordinary input, once CDATA sections are text; where
// SVG draws the character data it writes the content as read instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "common/text/XmlIndentation.h"

using namespace sw;

namespace {

// A page reads a CDATA section as a comment that its first ">" ends: the
// saved text holds its characters as text.
void SectionsAsText(wxXmlNode* node)
{
    for (; node; node = node->GetNext()) {
        if (node->GetType() == wxXML_CDATA_SECTION_NODE)
            node->SetType(wxXML_TEXT_NODE);
        SectionsAsText(node->GetChildren());
    }
}

wxString ToolkitIndented(const wxString& xml)
{
    wxLogNull quiet;
    wxStringInputStream in(xml);
    wxXmlDocument doc;
    if (!doc.Load(in) || doc.GetRoot() == nullptr)
        return xml;
    SectionsAsText(doc.GetDocumentNode());
    wxString out;
    wxStringOutputStream stream(&out, wxConvUTF8);
    if (!doc.Save(stream, 2))
        return xml;
    return out;
}

std::string ReadIndented(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

TEST(SavedTextIndent, SameLayoutAsTheToolkitWriter)
{
    std::vector<std::string> cases = {
        "<svg><g><rect/></g></svg>",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Created with: x -->\n<!--second-->\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\">\n  <title>A &amp; B &lt;c&gt;</title>\n"
        "  <desc>\n    two\n    lines\n  </desc>\n  <g fill=\"#f00\">\n\n    <path d=\"M0 0L1 1\"/>\n  </g>\n</svg>\n",
        "<svg a=\"x&quot;y&lt;z&gt;&amp;\" b='single \"q\"' c=\"tab&#9;nl&#10;cr&#13;\"><g/></svg>",
        "<svg><style><![CDATA[\n.a { fill: red; }\n]]></style><style>.b{fill:#00f}</style></svg>",
        "<svg><!-- inner --><?pi some data?><?bare?><g><!--x--></g></svg><!-- after -->",
        "<svg>text\r\nwith cr&#13;</svg>",
    };
    const std::filesystem::path fixtures =
        std::filesystem::path(SW_SOURCE_DIR) / "tests/svg/document/qvdocument_fixtures";
    for (const auto& entry : std::filesystem::directory_iterator(fixtures))
        if (entry.path().extension() == ".svg")
            cases.push_back(ReadIndented(entry.path()));
    for (const std::string& text : cases) {
        const wxString xml = wxString::FromUTF8(text);
        const wxString reference = ToolkitIndented(xml);
        ASSERT_TRUE(reference.StartsWith("<?xml")) << text;
        EXPECT_EQ(FormatXmlIndented(xml).utf8_string(), reference.utf8_string()) << text;
    }
}

// Where SVG draws the character data (inside text, tspan and textPath, and
// wherever text stands beside elements) the content is written as read:
// the toolkit's writer broke and indented before each child there, which
// drew as added spaces, grew at every save, and dropped the blanks between
// two runs.
TEST(SavedTextIndent, TextContentIsWrittenAsRead)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"<svg><text x=\"1\">hello <tspan>big</tspan> world</text><text>  </text><text>\n  lead</text></svg>",
         "<svg>\n  <text x=\"1\">hello <tspan>big</tspan> world</text>\n  <text>  </text>\n  <text>\n  "
         "lead</text>\n</svg>\n"},
        {"<svg><text>A<tspan>BCD</tspan>E</text></svg>", "<svg>\n  <text>A<tspan>BCD</tspan>E</text>\n</svg>\n"},
        {"<svg><text><tspan>A</tspan> <tspan>B</tspan>\n <tspan>C</tspan></text></svg>",
         "<svg>\n  <text><tspan>A</tspan> <tspan>B</tspan>\n <tspan>C</tspan></text>\n</svg>\n"},
        {"<svg><g><text xml:space=\"preserve\"><tspan>A</tspan>   <textPath href=\"#p\"> B "
         "</textPath></text></g></svg>",
         "<svg>\n  <g>\n    <text xml:space=\"preserve\"><tspan>A</tspan>   <textPath href=\"#p\"> B "
         "</textPath></text>\n  "
         "</g>\n</svg>\n"},
        {"<svg><text><!--c--><tspan>A</tspan></text></svg>",
         "<svg>\n  <text><!--c--><tspan>A</tspan></text>\n</svg>\n"},
        {"<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\"><use xlink:href=\"#a\"/>tail</svg>",
         "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\"><use xlink:href=\"#a\"/>tail</svg>\n"},
        {"<?xml version=\"1.0\"?><svg>\xC3\xA9\xE2\x80\x94<g id=\"\xE2\x9C\x93\"/></svg>",
         "<svg>\xC3\xA9\xE2\x80\x94<g id=\"\xE2\x9C\x93\"/></svg>\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        ASSERT_TRUE(FormatXmlIndentedUtf8(c.in, out)) << c.in;
        const std::size_t body = out.find("?>\n");
        ASSERT_NE(body, std::string::npos) << out;
        EXPECT_EQ(out.substr(body + 3), c.out) << c.in;
        // Written again, the text stays as it is.
        std::string again;
        ASSERT_TRUE(FormatXmlIndentedUtf8(out, again));
        EXPECT_EQ(again, out) << c.in;
    }
}

TEST(SavedTextIndent, TextItCannotLayOutComesBackAsItIs)
{
    const std::string cases[] = {
        "",
        "<svg><g></svg>",
        "<!DOCTYPE svg [<!ENTITY e \"x\">]><svg>&e;</svg>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><svg/>",
        "no markup",
    };
    for (const std::string& text : cases) {
        std::string out = "left over";
        EXPECT_FALSE(FormatXmlIndentedUtf8(text, out)) << text;
        EXPECT_TRUE(out.empty());
        const wxString xml = wxString::FromUTF8(text);
        EXPECT_EQ(FormatXmlIndented(xml), xml);
    }
}

TEST(SavedTextIndent, OneLongAttributeIsLinear)
{
    // 8 MiB of path data in one attribute: the tree writer took minutes.
    std::string d = "M0 0";
    while (d.size() < 8u * 1024 * 1024)
        d += " L123.45 678.9";
    const std::string text = "<svg><path d=\"" + d + "\"/></svg>";
    std::string out;
    ASSERT_TRUE(FormatXmlIndentedUtf8(text, out));
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg>\n  <path d=\"" + d + "\"/>\n</svg>\n");
}
