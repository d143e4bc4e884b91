// The one-pass tree loader must give the tree the toolkit's own loader gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "svg/validation/XmlTreeLoader.h"
#include "svg/validation/OutputValidation.h"

namespace {

// The tree as text: node kinds, names, attributes and contents in order.
void Describe(const wxXmlNode* node, std::string& out)
{
    for (; node; node = node->GetNext()) {
        out += std::to_string(static_cast<int>(node->GetType())) + "<" + std::string(node->GetName().utf8_str()) + "|" +
               std::string(node->GetContent().utf8_str());
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
            out += " " + std::string(a->GetName().utf8_str()) + "=" + std::string(a->GetValue().utf8_str());
        out += "[";
        Describe(node->GetChildren(), out);
        out += "]>";
    }
}

TEST(XmlTreeLoader, BuildsTheToolkitsTree)
{
    const std::string cases[] = {
        "<svg/>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" a=\"1\" b='&amp;&#x41;'>\n  <g>\n    <path d=\"M0 0\"/>\n  "
        "</g>\n</svg>",
        "<!-- before --><?pi data?>\n<svg><style><![CDATA[a > b]]></style><text>x &lt; y <tspan>z</tspan> "
        "</text><![CDATA[]]><!--in--></svg><!-- after -->",
        "<svg><title>a\r\nb</title>   <x:y xmlns:x=\"urn:x\"/></svg>",
    };
    for (const std::string& text : cases) {
        for (const bool keep : {true, false}) {
            wxXmlDocument ours;
            ASSERT_TRUE(swsvg::LoadXmlTreeInOnePass(text, ours, keep)) << text;
            wxXmlDocument theirs;
            wxMemoryInputStream stream(text.data(), text.size());
            ASSERT_TRUE(theirs.Load(stream, "UTF-8", keep ? wxXMLDOC_KEEP_WHITESPACE_NODES : wxXMLDOC_NONE));
            std::string a, b;
            Describe(ours.GetDocumentNode()->GetChildren(), a);
            Describe(theirs.GetDocumentNode()->GetChildren(), b);
            EXPECT_EQ(a, b) << text << (keep ? " keeping white space" : "");
        }
    }
}

// A large text reaches the parser in pieces of a few megabytes: an
// attribute value and a text that run across a piece's end (the first near
// 4 MiB, the second near 8 MiB) must still come out whole, and a fault in
// the last piece must still refuse.
TEST(XmlTreeLoader, NodesRunningAcrossPiecesComeOutWhole)
{
    const std::string sheet(3u << 20, 'a');
    const std::string data = "M0 0" + std::string(3u << 20, 'L') + "Z";
    const std::string words(3u << 20, 'w');
    const std::string text = "<svg><style><![CDATA[" + sheet + "]]></style><path d=\"" + data + "\"/><desc>" + words +
                             " &amp; </desc></svg>";
    wxXmlDocument document;
    ASSERT_TRUE(swsvg::LoadXmlTreeInOnePass(text, document, false));
    const wxXmlNode* style = document.GetRoot()->GetChildren();
    ASSERT_NE(style, nullptr);
    ASSERT_NE(style->GetChildren(), nullptr);
    EXPECT_EQ(style->GetChildren()->GetType(), wxXML_CDATA_SECTION_NODE);
    EXPECT_TRUE(style->GetChildren()->GetContent().utf8_string() == sheet);
    EXPECT_EQ(style->GetChildren()->GetNext(), nullptr);
    const wxXmlNode* path = style->GetNext();
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->GetAttribute("d").utf8_string() == data);
    const wxXmlNode* desc = path->GetNext();
    ASSERT_NE(desc, nullptr);
    ASSERT_NE(desc->GetChildren(), nullptr);
    EXPECT_TRUE(desc->GetChildren()->GetContent().utf8_string() == words + " & ");
    EXPECT_EQ(desc->GetChildren()->GetNext(), nullptr);

    wxXmlDocument broken;
    EXPECT_FALSE(swsvg::LoadXmlTreeInOnePass(text.substr(0, text.size() - 1), broken, false));
    EXPECT_EQ(broken.GetRoot(), nullptr);
}

