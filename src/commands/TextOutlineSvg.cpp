/*
 * Builds an SVG document from the outlines of a text and paints it either with the live defaults
 * style or with a snapshot of the drawing options. TextToOutlineSvg drives the work: it takes the
 * options, gets one path text per glyph, then hands both to a composer. The two composers here
 * share OutlineDocument and differ in whether a colour for currentColor goes along. Gradient ids
 * are made unique within one generated document, not against the document the result is inserted
 * into. Results reach the caller only after composing has succeeded.
 */
#include "commands/TextOutlineSvg.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "commands/EditorHost.h"
#include "common/settings/Settings.h"
#include "geometry/TextOutline.h"
#include "styles/library/DrawingDefaults.h"
#include "styles/library/TextDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

// Alpha is not written: (255, 128, 0) gives "#FF8000" at any alpha. The buffer holds exactly the
// seven characters and the terminator.
std::string OutlineHtmlColour(const Colour& c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.Red(), c.Green(), c.Blue());
    return text;
}

// The fill and stroke texts and the gradient definitions they need.
struct OutlinePaintTexts {
    std::string fill;
    // Empty means no stroke at all, and OutlineDocument then leaves out the stroke attributes; the
    // fill by contrast is always given a text.
    std::string stroke;
    std::string defs;
};

// Adds the gradient's definition to `defs` under an id not yet in `used`
// (`fallbackId` when it has none) and returns the paint that refers to it.
std::string OutlineGradientReference(const GradientData& gradient, const char* fallbackId,
                                     std::unordered_set<std::string>& used, std::string& defs)
{
    // The id is changed on a copy before the markup is made, so the definition and the returned
    // url(#...) carry the same id and the caller's gradient stays as it was.
    GradientData copy = gradient;
    copy.id = MakeUniqueId(copy.id.empty() ? std::string(fallbackId) : copy.id, used);
    defs += copy.ToSvg();
    return "url(#" + copy.id + ")";
}

// Marker colours stand for a gradient, no paint or currentColor, so they are compared before
// anything is formatted as hex; otherwise a marker would be written as an ordinary colour.
OutlinePaintTexts OutlinePaintOf(const TextOutlinePaint& paint)
{
    OutlinePaintTexts out;
    std::unordered_set<std::string> used;
    if (paint.fill == kGradientMarker) {
        out.fill = OutlineGradientReference(paint.fillGradient, "SVGID_TEXT_FILL", used, out.defs);
    } else if (paint.fill == kNoPaintColour) {
        out.fill = "none";
    } else if (paint.fill == kCurrentColorMarker) {
        out.fill = "currentColor";
    } else {
        out.fill = OutlineHtmlColour(paint.fill);
    }
    if (paint.stroke == kGradientMarker) {
        // A stroke gradient equal to the fill's in markup and id shares its definition. If both
        // ids are "g1" but the markup differs, the fill has already taken "g1" and the stroke is
        // defined as "g1_1".
        if (paint.fill == kGradientMarker && paint.fillGradient.ToSvg() == paint.strokeGradient.ToSvg() &&
            paint.fillGradient.id == paint.strokeGradient.id) {
            out.stroke = out.fill;
        } else {
            out.stroke = OutlineGradientReference(paint.strokeGradient, "SVGID_TEXT_STROKE", used, out.defs);
        }
    } else if (paint.stroke == kCurrentColorMarker) {
        // Unlike the fill, which writes "none", a missing or invalid stroke colour leaves the text
        // empty.
        out.stroke = "currentColor";
    } else if (paint.stroke != kNoPaintColour && paint.stroke.IsOk()) {
        out.stroke = OutlineHtmlColour(paint.stroke);
    }
    return out;
}

