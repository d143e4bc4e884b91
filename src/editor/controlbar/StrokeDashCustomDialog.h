// The dialog behind the dash menu's custom entry: a dash pattern, a dash
// offset and a line cap, with a live preview; OK takes only a pattern and
// offset that read correctly.
#pragma once

#include <wx/dialog.h>

class wxStaticBitmap;
class wxTextCtrl;
class qvThemedChoice;

namespace sw {

class StrokeDashCustomDialog : public wxDialog {
public:
    // A cap outside 0..2 is pulled to the nearer end.
    StrokeDashCustomDialog(wxWindow* parent, const wxString& pattern, const wxString& offset, int cap);

    // Checks and normalises the fields; on success stores the results.
    bool Validate() override;
    void UpdatePreview();

    // The accepted results, valid after OK: the pattern in normal form
    // (empty for solid), the offset in compact form or empty, the cap.
    const wxString& GetPattern() const { return m_pattern; }
    const wxString& GetOffset() const { return m_offset; }
    int GetCap() const { return m_cap; }

    wxTextCtrl* GetPatternCtrl() const { return m_patternCtrl; }
    wxTextCtrl* GetOffsetCtrl() const { return m_offsetCtrl; }
    qvThemedChoice* GetCapChoice() const { return m_capChoice; }
    wxStaticBitmap* GetPreviewBitmap() const { return m_previewBitmap; }
    // The SVG the preview was last drawn from.
    const wxString& GetPreviewSvg() const { return m_previewSvg; }

protected:
    // Tells the user why OK was refused; a seam for tests.
    virtual void ReportInvalid(const wxString& message);

private:
    void OnInputChanged(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    wxTextCtrl* m_patternCtrl = nullptr;
    wxTextCtrl* m_offsetCtrl = nullptr;
    qvThemedChoice* m_capChoice = nullptr;
    wxStaticBitmap* m_previewBitmap = nullptr;
    wxString m_pattern;
    wxString m_offset;
    int m_cap = 0;
    wxString m_previewSvg;
};

}  // namespace sw
