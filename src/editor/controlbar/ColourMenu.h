// The control bar's colour popup menu (fixed paints, choosers, automatic
// gradients, recent colours, the open icon's colours and the palettes) and
// the palette the palettes pane has selected.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "common/paint/ColorText.h"
#include "common/paint/GradientData.h"
#include "common/paint/PaintColors.h"
#include "editor/actions/WindowIds.h"
#include "common/palette/ColorPalette.h"

class wxMenu;

namespace sw {


inline constexpr std::size_t kRecentColoursShown = 10;
inline constexpr std::size_t kIconColoursShown = 50;
inline constexpr std::size_t kPalettesShown = 20;
inline constexpr std::size_t kSwatchesShownPerPalette = 100;

// The toolkit's HTML text: "#RRGGBB", with "AA" appended when not opaque.
wxString ColourHtmlText(const sw::Colour& colour);

// The text typed into the HTML colour dialog: blanks around it are ignored
// and a missing "#" is added; then it must be "#RGB" or "#RRGGBB".
std::optional<sw::Colour> ParseHtmlColourEntry(const wxString& text);

// What one build of the menu shows.
struct ColourMenuContent {
    int paintTarget = 0;  // 0 fill, 1 stroke
    std::vector<sw::Colour> recentColours;
    std::vector<sw::Colour> iconColours;
    std::vector<GradientData> recentGradients;
    const std::vector<ColorPalette>* palettes = nullptr;
    bool addToPaletteEnabled = false;
};

// Builds the menu on the first call and afterwards refreshes only its
// variable parts; the palette submenus stay as first built. A palette
// submenu receives its swatches when it is first opened (or by
// FillPaletteSubmenus), so that opening the menu does not wait for
// thousands of swatch items.
class ColourPopupMenu {
public:
    explicit ColourPopupMenu(wxMenu* menu) : m_menu(menu) {}
    void Build(const ColourMenuContent& content);
    wxMenu* Menu() const { return m_menu; }
    // Gives every palette submenu its swatches now.
    void FillPaletteSubmenus();

private:
    void InsertVariableColours(const ColourMenuContent& content);
    void FillGradientSubmenu(wxMenu* submenu, const ColourMenuContent& content);

    wxMenu* m_menu;
    bool m_built = false;
    std::vector<std::function<void()>> m_paletteFillers;
};

// The menu of the whole run, created empty on first use.
wxMenu* GetColourPopupMenu();
ColourPopupMenu& GetColourPopupMenuBuilder();

// The colour a recent, icon or palette-swatch entry stands for, or none when
// the id is not such an entry or its list entry has gone.
std::optional<sw::Colour> ColourForMenuEntry(int id, const std::vector<sw::Colour>& recentColours,
                                             const std::vector<sw::Colour>& iconColours,
                                             const std::vector<ColorPalette>& palettes);

// "Add Color to Palette" is offered for a concrete colour and a writable
// palette with a file.
bool CanAddColourToPalette(const sw::Colour& optionColour, const ColorPalette* selectedPalette);

}  // namespace sw
