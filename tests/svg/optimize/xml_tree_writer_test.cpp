// The one-pass writer must give, byte for byte, what the toolkit's own writer
// gives for the same tree once its CDATA sections are text and its comments
// are spelled so that a page ends them where XML does: the sanitiser's
// output and every check that compares written text rely on it.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "svg/validation/XmlTreeLoader.h"
#include "svg/optimize/XmlTreeWriter.h"

namespace {

struct ToolkitText {
    bool saved = false;
    std::string text;
};

ToolkitText SaveWithToolkit(const wxXmlDocument& document, int indentStep)
{
    wxLogNull quiet;
    wxMemoryOutputStream stream;
    ToolkitText out;
    out.saved = document.Save(stream, indentStep);
    const wxStreamBuffer* buffer = stream.GetOutputStreamBuffer();
    out.text.assign(static_cast<const char*>(buffer->GetBufferStart()), buffer->GetIntPosition());
    return out;
}

// What a page must read as XML does: CDATA as text, in a comment no "--"
// together and no "-" or ">" at its ends, and an element the page reads as
// HTML (a tag by which it leaves the drawing, anything inside a title, desc
// or foreign object) with an end tag unless HTML gives it none.
void SpellForPages(wxXmlNode* node, bool html = false)
{
    static const std::set<wxString> leaves = {"b", "div", "p", "span", "i", "em", "table", "pre", "ul"};
    static const std::set<wxString> empty = {"br", "img", "hr", "meta", "link", "input", "wbr"};
    for (; node; node = node->GetNext()) {
        const wxString name = node->GetName().Lower();
        const bool elementHtml =
            node->GetType() == wxXML_ELEMENT_NODE && (html ? name != "svg" : leaves.count(name) > 0);
        if (elementHtml && !node->GetChildren() && !empty.count(name))
            node->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "text", ""));
        if (node->GetType() == wxXML_ELEMENT_NODE && node->GetChildren())
            SpellForPages(node->GetChildren(), elementHtml || (!html && (name == "title" || name == "desc" ||
                                                                         name == "foreignobject")));
        if (node->GetType() == wxXML_ELEMENT_NODE)
            continue;
        SpellForPages(node->GetChildren(), html);
        if (node->GetType() == wxXML_CDATA_SECTION_NODE)
            node->SetType(wxXML_TEXT_NODE);
        if (node->GetType() == wxXML_COMMENT_NODE) {
            wxString text = node->GetContent();
            while (text.Replace("--", "- -") > 0) {
            }
            if (text.StartsWith("-") || text.StartsWith(">"))
                text = " " + text;
            if (text.EndsWith("-"))
                text += " ";
            node->SetContent(text);
        }
    }
}

void ExpectSameAsToolkit(const wxXmlDocument& document, const std::string& label)
{
    wxXmlDocument reference(document);
    SpellForPages(reference.GetDocumentNode());
    for (const int step : {2, 0, 4, wxXML_NO_INDENTATION}) {
        const ToolkitText theirs = SaveWithToolkit(reference, step);
        std::string ours = "stale";
        const bool written = swsvg::WriteXmlTreeAsUtf8(document, step, ours);
        EXPECT_EQ(written, theirs.saved) << label << " indent " << step;
        if (theirs.saved)
            EXPECT_EQ(ours, theirs.text) << label << " indent " << step;
        else
            EXPECT_TRUE(ours.empty()) << label << " indent " << step;
    }
}

wxString WithCharacter(const char* before, wchar_t c, const char* after)
{
    wxString text(before);
    text += wxUniChar(static_cast<unsigned>(c));
    text += after;
    return text;
}

TEST(XmlTreeWriter, WritesLoadedTextsAsTheToolkitDoes)
{
    const std::string cases[] = {
        "<svg/>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" a=\"1\" b='&amp;&#x41;&lt;&gt;&quot;&apos;'>\n  <g>\n    <path "
        "d=\"M0 0&#9;L1&#10;1&#13;z\"/>\n  </g>\n</svg>",
        "<!-- before --><?pi data?>\n<svg><style><![CDATA[a > b & ]]]]><![CDATA[>]]></style><text>x &lt; y "
        "<tspan>z</tspan> &amp; \"q\" 'a'&#13;&#9;</text><![CDATA[]]><!--in--><?empty?></svg><!-- after -->",
        "<svg><title>a\r\nb</title>   <x:y xmlns:x=\"urn:x\"/><g><g><g>deep<b/>tail</g></g></g></svg>",
        // What a page would end early: "<!-->", "<!--->" and a section
        // holding markup.
        "<svg><!-->x--><!--->y--><title><![CDATA[<img src=x onerror=alert(1)>]]></title>"
        "<desc>a<![CDATA[Tom & Jerry <3]]>b</desc></svg>",
        "<svg>text first<a/>text between<b/><c>only text</c><d> </d></svg>",
        "<svg \xC3\xA9=\"\xE2\x82\xAC \xF0\x9F\x98\x80\"><\xC3\xA9t\xC3\xA9>\xEF\xBF\xBD\xEE\x80\x80</\xC3\xA9t\xC3\xA9></svg>",
    };
    for (const std::string& text : cases) {
        for (const bool keep : {true, false}) {
            wxXmlDocument document;
            ASSERT_TRUE(swsvg::LoadXmlTreeInOnePass(text, document, keep)) << text;
            ExpectSameAsToolkit(document, text + (keep ? " keeping white space" : ""));
        }
    }
}

