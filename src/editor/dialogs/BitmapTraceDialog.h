// The dialog of Place & Trace Bitmap: the opened bitmap beside a live
// preview of its tracing, the trace mode and its parameters, and whether
// the placed paths are grouped. Every change of a parameter traces again on
// a worker task after a short pause; the window keeps answering meanwhile
// and only the newest request's result is shown.
//
// The opener shows it modally; it ends with wxID_OK only through Place
// while a trace is on show, and then TracedSvg, CreateGroup and GroupName
// hold what to place.
#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <string>

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/timer.h>

class qvThemedChoice;
class wxQvSpinCtrlDouble;
class wxButton;
class wxCheckBox;
class wxConfigBase;
class wxPanel;
class wxSizer;
class wxStaticText;
class wxTextCtrl;

namespace sw {

// What one preview task hands back: the mode used (0 monochrome, 1 colour,
// 2 failure) and the SVG text, empty on failure.
struct BitmapTraceResult {
    int mode = 2;
    std::string svg;
};

// The trace dialog's title, also the caption of its command's file dialog
// and messages.
wxString PlaceTraceBitmapCaption();

// The setting that remembers the grouping choice.
inline constexpr const char* kTraceCreateGroupKey = "Options/TraceBitmap/CreateGroup";

class BitmapTraceDialog : public wxDialog {
public:
    // `previewColour` (CSS colour text) is what currentColor paints in the
    // preview; `defaultGroupId` starts the group name field and stands in
    // for it when it is left empty. `settings` keeps the grouping choice;
    // null keeps nothing (and grouping starts on).
    BitmapTraceDialog(wxWindow* parent, const wxImage& image, const std::string& previewColour,
                      const wxString& defaultGroupId, wxConfigBase* settings);
    // Waits for a trace still running, so no task outlives the dialog.
    ~BitmapTraceDialog() override;

    const std::string& TracedSvg() const { return m_tracedSvg; }
    bool CreateGroup() const;
    wxString GroupName() const;
    const wxString& DefaultGroupId() const { return m_defaultGroupId; }

    // For tests and screenshots: whether a trace is awaited, the status
    // line, the preview square and the pictures on show.
    bool IsTracing() const;
    wxString StatusText() const;
    int PreviewFitSize() const { return m_fitSize; }
    wxSize ImageSize() const { return m_image.GetSize(); }
    const wxBitmap& SourceBitmap() const { return m_sourceBitmap; }
    const wxBitmap& PreviewBitmap() const { return m_previewBitmap; }
    // How many traces were started, for the debounce's tests.
    int TracesStarted() const { return m_tracesStarted; }

private:
    wxSizer* AddPreviewColumn(const wxString& title, wxPanel*& panel, wxStaticText** tracing);
    wxStaticText* MakeThemedStaticText(const wxString& text);
    void SizePreviewSquares();
    void SchedulePreview();
    void PollPreview();
    void ApplyPreviewResult(const BitmapTraceResult& result);
    void SetTracingBusy(bool busy);
    void UpdateControlStates();
    bool IsColourModeShown() const;

    wxImage m_image;
    std::string m_previewColour;
    wxString m_defaultGroupId;
    wxConfigBase* m_settings = nullptr;
    wxTimer m_timer;
    std::chrono::steady_clock::time_point m_due;
    std::uint32_t m_requestGeneration = 0;
    std::uint32_t m_runningGeneration = 0;
    int m_resolvedMode = 2;
    int m_tracesStarted = 0;

    wxPanel* m_sourcePanel = nullptr;
    wxPanel* m_previewPanel = nullptr;
    wxStaticText* m_tracingText = nullptr;
    qvThemedChoice* m_mode = nullptr;
    wxStaticText* m_coloursLabel = nullptr;
    qvThemedChoice* m_colours = nullptr;
    wxCheckBox* m_reduceNoise = nullptr;
    wxCheckBox* m_automaticThreshold = nullptr;
    wxStaticText* m_thresholdLabel = nullptr;
    wxQvSpinCtrlDouble* m_threshold = nullptr;
    wxCheckBox* m_invert = nullptr;
    wxCheckBox* m_group = nullptr;
    wxTextCtrl* m_groupName = nullptr;
    wxStaticText* m_status = nullptr;
    wxButton* m_place = nullptr;

    wxBitmap m_sourceBitmap;
    wxBitmap m_previewBitmap;
    int m_fitSize = 0;
    std::string m_tracedSvg;
    std::future<BitmapTraceResult> m_pending;
};

}  // namespace sw
