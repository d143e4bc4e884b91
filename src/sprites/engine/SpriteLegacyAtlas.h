// Legacy grid sheets: an ordinary SVG whose canvas is a regular grid of
// equally sized icon tiles. A sheet is read and checked, tested for being a
// strip of square tiles, and converted into a new symbol sprite with one
// symbol per tile ("icon-1" top left, numbered along each row), each tile's
// artwork cropped to the tile and made standalone, every id inside a tile
// prefixed with the tile id.
//
// Callers may rely on:
// - Every stage is bounded before it grows: 16 MiB of source, 2 to 1,000
//   tiles, 64 MiB over the tile count for the shared projection, 16 MiB of
//   growing sprite.
// - On failure the sprite text is untouched and the message names what is
//   wrong; a square-strip test that does not hold fails without a message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <wx/string.h>

class wxXmlDocument;
class wxXmlNode;

namespace swsprite {

struct LegacyAtlasSize {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // The longer side is a whole multiple (2 to 1,000) of the shorter.
    bool FitsSquareStrip() const;
};

bool ReadLegacySpriteSheet(const wxString& source, wxXmlDocument& document, LegacyAtlasSize& size, wxString* message,
                           bool requireSquareStrip);
bool DetectLegacySpriteSheet(const wxString& source, LegacyAtlasSize& size);
// True when the root tag alone shows the UTF-8 text is no legacy sheet (the
// answer for nearly every file, read without the rest of the text); false
// leaves the question to DetectLegacySpriteSheet.
bool RootRulesOutLegacySpriteSheet(std::string_view utf8);
bool ConvertLegacySpriteSheet(const wxString& source, double tileWidth, double tileHeight, wxString& sprite,
                              wxString* message);

namespace legacy_atlas_detail {

bool CountTiles(double extent, double tile, std::size_t& count);
// Zero of either sign "0", else 17 significant digits.
std::string FormatAtlasNumber(double value);
std::string FormatViewBox(double x, double y, double width, double height);
void PrefixTileIds(wxXmlNode* element, const std::string& tileId);
bool IsPassiveDescription(const wxXmlNode* element);

}  // namespace legacy_atlas_detail

}  // namespace swsprite