TEST(XmlTreeLoader, RefusesMalformedTextAndLeavesNoTree)
{
    wxLogNull quiet;
    for (const std::string text : {"", "<svg>", "<svg></g>", "<svg>&undefined;</svg>", "text", "<a/><b/>",
                                   "<svg><g><!-- x --></svg>"}) {
        wxXmlDocument document;
        EXPECT_FALSE(swsvg::LoadXmlTreeInOnePass(text, document, true)) << text;
        EXPECT_EQ(document.GetRoot(), nullptr) << text;
        wxXmlDocument root;
        EXPECT_FALSE(swsvg::LoadXmlRootInOnePass(text, root)) << text;
        EXPECT_EQ(root.GetRoot(), nullptr) << text;
    }
}

// The root alone: its name and attributes as the whole tree has them, and
// nothing below it.
TEST(XmlTreeLoader, RootOnlyKeepsTheRootTag)
{
    const std::string text = "<!-- c --><svg a=\"1\" b='&amp;'><g c=\"2\"><![CDATA[x]]><path/></g>text<?pi?></svg>";
    wxXmlDocument whole;
    ASSERT_TRUE(swsvg::LoadXmlTreeInOnePass(text, whole, false));
    wxXmlDocument root;
    ASSERT_TRUE(swsvg::LoadXmlRootInOnePass(text, root));
    ASSERT_NE(root.GetRoot(), nullptr);
    EXPECT_EQ(root.GetRoot()->GetChildren(), nullptr);
    std::string a, b;
    Describe(root.GetRoot(), a);
    const wxXmlNode* wholeRoot = whole.GetRoot();
    b = std::to_string(static_cast<int>(wholeRoot->GetType())) + "<svg|";
    for (const wxXmlAttribute* attribute = wholeRoot->GetAttributes(); attribute; attribute = attribute->GetNext())
        b += " " + attribute->GetName().utf8_string() + "=" + attribute->GetValue().utf8_string();
    b += "[]>";
    EXPECT_EQ(a, b);
}