std::string OutlineDocument(const TextOutlinePaint& paint, const std::vector<std::string>& glyphs,
                            const std::string& width, const std::string& height, const std::string* colorContext)
{
    const OutlinePaintTexts texts = OutlinePaintOf(paint);
    // The viewBox repeats the width and height, so one path unit equals one unit of the document
    // size and the glyph coordinates need no scaling.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
                      "\" viewBox=\"0 0 " + width + " " + height + "\">";
    if (!texts.defs.empty())
        svg += "<defs>" + texts.defs + "</defs>";
    svg += "<g fill=\"" + texts.fill + "\"";
    if (!texts.stroke.empty()) {
        svg += " stroke=\"" + texts.stroke + "\"";
        // Empty values are left out so that no attribute with an empty value appears, for example
        // when no dash pattern is set.
        auto optional = [&svg](const char* name, const std::string& value) {
            if (!value.empty())
                svg += std::string(" ") + name + "=\"" + value + "\"";
        };
        optional("stroke-width", swsvg::FormatCompactNumber(paint.strokeWidth, paint.decimals));
        optional("stroke-linecap", swsvg::LineCapName(paint.lineCap).utf8_string());
        optional("stroke-dasharray", paint.dashArray);
        optional("stroke-dashoffset", paint.dashOffset);
        optional("stroke-linejoin", swsvg::LineJoinName(paint.lineJoin).utf8_string());
    }
    // From 100 upwards the attribute is omitted. Values below 1, negative ones included, become
    // "0"; 50 is formatted from 0.5 with two decimals, independent of the paint's own precision.
    if (paint.opacityPercent < 100)
        svg += " opacity=\"" +
               (paint.opacityPercent < 1 ? std::string("0")
                                         : swsvg::FormatCompactNumber(paint.opacityPercent / 100.0, 2)) +
               "\"";
    // The colour is written only if the fill or stroke refers to it; with other paints it would
    // have no effect on the glyphs.
    if (colorContext && (texts.fill == "currentColor" || texts.stroke == "currentColor"))
        svg += " color=\"" + *colorContext + "\"";
    svg += ">";
    for (const std::string& glyph : glyphs)
        if (!glyph.empty())
            svg += "<path d=\"" + glyph + "\"/>";
    svg += "</g></svg>";
    return svg;
}

// Both composers ask this first, because OutlineDocument skips empty glyph texts and would
// otherwise return a document with an empty group.
bool OutlineHasGlyphs(const std::vector<std::string>& glyphs)
{
    for (const std::string& glyph : glyphs)
        if (!glyph.empty())
            return true;
    return false;
}

}  // namespace

// The options are copied into a value, so later changes to them do not reach a text being
// composed. The number precision comes from the general settings, not from the drawing options.
TextOutlinePaint CurrentTextOutlinePaint()
{
    const swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    TextOutlinePaint paint;
    paint.fill = options.fillColour;
    paint.stroke = options.strokeColour;
    paint.fillGradient = options.fillGradient;
    paint.strokeGradient = options.strokeGradient;
    paint.strokeWidth = options.strokeWidth;
    paint.lineCap = options.lineCap;
    paint.lineJoin = options.lineJoin;
    paint.dashArray = options.dashArray;
    paint.dashOffset = options.dashOffset;
    paint.opacityPercent = options.opacity;
    paint.decimals = CurrentSettings().decimalPrecision;
    return paint;
}

std::string MakeUniqueId(const std::string& base, std::unordered_set<std::string>& used)
{
    if (base.empty())
        return base;
    // The insert both tests and reserves the id. With "a" and "a_1" already used, a request for
    // "a" fails here and at "a_1", then returns "a_2".
    if (used.insert(base).second)
        return base;
    for (int n = 1; n <= 100; ++n) {
        std::string candidate = base + "_" + std::to_string(n);
        if (used.insert(candidate).second)
            return candidate;
    }
    return base;
}

// On failure only the diagnostic is filled and `svg` keeps its content; on success the diagnostic
// is not touched.
bool ComposeOptionsTextSvg(const TextOutlinePaint& style, const std::vector<std::string>& glyphs,
                           const std::string& width, const std::string& height, const std::string& colorContext,
                           std::string& svg, Diagnostic& diagnostic)
{
    if (!OutlineHasGlyphs(glyphs)) {
        diagnostic.code = "styles.defaults_text";
        diagnostic.message = "There are no glyph paths to create.";
        return false;
    }
    svg = OutlineDocument(style, glyphs, width, height, &colorContext);
    return true;
}

