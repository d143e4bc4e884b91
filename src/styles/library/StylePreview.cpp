/*
 * Builds a small standalone SVG document as text from an element style. BuildPreviewSvg checks the
 * style and the fallback color first, then calls WritePaintMarkup once for the fill and once for
 * the stroke. Each call adds a gradient definition when the paint needs one and returns the text
 * for the matching attribute of the path.
 */
#include "styles/library/StylePreview.h"

#include "styles/library/StyleText.h"

namespace swstyles {
// Checks nothing itself and escapes only the transform, so the paint must already have passed
// ValidatePaint.
std::string WritePaintMarkup(std::string& markup, const Paint& paint, const std::string& id)
{
    switch (paint.kind) {
    case PaintKind::None: return "none";
    case PaintKind::CurrentColor: return "currentColor";
    case PaintKind::Solid: return paint.color;
    default: break;
    }
    const char* element = paint.kind == PaintKind::LinearGradient ? "linearGradient" : "radialGradient";
    markup += '<';
    markup += element;
    AppendXmlAttribute(markup, "id", id);
    AppendXmlAttribute(markup, "gradientUnits", paint.units);
    AppendXmlAttribute(markup, "spreadMethod", paint.spread);
    AppendXmlAttribute(markup, "color-interpolation", paint.interpolation);
    for (const auto& [name, value] : paint.coordinates)
        AppendXmlAttribute(markup, name, value);
    if (!paint.transform.empty())
        AppendXmlAttribute(markup, "gradientTransform", EscapeXml(paint.transform));
    markup += '>';
    for (const PaintStop& stop : paint.stops) {
        markup += "<stop";
        AppendXmlAttribute(markup, "offset", stop.offset);
        AppendXmlAttribute(markup, "stop-color", stop.color);
        AppendXmlAttribute(markup, "stop-opacity", stop.opacity);
        markup += "/>";
    }
    markup += "</";
    markup += element;
    markup += '>';
    return "url(#" + id + ")";
}

bool BuildPreviewSvg(const ElementStyle& style, std::string& svg, Diagnostic& diagnostic,
                     const std::string& fallbackColor)
{
    // Must come before any markup is built, because most paint values are written unescaped.
    if (!ValidateElementStyle(style, diagnostic))
        return false;
    if (!IsSupportedColor(fallbackColor))
        return Refuse(diagnostic, "styles.preview_color", "Invalid preview fallback color.");
    std::string out = "<svg";
    AppendXmlAttribute(out, "xmlns", "http://www.w3.org/2000/svg");
    AppendXmlAttribute(out, "viewBox", "0 0 48 48");
    AppendXmlAttribute(out, "color", EscapeXml(style.colorContext ? *style.colorContext : fallbackColor));
    out += "><defs>";
    // Both calls must run while the defs element is open. The two ids keep the gradients apart.
    const std::string fill = WritePaintMarkup(out, style.fill, "preview-fill");
    const std::string stroke = WritePaintMarkup(out, style.stroke, "preview-stroke");
    out += "</defs><path";
    // The outer outline runs clockwise and the inner one counterclockwise, so the hole stays open
    // under both nonzero and evenodd.
    AppendXmlAttribute(out, "d", "M8 8H32L40 16V40H8Z M18 20V30H30V20Z");
    AppendXmlAttribute(out, "fill", fill);
    AppendXmlAttribute(out, "stroke", stroke);
    for (const auto& [name, value] : style.properties)
        AppendXmlAttribute(out, name, EscapeXml(value));
    out += "/></svg>";
    svg = std::move(out);
    return true;
}

}  // namespace swstyles
