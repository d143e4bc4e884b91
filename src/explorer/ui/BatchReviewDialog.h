// The last step before an in-place Explorer batch changes files: the
// runner's summary, the operation's warnings, a before/after preview of the
// first changed file (from the file as it is now and from the text the plan
// would write) and every file's planned result. ShowModal gives wxID_OK
// (run), wxID_BACKWARD (back to the options) or wxID_CANCEL. It reads the
// plan and one source file, and writes nothing.
//
// Callers may rely on: the representative is read as a regular file, never
// through a link, without blocking, at most kReviewPreviewByteLimit bytes;
// when it cannot be read, differs from what was planned, or a preview cannot
// be drawn, the primary button is disabled and says why.
#pragma once

#include <cstddef>
#include <string_view>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include "batch/engine/BatchPlan.h"

class wxButton;
class wxScrolledWindow;
class wxTextCtrl;
class wxStaticText;

namespace sw {

// The largest representative file, and planned text, the review previews.
constexpr std::size_t kReviewPreviewByteLimit = 8388608;

// The preview of SVG text: 112 DIP square over a white and light grey
// checkerboard of 8 DIP cells. With a valid colour it is drawn as the batch
// PNG encoder draws it, that colour standing for currentColor (opaque
// colours only); otherwise by the element model on transparency. Invalid
// when it cannot be made.
wxBitmap MakeReviewPreviewBitmap(const wxWindow* window, std::string_view svg, const wxColour& previewColour);

// Each item's state word and path, its byte line and its diagnostics, then
// the plan's own diagnostics; long-path prefixes are left to the caller.
wxString BuildReviewResultsText(const IconExplorerBatchPlan& plan);

class IconExplorerReplaceColorsReviewDialog : public wxDialog {
public:
    // An empty title shows the operation name; the colour may be invalid.
    IconExplorerReplaceColorsReviewDialog(wxWindow* parent, const IconExplorerBatchPlan& plan,
                                          const wxString& summary, const wxString& operationName,
                                          const wxString& title, const wxString& primaryLabel,
                                          const wxColour& previewColour);

    bool IsPreviewOk() const { return m_previewOk; }
    // The emphasised message shown instead of the preview; empty with one.
    const wxString& GetPreviewMessage() const { return m_previewMessage; }
    bool HasRoundingWarning() const { return m_roundingWarning; }
    bool HasFixedColourNote() const { return m_fixedColourNote; }
    wxButton* GetPrimaryButton() const { return m_primary; }
    wxWindow* GetFocusTarget() const { return m_focusTarget.get(); }
    wxTextCtrl* GetResultsBox() const { return m_results; }
    wxScrolledWindow* GetPanel() const { return m_panel; }
    wxStaticText* GetRepresentativeText() const { return m_representative; }
    // Every static text of the content, in order, for callers that check
    // what the review says.
    wxString GetContentText() const;

private:
    wxScrolledWindow* m_panel = nullptr;
    wxTextCtrl* m_results = nullptr;
    wxButton* m_primary = nullptr;
    wxStaticText* m_representative = nullptr;
    wxWeakRef<wxWindow> m_focusTarget;
    wxString m_previewMessage;
    bool m_previewOk = false;
    bool m_roundingWarning = false;
    bool m_fixedColourNote = false;
    bool m_firstShowDone = false;
};

}  // namespace sw
