/*
 * Both setters store the pair before writing the field, so a handler of SetValue's text event
 * already gets the new path from GetPath.
 */
#include "ui/qvPathTextCtrl.h"

namespace sw {

void DisplayedPath::Assign(const wxString& path)
{
    m_path = path;
    m_display = StripLongPathPrefix(path);
}

wxString DisplayedPath::Resolve(const wxString& text) const { return text == m_display ? m_path : text; }

}  // namespace sw

qvPathTextCtrl::qvPathTextCtrl(wxWindow* parent, const wxString& path, const wxString& name)
    : wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name)
{
    // The base starts empty; this fills pair and field together without a text event.
    ChangeValue(path);
}

void qvPathTextCtrl::SetValue(const wxString& path)
{
    m_pair.Assign(path);
    wxTextCtrl::SetValue(m_pair.GetDisplayText());
}

void qvPathTextCtrl::ChangeValue(const wxString& path)
{
    m_pair.Assign(path);
    wxTextCtrl::ChangeValue(m_pair.GetDisplayText());
}
