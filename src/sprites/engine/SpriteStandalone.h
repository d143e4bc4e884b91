// One icon of a sprite as an SVG document that draws alike in any SVG
// consumer: the sprite's style sheet folded into attributes, the viewport
// optionally moved to the origin, the root clipping its content, and every
// painted shape flattened into the root's user space (SpriteFlatten.h).
// Source::ResolveEntryAppearance and Source::FormatStandaloneEntrySvg
// (SpriteSource.h) build on it.
//
// Callers may rely on:
// - Every walk is iterative, and the projection is bounded before work
//   starts: 1 to 16,777,216 bytes, 20,000 elements, 16 MiB of folded CSS.
// - Numbers are read and written without the C locale.
// - On failure the output is untouched and the error (when given) holds one
//   English sentence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <wx/string.h>

namespace swsprite {

struct SvgCodeFormatOptions {
    std::uint32_t decimalPlaces = 3;  // 0..5
    // No rounding ("Options/DecimalPrecision" -1): every number is written
    // in the shortest text that reads back to it; decimalPlaces is not
    // applied.
    bool unrounded = false;
    bool writeGeneratorComment = false;
    bool indent = true;
    std::uint32_t indentSpaces = 2;         // 1..8
    std::uint32_t compactDecimalPlaces = 2;  // 0..5, minified SVG and XAML
};

// The comment text that marks generated SVG and XAML.
const std::string& GeneratorCommentText();

bool BuildStandaloneEntrySvg(const wxString& projection, wxString& output, wxString* error, bool normalizeOrigin);

// 17 significant digits in the general notation ("%.17g"): 20, 0.5,
// 0.10000000000000001, -0.
std::string FormatSvgNumber(double value);

// No rounding, for RoundSvgNumbersInText: each number in the shortest text
// that reads back to it (to the float, for a value a float holds exactly).
inline constexpr unsigned kUnroundedPlaces = ~0u;

// Every number of an attribute value written with `decimalPlaces` decimals,
// trailing zeros dropped. Path data is read by the path-data lexer, so arc
// flags keep their bytes. Throws std::runtime_error "A standalone SVG
// coordinate is not finite." for a number that does not read.
std::string RoundSvgNumbersInText(std::string_view value, unsigned decimalPlaces, bool pathData = false);

}  // namespace swsprite
