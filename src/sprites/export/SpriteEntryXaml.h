// One sprite icon as a self-contained XAML document: a uniformly
// stretching Viewbox around one Canvas of shapes, made from the icon's
// standalone SVG with its viewport at the origin. currentColor, dash
// lengths in user units and a "none" stroke are rewritten the XAML way
// before the canvas writer runs; clipping and each path's fill rule are
// added after it.
//
// Callers may rely on: on failure the output is unchanged and the error holds
// one English sentence; the final check of the written XAML throws
// swsvg::SvgNumericError instead.
#pragma once

#include <string>

namespace swsprite {

struct SvgCodeFormatOptions;

bool WriteSpriteEntryXaml(const std::string& svg, const SvgCodeFormatOptions& options, std::string& output,
                          std::string& error);

// 9 significant digits in the general notation, trailing zeros dropped and
// the exponent with a sign and at least two digits: 24, 0.333333333, 1e-07.
std::string FormatXamlNumber(double value);

}  // namespace swsprite
