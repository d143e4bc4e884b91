// A saved style shown as a small self-contained SVG: one 48-unit sample shape
// (a square with a cut corner and a hole) carrying the style's paints and
// properties, for the caller to render at the size it needs.
#pragma once

#include <string>

#include "styles/library/ElementStyle.h"

namespace swstyles {

// Appends the paint's gradient element (if any) to `markup` and returns the
// fill or stroke attribute value that refers to it.
std::string WritePaintMarkup(std::string& markup, const Paint& paint, const std::string& id);

// `fallbackColor` stands for currentColor when the style has no colour
// context. The output is written only on success.
bool BuildPreviewSvg(const ElementStyle& style, std::string& svg, Diagnostic& diagnostic,
                     const std::string& fallbackColor);

}  // namespace swstyles
