// The process-wide colours of the editor's interface. They start with
// their initial values and are set once, for the effective appearance, while
// the main window is built; everything drawn later reads them.
#pragma once

#include <wx/colour.h>

namespace sw {

struct InterfacePalette {
    wxColour lightPane{235, 235, 236};
    wxColour lightWindow{244, 244, 245};
    wxColour lightLine{244, 244, 245};
    wxColour accent{36, 130, 198};
    wxColour mutedText{90, 90, 90};
    wxColour sash{220, 225, 230};
    wxColour border{190, 190, 195};
};

const InterfacePalette& CurrentInterfacePalette();
// Appearance 1 (light) and 2 (dark) set the colours; any other value
// leaves them as they are.
void SetInterfacePaletteForAppearance(int appearance);
// Back to the initial values (tests).
void ResetInterfacePalette();

inline const wxColour& LightPaneColour() { return CurrentInterfacePalette().lightPane; }
inline const wxColour& LightWindowColour() { return CurrentInterfacePalette().lightWindow; }
inline const wxColour& LightLineColour() { return CurrentInterfacePalette().lightLine; }
inline const wxColour& AccentColour() { return CurrentInterfacePalette().accent; }
inline const wxColour& MutedTextColour() { return CurrentInterfacePalette().mutedText; }
inline const wxColour& SashColour() { return CurrentInterfacePalette().sash; }

// The pair the newer dialogs and the side panes copy when they are built:
// the panel background and the text of labels, headings and hints.
inline const wxColour& ThemePanelBackgroundColour() { return CurrentInterfacePalette().lightWindow; }
inline const wxColour& ThemeTextColour() { return CurrentInterfacePalette().mutedText; }
// Thin lines between panel sections, and the frame of owner-drawn controls.
inline const wxColour& ThemeSeparatorColour() { return CurrentInterfacePalette().sash; }
inline const wxColour& ThemeBorderColour() { return CurrentInterfacePalette().border; }

}  // namespace sw
