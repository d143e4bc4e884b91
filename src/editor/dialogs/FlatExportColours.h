// The three flat colours of 24-bit bitmap exports (background, transparency
// and matte) as both export dialogs show them: a labelled swatch button per
// colour that opens the colour chooser on the setting itself. A colour
// picked there is written into the settings at once, so it outlives a
// cancelled dialog.
#pragma once

#include <functional>

#include <wx/colour.h>
#include <wx/string.h>

class wxBitmapButton;
class wxWindow;

namespace sw {

enum class FlatExportColour { Background, Transparency, Matte };
inline constexpr FlatExportColour kFlatExportColours[] = {FlatExportColour::Background,
                                                          FlatExportColour::Transparency, FlatExportColour::Matte};

using ColourChooser = std::function<bool(wxWindow*, wxColour&, const wxString&)>;

// Translated row label and chooser title.
wxString FlatExportColourLabel(FlatExportColour which);
wxString FlatExportColourTitle(FlatExportColour which);

wxColour GetFlatExportColour(FlatExportColour which);
void SetFlatExportColour(FlatExportColour which, const wxColour& colour);

// A button showing a 60 x 14 swatch of the colour (80 x 26, window name
// "button"); it does nothing by itself.
wxBitmapButton* MakeFlatExportColourButton(wxWindow* parent, int id, FlatExportColour which);

// Runs the chooser on the colour with its title over `parent`; on acceptance
// stores it and repaints the button's swatch at once. True when accepted.
bool PickFlatExportColour(wxWindow* parent, wxBitmapButton* button, FlatExportColour which,
                          const ColourChooser& chooser);

}  // namespace sw
