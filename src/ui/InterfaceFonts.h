// Fonts of the source views and of the interface, and how button labels
// are padded and measured in them.
#pragma once

#include <wx/font.h>
#include <wx/string.h>

class wxWindow;

namespace sw {

wxFont MakeSourceCodeFont(int pointSize);
void ApplyInterfaceFaceName(wxFont& font);

wxString PadButtonLabel(const wxString& text);
// Width in pixels of the translated text in the font, as the window measures it.
int GetTextWidth(const wxString& text, const wxWindow* window, const wxFont& font);

}  // namespace sw
