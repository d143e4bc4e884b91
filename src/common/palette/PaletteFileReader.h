// The strict reader of .qvpal palette files that the command-line program
// applies to icons. The raw bytes are checked (size, encoding, markup,
// element count and nesting) before any XML parser sees them; then exactly
// one inert document shape is accepted and only the palette name and its
// usable colours come back. The editor's own palette classes read the same
// format without these checks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/paint/ColorText.h"
#include "common/palette/ColorPalette.h"

class wxXmlNode;

namespace sw {

// 4,096 swatches with a Name, a Color and a Break each, plus the root and
// its Name.
constexpr std::size_t kMaxPaletteStartTags = 16386;
constexpr int kMaxPaletteDepth = 3;
constexpr std::size_t kMaxPaletteSwatches = 4096;
constexpr std::size_t kMaxPaletteNameBytes = 1024;
constexpr std::size_t kMaxSwatchNameBytes = 4096;
constexpr std::size_t kMaxSwatchColorBytes = 256;

struct ValidatedPalette {
    std::string name;  // trimmed, UTF-8
    // The swatch colours without invalid and marker colours, sorted by their
    // packed value, without duplicates.
    std::vector<Colour> colors;
};

struct PaletteReadError {
    std::string code;  // "palette.…"
    std::string message;
};

// True with the palette filled; false with one code and message and an
// empty palette. Both outputs are reset first; nothing is thrown.
bool ReadPaletteFile(std::string_view bytes, ValidatedPalette& palette, PaletteReadError& error);
// The checks of the raw text that run before the XML parser.
bool ScanPaletteXmlText(std::string_view bytes, PaletteReadError& error);
// An element without attributes whose children are only text, CDATA and
// comments, joined (at most `limit` bytes before trimming) and trimmed.
bool ReadPalettePlainText(const wxXmlNode* element, std::size_t limit, std::string& text);
// A comment, or a text node that trims to nothing.
bool IsIgnorablePaletteNode(const wxXmlNode* node);
// Exactly one colour, 1 to 256 bytes, each channel rounded to a byte.
bool ParsePaletteColor(std::string_view text, Colour& colour);
// TrimXmlSpace (common/text/XmlText.h) trims what the reader trims: space,
// tab, CR and LF.

}  // namespace sw
