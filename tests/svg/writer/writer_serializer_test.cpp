/*
 * Checks the exact text that SvgDomSerializer produces for small documents: default values,
 * attribute order, escaping, minifying, selections, references and markup held as read. Most tests
 * go through Write, which parses a source and serializes it in one step. Tests with a selection
 * load the document themselves, because the serials they pass have to be looked up in the same
 * tree that is written.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/SvgDomSerializer.h"

using namespace swsvg;

namespace {

// The start tag written for a root without attributes of its own when not minifying. It ends in a
// line break, as the writer puts each element on a line. The last test also uses it as input.
const char* const kOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
                          "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n";

// A failed parse is only recorded here, since a fatal assertion needs a function returning void.
// Callers get a null pointer and must test it before use.
std::unique_ptr<wxlunasvg::Document> Load(const std::string& text)
{
    auto document = wxlunasvg::Document::loadFromData(text);
    EXPECT_TRUE(document) << text;
    return document;
}

// The element refers to a node inside the document, so the document must outlive it.
wxlunasvg::Element Root(const wxlunasvg::Document& document) { return wxlunasvg::Element(document.rootElement()); }

std::string Write(const std::string& text, bool minify = false, int precision = 2,
                  const std::vector<std::uint32_t>* selection = nullptr)
{
    const auto document = Load(text);
    if (!document)
        return "<no document>";
    return SvgDomSerializer(document.get(), Root(*document), selection, minify, precision);
}

// Serial of the first element with the given id.
std::uint32_t SerialOf(const wxlunasvg::Document& document, const char* id)
{
    // A missing id is recorded as a failure and gives serial 0, so that the null element is not
    // asked for its serial.
    const wxlunasvg::Element element = document.getElementById(id);
    EXPECT_FALSE(element.isNull()) << id;
    return element.isNull() ? 0 : static_cast<std::uint32_t>(element.uniqueId());
}

TEST(SvgDomSerializer, ElementsAndAttributes)
{
    // Missing geometry is filled in with defaults, but an optional attribute such as rx appears
    // only if the source has it. Geometry text stays as typed, "1.50" included, while opacity is
    // normalized from " .50 " to "0.5". An empty d and a visibility of visible, whatever its case
    // or outer spaces, are dropped. In the radial gradient fx and fy repeat cx and cy, so cx='10'
    // gives fx="10" as well.
    const struct {
        const char* body;
        const char* expected;
    } cases[] = {
        {"<rect/>", "<rect x=\"0\" y=\"0\" width=\"0\" height=\"0\"/>\n"},
        {"<rect x='1' y='2' width='3' height='4' rx='1.50'/>",
         "<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\" rx=\"1.50\"/>\n"},
        {"<circle r='5'/>", "<circle cx=\"0\" cy=\"0\" r=\"5\"/>\n"},
        {"<ellipse rx='0' ry='3'/>", "<ellipse cx=\"0\" cy=\"0\" rx=\"0\" ry=\"3\"/>\n"},
        {"<line x2='4'/>", "<line x1=\"0\" y1=\"0\" x2=\"4\" y2=\"0\"/>\n"},
        {"<polygon points='0,0 1,1'/>", "<polygon points=\"0,0 1,1\"/>\n"},
        {"<path d=''/>", "<path/>\n"},
        {"<path visibility=' Visible ' d='M0 0'/>", "<path d=\"M0 0\"/>\n"},
        {"<path visibility='hidden'/>", "<path visibility=\"hidden\"/>\n"},
        {"<path opacity=' .50 '/>", "<path opacity=\"0.5\"/>\n"},
        {"<path opacity='50%'/>", "<path opacity=\"50%\"/>\n"},
        {"<path opacity='abc'/>", "<path opacity=\"abc\"/>\n"},
        {"<path fill='red' id='a' stroke='#000' class='c'/>",
         "<path id=\"a\" class=\"c\" fill=\"red\" stroke=\"#000\"/>\n"},
        {"<g><text>a&lt;b &amp; 'c'</text></g>", "<g>\n<text>a&lt;b &amp; &apos;c&apos;</text>\n</g>\n"},
        {"<path id='&quot;&lt;&gt;&amp;&apos;x&apos;&apos;'/>",
         "<path id=\"&quot;&lt;&gt;&amp;&apos;x&apos;&apos;\"/>\n"},
        {"<linearGradient id='l'><stop offset='.5' stop-color='#AABBCC'/></linearGradient>",
         "<linearGradient id=\"l\" x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"0%\">\n"
         "<stop offset=\".5\" stop-color=\"#AABBCC\"/>\n</linearGradient>\n"},
        {"<radialGradient cx='10'/>",
         "<radialGradient cx=\"10\" cy=\"50%\" r=\"50%\" fx=\"10\" fy=\"50%\">\n</radialGradient>\n"},
        {"<clipPath><rect width='1'/></clipPath>",
         "<clipPath>\n<rect x=\"0\" y=\"0\" width=\"1\" height=\"0\"/>\n</clipPath>\n"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("<svg xmlns='http://www.w3.org/2000/svg'>") + c.body + "</svg>";
        EXPECT_EQ(Write(text), std::string(kOpen) + c.expected + "</svg>\n") << c.body;
    }
}

TEST(SvgDomSerializer, EllipseRadiusFallsBackToR)
{
    // The r attribute steps in for a radius that is missing or "0": with r='4' and rx='0', rx
    // becomes 4, while ry='2' stays. Without r there is nothing to fall back on, so "0.0" is kept
    // as typed and the missing ry becomes 0.
    const struct {
        const char* ellipse;
        const char* expected;
    } cases[] = {
        {"<ellipse r='4' rx='0' ry='2'/>", "<ellipse cx=\"0\" cy=\"0\" rx=\"4\" ry=\"2\"/>"},
        {"<ellipse r='4' rx='3'/>", "<ellipse cx=\"0\" cy=\"0\" rx=\"3\" ry=\"4\"/>"},
        {"<ellipse rx='0.0'/>", "<ellipse cx=\"0\" cy=\"0\" rx=\"0.0\" ry=\"0\"/>"},
    };
    for (const auto& c : cases) {
        const std::string text = Write(std::string("<svg xmlns='http://www.w3.org/2000/svg'>") + c.ellipse + "</svg>");
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
}

TEST(SvgDomSerializer, HrefIsWrittenUnderBothNames)
{
    const std::string text = Write("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"
                                   "<linearGradient id='b' xlink:href='#a'/></svg>");
    // The source has the xlink name only. The space at the end of the piece shows that the
    // gradient's coordinates follow both references.
    EXPECT_NE(text.find("<linearGradient id=\"b\" xlink:href=\"#a\" href=\"#a\" "), std::string::npos) << text;
}

TEST(SvgDomSerializer, RootStartTag)
{
    const std::string source =
        "<svg xmlns='http://www.w3.org/2000/svg' id='r' width='10.6' height='20' fill='red'><rect width='10.6'/></svg>";
    // Without minifying, the root keeps its id and its size as typed, and no viewBox is added.
    EXPECT_EQ(Write(source),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
              "id=\"r\" width=\"10.6\" height=\"20\">\n"
              "<rect x=\"0\" y=\"0\" width=\"10.6\" height=\"0\"/>\n</svg>\n");
    // Minifying leaves out version, the xlink namespace and the id, and makes a viewBox from the
    // size. At precision 0 the width 10.6 rounds to 11, and the viewBox uses the same rounded
    // number, so the two agree.
    EXPECT_EQ(Write(source, true, 0),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"11\" height=\"20\" viewBox=\"0 0 11 20\">\n"
              "<rect x=\"0\" y=\"0\" width=\"11\" height=\"0\"/>\n</svg>\n");
    // A viewBox that is already there is kept, and the missing height is not made up.
    EXPECT_EQ(Write("<svg xmlns='http://www.w3.org/2000/svg' width='10' viewBox='0 0 5 5'/>", true, 2),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" viewBox=\"0 0 5 5\">\n</svg>\n");
}

TEST(SvgDomSerializer, MinifyRewritesNumbersPathsAndColours)
{
    // At one decimal, ties go to the even digit: -0.25 becomes -.2 and 1.25 becomes 1.2, but 0.75
    // becomes .8. The px unit is dropped from the width. Gradient coordinates and stop offsets are
    // not rewritten, so 0.123 and 0.5 keep their leading zero.
    const std::string text = Write(
        "<svg xmlns='http://www.w3.org/2000/svg'>"
        "<path d='M 0.50 -0.25 L 1.234,5' fill-opacity='0.500'/>"
        "<rect x='1.25' width='12.50px' rx='0.333'/>"
        "<linearGradient x1='0.123'><stop offset='0.5' stop-color='#AABBCC' stop-opacity='0.75'/></linearGradient>"
        "</svg>",
        true, 1);
    EXPECT_EQ(text, "<svg xmlns=\"http://www.w3.org/2000/svg\">\n"
                    "<path fill-opacity=\".5\" d=\"M.5-.2 L1.2 5\"/>\n"
                    "<rect x=\"1.2\" y=\"0\" width=\"12.5\" height=\"0\" rx=\".3\"/>\n"
                    "<linearGradient x1=\"0.123\" y1=\"0%\" x2=\"100%\" y2=\"0%\">\n"
                    "<stop offset=\"0.5\" stop-color=\"#abc\" stop-opacity=\".8\"/>\n"
                    "</linearGradient>\n</svg>\n");
}

TEST(SvgDomSerializer, Selection)
{
    const auto document = Load("<svg xmlns='http://www.w3.org/2000/svg'>"
                               "<g id='outer'><rect id='a' width='1'/><rect id='b' width='2'/></g>"
                               "<g id='whole'><rect id='c' width='3'/><text>t</text></g>"
                               "<linearGradient id='l'><stop offset='1'/></linearGradient></svg>");
    ASSERT_TRUE(document);

    // An unselected group writes no tag, only its selected children; a
    // selected group is written whole.
    const std::vector<std::uint32_t> some = {SerialOf(*document, "b"), SerialOf(*document, "whole")};
    EXPECT_EQ(SvgDomSerializer(document.get(), Root(*document), &some, false, 2),
              std::string(kOpen) +
                  "<rect id=\"b\" x=\"0\" y=\"0\" width=\"2\" height=\"0\"/>\n"
                  "<g id=\"whole\">\n<rect id=\"c\" x=\"0\" y=\"0\" width=\"3\" height=\"0\"/>\n<text>t</text>\n</g>\n"
                  "<linearGradient id=\"l\" x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"0%\">\n<stop offset=\"1\"/>\n"
                  "</linearGradient>\n</svg>\n");

    // Nothing selected: the svg wrapper, gradients and stops remain.
    const std::vector<std::uint32_t> none;
    EXPECT_EQ(SvgDomSerializer(document.get(), Root(*document), &none, false, 2),
              std::string(kOpen) +
                  "<linearGradient id=\"l\" x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"0%\">\n<stop offset=\"1\"/>\n"
                  "</linearGradient>\n</svg>\n");

    // A null element gives no text at all, not even the svg wrapper.
    EXPECT_EQ(SvgDomSerializer(document.get(), wxlunasvg::Element(), nullptr, false, 2), "");
}

// Counts matches, moving on by one character after each, so overlapping ones count too. The next
// test needs exact numbers, because a second copy of the target would be as wrong as none.
std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// A use stays a reference while its target is written; where a selection
// leaves the target out, the use is written as the content it expands to,
// moved by its x and y, without repeating the target's ids.
TEST(SvgDomSerializer, UseKeepsItsReferenceOrItsPlace)
{
    const std::string source = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"
                               "<defs><g id='shape'><path id='inner' d='M0 0L1 1'/></g></defs>"
                               "<use id='u' xlink:href='#shape' x='12' y='12'/><use href='#shape' fill='red'/></svg>";
    const std::string text = Write(source);
    // One occurrence each for the target, its child and its path data shows that neither of the
    // two uses was expanded into a copy.
    EXPECT_EQ(Count(text, "id=\"shape\""), 1u) << text;
    EXPECT_EQ(Count(text, "id=\"inner\""), 1u) << text;
    EXPECT_EQ(Count(text, "d=\"M0 0L1 1\""), 1u) << text;
    EXPECT_NE(text.find("<use id=\"u\" xlink:href=\"#shape\" href=\"#shape\" x=\"12\" y=\"12\"/>\n"), std::string::npos)
        << text;
    // A use without x and y gets none written, unlike a rect, whose missing coordinates are filled
    // in with 0.
    EXPECT_NE(text.find("<use fill=\"red\" xlink:href=\"#shape\" href=\"#shape\"/>\n"), std::string::npos) << text;

    const auto document = Load(source);
    ASSERT_TRUE(document);
    // Only the first use is selected. Its target sits in defs, is not selected and so would not be
    // in the output for a reference to point to.
    const std::vector<std::uint32_t> onlyUse = {SerialOf(*document, "u")};
    const std::string selected = SvgDomSerializer(document.get(), Root(*document), &onlyUse, false, 2);
    EXPECT_EQ(Count(selected, "<use"), 0u) << selected;
    // The check covers the use's own id as well, not just those of the target and its path.
    EXPECT_EQ(Count(selected, "id="), 0u) << selected;
    // The outer group stands for the use and turns x and y into a translation by 12 and 12. The
    // inner group is the target without its id, and the path keeps its data unchanged.
    EXPECT_NE(selected.find("<g transform=\"translate(12 12)\">\n<g>\n<path d=\"M0 0L1 1\"/>\n</g>\n</g>\n"),
              std::string::npos)
        << selected;
}

}  // namespace

// Markup the model holds as it was read goes out as a page reads it the
// same as XML does: CDATA as escaped text, comments a page would end early
// spelled so that it does not, no processing instruction; the rest as read.
TEST(SvgDomSerializer, HeldMarkupReadsTheSameInAPage)
{
    // An HTML parser ends a comment right at "<!-->" or "<!--->", where XML reads on to the next
    // "-->". A space after the opening dashes makes both read the same span, and a comment such as
    // "<!-- a - b -->" needs none. Text from CDATA gets its angle brackets escaped, while the one
    // inside the title attribute stays as read. An empty CDATA section leaves nothing behind.
    const struct {
        const char* held;
        const char* written;
    } cases[] = {
        {"<foreignObject><div xmlns=\"http://www.w3.org/1999/xhtml\" title=\"a>b\"><![CDATA[<img src=x "
         "onerror=alert(1)>]]>t</div></foreignObject>",
         "<foreignObject><div xmlns=\"http://www.w3.org/1999/xhtml\" title=\"a>b\">&lt;img src=x "
         "onerror=alert(1)&gt;t</div></foreignObject>"},
        {"<foreignObject><!--><img src=x onerror=alert(1)>--></foreignObject>",
         "<foreignObject><!-- ><img src=x onerror=alert(1)>--></foreignObject>"},
        {"<foreignObject><!--->x--><!-- a - b --></foreignObject>",
         "<foreignObject><!-- ->x--><!-- a - b --></foreignObject>"},
        {"<sparkle a='1'><?pi ><img src=x onerror=alert(1)>?><![CDATA[]]></sparkle>", "<sparkle a='1'></sparkle>"},
    };
    for (const auto& c : cases) {
        // The held markup is searched for inside the full output, so the root tag around it does
        // not matter here.
        const std::string written = Write(std::string(kOpen) + c.held + "</svg>");
        EXPECT_NE(written.find(c.written), std::string::npos) << c.held << "\n" << written;
        EXPECT_EQ(written.find("CDATA"), std::string::npos) << written;
    }
}
