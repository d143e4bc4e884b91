// Open and save with the engine installed as the editor installs it: icons
// without a sheet save exactly as without the engine; styled icons save in
// the fixed form and again to the same bytes, keeping their definitions,
// text, use and images; a class the engine cannot keep refuses the icon.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <wx/log.h>

#include "styles/embedded/ComputedValues.h"
#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/EmbeddedStyleServices.h"
#include "support/InstalledEngine.h"
#include "styles/embedded/StyleReaders.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

namespace {

// The xlink prefix is declared because some of the bodies below refer to their targets with
// xlink:href.
const std::string kOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "viewBox=\"0 0 24 24\">";

// Artwork without a sheet that uses every kind of resource the editor keeps.
const std::string kRichArtwork =
    "<defs><clipPath id=\"c\"><rect width=\"20\" height=\"20\"/></clipPath>"
    "<mask id=\"m\"><rect width=\"24\" height=\"24\" fill=\"#fff\"/></mask>"
    "<pattern id=\"pt\" width=\"4\" height=\"4\" patternUnits=\"userSpaceOnUse\"><rect width=\"2\" height=\"2\"/>"
    "</pattern><marker id=\"mk\" markerWidth=\"4\" markerHeight=\"4\" refX=\"2\" refY=\"2\"><circle cx=\"2\" "
    "cy=\"2\" r=\"1\"/></marker><symbol id=\"s\"><path d=\"M0 0h4v4z\"/></symbol></defs>"
    "<radialGradient id=\"loose\"><stop offset=\"0\" stop-color=\"#0a0\"/><stop offset=\"1\"/></radialGradient>"
    "<g clip-path=\"url(#c)\" mask=\"url(#m)\"><rect x=\"1\" y=\"1\" width=\"10\" height=\"10\" "
    "fill=\"url(#pt)\"/><circle cx=\"16\" cy=\"8\" r=\"4\" fill=\"url(#loose)\"/></g>"
    "<path d=\"M2 20h10\" stroke=\"#000\" marker-end=\"url(#mk)\"/><use xlink:href=\"#s\" x=\"14\" y=\"14\"/>"
    "<text x=\"2\" y=\"23\" font-size=\"3\">Hi</text>"
    "<image x=\"20\" y=\"20\" width=\"2\" height=\"2\" xlink:href=\"data:image/png;base64,"
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==\"/>";

// Opens the text in a new document and returns what it would save, or an empty string when the
// load is refused. Since an empty result says little by itself, opened can be passed to learn
// whether the load succeeded.
std::string SaveOf(const std::string& text, bool engine, bool* opened = nullptr)
{
    if (engine) {
        // The services have to be in place before the load, because that is when a sheet is read
        // or refused.
        swsvg::InstallDocumentServices(std::make_unique<style_test::AuthoredStylesEngine>());
        swsvgstyles::InstallEmbeddedStyleReaders();
    }
    qvSvgDocument document;
    wxLogNull quiet;
    const bool loaded = document.LoadFromUtf8(text, wxString(), true);
    std::string saved = loaded ? document.GetSvgTextUtf8() : std::string();
    if (opened)
        *opened = loaded;
    // The text has been taken by now, so the services can be cleared. Without this, a later call
    // with engine set to false would still run with the engine.
    swsvg::InstallDocumentServices(nullptr);
    return saved;
}

TEST(EmbeddedStyleRoundTrip, IconsWithoutASheetSaveAsWithoutTheEngine)
{
    const std::string icon = kOpen + kRichArtwork + "</svg>";
    const std::string plain = SaveOf(icon, false);
    // Two refused loads would both give empty text and compare equal, so the plain save is checked
    // first. The loop below likewise makes sure that the resources are present in the text and not
    // missing from both saves alike.
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(SaveOf(icon, true), plain);
    for (const char* kept : {"clip-path=", "mask=", "url(#pt)", "marker-end=", "<use", "<text", "<image", "loose"})
        EXPECT_NE(plain.find(kept), std::string::npos) << kept << "\n" << plain;
}

TEST(EmbeddedStyleRoundTrip, StyledIconsSaveInTheFixedFormAndAgainToTheSameBytes)
{
    struct StyledCase {
        const char* what;
        std::string body;
        std::vector<std::string> kept;
    };
    // The ids g1 and g10 share a beginning, so a reference to one must not be taken for the other;
    // the expected id="g1" includes the closing quote and cannot match g10. The first sheet writes
    // its reference with spaces and quotes inside url(), and its empty rule .c must survive as
    // well. In the last case the sheet follows the title and has no rules at all.
    const StyledCase cases[] = {
        {"gradients inside and outside defs, used by the sheet and by attributes",
         "<style>.a{fill:url( '#g1' )}.b{stroke:#123;stroke-width:2}.c{}</style>"
         "<defs><linearGradient id=\"g1\"><stop offset=\"0\" stop-color=\"red\"/></linearGradient></defs>"
         "<radialGradient id=\"g10\"><stop offset=\"1\" stop-color=\"blue\"/></radialGradient>"
         "<g class=\"b\"><rect class=\"a c\" x=\"1\" y=\"1\" width=\"8\" height=\"8\"/>"
         "<ellipse cx=\"16\" cy=\"16\" rx=\"3\" ry=\"2\" fill=\"url(#g10)\"/></g>",
         {"id=\"g1\"", "id=\"g10\"", "class=\"a c\"", "class=\"b\"", ".c {  }"}},
        {"every shape kind with classes, inline styles and presentation attributes",
         "<style type=\"text/css\">.s{stroke:#000 !important}.f{fill:#1E90FF}</style><title>t</title>"
         "<circle class=\"f\" cx=\"4\" cy=\"4\" r=\"3\" style=\"opacity:0.5\"/>"
         "<line class=\"s\" x1=\"0\" y1=\"0\" x2=\"5\" y2=\"5\"/><polyline class=\"s\" points=\"0,0 2,2 4,0\" "
         "fill=\"none\"/><polygon class=\"f s\" points=\"6,6 8,8 6,8\"/><path class=\"f\" d=\"M10 10h4v4z\" "
         "fill-rule=\"evenodd\"/>",
         {"<circle", "class=\"f s\"", "fill-rule=\"evenodd\"", ".s { stroke: #000 !important; }"}},
        {"an enabled empty sheet after the title", "<title>t</title><style type=\"text/css\"/><rect width=\"2\" height=\"2\"/>",
         {"<style type=\"text/css\"/>"}},
    };
    for (const StyledCase& c : cases) {
        SCOPED_TRACE(c.what);
        bool opened = false;
        const std::string first = SaveOf(kOpen + c.body + "</svg>", true, &opened);
        ASSERT_TRUE(opened);
        for (const std::string& kept : c.kept)
            EXPECT_NE(first.find(kept), std::string::npos) << kept << "\n" << first;
        // The sheet is the root's first child, also in front of the title.
        const std::size_t firstChild = first.find('<', first.find('>', first.find("<svg")) + 1);
        EXPECT_EQ(firstChild, first.find("<style")) << first;
        if (c.body.find("<title>") != std::string::npos) {
            EXPECT_GT(first.find("<title>t</title>"), first.find("<style")) << first;
        }
        // Saving the saved text must change nothing. The first save may differ from the source, as
        // it brings the sheet into its fixed form, so the comparison is with first and not with
        // the body.
        EXPECT_EQ(SaveOf(first, true), first) << "saved again unchanged";
    }
}

// Definitions, text, use, images and transforms are kept as written beside
// a sheet: such an icon opens, draws as its source does, and saves again to
// the same bytes. A class on an element no rule may reach still refuses it.
TEST(EmbeddedStyleRoundTrip, StyledIconsKeepDefinitionsTextUseAndImages)
{
    struct Case {
        const char* content;
        bool opens;
    };
    // Each content is placed after a sheet with the single rule .a. The accepted ones put the
    // class on shapes and use the other resources beside them. Two are refused: a class set
    // directly on a text element, and an image whose data is declared as SVG, even though that
    // image has no class.
    const Case cases[] = {
        {"<clipPath id=\"c\"><rect width=\"2\" height=\"2\"/></clipPath><rect class=\"a\" clip-path=\"url(#c)\" "
         "width=\"4\" height=\"4\"/>",
         true},
        {"<mask id=\"m\"><rect width=\"2\" height=\"2\" fill=\"#fff\"/></mask><rect class=\"a\" mask=\"url(#m)\" "
         "width=\"4\" height=\"4\"/>",
         true},
        {"<pattern id=\"p\" width=\"2\" height=\"2\" patternUnits=\"userSpaceOnUse\"><rect width=\"1\" "
         "height=\"1\"/></pattern><rect class=\"a\" width=\"4\" height=\"4\"/><rect x=\"5\" width=\"4\" "
         "height=\"4\" fill=\"url(#p)\"/>",
         true},
        {"<marker id=\"k\" markerWidth=\"4\" markerHeight=\"4\"><path d=\"M0 0h1\" stroke=\"#000\"/></marker>"
         "<path class=\"a\" d=\"M0 0h4\" stroke=\"#00f\" marker-end=\"url(#k)\"/>",
         true},
        {"<text x=\"1\" y=\"3\" font-size=\"3\">Hi<tspan fill=\"#0f0\">!</tspan></text><rect class=\"a\" "
         "width=\"1\" height=\"1\"/>",
         true},
        {"<symbol id=\"s\"><path d=\"M0 0h1v1z\"/></symbol><use href=\"#s\" x=\"3\"/><path id=\"q\" class=\"a\" "
         "d=\"M0 0h2v2z\"/><use xlink:href=\"#q\" x=\"6\" transform=\"rotate(10)\"/>",
         true},
        {"<image width=\"2\" height=\"2\" href=\"data:image/png;base64,"
         "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==\"/>"
         "<rect class=\"a\" x=\"3\" width=\"1\" height=\"1\"/>",
         true},
        {"<g transform=\"scale(2)\"><rect class=\"a\" transform=\"rotate(45)\" width=\"4\" height=\"4\" "
         "stroke=\"#000\"/><circle class=\"a\" transform=\"translate(3 3)\" r=\"1\"/></g>",
         true},
        // Runs apart by a space and side by side.
        {"<text x=\"1\" y=\"3\" font-size=\"3\"><tspan>ab</tspan> <tspan fill=\"#00f\">cd</tspan></text>"
         "<text x=\"1\" y=\"8\" font-size=\"3\"><tspan>ab</tspan><tspan fill=\"#00f\">cd</tspan></text>"
         "<rect class=\"a\" width=\"1\" height=\"1\"/>",
         true},
        {"<text class=\"a\" x=\"1\" y=\"3\">Hi</text>", false},
        {"<image width=\"1\" height=\"1\" href=\"data:image/svg+xml;base64,PHN2Zy8+\"/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // The sheet goes in front of the content, so .a is the one rule that classes in the table
        // can match.
        const std::string source = kOpen + "<style>.a{fill:red}</style>" + c.content + "</svg>";
        bool opened = false;
        const std::string first = SaveOf(source, true, &opened);
        ASSERT_EQ(opened, c.opens);
        // A refused icon has no saved text, so there is nothing to save again or to draw.
        if (!opened)
            continue;
        EXPECT_EQ(SaveOf(first, true), first) << "saved again unchanged";
        // Both texts are parsed directly by the renderer, without going through qvSvgDocument.
        // Stable bytes alone would not be enough: a first save that dropped the marker or moved a
        // text run could still save again unchanged, and the comparison with the drawn source is
        // what catches that.
        const std::unique_ptr<wxlunasvg::Document> drawn = wxlunasvg::Document::loadFromData(source);
        const std::unique_ptr<wxlunasvg::Document> saved = wxlunasvg::Document::loadFromData(first);
        // Both pointers are dereferenced next, so a text that fails to parse has to end the test
        // here.
        ASSERT_TRUE(drawn && saved);
        EXPECT_EQ(swsvgstyles::CompareRenderedIcons(*drawn, *saved), swsvgstyles::RenderComparison::Identical)
            << first;
    }
}

}  // namespace
