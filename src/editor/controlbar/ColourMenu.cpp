/*
 * Fills one popup menu from a set of colours, gradients and palettes, and turns a clicked entry's
 * id back into a colour. The first Build lays out twelve fixed positions, then the recent and icon
 * colours, then a submenu for each palette shown; a later Build replaces the middle block and the
 * recent gradients and updates one label. Palette submenus start empty and are filled on demand by
 * closures that share a flag. The ids of variable entries are computed from list indexes, so Build
 * and ColourForMenuEntry must keep the same arithmetic.
 */
#include "editor/controlbar/ColourMenu.h"

#include <algorithm>
#include <wx/intl.h>
#include <wx/menu.h>

#include "common/paint/PaintColors.h"
#include "common/settings/Settings.h"
#include "ui/PaintSwatches.h"

namespace sw {

namespace {

// Build appends exactly these twelve before the variable part: four paints, a separator, three
// commands, a separator, two submenus and a separator. The two submenus thus sit at 9 and 10,
// counted from 0. Adding or moving a fixed item means checking all three constants, because the
// refresh finds items by position.
constexpr std::size_t kFixedColourMenuPositions = 12;
constexpr int kColourMenuGradientPosition = 9;
constexpr int kColourMenuAutoGradientPosition = 10;

wxColour ToolkitColourOf(const sw::Colour& colour)
{
    return wxColour(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
}

wxString AutoGradientTargetLabel(int paintTarget)
{
    // The text after the tab is the shortcut shown beside the entry, so it has to change together
    // with the target.
    return paintTarget == 1 ? _("Apply to &Stroke") + "\tShift-Alt-S" : _("Apply to &Fill") + "\tShift-Alt-F";
}

wxString RecentGradientLabel(const GradientData& gradient)
{
    wxString label = _("Recent:") + " ";
    // With fewer than two stops the label stays "Recent: " without colours.
    if (gradient.stops.size() > 1)
        label << ColourHtmlText(gradient.stops.front().colour) << " - " << ColourHtmlText(gradient.stops.back().colour);
    return label;
}

bool IsColourMenuHexDigit(wxUniChar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

wxString ColourHtmlText(const sw::Colour& colour)
{
    if (colour.Alpha() == 255)
        return wxString::Format("#%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue());
    return wxString::Format("#%02X%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
}

std::optional<sw::Colour> ParseHtmlColourEntry(const wxString& input)
{
    wxString text = input;
    text.Trim(true).Trim(false);
    if (!text.StartsWith("#"))
        text.Prepend("#");
    // The length is judged with "#" in place: 4 is "#RGB" and 7 is "#RRGGBB". Empty input has
    // become "#", length 1, and is refused here.
    if (text.length() != 4 && text.length() != 7)
        return std::nullopt;
    for (size_t i = 1; i < text.length(); ++i)
        if (!IsColourMenuHexDigit(text[i]))
            return std::nullopt;
    wxString digits = text.Mid(1);
    // Doubles each short digit: "abc" becomes "aabbcc", which the loop below reads as 170, 187 and
    // 204.
    if (digits.length() == 3)
        digits = wxString() << digits[0] << digits[0] << digits[1] << digits[1] << digits[2] << digits[2];
    unsigned long parts[3] = {0, 0, 0};
    // These conversions cannot fail, because every character was checked to be a hex digit above;
    // their results are therefore not tested.
    for (size_t i = 0; i < 3; ++i)
        digits.Mid(i * 2, 2).ToULong(&parts[i], 16);
    return sw::Colour(static_cast<unsigned char>(parts[0]), static_cast<unsigned char>(parts[1]),
                      static_cast<unsigned char>(parts[2]), 255);
}

void ColourPopupMenu::FillGradientSubmenu(wxMenu* submenu, const ColourMenuContent& content)
{
    // The cap keeps the ids inside the range that the command handler accepts for recent
    // gradients.
    for (std::size_t i = 0; i < content.recentGradients.size() && i < kMaxRecentGradients; ++i)
        AppendGradientMenuItem(submenu, kColourMenuFirstGradient + static_cast<int>(i),
                               RecentGradientLabel(content.recentGradients[i]), content.recentGradients[i]);
}

void ColourPopupMenu::InsertVariableColours(const ColourMenuContent& content)
{
    // The block starts right after the fixed items, and position moves past each insertion. With 3
    // recent and 2 icon colours, the recent ones take 12 to 14, a separator 15, the icon ones 16
    // and 17 and the last separator 18. An empty list adds no separator.
    size_t position = kFixedColourMenuPositions;
    const std::size_t recent = std::min(content.recentColours.size(), kRecentColoursShown);
    for (std::size_t i = 0; i < recent; ++i)
        InsertColorSwatchMenuItem(m_menu, kColourMenuFirstRecent + static_cast<int>(i), position++,
                                  _("Recent:") + " " + ColourHtmlText(content.recentColours[i]),
                                  ToolkitColourOf(content.recentColours[i]));
    if (recent > 0)
        m_menu->InsertSeparator(position++);
    const std::size_t icon = std::min(content.iconColours.size(), kIconColoursShown);
    for (std::size_t i = 0; i < icon; ++i)
        InsertColorSwatchMenuItem(m_menu, kColourMenuFirstIcon + static_cast<int>(i), position++,
                                  _("Icon:") + " " + ColourHtmlText(content.iconColours[i]),
                                  ToolkitColourOf(content.iconColours[i]));
    if (icon > 0)
        m_menu->InsertSeparator(position++);
}

void ColourPopupMenu::Build(const ColourMenuContent& content)
{
    if (!m_built) {
        auto* gradient = new wxMenu;
        gradient->Append(kColourMenuSetGradient, _("Set &Gradient..."));
        gradient->AppendSeparator();
        FillGradientSubmenu(gradient, content);
        auto* automatic = new wxMenu;
        automatic->Append(kColourMenuAutoGradientTarget, AutoGradientTargetLabel(content.paintTarget));
        automatic->Append(kColourMenuAutoGradientBoth, _("Apply to &Both") + "\tShift-Alt-B");
        automatic->AppendSeparator();
        automatic->Append(kColourMenuAutoGradientAdjust, _("Adjust Auto Gradient..."));

        AppendColorSwatchMenuItem(m_menu, kColourMenuNone, _("&None"), ToolkitColourOf(sw::kNoPaintColour));
        AppendColorSwatchMenuItem(m_menu, kColourMenuCurrentColor, "current&Color",
                                  ToolkitColourOf(sw::kCurrentColorMarker));
        AppendColorSwatchMenuItem(m_menu, kColourMenuBlack, _("&Black"), *wxBLACK);
        AppendColorSwatchMenuItem(m_menu, kColourMenuWhite, _("&White"), *wxWHITE);
        m_menu->AppendSeparator();
        m_menu->Append(kColourMenuChoose, _("&Choose Color..."));
        m_menu->Append(kColourMenuSetHtml, _("Set &HTML Color..."));
        m_menu->Append(kColourMenuAddToPalette, _("Add Color to Palette"));
        m_menu->AppendSeparator();
        m_menu->AppendSubMenu(gradient, _("&Gradient"));
        m_menu->AppendSubMenu(automatic, _("&Auto Gradient"));
        m_menu->AppendSeparator();
        InsertVariableColours(content);
        if (content.palettes) {
            const std::vector<ColorPalette>& palettes = *content.palettes;
            for (std::size_t p = 0; p < palettes.size() && p < kPalettesShown; ++p) {
                auto* swatches = new wxMenu;
                // The swatches as they are now: the submenu shows the palette
                // as it was at the first build, however it changes later.
                auto palette = std::make_shared<ColorPalette>(palettes[p]);
                // The closure is copied into two event handlers and the filler list; the shared
                // flag makes the copies act as one, so the swatches are appended once.
                auto filled = std::make_shared<bool>(false);
                auto fill = [swatches, palette, filled, p] {
                    if (*filled)
                        return;
                    *filled = true;
                    // Colours and names are parallel lists, so the shorter one sets the limit. The
                    // cap of 100 keeps the two-digit swatch part of an id from running into the
                    // next palette's ids.
                    const std::size_t count =
                        std::min({palette->colors.size(), palette->swatchNames.size(), kSwatchesShownPerPalette});
                    for (std::size_t i = 0; i < count; ++i) {
                        // An empty name marks a separator. It still uses up its index, so the
                        // swatches after it keep ids that match their place in the palette:
                        // palette 3, swatch 7 gets (80 + 3) * 100 + 7 = 8307.
                        if (palette->swatchNames[i].empty())
                            swatches->AppendSeparator();
                        else
                            AppendColorSwatchMenuItem(swatches, static_cast<int>((80 + p) * 100 + i),
                                                      wxString::FromUTF8(palette->swatchNames[i]),
                                                      ToolkitColourOf(palette->colors[i]));
                    }
                };
                // Covers a submenu that opens without its item having been highlighted first; Skip
                // lets other handlers see the event too.
                swatches->Bind(wxEVT_MENU_OPEN, [fill](wxMenuEvent& event) {
                    fill();
                    event.Skip();
                });
                m_paletteFillers.push_back(fill);
                wxMenuItem* item = m_menu->AppendSubMenu(swatches, wxString::FromUTF8(palettes[p].name));
                // Filled when its item is highlighted, before the toolkit
                // opens it: items added to a submenu already opening make
                // the toolkit measure it at a negative width.
                const int itemId = item->GetId();
                m_menu->Bind(wxEVT_MENU_HIGHLIGHT, [fill, itemId](wxMenuEvent& event) {
                    if (event.GetMenuId() == itemId)
                        fill();
                    event.Skip();
                });
            }
        }
        m_built = true;
    } else {
        // Items are taken from the same position because the rest move up after each removal. The
        // first submenu met is a palette and marks the end of the variable block; without palettes
        // the loop runs to the end of the menu.
        while (m_menu->GetMenuItemCount() > kFixedColourMenuPositions) {
            wxMenuItem* item = m_menu->FindItemByPosition(kFixedColourMenuPositions);
            if (item->IsSubMenu())
                break;
            m_menu->Destroy(item);
        }
        // The old entries must be gone by now, or the new ones would repeat their ids.
        InsertVariableColours(content);
        wxMenu* automatic = m_menu->FindItemByPosition(kColourMenuAutoGradientPosition)->GetSubMenu();
        automatic->SetLabel(kColourMenuAutoGradientTarget, AutoGradientTargetLabel(content.paintTarget));
        wxMenu* gradient = m_menu->FindItemByPosition(kColourMenuGradientPosition)->GetSubMenu();
        // Positions 0 and 1 hold the Set Gradient command and its separator, which stay.
        while (gradient->GetMenuItemCount() > 2)
            gradient->Destroy(gradient->FindItemByPosition(2));
        FillGradientSubmenu(gradient, content);
    }
    // Set after either branch, since the answer can change from one build to the next.
    m_menu->Enable(kColourMenuAddToPalette, content.addToPaletteEnabled);
}

void ColourPopupMenu::FillPaletteSubmenus()
{
    // Submenus that are already filled return at once through their flag. Before the first Build
    // the list is empty and nothing happens.
    for (const std::function<void()>& fill : m_paletteFillers)
        fill();
}

wxMenu* GetColourPopupMenu()
{
    static wxMenu* menu = new wxMenu;  // lives until exit
    return menu;
}

ColourPopupMenu& GetColourPopupMenuBuilder()
{
    // Being static, it keeps its built state between openings, which is what sends later Build
    // calls down the refresh branch.
    static ColourPopupMenu builder(GetColourPopupMenu());
    return builder;
}

std::optional<sw::Colour> ColourForMenuEntry(int id, const std::vector<sw::Colour>& recentColours,
                                             const std::vector<sw::Colour>& iconColours,
                                             const std::vector<ColorPalette>& palettes)
{
    // Each of the first two ranges ends at the first id of the next group, so the ids must stay
    // ordered recent, icon, gradient.
    if (id >= kColourMenuFirstRecent && id < kColourMenuFirstIcon) {
        const std::size_t i = static_cast<std::size_t>(id - kColourMenuFirstRecent);
        if (i < recentColours.size())
            return recentColours[i];
        return std::nullopt;
    }
    if (id >= kColourMenuFirstIcon && id < kColourMenuFirstGradient) {
        const std::size_t i = static_cast<std::size_t>(id - kColourMenuFirstIcon);
        if (i < iconColours.size())
            return iconColours[i];
        return std::nullopt;
    }
    if (id >= kColourMenuFirstPaletteSwatch && id <= kColourMenuLastPaletteSwatch) {
        // Undoes the arithmetic of Build: 8307 gives palette 8307 / 100 - 80 = 3 and swatch 8307 %
        // 100 = 7. A place with an empty name is a separator and yields no colour.
        const std::size_t p = static_cast<std::size_t>(id / 100 - 80);
        const std::size_t i = static_cast<std::size_t>(id % 100);
        if (p < palettes.size() && i < palettes[p].colors.size() && i < palettes[p].swatchNames.size() &&
            !palettes[p].swatchNames[i].empty())
            return palettes[p].colors[i];
    }
    return std::nullopt;
}

bool CanAddColourToPalette(const sw::Colour& optionColour, const ColorPalette* selectedPalette)
{
    // The pointer is tested before its members are read, so having no selected palette simply
    // gives false.
    return optionColour.IsOk() && !IsPaintMarker(optionColour) && selectedPalette && selectedPalette->editable &&
           !selectedPalette->filePath.empty();
}

}  // namespace sw
