#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "common/text/XmlDocumentLoad.h"

namespace {

// Every node with its type, name, content and attributes, in document order.
std::string Describe(const wxXmlNode* node)
{
    std::string out;
    for (; node; node = node->GetNext()) {
        out += std::to_string(static_cast<int>(node->GetType())) + "<" + node->GetName().utf8_string();
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
            out += " " + a->GetName().utf8_string() + "=[" + a->GetValue().utf8_string() + "]";
        out += ">[" + node->GetContent().utf8_string() + "]";
        if (node->GetChildren())
            out += "{" + Describe(node->GetChildren()) + "}";
    }
    return out;
}

// What the toolkit's own loader gives, or "failed".
std::string ToolkitTree(const std::string& text, int flags)
{
    wxLogNull quiet;
    wxXmlDocument document;
    wxMemoryInputStream stream(text.data(), text.size());
    if (!document.Load(stream, "UTF-8", flags))
        return "failed";
    return Describe(document.GetDocumentNode()->GetChildren());
}

std::string LinearTree(const std::string& text, int flags)
{
    wxXmlDocument document;
    if (!sw::LoadXmlDocument(text, document, flags))
        return "failed";
    return Describe(document.GetDocumentNode()->GetChildren());
}

}  // namespace

// The linear loader stands in for the toolkit's loader wherever a verdict
// hangs on the tree: it must give the same tree, and fail where it fails.
TEST(XmlDocumentLoad, SameTreeAsTheToolkit)
{
    const std::string cases[] = {
        "<svg/>",
        "<?xml version=\"1.0\"?>\n<!-- before --><svg a=\"1\" b='2'>\n  <g>\n text &amp; more\n</g>\n</svg>\n<!-- after -->",
        // White space decided on the first piece of a run: a line break
        // before text goes with it or without it as the toolkit decides.
        "<svg><style>\n  .a{fill:red}\n  .b{}</style><desc>  </desc><text>\n\n</text></svg>",
        "<svg><style><![CDATA[ ]]><![CDATA[]]>x<!--c-->y<?pi data?>z</style></svg>",
        "<svg><t>a&#92;b&#x41;&lt;&gt;&quot;&apos;</t><u v=\"&#10;&#9;x&amp;\"/></svg>",
        // Declared encodings are honoured as the toolkit's loader honours them.
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><svg t=\"\xE9\">\xE9</svg>",
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><svg t=\"\x80\">\x93q\x94</svg>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><svg t=\"\xC3\xA9\"/>",
        "<svg xmlns:x=\"urn:x\"><x:g x:href=\"#a\"/></svg>",
        // Failures.
        "",
        "<svg>",
        "<svg></g>",
        "<svg>&undefined;</svg>",
        "<svg a=\"1\" a=\"2\"/>",
        "<svg/><svg/>",
        "text",
        "<svg>\xff</svg>",
    };
    for (const std::string& text : cases)
        for (int flags : {int(wxXMLDOC_NONE), int(wxXMLDOC_KEEP_WHITESPACE_NODES)})
            EXPECT_EQ(LinearTree(text, flags), ToolkitTree(text, flags)) << text << " flags " << flags;
}

// A byte the declared encoding leaves undefined (0x81, 0x8D, 0x8F, 0x90
// and 0x9D in windows-1252) makes the text unreadable; the toolkit's loader
// reads it as the character of the byte before it, a text the file never
// held.
TEST(XmlDocumentLoad, ByteUndefinedInTheDeclaredEncodingIsRefused)
{
    for (const char* undefined : {"\x81", "\x8D", "\x8F", "\x90", "\x9D"}) {
        const std::string text =
            std::string("<?xml version=\"1.0\" encoding=\"windows-1252\"?><svg t=\"") + undefined + "\"/>";
        wxXmlDocument document;
        EXPECT_FALSE(sw::LoadXmlDocument(text, document)) << int(static_cast<unsigned char>(undefined[0]));
        EXPECT_FALSE(document.GetRoot());
    }
}

// Text and attributes of many megabytes, delivered by the parser in many
// pieces, load whole; the same sizes take the toolkit's loader minutes.
TEST(XmlDocumentLoad, LongTextAndAttributeLoadWhole)
{
    std::string line = "a line of text & more\n";
    std::string text;
    while (text.size() < (std::size_t(8) << 20))
        text += "a line of text &amp; more\n";
    std::string attribute(std::size_t(8) << 20, 'x');
    const std::string svg = "<svg d=\"" + attribute + "\"><desc>" + text + "</desc></svg>";
    wxXmlDocument document;
    ASSERT_TRUE(sw::LoadXmlDocument(svg, document));
    const wxXmlNode* root = document.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetAttribute("d").length(), attribute.size());
    ASSERT_NE(root->GetChildren(), nullptr);
    ASSERT_NE(root->GetChildren()->GetChildren(), nullptr);
    EXPECT_EQ(root->GetChildren()->GetChildren()->GetContent().length(), text.size() / 26 * line.size());
}
