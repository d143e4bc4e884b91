// An old-style sprite sheet (one drawing of square or grid tiles) split
// into a new symbol sprite: the tile-size question, asked from the File
// menu or when an opened SVG looks like a strip of square tiles, and the
// conversion into a new, unsaved sprite named after the sheet. The sheet
// file itself is never changed.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/dialog.h>
#include <wx/string.h>

#include "sprites/engine/SpriteLegacyAtlas.h"

class qvSvgDocument;
class wxCheckBox;
class wxSpinCtrl;

namespace sw {

struct LegacyTileSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The tile proposed for a whole-number sheet: square tiles of the shorter
// side for a square strip, else the longer side split by its smallest
// divisor from 2 up to 1,000 (then the other side; else the whole sheet).
LegacyTileSize ProposeLegacyTile(std::int64_t width, std::int64_t height, bool squareStrip);
// A typed tile side: a whole decimal number from 1 to 100,000,000.
bool ReadLegacyTileSide(const wxString& text, std::int64_t& value);

class LegacySpriteDialog : public wxDialog {
public:
    // `detected`: asked while opening a file, with "Open as Icon" and
    // "Don't ask again".
    LegacySpriteDialog(wxWindow* parent, const swsprite::LegacyAtlasSize& size, const LegacyTileSize& tile,
                       bool detected);

    wxSpinCtrl* GetWidthField() const { return m_width; }
    wxSpinCtrl* GetHeightField() const { return m_height; }
    wxCheckBox* GetDontAskAgain() const { return m_dontAsk; }

private:
    wxSpinCtrl* m_width = nullptr;
    wxSpinCtrl* m_height = nullptr;
    wxCheckBox* m_dontAsk = nullptr;
};

// Asks for the tile size and converts the sheet; the new sprite's document
// (unsaved, marked modified, named "<sheet>-symbols.svg"), or null. With
// `detected`, `openAsIcon` tells that the user wants the file as one icon.
std::unique_ptr<qvSvgDocument> PrepareLegacySpriteImport(wxWindow* parent, const wxString& text, const wxString& path,
                                                         const swsprite::LegacyAtlasSize& size, bool detected,
                                                         bool& openAsIcon);

}  // namespace sw
