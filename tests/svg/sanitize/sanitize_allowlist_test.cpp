// The element allow-list, script hooks, links and switches, and svg viewports
// moved to the origin.
#include <gtest/gtest.h>

#include <string>

#include "support/XmlTreeSupport.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/SourceDiagnostics.h"

using namespace sanitize_test;

namespace {

// Raw strings here carry a ~ delimiter because markup such as onclick="x()" holds a bracket
// followed by a quote, which would end a plain raw string. The view box starts at 0 0 and matches
// the size, so this root calls for neither a shift nor a scale.
const std::string kOpen = R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )~"
                          R"~(viewBox="0 0 24 24" width="24" height="24">)~";

// Runs the whole import, not a single stage, on the body inside the given root tag. A test passes
// its own root when it needs other namespaces, a hook on the root or a shifted view box.
std::string Sanitized(const std::string& body, const std::string& open = kOpen)
{
    swsvg::PixelSize size;
    swsvg::SvgSourceDiagnostic diagnostic;
    const std::string text =
        swsvg::SanitizeSvgBytesWithDiagnostics(open + body + "</svg>", size, &diagnostic).utf8_string();
    // The import reports trouble through the diagnostic, so an empty code is the sign of success.
    // The check is not fatal, and the text is returned either way.
    EXPECT_TRUE(diagnostic.code.empty()) << body << ": " << diagnostic.message.utf8_string();
    return text;
}

TEST(SanitizeAllowList, UnsupportedElementsGoWithTheirContentOthersStay)
{
    // Each element has the id x, by which the loop looks it up afterwards; kept says whether it
    // should still be found.
    const struct {
        const char* element;
        bool kept;
    } cases[] = {
        // What the editor does not edit stays as it stands.
        {"<text id=\"x\"><tspan>t</tspan></text>", true},
        {"<image id=\"x\" width=\"2\" height=\"2\"/>", true},
        {"<clipPath id=\"x\"><rect width=\"2\" height=\"2\"/></clipPath>", true},
        {"<mask id=\"x\"><rect width=\"2\" height=\"2\"/></mask>", true},
        {"<pattern id=\"x\"><rect width=\"2\" height=\"2\"/></pattern>", true},
        {"<filter id=\"x\"><feGaussianBlur/></filter>", true},
        {"<foreignObject id=\"x\"><div xmlns=\"http://www.w3.org/1999/xhtml\">d</div></foreignObject>", true},
        {"<thing id=\"x\"><inner/></thing>", true},
        // Scripts never; nor another vocabulary's elements.
        {"<script id=\"x\">alert(1)</script>", false},
        {"<x:notes xmlns:x=\"urn:x\" id=\"x\"/>", false},
        {"<use id=\"x\" xlink:href=\"#p\"/>", true},
        {"<style id=\"x\">.unused{fill:red}</style>", true},
        {"<title id=\"x\">T</title>", true},
        {"<desc id=\"x\">D</desc>", true},
        {"<linearGradient id=\"x\"><stop offset=\"0\"/></linearGradient>", true},
    };
    for (const auto& c : cases) {
        // The path behind the element serves twice: it is the target of the use element, and its
        // survival shows that removing a node does not cut short the walk over its siblings.
        auto document = ParseTree(kOpen + c.element + "<path id=\"p\" d=\"M0 0H4\"/></svg>");
        // Called on the parsed tree directly, so the result shows this stage alone, before the
        // rest of the import can change anything.
        ASSERT_TRUE(swsvg::SanitizeChildren(document->GetRoot(), false, nullptr)) << c.element;
        EXPECT_EQ(FindById(document->GetRoot(), "x") != nullptr, c.kept) << c.element;
        EXPECT_NE(FindById(document->GetRoot(), "p"), nullptr) << c.element;
    }
    // Through the whole road as well: what is kept keeps what it holds,
    // without scripts and their hooks; nothing of a removed element survives,
    // and a foreign object keeps passive XHTML only (a page reads whatever
    // stands in it as HTML).
    const std::string text = Sanitized(R"~(<text>secret</text><foreignObject><g id="f" onclick="x()"/>)~"
                                       R"~(<script>alert(2)</script></foreignObject><script>alert(1)</script>)~"
                                       R"~(<path d="M0 0H4"/>)~");
    EXPECT_NE(text.find("secret"), std::string::npos) << text;
    // The group is an SVG element inside a foreign object and not XHTML, so it goes there although
    // a group elsewhere would stay.
    EXPECT_EQ(text.find("id=\"f\""), std::string::npos) << text;
    EXPECT_EQ(text.find("alert"), std::string::npos) << text;
    EXPECT_EQ(text.find("onclick"), std::string::npos) << text;

    // What another vocabulary wrote into kept content goes, its namespace
    // declared elsewhere or inside.
    const std::string notes = Sanitized(
        R"~(<text x="2" y="9"><tspan sodipodi:role="line">Hi</tspan></text>)~"
        R"~(<foreignObject><xhtml:div>gone</xhtml:div><div xmlns="http://www.w3.org/1999/xhtml" xmlns:m="urn:m">)~"
        R"~(<m:kept/></div></foreignObject>)~",
        R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:sodipodi="urn:s" xmlns:xhtml="urn:h" )~"
        R"~(viewBox="0 0 24 24" width="24" height="24">)~");
    // The foreign attribute goes, but the tspan that carried it and its text remain.
    EXPECT_NE(notes.find(">Hi</tspan>"), std::string::npos) << notes;
    EXPECT_EQ(notes.find("sodipodi:role"), std::string::npos) << notes;
    // The prefix is spelled xhtml but bound to urn:h, so the element is not XHTML: the namespace
    // decides, not the prefix.
    EXPECT_EQ(notes.find("gone"), std::string::npos) << notes;
    EXPECT_EQ(notes.find("m:kept"), std::string::npos) << notes;
}

