// An import draws what its source drew, or says why not, and keeps nothing
// that reaches outside the file. Pictures come from the element model before
// and after the whole sanitiser and are compared with the anti-aliasing
// tolerance of the fidelity tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/support/PixelCompare.h"
#include "support/XmlTreeSupport.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/SourceDiagnostics.h"

using namespace sanitize_test;

namespace {

// The opening tag is left unclosed: callers append a body and "</svg>", so the text that is
// imported and the text that is drawn for comparison start from the same root. The xlink prefix is
// bound here because several bodies use xlink:href without declaring it themselves. The viewBox
// equals the width and height, so one user unit is one pixel at natural size.
const std::string kLookOpen = R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )~"
                          R"~(viewBox="0 0 24 24" width="24" height="24">)~";

// Result of one import. An empty text means the import was refused, and code then says why, which
// is why the tests check text first and print code when that check fails.
struct Imported {
    std::string text;
    swsvg::ImportWarnings warnings;
    std::string code;

    // Matches by substring and looks only at entries of Warning severity. A short fragment is
    // therefore broad: "href" is also found in a message that names "xlink:href". The
    // warnings.empty() checks in the tests are stricter, since they count entries of every
    // severity.
    bool Warns(const std::string& fragment) const
    {
        for (const swsvg::SvgSourceDiagnostic& warning : warnings) {
            if (warning.severity == swsvg::SvgSourceSeverity::Warning &&
                warning.message.utf8_string().find(fragment) != std::string::npos)
                return true;
        }
        return false;
    }
};

// Wraps the body in the shared root and runs the whole import on it, so a body must be well-formed
// on its own and may hold several sibling elements. The pixel size is a required output that no
// test here reads.
Imported ImportBody(const std::string& body)
{
    Imported result;
    swsvg::PixelSize size;
    swsvg::SvgSourceDiagnostic diagnostic;
    result.text = swsvg::SanitizeSvgBytesWithDiagnostics(kLookOpen + body + "</svg>", size, &diagnostic, nullptr,
                                                         &result.warnings)
                      .utf8_string();
    // Read after the call above, because the sanitiser fills the diagnostic while it runs.
    result.code = diagnostic.code.utf8_string();
    return result;
}

// Draws at 96 by 96 whatever the document's own size. With the 24-unit viewBox that is four pixels
// per unit, so a 0.5-wide stroke covers two pixels and a wrong width shows up in the comparison.
// Text that does not load gives a default-constructed surface.
swgfx::Surface RenderPicture(const std::string& svg)
{
    auto document = wxlunasvg::Document::loadFromData(svg);
    if (!document)
        return swgfx::Surface();
    document->updateLayout();
    return document->renderToBitmap(96, 96).surface();
}

std::string AttributeOf(const std::string& text, const std::string& id, const char* name)
{
    // The tree owns its nodes, so it has to stay alive in this local for as long as node is used.
    auto tree = ParseTree(text);
    const wxXmlNode* node = FindById(tree->GetRoot(), id);
    if (!node)
        return "<missing>";
    wxString value;
    return node->GetAttribute(name, &value) ? value.utf8_string() : "<none>";
}

