// The last step before a bitmap export writes files: the counts, sizes and
// currentColor stand-in of the plan, a representative bitmap, and every
// planned output path with the ones that replace a file marked. ShowModal
// gives wxID_OK ("Make Bitmap Icons"), wxID_BACKWARD ("Back") or
// wxID_CANCEL. Reads the plan only.
#pragma once

#include <string>

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/string.h>

class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

namespace sw {

struct IconExplorerExportPlan;

// The summary lines of the plan ("Selected: N (H hidden)" first).
wxString FormatExportPlanSummary(const IconExplorerExportPlan& plan);
// One line per output: "Replace: " for a replacing one, then its path.
wxString FormatPlannedOutputPaths(const IconExplorerExportPlan& plan);
// A square of `sizeDip`: a checkerboard of 8 DIP cells (light grey where
// column + row is odd, white elsewhere) with the PNG drawn scaled over it
// when the bytes decode; `decoded` tells whether they did.
wxBitmap MakeCheckerboardPreview(const wxWindow* window, const std::string& png, int sizeDip,
                                 bool* decoded = nullptr);

class IconExplorerExportConfirmationDialog : public wxDialog {
public:
    IconExplorerExportConfirmationDialog(wxWindow* parent, const IconExplorerExportPlan& plan);

    wxStaticText* GetSummaryText() const { return m_summary; }
    wxTextCtrl* GetPathsBox() const { return m_paths; }
    // Null when the plan's preview did not decode.
    wxStaticBitmap* GetPreview() const { return m_preview; }

private:
    wxStaticText* m_summary = nullptr;
    wxTextCtrl* m_paths = nullptr;
    wxStaticBitmap* m_preview = nullptr;
};

}  // namespace sw