TEST(SanitizeAllowList, EventHandlersAndScriptLinksLeaveEveryElement)
{
    // The hooks sit on shapes, a group, a path and the root itself, one of them in capitals, since
    // a page's HTML parser ignores the case of attribute names. The links put a blank or a line
    // break into the scheme, which URL parsing in browsers strips.
    const std::string text = Sanitized(
        R"~(<rect id="r" onclick="x()" width="2" height="2"/><circle id="c" onmouseover="x()" r="2"/>)~"
        R"~(<g id="g" ONFOCUSIN="x()"><path id="p" d="M0 0H2" onload="x()"/></g>)~"
        R"~(<use id="u" xlink:href=" JavaScript:alert(1)"/><use id="v" href="java&#10;script:alert(1)"/>)~",
        R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 24 24" )~"
        R"~(width="24" height="24" onload="alert(1)">)~");
    for (const char* hook : {"onclick", "onmouseover", "ONFOCUSIN", "onload", "avascript"})
        EXPECT_EQ(text.find(hook), std::string::npos) << hook << "\n" << text;
    // Losing a hook or a link must not cost the element: the circle and the first use are still
    // there.
    EXPECT_NE(text.find("id=\"c\""), std::string::npos);
    EXPECT_NE(text.find("id=\"u\""), std::string::npos);
}

TEST(SanitizeAllowList, LinksAndSwitchesKeepTheirArtwork)
{
    // A link turns into a plain group, so its artwork keeps a common parent while the address and
    // target go. The switch has a choice for German, one without a condition and one behind that,
    // which a renderer would not reach.
    const std::string text = Sanitized(
        R"~(<a id="link" xlink:href="https://example.invalid/" target="_top" fill="red"><path id="in-link" d="M0 0H4"/></a>)~"
        R"~(<switch id="sw"><path id="german" systemLanguage="de" d="M0 1H4"/>)~"
        R"~(<path id="fallback" d="M0 2H4"/><path id="later" d="M0 3H4"/></switch>)~");
    // The output is parsed again, so the checks see what a later reader would get from the written
    // text.
    auto document = ParseTree(text);
    const wxXmlNode* link = ById(*document, "link");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetName(), "g");
    EXPECT_FALSE(HasAttr(link, "xlink:href"));
    EXPECT_FALSE(HasAttr(link, "target"));
    EXPECT_NE(FindById(document->GetRoot(), "in-link"), nullptr);
    // A switch stays whole, every choice of it kept.
    const wxXmlNode* kept = ById(*document, "sw");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetName(), "switch");
    for (const char* id : {"german", "fallback", "later"})
        EXPECT_NE(FindById(document->GetRoot(), id), nullptr) << id;

    // Nested either way round, each is resolved once its turn comes (where
    // a style sheet is written into the artwork, switches give theirs up).
    const std::string nested = Sanitized(R"~(<style>.none{}</style>)~"

        R"~(<a id="outer" href="#x"><switch id="inner-sw"><a id="inner" href="#y" systemLanguage="de">)~"
        R"~(<path id="inner-de" d="M0 4H4"/></a><a id="inner-link" href="#z"><switch id="deep">)~"
        R"~(<path id="deep-path" d="M0 5H4"/><path id="deep-later" d="M0 6H4"/></switch></a></switch></a>)~");
    auto nestedDocument = ParseTree(nested);
    // Four levels of links and switches all end as groups, so converting an outer one must not
    // keep the inner ones from being visited.
    for (const char* id : {"outer", "inner-sw", "inner-link", "deep"}) {
        const wxXmlNode* node = ById(*nestedDocument, id);
        ASSERT_NE(node, nullptr) << id << "\n" << nested;
        EXPECT_EQ(node->GetName(), "g") << id;
        EXPECT_FALSE(HasAttr(node, "href")) << id;
    }
    // The first choice of the outer switch asks for German and is passed over, so the link behind
    // it is taken.
    EXPECT_EQ(FindById(nestedDocument->GetRoot(), "inner"), nullptr) << nested;
    EXPECT_NE(FindById(nestedDocument->GetRoot(), "deep-path"), nullptr) << nested;
    // In the deep switch the first path has no condition and wins at once; the one after it is
    // dropped with the switch.
    EXPECT_EQ(FindById(nestedDocument->GetRoot(), "deep-later"), nullptr) << nested;
}