TEST(SanitizeLook, ImportsDrawWhatTheirSourceDrew)
{
    // Most cases pair a transform with something measured in the element's own coordinates: a
    // clip, a mask, a pattern, a marker, a stroke width or a use. Folding a transform into the
    // geometry moves those too, so each is a place where the picture could change although the
    // path itself is right.
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"clip path and its reference",
         R"~(<clipPath id="c"><rect width="12" height="24"/></clipPath>)~"
         R"~(<rect width="24" height="24" fill="red" clip-path="url(#c)"/>)~"},
        {"clip on a transformed group",
         R"~(<defs><clipPath id="c"><circle cx="6" cy="6" r="5"/></clipPath></defs>)~"
         R"~(<g transform="translate(4 2) scale(1.5)" clip-path="url(#c)"><rect width="12" height="12"/></g>)~"},
        {"clipped shape in a transformed group",
         R"~(<clipPath id="c"><rect width="6" height="12"/></clipPath>)~"
         R"~(<g transform="scale(2)"><rect width="12" height="12" fill="navy" clip-path="url(#c)"/></g>)~"},
        {"mask", R"~(<mask id="m"><rect width="24" height="12" fill="white"/></mask>)~"
                 R"~(<circle cx="12" cy="12" r="10" fill="green" mask="url(#m)" transform="translate(1 1)"/>)~"},
        {"pattern", R"~(<pattern id="p" width="4" height="4" patternUnits="userSpaceOnUse">)~"
                    R"~(<rect width="2" height="2" fill="#c00"/></pattern>)~"
                    R"~(<rect x="2" y="2" width="10" height="20" fill="url(#p)" transform="scale(1.5 1)"/>)~"},
        {"use of an element baked under a group",
         R"~(<g transform="scale(2)"><path id="a" d="M1 1h2v2z"/><use href="#a" transform="translate(5 0)"/></g>)~"},
        {"use with an offset under two groups",
         R"~(<g transform="translate(1 1)"><g transform="scale(2)"><rect id="r" width="3" height="2"/></g>)~"
         R"~(<use xlink:href="#r" x="9" y="4" transform="rotate(10)"/></g>)~"},
        {"paint a use passes on to content under transformed groups",
         R"~(<g stroke="#fff" transform="translate(-2 0) scale(1.2)"><g id="d" stroke-width="2">)~"
         R"~(<path id="b" d="M4 2v6m3-6v6"/><use href="#b" y="9"/></g></g>)~"
         R"~(<use href="#d" x="8" stroke="#000" transform="translate(-2 0) scale(1.2)"/>)~"
         R"~(<g transform="translate(0 2)"><use href="#l" stroke="#000" stroke-width="1.5"/>)~"
         R"~(<g id="l" fill="orange"><path d="M3 14h8v6H3z"/></g></g>)~"},
        {"stroke under a stretch",
         R"~(<path stroke="black" fill="none" stroke-width="0.5" d="M1 1L5 5" transform="scale(4 3)"/>)~"},
        {"marker", R"~(<defs><marker id="m" markerWidth="4" markerHeight="4" refX="2" refY="2">)~"
                   R"~(<circle cx="2" cy="2" r="2" fill="red"/></marker></defs>)~"
                   R"~(<path d="M2 2H20" stroke="black" marker-end="url(#m)" transform="scale(1.1)"/>)~"},
        {"stroke under a uniform scale",
         R"~(<path stroke="black" fill="none" stroke-width="0.5" d="M1 1L5 5" transform="scale(4)"/>)~"},
        {"inherited stroke under a stretch",
         R"~(<g stroke="#036" stroke-width="1.5"><line x1="1" y1="1" x2="4" y2="6" transform="scale(5 3)"/>)~"
         R"~(<polyline points="1 7 3 5 5 7" fill="none" transform="matrix(4 0 1 2 0 0)"/></g>)~"},
    };
    for (const auto& c : cases) {
        const Imported imported = ImportBody(c.body);
        // An assertion leaves the whole test, so one refused import ends the loop. The
        // expectations below let the remaining cases run.
        ASSERT_FALSE(imported.text.empty()) << c.name << ": " << imported.code;
        // The source side is rebuilt from the same pieces ImportBody joins, so any difference
        // comes from the import and not from the input.
        const double share = pixel_test::DifferingShare(RenderPicture(kLookOpen + c.body + "</svg>"), RenderPicture(imported.text));
        EXPECT_LE(share, pixel_test::kMaxDifferingShare) << c.name << "\n" << imported.text;
        // The streamed message is evaluated only when the expectation fails, that is when the list
        // has an entry, so front() is never called on an empty list.
        EXPECT_TRUE(imported.warnings.empty()) << c.name << ": " << imported.warnings.front().message.utf8_string();
    }
}

// A transform can be folded into a stroked path only if one number can still describe the stroke.
// Under scale(4 3) a width of 0.5 becomes 2 in one direction and 1.5 in the other, so the
// transform has to stay. Under scale(4) it is 0.5 * 4 = 2 everywhere, so the width is rewritten
// and the transform goes.
TEST(SanitizeLook, BakesOnlyWhereTheStrokeFollows)
{
    const std::string stretched =
        ImportBody(R"~(<path id="s" stroke="red" stroke-width="0.5" d="M1 1L5 5" transform="scale(4 3)"/>)~").text;
    EXPECT_EQ(AttributeOf(stretched, "s", "stroke-width"), "0.5") << stretched;
    EXPECT_NE(AttributeOf(stretched, "s", "transform"), "<none>") << stretched;

    const std::string uniform =
        ImportBody(R"~(<path id="s" stroke="red" stroke-width="0.5" d="M1 1L5 5" transform="scale(4)"/>)~").text;
    EXPECT_EQ(AttributeOf(uniform, "s", "stroke-width"), "2") << uniform;
    EXPECT_EQ(AttributeOf(uniform, "s", "transform"), "<none>") << uniform;

    // Unstroked geometry is still baked, whatever the matrix.
    const std::string filled = ImportBody(R"~(<path id="s" fill="red" d="M1 1H5V5Z" transform="scale(4 3)"/>)~").text;
    EXPECT_EQ(AttributeOf(filled, "s", "transform"), "<none>") << filled;
}

// Once the group's scale is in the path, the use has to carry the group's matrix times its own
// times the inverse of the group's. Traced for the point (1, 1): the source draws it at 2 * (1 +
// 5) = 12 across and 2 down; the baked point (2, 2) moved by 10 lands on the same spot. Keeping
// the scale on the use as well would double the size again.
TEST(SanitizeLook, UseOfABakedElementIsNotTransformedTwice)
{
    const std::string text =
        ImportBody(R"~(<g transform="scale(2)"><path id="a" d="M1 1h2v2z"/><use id="u" href="#a" )~"
               R"~(transform="translate(5 0)"/></g>)~")
            .text;
    // The path is baked to M2 2 ... and the use only moves it by 10 units.
    EXPECT_EQ(AttributeOf(text, "u", "transform"), "matrix(1 0 0 1 10 0)") << text;
}

TEST(SanitizeLook, KeptElementsKeepTheirReferencesDroppedOnesAreNamed)
{
    // What the editor does not edit stays, and so do the references to it.
    const Imported filtered = ImportBody(R"~(<filter id="f"><feGaussianBlur stdDeviation="1"/></filter>)~"
                                     R"~(<rect id="r" width="20" height="20" style="filter:url(#f)"/>)~"
                                     R"~(<rect id="q" width="20" height="20" filter="url(#f)"/>)~");
    ASSERT_FALSE(filtered.text.empty()) << filtered.code;
    EXPECT_NE(filtered.text.find("<feGaussianBlur"), std::string::npos) << filtered.text;
    // Dropping the reference while keeping the filter would change the picture without any error,
    // so both ends are checked.
    EXPECT_EQ(AttributeOf(filtered.text, "q", "filter"), "url(#f)") << filtered.text;
    EXPECT_TRUE(filtered.warnings.empty());

    // An image that carries its data inside the file is kept without a warning, unlike the use of
    // a data URL in the next test, which loses its reference.
    const Imported imaged = ImportBody(R"~(<defs><image id="i" width="4" height="4" href="data:image/png;base64,AA"/>)~"
                                   R"~(</defs><use id="u" href="#i"/><path d="M0 0H4"/>)~");
    EXPECT_EQ(AttributeOf(imaged.text, "u", "href"), "#i") << imaged.text;
    EXPECT_TRUE(imaged.warnings.empty());

    const Imported texted = ImportBody(R"~(<text x="2" y="12">Hi</text><path d="M0 0H4"/>)~");
    EXPECT_NE(texted.text.find(">Hi</text>"), std::string::npos) << texted.text;
    EXPECT_TRUE(texted.warnings.empty());

    // Scripts go with every reference to them, named.
    const Imported scripted = ImportBody(R"~(<script id="s">1</script><use id="u" href="#s"/><path d="M0 0H4"/>)~");
    ASSERT_FALSE(scripted.text.empty()) << scripted.code;
    EXPECT_EQ(AttributeOf(scripted.text, "u", "href"), "<none>") << scripted.text;
    EXPECT_TRUE(scripted.Warns("script"));

    // A script and another vocabulary's notes draw nothing, but their loss
    // is named all the same, each once.
    const Imported quiet = ImportBody(R"~(<script>1</script><x:notes xmlns:x="urn:x"/>)~"
                                  R"~(<path d="M0 0H4"/>)~");
    ASSERT_FALSE(quiet.text.empty()) << quiet.code;
    // The exact count together with the two fragments below shows that neither loss is left out or
    // reported twice.
    EXPECT_EQ(quiet.warnings.size(), 2u);
    EXPECT_TRUE(quiet.Warns("script element"));
    EXPECT_TRUE(quiet.Warns("x:notes element of another vocabulary (urn:x)"));
}

TEST(SanitizeLook, ReferencesOutsideTheFileAreRemovedAndNamed)
{
    // Each row gives a body, the attribute or property the warning must name, and text that must
    // not survive. In the escaped style the first letter of the scheme is written as a CSS escape,
    // so the row looks for "avascript"; the full word would not be found even if the style had
    // been kept as it was.
    const struct {
        const char* name;
        std::string body;
        const char* named;      // in the warning
        const char* forbidden;  // nowhere in the result
    } cases[] = {
        {"use of an http file", R"~(<use href="http://example.com/a.svg#x"/>)~", "href", "example.com"},
        {"use of an https file", R"~(<use xlink:href="https://example.com/a.svg#x"/>)~", "xlink:href",
         "example.com"},
        {"use of a data URL", R"~(<use href="data:image/svg+xml;base64,PHN2Zy8+"/>)~", "href", "data:"},
        {"fill", R"~(<path d="M0 0H4V4Z" fill="url(http://example.com/p.svg#g)"/>)~", "fill", "example.com"},
        {"mask", R"~(<path d="M0 0H4V4Z" mask="url(http://example.com/m.svg#m)"/>)~", "mask", "example.com"},
        {"clip-path", R"~(<path d="M0 0H4V4Z" clip-path="url('http://example.com/c.svg#c')"/>)~", "clip-path",
         "example.com"},
        {"marker-start", R"~(<path d="M0 0H4" marker-start="url(http://example.com/m.svg#m)"/>)~", "marker-start",
         "example.com"},
        {"gradient link", R"~(<linearGradient id="g" xlink:href="http://example.com/g.svg#g"/>)~"
                          R"~(<path d="M0 0H4V4Z" fill="url(#g)"/>)~",
         "xlink:href", "example.com"},
        {"escaped url in a style", R"~(<path d="M0 0H4V4Z" style="fill:u\72l(\6A avascript:alert(1))"/>)~",
         "style", "avascript"},
        {"behaviour binding", R"~(<path d="M0 0H4V4Z" style="behavior:url(x.htc);fill:red"/>)~", "behavior",
         "htc"},
        {"xml:base", R"~(<g xml:base="http://example.com/"><path d="M0 0H4V4Z"/></g>)~", "xml:base",
         "example.com"},
        {"cursor", R"~(<path d="M0 0H4V4Z" cursor="url(http://example.com/c.cur), auto"/>)~", "cursor",
         "example.com"},
        {"cursor in a style", R"~(<path d="M0 0H4V4Z" style="cursor:url(http://example.com/c.cur),auto"/>)~",
         "cursor", "example.com"},
    };
    for (const auto& c : cases) {
        const Imported imported = ImportBody(c.body);
        ASSERT_FALSE(imported.text.empty()) << c.name << ": " << imported.code;
        // Searches the whole result and not just the attribute, so an address carried over to any
        // other place fails as well.
        EXPECT_EQ(imported.text.find(c.forbidden), std::string::npos) << c.name << "\n" << imported.text;
        EXPECT_TRUE(imported.Warns(c.named)) << c.name;
        EXPECT_TRUE(imported.Warns("outside the file")) << c.name;
    }
    // What stays inside the file stays, without a word.
    const Imported local = ImportBody(R"~(<linearGradient id="g"><stop offset="0"/></linearGradient>)~"
                                  R"~(<path id="p" d="M0 0H4V4Z" fill="url( '#g' )" style="stroke:red"/>)~"
                                  R"~(<use href="#p" x="5"/>)~");
    ASSERT_FALSE(local.text.empty()) << local.code;
    // The fill is written with spaces and quotes inside url(), so this also checks that such a
    // spelling is recognised as a local reference.
    EXPECT_TRUE(local.warnings.empty()) << local.warnings.front().message.utf8_string();
    EXPECT_NE(local.text.find("href=\"#p\""), std::string::npos) << local.text;
}

// Each of the 300 paths names a different address, so no two findings are alike. The list must
// stop at 200 of them plus one closing entry that stands for the rest.
TEST(SanitizeLook, TheWarningListIsBounded)
{
    std::string body;
    for (int i = 0; i < 300; ++i)
        body += "<path d=\"M0 0H4\" fill=\"url(http://example.com/" + std::to_string(i) + ")\"/>";
    const Imported imported = ImportBody(body);
    ASSERT_FALSE(imported.text.empty()) << imported.code;
    // An assertion and not an expectation, because the checks below read back(), which needs a
    // list that is not empty.
    ASSERT_EQ(imported.warnings.size(), 201u);
    EXPECT_EQ(imported.warnings.back().code.utf8_string(), "svg.import.more_warnings");
    // The closing entry has to give the number left out: 300 findings less the 200 listed is 100.
    EXPECT_NE(imported.warnings.back().message.utf8_string().find("100"), std::string::npos);
}

}  // namespace
