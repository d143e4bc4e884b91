#include "commands/core/ElementAttributeSnapshot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "common/settings/Settings.h"
#include "svg/model/Element.h"
#include "svg/writer/ValueText.h"

namespace sw {

using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

namespace {

const std::string& Stored(const SVGElement* element, PropertyID id) { return element->getAttribute(id); }

// The leading decimal number of the text, 0 when there is none; read without
// the user's locale.
float CapturedNumber(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0;
    if (!(in >> value))
        return 0.f;
    return static_cast<float>(value);
}

void Write(SVGElement* element, PropertyID id, const std::string& text)
{
    element->setAttribute(wxlunasvg::kSpecificityProgram, id, text);
}

void WriteIfSet(SVGElement* element, PropertyID id, const std::string& text)
{
    if (!text.empty())
        Write(element, id, text);
}

std::string Number(float value) { return swsvg::FormatCompactNumber(value, sw::CurrentSettings().decimalPrecision); }

std::string HtmlColour(unsigned argb)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    return text;
}

}  // namespace

void ElementAttributeSnapshot::Capture(const SVGElement* element)
{
    if (!element)
        return;
    x = CapturedNumber(Stored(element, PropertyID::X));
    y = CapturedNumber(Stored(element, PropertyID::Y));
    width = CapturedNumber(Stored(element, PropertyID::Width));
    height = CapturedNumber(Stored(element, PropertyID::Height));
    cx = CapturedNumber(Stored(element, PropertyID::Cx));
    cy = CapturedNumber(Stored(element, PropertyID::Cy));
    r = CapturedNumber(Stored(element, PropertyID::R));
    rx = CapturedNumber(Stored(element, PropertyID::Rx));
    ry = CapturedNumber(Stored(element, PropertyID::Ry));
    x1 = CapturedNumber(Stored(element, PropertyID::X1));
    y1 = CapturedNumber(Stored(element, PropertyID::Y1));
    x2 = CapturedNumber(Stored(element, PropertyID::X2));
    y2 = CapturedNumber(Stored(element, PropertyID::Y2));
    d = Stored(element, PropertyID::D);
    points = Stored(element, PropertyID::Points);
    CapturePaint(element);
}

void ElementAttributeSnapshot::CapturePaint(const SVGElement* element)
{
    if (!element)
        return;
    stroke = Stored(element, PropertyID::Stroke);
    strokeWidth = Stored(element, PropertyID::Stroke_Width);
    strokeOpacity = Stored(element, PropertyID::Stroke_Opacity);
    strokeLinecap = Stored(element, PropertyID::Stroke_Linecap);
    strokeDasharray = Stored(element, PropertyID::Stroke_Dasharray);
    strokeDashoffset = Stored(element, PropertyID::Stroke_Dashoffset);
    strokeLinejoin = Stored(element, PropertyID::Stroke_Linejoin);
    strokeMiterlimit = Stored(element, PropertyID::Stroke_Miterlimit);
    fill = Stored(element, PropertyID::Fill);
    fillOpacity = Stored(element, PropertyID::Fill_Opacity);
    fillRule = Stored(element, PropertyID::Fill_Rule);
    opacity = Stored(element, PropertyID::Opacity);
    color = Stored(element, PropertyID::Color);
    style = Stored(element, PropertyID::Style);
}

void ElementAttributeSnapshot::ApplyPaint(SVGElement* element) const
{
    if (!element)
        return;
    Write(element, PropertyID::Style, style);
    WriteIfSet(element, PropertyID::Stroke, stroke);
    WriteIfSet(element, PropertyID::Stroke_Width, strokeWidth);
    WriteIfSet(element, PropertyID::Stroke_Opacity, strokeOpacity);
    WriteIfSet(element, PropertyID::Stroke_Linecap, strokeLinecap);
    Write(element, PropertyID::Stroke_Dasharray, strokeDasharray);
    Write(element, PropertyID::Stroke_Dashoffset, strokeDashoffset);
    WriteIfSet(element, PropertyID::Stroke_Linejoin, strokeLinejoin);
    WriteIfSet(element, PropertyID::Stroke_Miterlimit, strokeMiterlimit);
    WriteIfSet(element, PropertyID::Fill, fill);
    WriteIfSet(element, PropertyID::Fill_Opacity, fillOpacity);
    WriteIfSet(element, PropertyID::Fill_Rule, fillRule);
    // A full opacity is the default and is not written out.
    WriteIfSet(element, PropertyID::Opacity, opacity == "100%" ? std::string() : opacity);
    WriteIfSet(element, PropertyID::Color, color);
}

void ElementAttributeSnapshot::ApplyGeometry(SVGElement* element) const
{
    if (!element)
        return;
    using wxlunasvg::ElementID;
    switch (element->id()) {
    case ElementID::Circle:
        Write(element, PropertyID::Cx, Number(cx));
        Write(element, PropertyID::Cy, Number(cy));
        Write(element, PropertyID::R, Number(r));
        break;
    case ElementID::Ellipse:
        Write(element, PropertyID::Cx, Number(cx));
        Write(element, PropertyID::Cy, Number(cy));
        Write(element, PropertyID::Rx, Number(rx));
        Write(element, PropertyID::Ry, Number(ry));
        break;
    case ElementID::Line:
        Write(element, PropertyID::X1, Number(x1));
        Write(element, PropertyID::Y1, Number(y1));
        Write(element, PropertyID::X2, Number(x2));
        Write(element, PropertyID::Y2, Number(y2));
        break;
    case ElementID::Rect:
        Write(element, PropertyID::X, Number(x));
        Write(element, PropertyID::Y, Number(y));
        Write(element, PropertyID::Width, Number(width));
        Write(element, PropertyID::Height, Number(height));
        break;
    case ElementID::Path:
        Write(element, PropertyID::D, d);
        break;
    case ElementID::Polygon:
    case ElementID::Polyline:
        Write(element, PropertyID::Points, points);
        break;
    default:
        break;
    }
    ApplyPaint(element);
}

void ElementAttributeSnapshot::ApplyDrawingDefaults(const DrawingPaintOptions& options)
{
    const int precision = sw::CurrentSettings().decimalPrecision;
    if (options.fillColor == 0)
        fill = "none";
    else if (options.fillColor == kDrawingCurrentColor)
        fill = "currentColor";
    else
        fill = HtmlColour(options.fillColor);

    if (options.strokeColor == 0) {
        stroke.clear();
        strokeWidth.clear();
    } else {
        stroke =
            options.strokeColor == kDrawingCurrentColor ? std::string("currentColor") : HtmlColour(options.strokeColor);
        strokeWidth = swsvg::FormatCompactNumber(static_cast<float>(options.strokeWidth), precision);
    }

    const int percent = std::clamp(options.opacityPercent, 0, 100);
    opacity = percent == 100 ? std::string() : swsvg::FormatCompactNumber(percent / 100.0, precision);

    strokeLinecap = options.lineCap == 1 ? "round" : options.lineCap == 2 ? "square" : "";
    strokeDasharray = options.dashArray;
    strokeDashoffset = options.dashOffset;
    strokeLinejoin = options.lineJoin == 1 ? "round" : options.lineJoin == 2 ? "bevel" : "";
}

}  // namespace sw
