// The Edit Style dialog of one saved style: General, Fill, Stroke and Stroke
// geometry pages, a live preview and one validation line. It edits a copy;
// ShowModal answers wxID_OK only after a Save whose values passed the style
// library's validation, and GetStyle is then the saved style. Invalid values
// never close the dialog and are never shown in a box.
#pragma once

#include <memory>

#include <wx/dialog.h>

#include "styles/library/ElementStyle.h"

class wxTextCtrl;
class wxListCtrl;
class wxCheckBox;
class wxStaticText;

namespace swstylesui {

class StyleNumericField;

class StyleEditorDialog : public wxDialog {
public:
    StyleEditorDialog(wxWindow* parent, const swstyles::ElementStyle& style);
    ~StyleEditorDialog() override;

    const swstyles::ElementStyle& GetStyle() const { return m_saved; }

    // For tests and automation: the validation line's text, the candidate
    // the fields describe now, and the stop list operations of a paint page
    // ("fill" or "stroke").
    wxString ValidationText() const;
    bool BuildCandidate(swstyles::ElementStyle& style, swstyles::Diagnostic& diagnostic) const;
    void AddStop(const wxString& prefix);
    void RemoveStop(const wxString& prefix);
    void MoveStop(const wxString& prefix, int delta);
    void UpdatePreviewNow();
    void Save();

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
    swstyles::ElementStyle m_saved;
};

}  // namespace swstylesui
