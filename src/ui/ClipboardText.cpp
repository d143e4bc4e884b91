#include "ui/ClipboardText.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

namespace sw {

namespace {

// The text this process has on offer. The clipboard owns the data object
// and deletes it when it no longer offers it: its destructor is the one
// place that knows the offer ended.
class OfferedText : public wxTextDataObject
{
public:
    OfferedText(const wxString& text, bool written) : wxTextDataObject(text), m_written(written) {}
    ~OfferedText() override;
    bool Written() const { return m_written; }

private:
    bool m_written;
};

OfferedText* g_offered = nullptr;

OfferedText::~OfferedText()
{
    if (g_offered == this)
        g_offered = nullptr;
}

}  // namespace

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

bool PutClipboardText(const wxString& text, bool written)
{
    if (!wxTheClipboard->Open())
        return false;
    auto* offered = new OfferedText(text, written);
    // SetData takes the object whether or not the clipboard took the text.
    const bool taken = wxTheClipboard->SetData(offered);
    if (taken)
        g_offered = offered;
    wxTheClipboard->Close();
    // The text stays on offer after the program ends.
    if (taken)
        wxTheClipboard->Flush();
    return taken;
}

bool GetWrittenClipboardText(wxString& text)
{
    if (!g_offered || !g_offered->Written())
        return false;
    text = g_offered->GetText();
    return true;
}

}  // namespace sw
