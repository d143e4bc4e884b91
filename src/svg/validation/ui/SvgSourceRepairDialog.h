// The modal window that opens when an SVG file fails its source checks: the
// text in an editor with line numbers and marked findings, the findings of
// the latest background check, a safe quick fix for a selected warning, and
// "Load Icon", which hands the edited text to the opener. The file on disk
// is never written here.
#pragma once

#include <functional>
#include <memory>

#include <wx/dialog.h>
#include <wx/string.h>

#include "svg/validation/SourceDiagnostics.h"

namespace swsvg {

// Called on the interface thread with the whole text and an empty finding;
// true when the text is now the open icon. On false it may fill the finding
// to say why.
using RepairLoadCallback = std::function<bool(const wxString& text, SvgSourceDiagnostic& diagnostic)>;

// The answer to the discard question, as the toolkit's wxYES or wxNO; the
// window asks with a message box of its own unless one is installed.
using RepairDiscardPrompt = std::function<int(wxWindow* parent, const wxString& message, const wxString& caption)>;

class SvgSourceRepairDialog : public wxDialog {
public:
    // Starts the background check thread; throws std::system_error when it
    // cannot be started (no window is left behind then).
    SvgSourceRepairDialog(wxWindow* parent, const wxString& path, const wxString& source,
                          const SvgSourceDiagnostic& diagnostic, RepairLoadCallback load,
                          const SvgSourceValidationOptions& options);
    ~SvgSourceRepairDialog() override;

    // Replaces the discard question's message box for the rest of the run;
    // an empty function restores it.
    static void SetDiscardPrompt(RepairDiscardPrompt prompt);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace swsvg
