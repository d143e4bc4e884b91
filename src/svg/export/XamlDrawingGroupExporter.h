// XAML drawing markup of an element subtree: every visible shape a
// GeometryDrawing with a brush, a pen and one geometry; groups nested
// DrawingGroup elements.
//
// Callers may rely on:
// - plain filled and stroked geometry only: transforms are not read,
//   gradient and pattern paints become resource references whose resources
//   are not written, and text, images, clip paths and masks give nothing;
// - one element per line, no indentation, every value escaped;
// - dash lengths and the dash offset are written in multiples of the pen
//   thickness, as XAML reads them;
// - nothing throws except std::length_error for elements nested deeper
//   than kMaxExportDepth.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "svg/model/wxlunasvg.h"

namespace swsvg {

std::string XamlDrawingGroupExporter(wxlunasvg::Element element, const std::vector<std::uint32_t>* selection,
                                     bool minify, int precision);

void WriteDrawingGroupChildren(std::string& out, wxlunasvg::Element element,
                               const std::vector<std::uint32_t>* selection, bool minify, int precision);

void WriteXamlPen(std::string& out, std::string_view strokeBrush, std::string_view thickness, std::string_view lineCap,
                  std::string_view lineJoin, std::string_view dashes, std::string_view dashOffset);

bool IsHiddenForXaml(wxlunasvg::Element element);

// A paint as a XAML brush, in the form its attribute value is written:
// empty for none, "Transparent", a resource reference for url(#id),
// otherwise the colour text as stored (shortened when minifying) as plain
// text (XamlLiteralValue).
std::string XamlBrushColor(std::string_view paint, bool minify);

std::string FormatXamlNumber(double number, bool minify, int precision);
std::optional<double> ParseLengthNumber(std::string_view text);
std::string XamlOpacityAttribute(wxlunasvg::Element element, std::string_view name, bool minify, int precision);
bool IsNotUnitOpacity(std::string_view text);
bool IsZeroNumberText(std::string_view text);
std::string XamlFillRule(wxlunasvg::Element element);
std::string MapFillRuleName(std::string_view text);

// The dash lengths divided by `penThickness` (XAML measures dashes in pen
// widths), joined with ","; empty when there is nothing to dash with.
std::string XamlDashArray(wxlunasvg::Element element, bool minify, int precision, double penThickness = 1.0);

std::string PointsToPathFigures(std::string_view points, bool closed, bool minify, int precision);

// Folds an opacity into the alpha of a hexadecimal brush colour written in
// SVG (CSS) form; the brush becomes "#AARRGGBB" (XAML order). False, and
// the brush unchanged, when it does not fold.
bool FoldOpacityIntoColor(std::string& brush, std::string_view opacity, bool minify);

// Makes a brush text (from XamlBrushColor) one XAML reads with the opacity
// in it: folded into the colour's alpha, colour functions and currentColor
// resolved against the element. `opacity` is cleared when it folded or
// means nothing; it is kept for a brush resource, which has no alpha.
void FoldBrushOpacity(wxlunasvg::Element element, std::string& brush, std::string& opacity, bool minify);

struct ArgbBytes {
    std::uint8_t alpha = 255, red = 0, green = 0, blue = 0;
};
// "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (CSS order, alpha last).
std::optional<ArgbBytes> ParseArgbHex(std::string_view text);
// "#AARRGGBB" in upper-case digits (XAML order), shortened when minifying.
std::string FormatArgbHex(std::uint8_t alpha, std::uint8_t red, std::uint8_t green, std::uint8_t blue, bool minify);

}  // namespace swsvg