TEST(SanitizeAllowList, StyleSheetsReachTheArtworkOfLinksAndSwitches)
{
    // The selector "a path" can match only while the link is still an a element, so the styles
    // have to be applied before links become groups.
    const std::string text =
        Sanitized(R"~(<style>a path{fill:red} .b{fill:blue}</style>)~"
                  R"~(<a xlink:href="#x" transform="translate(2 0)"><path id="p" d="M0 0H4V4Z"/></a>)~"
                  R"~(<switch><rect id="r" class="b" width="2" height="2"/></switch>)~");
    auto document = ParseTree(text);
    EXPECT_EQ(AttrOf(ById(*document, "p"), "fill"), "red") << text;
    // The link's translate(2 0) is worked into the path, moving its start from 0 0 to 2 0.
    // Searching backwards from position 0 makes this a test for the beginning of the text.
    EXPECT_EQ(AttrOf(ById(*document, "p"), "d").rfind("M2 0", 0), 0u) << text;
    EXPECT_EQ(AttrOf(ById(*document, "r"), "fill"), "blue") << text;
}

TEST(SanitizeAllowList, ViewportsMoveToTheOrigin)
{
    // The new translation goes in front of an existing transform and so acts last: with scale(2)
    // the point 5 10 first becomes 10 20, then 0 0, the new corner. Without a view box one is made
    // from a width and height that are plain numbers; 24px has a unit and gives none. The long
    // 24.699999999999999 is 24.7 as a double with 17 significant digits.
    const struct {
        const char* root;
        const char* viewBox;
        const char* transform;
    } cases[] = {
        {R"~(<svg viewBox="10 20 100 50"/>)~", "0 0 100 50", "translate(-10 -20)"},
        {R"~(<svg viewBox="10 20 100 50" transform="scale(2)"/>)~", "0 0 100 50", "translate(-10 -20) scale(2)"},
        {R"~(<svg viewBox="0 0 24 24"/>)~", "0 0 24 24", ""},
        {R"~(<svg width="24" height="16"/>)~", "0 0 24 16", ""},
        {R"~(<svg width="24.7" height="16"/>)~", "0 0 24.699999999999999 16", ""},
        {R"~(<svg width="24px" height="16"/>)~", "", ""},
    };
    for (const auto& c : cases) {
        auto document = ParseTree(c.root);
        swsvg::SanitizeElement(document->GetRoot(), false, true);
        EXPECT_EQ(AttrOf(document->GetRoot(), "viewBox"), c.viewBox) << c.root;
        EXPECT_EQ(AttrOf(document->GetRoot(), "transform"), c.transform) << c.root;
    }
    // A nested viewport keeps its box, offset or not, asked or not: moving
    // its origin into a transform of its own would move it outside its own
    // mapping and clip, and a box made from a size would scale it.
    const struct {
        const char* nested;
        const char* viewBox;
    } nestedCases[] = {
        {R"~(<svg id="n" viewBox="1 1 4 4"/>)~", "1 1 4 4"},
        {R"~(<svg id="n" x="2" y="2" width="10" height="10" viewBox="5 5 10 10"/>)~", "5 5 10 10"},
        {R"~(<svg id="n" width="10.5" height="10"/>)~", ""},
    };
    for (const auto& c : nestedCases) {
        // The second argument differs between the two rounds, and the nested viewport must come
        // out the same in both.
        for (const bool keep : {true, false}) {
            auto document = ParseTree(std::string(R"~(<svg viewBox="0 0 9 9">)~") + c.nested + "</svg>");
            ASSERT_TRUE(swsvg::SanitizeChildren(document->GetRoot(), keep, nullptr));
            EXPECT_EQ(AttrOf(ById(*document, "n"), "viewBox"), c.viewBox) << c.nested;
            EXPECT_EQ(AttrOf(ById(*document, "n"), "transform"), "") << c.nested;
        }
    }
}

TEST(SanitizeAllowList, RootViewBoxOriginMovesThroughTheWholeRoad)
{
    // The size equals that of the view box, so the offset is the one thing to resolve and no scale
    // comes into it.
    const std::string text =
        Sanitized(R"~(<path d="M10 20H30"/>)~", R"~(<svg xmlns="http://www.w3.org/2000/svg" )~"
                                                R"~(viewBox="10 20 100 50" width="100" height="50">)~");
    auto document = ParseTree(text);
    EXPECT_EQ(AttrOf(document->GetRoot(), "viewBox"), "0 0 100 50");
    // The translation is baked into the path, the root keeps none.
    EXPECT_EQ(text.find("translate"), std::string::npos) << text;
}

}  // namespace
