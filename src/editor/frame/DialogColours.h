/*
 * The three colours a dialog is painted with, chosen by appearance.
 */
#pragma once

#include <wx/colour.h>

namespace sw {

struct DialogColours {
    wxColour window;
    wxColour text;
    wxColour button;
};
DialogColours ThemeDialogColours(bool dark);

}  // namespace sw