bool ComposeTextOutlineSvg(const std::vector<std::string>& glyphs, float width, float height,
                           const TextOutlinePaint& paint, std::string& svg)
{
    if (!OutlineHasGlyphs(glyphs))
        return false;
    // The size is rounded with the paint's precision, and the null context means a currentColor
    // paint takes its colour from wherever the markup is placed.
    svg = OutlineDocument(paint, glyphs, swsvg::FormatCompactNumber(width, paint.decimals),
                          swsvg::FormatCompactNumber(height, paint.decimals), nullptr);
    return true;
}

bool TextToOutlineSvg(const wxString& fontFace, const wxString& text, float x, float y, float documentWidth,
                      float documentHeight, wxString& svgText, bool useDrawingDefaultsStyle,
                      const wxlunasvg::Document* document, const wxlunasvg::SVGElement* reference,
                      bool* paintedWithLiveStyle, bool keepInside)
{
    // Reset before the first early return, so the flag is false on every failure.
    if (paintedWithLiveStyle)
        *paintedWithLiveStyle = false;
    // Needed even when the live style paints the text, since its precision also formats the glyph
    // paths and the document size.
    const TextOutlinePaint paint = CurrentTextOutlinePaint();
    std::vector<std::string> glyphs;
    if (!TextOutlineGlyphPaths(fontFace.utf8_string(), text.utf8_string(), x, y, documentWidth, documentHeight,
                               paint.decimals, glyphs, keepInside))
        return false;
    std::string svg;
    if (useDrawingDefaultsStyle) {
        // The root colour the open icon's source gave stands for the one the
        // editor draws with; another document is read as it stands.
        swstyles::StyleSourceContext context;
        // The context holds a non-const pointer while this function receives a const one; the cast
        // only bridges that difference.
        context.document = const_cast<wxlunasvg::Document*>(document);
        const qvSvgDocument* active = CurrentEditorHost().ActiveDocument();
        // The source root colour belongs to the active document alone, so it is attached only when
        // the insertion goes into that document's own model. Without the null check, a missing
        // document could match an active one that has no model.
        if (document && active && active->GetElementModel() == document)
            context.sourceRootColor = &active->GetSourceRootColor();
        std::optional<std::string> colorContext;
        swstyles::ResolveInsertionColorContext(colorContext, context, reference);
        const std::string width = swsvg::FormatCompactNumber(documentWidth, paint.decimals);
        const std::string height = swsvg::FormatCompactNumber(documentHeight, paint.decimals);
        Diagnostic diagnostic;
        // The shared pointer keeps the style alive while it is applied. If there is a live style
        // but applying it fails, the function returns false and does not fall back to the drawing
        // options.
        if (const std::shared_ptr<const swstyles::ElementStyle> live = swstyles::GetDrawingDefaultsStyle()) {
            if (!swstyles::ApplyDefaultsToText(*live, glyphs, width, height, svg, diagnostic, colorContext))
                return false;
            // Set after the style was applied, so true means the live style really painted the
            // result.
            if (paintedWithLiveStyle)
                *paintedWithLiveStyle = true;
        } else if (!ComposeOptionsTextSvg(paint, glyphs, width, height, colorContext.value_or("#000000"), svg,
                                          diagnostic)) {
            return false;
        }
    } else if (!ComposeTextOutlineSvg(glyphs, documentWidth, documentHeight, paint, svg)) {
        return false;
    }
    // The output is assigned only here, after all failing paths, which is what leaves `svgText`
    // unchanged on failure.
    svgText = wxString::FromUTF8(svg);
    return true;
}

bool TextToOutlineSvgPlain(const wxString& fontFace, const wxString& text, float x, float y, float documentWidth,
                           float documentHeight, wxString& svgText)
{
    // Passing false selects the drawing options without a colour context, so no document or
    // reference is needed.
    return TextToOutlineSvg(fontFace, text, x, y, documentWidth, documentHeight, svgText, false);
}

}  // namespace sw
