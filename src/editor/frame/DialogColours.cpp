/*
 * Picks a dialog's colours: fixed greys for the dark appearance, otherwise whatever the desktop
 * theme reports at the time of the call.
 */
#include "editor/frame/DialogColours.h"

#include <wx/settings.h>

namespace sw {

DialogColours ThemeDialogColours(bool dark)
{
    if (dark)
        return {wxColour(32, 32, 32), wxColour(240, 240, 240), wxColour(55, 55, 55)};
    return {wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT),
            wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)};
}

}  // namespace sw
