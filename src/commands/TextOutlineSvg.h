// Text as an SVG document of glyph paths, painted with the drawing options:
// what the text tool pastes and what automation creates text with.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include <wx/string.h>

#include "common/paint/ColorText.h"
#include "common/paint/GradientData.h"
#include "common/text/Diagnostic.h"

namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg

namespace sw {

// The paint new text takes: the drawing options.
struct TextOutlinePaint {
    Colour fill{255, 255, 255, 255};
    GradientData fillGradient;
    Colour stroke{0, 0, 0, 255};
    GradientData strokeGradient;
    double strokeWidth = 1.0;
    int lineCap = 0;
    int lineJoin = 0;
    std::string dashArray;
    std::string dashOffset;
    int opacityPercent = 100;
    int decimals = 2;
};

// The drawing options of the settings.
TextOutlinePaint CurrentTextOutlinePaint();

// `base` itself when unused, else base_1 ... base_100, the first unused;
// all taken gives `base`. The chosen id joins `used`; empty stays empty.
std::string MakeUniqueId(const std::string& base, std::unordered_set<std::string>& used);

// The SVG text of the glyph paths with the paint of the drawing options:
// root `svg` with xmlns, width, height and viewBox "0 0 W H", `defs` for
// gradients, one `g` with the paint (and the colour context as its `color`
// when the paint uses currentColor), one `path` per non-empty glyph text.
// False with "styles.defaults_text" when there are no glyph texts.
bool ComposeOptionsTextSvg(const TextOutlinePaint& style, const std::vector<std::string>& glyphs,
                           const std::string& width, const std::string& height, const std::string& colorContext,
                           std::string& svg, Diagnostic& diagnostic);

// The same document without a colour context.
bool ComposeTextOutlineSvg(const std::vector<std::string>& glyphs, float width, float height,
                           const TextOutlinePaint& paint, std::string& svg);

// Text outlined in `fontFace` (a face not installed falls back), fitted to a
// document of the given size and centred on (x, y). With
// `useDrawingDefaultsStyle` the paint is the live drawing-defaults style's
// (the drawing options' while there is none) and currentColor follows the
// colour in force at the insertion point (`document`, `reference`);
// `paintedWithLiveStyle` tells which paint was taken. False, leaving `svgText`
// alone, when there is nothing to outline. `keepInside` as for
// TextOutlineGlyphPaths.
bool TextToOutlineSvg(const wxString& fontFace, const wxString& text, float x, float y, float documentWidth,
                      float documentHeight, wxString& svgText, bool useDrawingDefaultsStyle,
                      const wxlunasvg::Document* document = nullptr, const wxlunasvg::SVGElement* reference = nullptr,
                      bool* paintedWithLiveStyle = nullptr, bool keepInside = false);
bool TextToOutlineSvgPlain(const wxString& fontFace, const wxString& text, float x, float y, float documentWidth,
                           float documentHeight, wxString& svgText);

}  // namespace sw