// Read only up to the root's start tag: the same root as the whole pass
// builds, for named texts and generated roots and bodies; a fault past the
// root tag is not read, one before it or in it refuses.
TEST(XmlTreeLoader, TheRootTagAloneIsTheRootOfTheWholePass)
{
    std::vector<std::string> texts = {
        "<!-- c --><svg a=\"1\" b='&amp;'><g c=\"2\"><![CDATA[x]]><path/></g>text<?pi?></svg>",
        "<svg/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE svg><svg\n  x=\"&#60;&lt;\"\ty='\"'></svg>",
    };
    unsigned seed = 3;
    const auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    const char* values[] = {"0 0 24 24", "&amp;", "a&#x9;b", "\u00e9\u4e2d", "", " spaced  out "};
    for (int i = 0; i < 200; ++i) {
        std::string text = next(2) ? "<?xml version=\"1.0\"?>" : "";
        text += next(2) ? "<!-- before -->\n" : "";
        text += "<svg";
        for (unsigned a = 0, count = next(5); a < count; ++a) {
            const char quote = next(2) ? '"' : '\'';
            text += " a" + std::to_string(a) + "=" + quote + values[next(6)] + quote;
        }
        if (next(3) == 0) {
            text += "/>";
        } else {
            text += ">";
            for (unsigned c = 0, count = next(4); c < count; ++c)
                text += "<g id=\"g" + std::to_string(c) + "\"><path d=\"M0 0\"/></g>";
            text += "</svg>";
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        wxXmlDocument whole, tag;
        ASSERT_TRUE(swsvg::LoadXmlRootInOnePass(text, whole)) << text;
        ASSERT_TRUE(swsvg::LoadXmlRootTagOnly(text, tag)) << text;
        std::string a, b;
        Describe(whole.GetRoot(), a);
        Describe(tag.GetRoot(), b);
        EXPECT_EQ(b, a) << text;
    }

    wxLogNull quiet;
    for (const std::string text : {"<svg a=\"1\"><g></svg>", "<svg a=\"1\"/><b/>", "<svg a=\"1\">&undefined;</svg>",
                                   "<svg a=\"1\">"}) {
        wxXmlDocument whole, tag;
        EXPECT_FALSE(swsvg::LoadXmlRootInOnePass(text, whole)) << text;
        ASSERT_TRUE(swsvg::LoadXmlRootTagOnly(text, tag)) << text;
        ASSERT_NE(tag.GetRoot(), nullptr) << text;
        EXPECT_EQ(tag.GetRoot()->GetAttribute("a").utf8_string(), "1") << text;
        EXPECT_EQ(tag.GetRoot()->GetChildren(), nullptr) << text;
    }
    for (const std::string text : {"", "text", "<svg", "<svg a=1/>", "<svg a=\"1\" a=\"2\"/>", "<!-- x -->"}) {
        wxXmlDocument tag;
        EXPECT_FALSE(swsvg::LoadXmlRootTagOnly(text, tag)) << text;
        EXPECT_EQ(tag.GetRoot(), nullptr) << text;
    }
}

// A cancel ends a long pass before its end, with no tree; one that never
// answers true changes nothing.
TEST(XmlTreeLoader, CancelEndsThePass)
{
    std::string text = "<svg>";
    for (int i = 0; i < 5000; ++i)
        text += "<path d=\"M0 0H1\"/>";
    text += "</svg>";
    int asked = 0;
    wxXmlDocument document;
    EXPECT_FALSE(swsvg::LoadXmlTreeInOnePass(text, document, false, [&asked] { return ++asked == 2; }));
    EXPECT_EQ(document.GetRoot(), nullptr);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(swsvg::LoadXmlTreeInOnePass(text, document, false, [] { return false; }));
    ASSERT_NE(document.GetRoot(), nullptr);
}

// The limits hold in the loading pass itself; a parser stopped at an empty
// element still reports its end, which must not close an element the tree
// never opened.
TEST(XmlTreeLoader, RefusesTextBeyondTheLimits)
{
    auto nested = [](int depth, const std::string& innermost) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<g>";
        text += innermost;
        for (int i = 0; i < depth; ++i)
            text += "</g>";
        return text;
    };
    auto many = [](std::size_t count) {
        std::string text = "<svg>";
        for (std::size_t i = 1; i < count; ++i)
            text += "<a/>";
        return text + "</svg>";
    };
    const struct {
        std::string text;
        bool loads;
    } cases[] = {
        {nested(swsvg::kMaxXmlDepth, ""), true},
        {nested(swsvg::kMaxXmlDepth - 1, "<e/>"), true},
        {nested(swsvg::kMaxXmlDepth, "<e/>"), false},
        {nested(swsvg::kMaxXmlDepth, "<e></e>"), false},
        {nested(swsvg::kMaxXmlDepth + 40, "text"), false},
        {many(swsvg::kMaxXmlElements), true},
        {many(swsvg::kMaxXmlElements + 1), false},
    };
    for (const auto& c : cases) {
        wxXmlDocument document;
        EXPECT_EQ(swsvg::LoadXmlTreeInOnePass(c.text, document, true), c.loads) << c.text.size();
        EXPECT_EQ(document.GetRoot() != nullptr, c.loads) << c.text.size();
    }
}

}  // namespace

// Kept text white space: between the runs of a text, and only there, when
// white space is dropped elsewhere.
TEST(XmlTreeLoader, TextWhiteSpaceIsKeptInsideTextsOnly)
{
    const std::string text = "<svg>\n  <g>\n    <path/>\n  </g>\n  <text><tspan>a</tspan> <tspan>b</tspan></text>\n</svg>";
    wxXmlDocument document;
    ASSERT_TRUE(swsvg::LoadXmlTreeInOnePass(text, document, false, {}, true));
    const wxXmlNode* g = document.GetRoot()->GetChildren();
    ASSERT_EQ(g->GetName(), "g");
    EXPECT_EQ(g->GetChildren()->GetName(), "path") << "no white space between elements outside a text";
    const wxXmlNode* textNode = g->GetNext();
    ASSERT_EQ(textNode->GetName(), "text");
    const wxXmlNode* between = textNode->GetChildren()->GetNext();
    ASSERT_NE(between, nullptr);
    EXPECT_EQ(between->GetType(), wxXML_TEXT_NODE);
    EXPECT_EQ(between->GetContent(), " ");
    wxXmlDocument plain;
    ASSERT_TRUE(swsvg::LoadXmlTreeInOnePass(text, plain, false));
    EXPECT_EQ(plain.GetRoot()->GetChildren()->GetNext()->GetChildren()->GetNext()->GetName(), "tspan")
        << "without the option the toolkit's tree";
}
