// The editor's zoom and tool switching: applying a zoom factor or a typed
// zoom, Zoom In and Out by the zoom steps, (Auto) Center Canvas, the Set Zoom
// Level dialog, and entering and leaving the zoom tool. The main window
// answers what it needs through ZoomToolHost.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <wx/string.h>

class wxWindow;

namespace sw {

class SvgCanvas;
struct floatPoint;

class ZoomToolHost {
public:
    virtual ~ZoomToolHost() = default;
    // The canvas while it holds a loaded document; null otherwise.
    virtual SvgCanvas* LoadedCanvas() const = 0;
    // A deferred viewport set-up captured before now must no longer apply.
    virtual void InvalidateWorkspaceTransitions() = 0;
    virtual void UpdateStatusText() = 0;
    virtual int ActiveToolId() const = 0;
    virtual void SetActiveToolId(int id) = 0;
    virtual void FinishPenPath() = 0;
    // Runs the tool command `id` at once through the window's own dispatch.
    virtual void RunToolCommand(int id) = 0;
    // The Editor is the central workspace and the window is not closing.
    virtual bool IsEditorWorkspaceOpen() const = 0;
    // Identifies the document on the canvas; null without one.
    virtual const void* ActiveDocumentIdentity() const = 0;
    virtual wxWindow* DialogParent() const = 0;
};

class ZoomToolController {
public:
    explicit ZoomToolController(ZoomToolHost& host);
    ~ZoomToolController();

    // The factor clamped to the zoom steps (1 when not finite), kept in
    // place at `anchor` (document units) or at the view centre.
    void SetCanvasZoom(float factor, const floatPoint* anchor = nullptr);
    // A typed or chosen zoom; false when the text is no zoom.
    bool ApplyZoomText(const wxString& text);
    // One zoom step in (+1) or out (-1); nothing at either end.
    void StepZoom(int direction);
    // Fit first when asked, then centre the document in the view.
    void CenterCanvas(bool fit);

    void ToggleAutoCenter();
    bool IsAutoCenterOn() const;
    // After the window was resized: one fit-and-centre once the layout has
    // settled, superseding any that is pending.
    void ScheduleAutoCenterAfterLayout();
    // How many deferred centrings ran since the controller was made.
    int AutoCentersRun() const { return m_autoCentersRun; }

    // Set Zoom Level: asks until the text is a zoom or the user cancels.
    void ShowZoomLevelDialog();
    // The dialog's one round: shows it with `text` and returns the result
    // (wxID_OK or wxID_CANCEL) with the typed text; tests replace it.
    using ZoomDialogRunner = std::function<int(wxWindow* parent, wxString& text)>;
    void SetZoomDialogRunner(ZoomDialogRunner runner) { m_runDialog = std::move(runner); }
    // Shows the refusal of a typed zoom; tests replace it.
    using RefusalNotice = std::function<void(wxWindow* parent)>;
    void SetRefusalNotice(RefusalNotice notice) { m_refuse = std::move(notice); }

    void ActivateZoomTool();
    void RestorePreviousTool();
    // The tool the zoom tool returns to; 0 when none was recorded.
    int PreviousToolId() const { return m_previousToolId; }

private:
    void CancelAutoCenter();

    ZoomToolHost& m_host;
    int m_previousToolId = 0;
    std::uint64_t m_autoCenterGeneration = 0;
    std::uint64_t m_pendingAutoCenter = 0;
    int m_autoCentersRun = 0;
    // Deferred calls hold this weakly: they do nothing once the controller
    // (and with it the window) is gone.
    std::shared_ptr<ZoomToolController*> m_alive;
    ZoomDialogRunner m_runDialog;
    RefusalNotice m_refuse;
};

}  // namespace sw
