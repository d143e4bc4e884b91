// Opening and saving must not change what an icon draws: generated icons
// (inherit, currentColor and opacity keywords in attributes and styles,
// nested viewports and symbols with offset viewBoxes and preserveAspectRatio,
// group transforms, circles) are opened by the document as the editor opens
// them, straight and after the import sanitiser, and saved; source and saved
// text are drawn by the element model and by resvg and must match within the
// anti-aliasing tolerance. Circles that stay round are saved as circles.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <wx/log.h>

#include "graphics/support/PixelCompare.h"
#include "styles/library/ElementStyle.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/sanitize/support/GeneratedIcons.h"
#include "svg/sanitize/support/ResvgRender.h"

using namespace pixel_test;

namespace {

constexpr int kFidelityPictureSize = 96;

swgfx::Surface DrawText(const std::string& svg)
{
    auto document = wxlunasvg::Document::loadFromData(svg);
    if (!document)
        return swgfx::Surface();
    document->updateLayout();
    return document->renderToBitmap(kFidelityPictureSize, kFidelityPictureSize).surface();
}

// The saved text of the source opened by the document, empty when it does
// not open; `sanitized` runs the import sanitiser first, as File > Open does
// for an icon that is not a sprite.
std::string OpenAndSave(const std::string& source, bool sanitized)
{
    wxLogNull quiet;
    std::string text = source;
    if (sanitized) {
        swsvg::PixelSize size;
        text = swsvg::SanitizeSvgText(wxString::FromUTF8(source), size).utf8_string();
        if (text.empty())
            return {};
    }
    qvSvgDocument document;
    if (!document.LoadFromData(wxString::FromUTF8(text), wxString(), true))
        return {};
    return document.GetSvgTextForSave(true).utf8_string();
}

struct SavedPair {
    std::string name;
    std::string source;
    std::string saved;
};

std::vector<SavedPair> OpenAndSaveGenerated(std::uint32_t seed, int count, bool sanitized)
{
    generated_icons::IconGenerator generator(seed);
    std::vector<SavedPair> pairs;
    int skipped = 0;
    for (int i = 0; i < count; ++i) {
        const generated_icons::GeneratedIcon icon = generator.Next();
        const std::string saved = OpenAndSave(icon.text, sanitized);
        if (saved.empty()) {
            // The sanitiser sends a sprite (an icon with a symbol) to the
            // sprite road; the document itself opens every generated icon.
            if (!sanitized || icon.families.find("symbol use") == std::string::npos)
                ADD_FAILURE() << icon.name << " does not open\n" << icon.text;
            ++skipped;
            continue;
        }
        EXPECT_LE(DifferingShare(DrawText(icon.text), DrawText(saved)), kMaxDifferingShare)
            << icon.name << " (" << icon.families << ") draws differently after open and save\n"
            << icon.text << "\n"
            << saved;
        pairs.push_back({icon.name, icon.text, saved});
    }
    std::printf("seed %u%s: %d icons opened and saved, %d sent elsewhere\n", seed, sanitized ? " (sanitised)" : "",
                count - skipped, skipped);
    return pairs;
}

TEST(QvDocumentOpenFidelity, GeneratedIconsDrawTheSameAfterOpenAndSave)
{
    for (const bool sanitized : {false, true})
        for (const std::uint32_t seed : {21u, 22u})
            OpenAndSaveGenerated(seed, 80, sanitized);
}

TEST(QvDocumentOpenFidelity, GeneratedIconsDrawTheSameAfterOpenAndSaveByResvg)
{
    const std::string modules = resvg_test::ResvgModules();
    if (modules.empty())
        GTEST_SKIP() << "resvg for node not installed (scripts/fetch-resvg.sh)";
    std::vector<SavedPair> pairs = OpenAndSaveGenerated(31u, 80, false);
    const std::vector<SavedPair> sanitized = OpenAndSaveGenerated(32u, 80, true);
    pairs.insert(pairs.end(), sanitized.begin(), sanitized.end());
    std::vector<std::string> texts;
    for (const SavedPair& pair : pairs) {
        texts.push_back(pair.source);
        texts.push_back(pair.saved);
    }
    std::vector<swgfx::Surface> pictures;
    ASSERT_TRUE(resvg_test::RenderWithResvg(modules, texts, kFidelityPictureSize, pictures));
    ASSERT_EQ(pictures.size(), texts.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        ASSERT_TRUE(pictures[2 * i]) << pairs[i].name << " not drawn by resvg\n" << pairs[i].source;
        EXPECT_LE(DifferingShare(pictures[2 * i], pictures[2 * i + 1]), kMaxDifferingShare)
            << pairs[i].name << " draws differently by resvg after open and save\n"
            << pairs[i].source << "\n"
            << pairs[i].saved;
    }
}

TEST(QvDocumentOpenFidelity, CirclesAreSavedAsCircles)
{
    const struct {
        const char* shape;
        const char* saved;
    } cases[] = {
        {R"(<circle cx="12" cy="12" r="6" fill="inherit"/>)", "<circle"},
        {R"(<g fill="#00ff00"><circle cx="8" cy="8" r="3" style="fill:inherit"/></g>)", "<circle"},
        {R"(<ellipse cx="12" cy="12" rx="6" ry="6"/>)", "<ellipse"},
    };
    for (const auto& c : cases) {
        const std::string source =
            std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)") +
            c.shape + "</svg>";
        for (const bool sanitized : {false, true}) {
            const std::string saved = OpenAndSave(source, sanitized);
            EXPECT_NE(saved.find(c.saved), std::string::npos) << source << "\n" << saved;
            EXPECT_LE(DifferingShare(DrawText(source), DrawText(saved)), kMaxDifferingShare) << source << "\n" << saved;
        }
    }
}

// What a capture reads of an opened shape is what the source drew: the
// group's paint that "inherit" named, and the opacity it inherits.
TEST(QvDocumentOpenFidelity, StyleCaptureReadsWhatInheritNamed)
{
    const struct {
        const char* body;
        const char* fill;
        const char* stroke;
        const char* property;
        const char* value;
    } cases[] = {
        {R"(<g fill="#00ff00"><rect id="s" width="8" height="8" fill="inherit"/></g>)", "#00FF00", "", "", ""},
        {R"(<g fill="#00ff00"><rect id="s" width="8" height="8" style="fill:inherit"/></g>)", "#00FF00", "", "", ""},
        {R"(<g fill="none" stroke="#d02020" stroke-width="3"><path id="s" d="M2 2H20" stroke="inherit" stroke-width="inherit"/></g>)",
         "", "#D02020", "stroke-width", "3"},
        {R"(<g opacity="0.5"><rect id="s" width="8" height="8" opacity="inherit"/></g>)", "#000000", "", "opacity",
         "0.500000"},
    };
    for (const auto& c : cases) {
        const std::string source =
            std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)") +
            c.body + "</svg>";
        wxLogNull quiet;
        swsvg::PixelSize size;
        const wxString opened = swsvg::SanitizeSvgText(wxString::FromUTF8(source), size);
        qvSvgDocument document;
        ASSERT_TRUE(document.LoadFromData(opened, wxString(), true)) << source;
        wxlunasvg::SVGElement* shape = document.GetElementModel()->getElementById("s").element();
        ASSERT_NE(shape, nullptr) << opened.utf8_string();
        swstyles::ElementStyle style;
        swstyles::Diagnostic diagnostic;
        ASSERT_TRUE(document.CaptureElementStyle(wxlunasvg::Element(shape), style, diagnostic))
            << diagnostic.message << "\n" << opened.utf8_string();
        if (*c.fill) {
            EXPECT_EQ(style.fill.color, c.fill) << source << "\n" << opened.utf8_string();
        }
        if (*c.stroke) {
            EXPECT_EQ(style.stroke.color, c.stroke) << source << "\n" << opened.utf8_string();
        }
        if (*c.property) {
            EXPECT_EQ(style.Property(c.property), c.value) << source << "\n" << opened.utf8_string();
        }
    }
}

}  // namespace
