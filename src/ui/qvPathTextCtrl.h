// A path field of the batch and style dialogs: it shows a path's display form
// and gives back the full path while the user leaves the text alone.
#pragma once

#include <wx/textctrl.h>

#include "ui/LongPathPrefixes.h"

namespace sw {

// A full path and the form it is shown in (the path without a long-path
// prefix). The pair decides which text the owner gets back from a field.
class DisplayedPath {
public:
    void Assign(const wxString& path);
    const wxString& GetDisplayText() const { return m_display; }
    // The stored full path while `text` equals the display form exactly (case
    // matters, nothing trimmed), otherwise `text`.
    wxString Resolve(const wxString& text) const;

private:
    wxString m_path;
    wxString m_display;
};

}  // namespace sw

class qvPathTextCtrl : public wxTextCtrl {
public:
    qvPathTextCtrl(wxWindow* parent, const wxString& path, const wxString& name = wxS("pathText"));

    // Store the path and show its display form; SetValue sends the text
    // event like any change, ChangeValue does not.
    void SetValue(const wxString& path) override;
    void ChangeValue(const wxString& path) override;
    // The path the owner should use.
    wxString GetPath() const { return m_pair.Resolve(wxTextCtrl::GetValue()); }

private:
    sw::DisplayedPath m_pair;
};