// Trees the loader never builds but the sanitiser's stages or other callers
// can: empty text nodes, characters UTF-8 cannot carry (the toolkit writes
// what it can around them and still reports success), node kinds it refuses,
// another declaration.
TEST(XmlTreeWriter, WritesBuiltTreesAsTheToolkitDoes)
{
    struct Case {
        const char* label;
        std::function<void(wxXmlDocument&, wxXmlNode*)> build;
    };
    const Case cases[] = {
        {"empty text children",
         [](wxXmlDocument&, wxXmlNode* root) {
             root->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "text", ""));
             auto* x = new wxXmlNode(wxXML_ELEMENT_NODE, "x");
             x->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "text", ""));
             root->AddChild(x);
             root->AddChild(new wxXmlNode(wxXML_PI_NODE, "pi", ""));
         }},
        {"surrogate in a value",
         [](wxXmlDocument&, wxXmlNode* root) {
             root->AddAttribute("a", WithCharacter("x", 0xD800, "y"));
             root->AddAttribute("b", "kept");
             root->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "after"));
         }},
        {"beyond U+10FFFF in text",
         [](wxXmlDocument&, wxXmlNode* root) {
             root->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "text", WithCharacter("x", 0x110000, "")));
         }},
        {"surrogate in a name",
         [](wxXmlDocument&, wxXmlNode* root) {
             root->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, WithCharacter("n", 0xDC00, "")));
         }},
        {"control characters and the last code point",
         [](wxXmlDocument&, wxXmlNode* root) {
             root->AddAttribute("a", WithCharacter("\x01\x7F", 0x10FFFF, "\x1F"));
             root->AddChild(new wxXmlNode(wxXML_COMMENT_NODE, "comment", WithCharacter("--", 0xFFFE, "")));
         }},
        {"entity reference", [](wxXmlDocument&,
                                wxXmlNode* root) { root->AddChild(new wxXmlNode(wxXML_ENTITY_REF_NODE, "e", "")); }},
        {"document type", [](wxXmlDocument& document, wxXmlNode*) { document.SetDoctype(wxXmlDoctype("svg")); }},
        {"another version, lower-case encoding",
         [](wxXmlDocument& document, wxXmlNode*) {
             document.SetVersion("1.1");
             document.SetFileEncoding("utf-8");
         }},
        {"another encoding",
         [](wxXmlDocument& document, wxXmlNode* root) {
             document.SetFileEncoding("ISO-8859-1");
             root->AddAttribute("a", WithCharacter("", 0xE9, ""));
         }},
        {"prolog nodes",
         [](wxXmlDocument& document, wxXmlNode*) {
             document.AppendToProlog(new wxXmlNode(wxXML_COMMENT_NODE, "comment", " c "));
             document.AppendToProlog(new wxXmlNode(wxXML_PI_NODE, "xml-stylesheet", "href=\"a.css\""));
         }},
    };
    for (const Case& c : cases) {
        wxXmlDocument document;
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "svg");
        document.SetRoot(root);
        c.build(document, root);
        ExpectSameAsToolkit(document, c.label);
    }
    wxXmlDocument empty;
    std::string out = "stale";
    EXPECT_FALSE(swsvg::WriteXmlTreeAsUtf8(empty, 2, out));
    EXPECT_TRUE(out.empty());
}

}  // namespace

// Kept text runs: inside an element that holds text nothing is added, and
// the indentation goes on after it.
TEST(XmlTreeWriter, KeptTextRunsGetNoAddedBreaks)
{
    const struct {
        const char* source;
        const char* written;
    } cases[] = {
        {"<svg><text>Hi<tspan>!</tspan></text><g><path/></g></svg>",
         "<svg>\n  <text>Hi<tspan>!</tspan></text>\n  <g>\n    <path/>\n  </g>\n</svg>\n"},
        {"<svg><text>a <tspan>b</tspan> c<tspan>d</tspan></text></svg>",
         "<svg>\n  <text>a <tspan>b</tspan> c<tspan>d</tspan></text>\n</svg>\n"},
        {"<svg><text>a<a><tspan>b</tspan></a></text></svg>", "<svg>\n  <text>a<a><tspan>b</tspan></a></text>\n</svg>\n"},
        // Runs side by side stay side by side.
        {"<svg><text><tspan>a</tspan><tspan>b</tspan></text></svg>",
         "<svg>\n  <text><tspan>a</tspan><tspan>b</tspan></text>\n</svg>\n"},
    };
    for (const auto& c : cases) {
        wxXmlDocument document;
        ASSERT_TRUE(swsvg::LoadXmlTreeInOnePass(c.source, document, false)) << c.source;
        std::string written;
        ASSERT_TRUE(swsvg::WriteXmlTreeAsUtf8(document, 2, written, true));
        EXPECT_EQ(written, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + c.written) << c.source;
    }
}
