#include "ui/InterfaceFonts.h"

#include <wx/arrstr.h>
#include <wx/fontenum.h>
#include <wx/intl.h>
#include <wx/window.h>

namespace sw {

wxFont MakeSourceCodeFont(int pointSize)
{
    const wxArrayString faces = wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, false);
    const wxString face = faces.Index("Consolas", true) != wxNOT_FOUND ? "Consolas" : "Courier New";
    return wxFont(pointSize, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face);
}

void ApplyInterfaceFaceName(wxFont& font)
{
    if (!font.SetFaceName("Segoe UI"))
        font.SetFamily(wxFONTFAMILY_DEFAULT);
}

wxString PadButtonLabel(const wxString& text) { return "   " + text + "   "; }

int GetTextWidth(const wxString& text, const wxWindow* window, const wxFont& font)
{
    if (!window)
        return 0;
    int width = 0;
    int height = 0;
    window->GetTextExtent(wxGetTranslation(text), &width, &height, nullptr, nullptr, &font);
    return width;
}

}  // namespace sw
