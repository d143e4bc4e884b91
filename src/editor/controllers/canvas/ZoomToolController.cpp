/*
 * Applies zoom changes to the loaded canvas and switches the zoom tool on and off, reaching the
 * window only through the host. Typed text, factors and steps end in a SetZoom on the canvas,
 * while fitting and centring go through CenterCanvas. A resize queues one deferred centring,
 * guarded by a generation number and a weak handle, so that a superseded or orphaned call does
 * nothing. The current zoom step and the settings live outside the controller and are read afresh
 * when needed.
 */
#include "editor/controllers/canvas/ZoomToolController.h"

#include <cmath>

#include <wx/app.h>
#include <wx/cursor.h>
#include <wx/msgdlg.h>

#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/canvas/ZoomSteps.h"
#include "editor/canvas/ZoomText.h"
#include "editor/dialogs/ZoomLevelDialog.h"
#include "ui/qvMessageBox.h"

namespace sw {

namespace {

// Zero is reserved for "nothing pending", so a counter that wraps from its maximum goes on to 1.
void NextGeneration(std::uint64_t& counter)
{
    ++counter;
    if (counter == 0)
        counter = 1;
}

// Keeps the canvas from painting half-way through a zoom and centre.
class CanvasFreeze {
public:
    explicit CanvasFreeze(SvgCanvas& canvas) : m_canvas(canvas) { m_canvas.Freeze(); }
    ~CanvasFreeze()
    {
        m_canvas.Thaw();
        m_canvas.Refresh();
    }

private:
    SvgCanvas& m_canvas;
};

}  // namespace

// m_alive is the only lasting strong reference, so destroying the controller makes the weak copies
// in queued calls expire.
ZoomToolController::ZoomToolController(ZoomToolHost& host)
    : m_host(host), m_alive(std::make_shared<ZoomToolController*>(this))
{
    // The text goes in and comes back through the same string, so a refused entry is offered again
    // in the next round.
    m_runDialog = [](wxWindow* parent, wxString& text) {
        ZoomLevelDialog dialog(parent, text);
        const int result = dialog.ShowModal();
        text = dialog.GetText();
        return result;
    };
    m_refuse = [](wxWindow* parent) {
        qvMessageBox(_("Invalid zoom value"), wxOK | wxICON_WARNING, _("Set Zoom Level"), wxString(), parent);
    };
}

ZoomToolController::~ZoomToolController() = default;

void ZoomToolController::SetCanvasZoom(float factor, const floatPoint* anchor)
{
    SvgCanvas* canvas = m_host.LoadedCanvas();
    if (!canvas)
        return;
    m_host.InvalidateWorkspaceTransitions();
    const float zoom = ClampZoomFactor(factor);
    // Recording the nearest step lets StepZoom carry on from a free factor: if that step has index
    // 5, the next zoom in goes to index 6.
    SetCurrentZoomStep(NearestZoomStep(zoom));
    canvas->SetZoom(zoom, anchor);
    m_host.UpdateStatusText();
}

bool ZoomToolController::ApplyZoomText(const wxString& text)
{
    const ZoomTextMeaning meaning = ParseZoomText(text.utf8_string());
    switch (meaning.kind) {
    case ZoomTextMeaning::Kind::Invalid:
        return false;
    case ZoomTextMeaning::Kind::FitCanvas:
        CenterCanvas(true);
        return true;
    case ZoomTextMeaning::Kind::Factor:
        SetCanvasZoom(static_cast<float>(meaning.factor));
        return true;
    }
    return false;
}

// Any direction above 0 steps in; everything else, 0 included, steps out.
void ZoomToolController::StepZoom(int direction)
{
    SvgCanvas* canvas = m_host.LoadedCanvas();
    if (!canvas)
        return;
    const int last = static_cast<int>(ZoomSteps().size()) - 1;
    const int step = CurrentZoomStep() + (direction > 0 ? 1 : -1);
    // Leaving here at either end also keeps a waiting viewport set-up valid, since nothing was
    // zoomed.
    if (step < 0 || step > last)
        return;
    // The user's zoom wins over a viewport set-up still waiting for the
    // newly shown document.
    m_host.InvalidateWorkspaceTransitions();
    SetCurrentZoomStep(step);
    {
        CanvasFreeze freeze(*canvas);
        canvas->SetZoom(ZoomSteps()[static_cast<std::size_t>(step)]);
    }
    m_host.UpdateStatusText();
}

// The centre is taken after the fit, so it applies to the final zoom; an 800 by 600 document is
// centred on (400, 300).
void ZoomToolController::CenterCanvas(bool fit)
{
    SvgCanvas* canvas = m_host.LoadedCanvas();
    if (!canvas)
        return;
    {
        CanvasFreeze freeze(*canvas);
        if (fit)
            canvas->ZoomToFit();
        canvas->UpdateVirtualSize();
        canvas->CenterOnPoint({canvas->DocWidth() / 2, canvas->DocHeight() / 2});
    }
    m_host.UpdateStatusText();
}

bool ZoomToolController::IsAutoCenterOn() const { return CurrentSettings().autoCenterCanvas; }

void ZoomToolController::ToggleAutoCenter()
{
    Settings settings = CurrentSettings();
    settings.autoCenterCanvas = !settings.autoCenterCanvas;
    SetCurrentSettings(settings);
    if (settings.autoCenterCanvas)
        CenterCanvas(true);
    else
        CancelAutoCenter();
}

void ZoomToolController::CancelAutoCenter()
{
    // Clearing the pending number is what disarms a queued call, which compares its own number
    // with it.
    NextGeneration(m_autoCenterGeneration);
    m_pendingAutoCenter = 0;
}

void ZoomToolController::ScheduleAutoCenterAfterLayout()
{
    SvgCanvas* canvas = m_host.LoadedCanvas();
    if (!IsAutoCenterOn() || !m_host.IsEditorWorkspaceOpen() || !canvas || !wxTheApp) {
        CancelAutoCenter();
        return;
    }
    // Two quick resizes queue calls 1 and 2; pending is then 2, so call 1 returns and only call 2
    // may centre.
    NextGeneration(m_autoCenterGeneration);
    m_pendingAutoCenter = m_autoCenterGeneration;
    const std::uint64_t generation = m_autoCenterGeneration;
    // The identity is only compared later, never dereferenced, so the document may be gone by
    // then.
    const void* document = m_host.ActiveDocumentIdentity();
    const float zoom = canvas->GetZoom();
    std::weak_ptr<ZoomToolController*> alive = m_alive;
    wxTheApp->CallAfter([alive, generation, document, zoom] {
        const std::shared_ptr<ZoomToolController*> held = alive.lock();
        if (!held)
            return;
        ZoomToolController& self = **held;
        if (generation == 0 || generation != self.m_pendingAutoCenter)
            return;
        // The request is used up before the remaining checks, so one that fails them is dropped,
        // not retried.
        self.m_pendingAutoCenter = 0;
        SvgCanvas* now = self.m_host.LoadedCanvas();
        if (!self.IsAutoCenterOn() || !self.m_host.IsEditorWorkspaceOpen() || !now ||
            self.m_host.ActiveDocumentIdentity() != document || !now->IsShownOnScreen())
            return;
        // An empty client area gives nothing to fit into. The zoom must equal the captured one
        // exactly.
        const wxSize client = now->GetClientSize();
        // A zoom the user chose since the resize stays.
        if (client.GetWidth() < 1 || client.GetHeight() < 1 || !(now->GetZoom() == zoom))
            return;
        ++self.m_autoCentersRun;
        self.CenterCanvas(true);
    });
}

void ZoomToolController::ShowZoomLevelDialog()
{
    SvgCanvas* canvas = m_host.LoadedCanvas();
    if (!canvas)
        return;
    wxString text = FormatZoomPercent(canvas->GetZoom());
    for (;;) {
        if (m_runDialog(m_host.DialogParent(), text) != wxID_OK)
            return;
        if (ApplyZoomText(text))
            return;
        m_refuse(m_host.DialogParent());
    }
}

void ZoomToolController::ActivateZoomTool()
{
    SvgCanvas* canvas = m_host.LoadedCanvas();
    if (!canvas)
        return;
    const int active = m_host.ActiveToolId();
    if (active == kToolPen)
        m_host.FinishPenPath();
    // Activating the zoom tool twice keeps the first record: pen, zoom, zoom still returns to the
    // pen. An active id of 0 is recorded as the selection tool.
    if (active != kToolZoom)
        m_previousToolId = active == 0 ? int(kToolSelection) : active;
    m_host.SetActiveToolId(kToolZoom);
    canvas->BeginZoomArea();
    canvas->SetHelpMessage(_("Drag to select the area to zoom"));
    canvas->SetFocus();
    canvas->Refresh();
}

void ZoomToolController::RestorePreviousTool()
{
    if (SvgCanvas* canvas = m_host.LoadedCanvas(); canvas && canvas->IsZoomAreaActive())
        canvas->EndZoomArea();
    // Falling back to selection also keeps the zoom tool from returning to itself.
    const int previous =
        m_previousToolId == 0 || m_previousToolId == kToolZoom ? int(kToolSelection) : m_previousToolId;
    m_host.RunToolCommand(previous);
}

}  // namespace sw
