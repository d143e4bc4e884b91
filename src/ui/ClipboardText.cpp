#include "ui/ClipboardText.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace sw {

wxString GetClipboardText()
{
    wxString text;
    if (!wxTheClipboard->Open())
        return text;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = data.GetText();
    } else if (wxTheClipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = data.GetText();
    }
    wxTheClipboard->Close();
    return text;
}

}  // namespace sw
