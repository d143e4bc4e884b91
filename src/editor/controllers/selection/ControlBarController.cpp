/*
 * Feeds the control bar with the state of the selection and answers the bar's questions about the
 * window. Build creates the bar, gives it a host object and docks it; Update then pushes a summary
 * of the selection into it. The controller talks to a ControlBarWindow, which is either supplied
 * by the caller or built here from a set of callbacks. The gradient handler sits in a slot shared
 * with the host object, so it can be set before or after the bar is built.
 */
#include "editor/controllers/selection/ControlBarController.h"

#include <algorithm>
#include <cmath>

#include <wx/aui/framemanager.h>
#include <wx/bmpbuttn.h>
#include <wx/confbase.h>

#include "commands/GeometryEdits.h"
#include "commands/PaintCommands.h"
#include "commands/ResizeCommands.h"
#include "commands/StrokeStyleCommands.h"
#include "common/palette/PaletteFiles.h"
#include "common/paint/ColorText.h"
#include "common/paint/GradientData.h"
#include "editor/controlbar/ColourMenuForBar.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/controllers/selection/SelectionSummary.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

// What the bar asks of the window, answered through the controller's
// window.
class WindowControlBarHost : public ControlBarHost {
public:
    // Keeps a reference to the window, which must outlive this object, and a share of the handler
    // slot rather than a copy of the handler, so later replacements take effect.
    WindowControlBarHost(ControlBarWindow& window, std::shared_ptr<std::function<void(int, bool)>> autoGradient)
        : m_window(window), m_autoGradient(std::move(autoGradient))
    {
    }
    // Does nothing while no handler is set.
    void ApplyAutoGradient(int target, bool withDialog) override
    {
        // A copy: the handler may be replaced while it runs.
        if (const std::function<void(int, bool)> handler = *m_autoGradient)
            handler(target, withDialog);
    }
    bool HasSelection() const override { return !m_window.Selection().empty(); }
    void PalettesChanged() override { NotifyPaletteListChanged(); }
    bool IsSourceCodeWindowOpen() const override { return m_window.IsSourceCodeWindowOpen(); }
    // Gives an empty list when no document is open.
    std::vector<Colour> IconColours() const override
    {
        const qvSvgDocument* document = m_window.ActiveDocument();
        return document ? document->GetUsedColors() : std::vector<Colour>();
    }

private:
    ControlBarWindow& m_window;
    std::shared_ptr<std::function<void(int, bool)>> m_autoGradient;
};

wxColour ControlBarWxColour(const Colour& c) { return wxColour(c.Red(), c.Green(), c.Blue(), c.Alpha()); }

}  // namespace

namespace {

// Turns a set of callbacks into the window interface. They are called without a check, so each one
// must be set before its method is used.
class PartsControlBarWindow : public ControlBarWindow {
public:
    explicit PartsControlBarWindow(ControlBarWindowParts parts) : m_parts(std::move(parts)) {}
    const std::vector<wxlunasvg::SVGElement*>& Selection() const override
    {
        // The interface returns a reference while the callback returns a value, so the value is
        // stored here. The next call overwrites it: a reference kept from before then shows the
        // new selection, and iterators into it may be invalid.
        m_selection = m_parts.selection();
        return m_selection;
    }
    bool SelectionBounds(double& left, double& top, double& right, double& bottom) const override
    {
        return m_parts.selectionBounds(left, top, right, bottom);
    }
    qvSvgDocument* ActiveDocument() const override { return m_parts.activeDocument(); }
    bool IsSourceCodeWindowOpen() const override { return m_parts.sourceCodeWindowOpen(); }
    void SubmitCommand(std::unique_ptr<Command> command) override { m_parts.submit(std::move(command)); }
    void RepaintCanvas() override { m_parts.repaintCanvas(); }
    void UpdateStatusText() override { m_parts.updateStatusText(); }
    wxConfigBase* SettingsStore() const override { return m_parts.settingsStore; }

private:
    ControlBarWindowParts m_parts;
    // The editor selection as the bar last read it.
    mutable std::vector<wxlunasvg::SVGElement*> m_selection;
};

}  // namespace

// The window is borrowed and must outlive the controller.
ControlBarController::ControlBarController(ControlBarWindow& window) : m_window(window) {}

// Owns the adapter it builds. m_ownWindow has to be initialised before m_window, which refers to
// the object it holds.
ControlBarController::ControlBarController(ControlBarWindowParts parts)
    : m_ownWindow(std::make_unique<PartsControlBarWindow>(std::move(parts))), m_window(*m_ownWindow)
{
}

ControlBarController::~ControlBarController() = default;

wxWindow* ControlBarController::BarWindow() const { return m_bar; }

// Has no effect without a bar, and the value is not remembered here, so a call made before Build
// has to be repeated afterwards.
void ControlBarController::SetWorkspace(bool explorer)
{
    if (m_bar)
        m_bar->SetWorkspace(explorer);
}

void ControlBarController::SetIconNavigationAvailable(bool available)
{
    if (m_bar)
        m_bar->SetIconNavigationAvailable(available);
}

void ControlBarController::InstallColourMenu()
{
    if (m_bar)
        m_bar->SetColourMenu(MakeControlBarColourMenu());
}

ControlBar* ControlBarController::Build(wxWindow* parent, SvgCanvas* canvas, wxAuiManager& docking)
{
    // The parent window owns the bar and destroys it, as with other toolkit child windows.
    m_bar = new ControlBar(parent, wxID_ANY, canvas);
    // The bar is handed a plain pointer, so the controller keeps the host object alive through
    // m_host.
    m_host = std::make_shared<WindowControlBarHost>(m_window, m_autoGradient);
    m_bar->SetHost(m_host.get());
    // The bar clips its right end rather than hold the window wider than
    // the user made it.
    const int barHeight = m_bar->GetBestSize().GetHeight();
    m_bar->SetMinSize(wxSize(350, barHeight));
    // The pane has no gripper, caption or close button and its size is fixed. Adding it does not
    // lay it out: it appears after the caller calls Update on the docking manager.
    docking.AddPane(m_bar, wxAuiPaneInfo()
                               .Name(wxS("ControlBar"))
                               .Top()
                               .Layer(1)
                               .BestSize(350, -1)
                               .MinSize(350, barHeight)
                               .DockFixed(true)
                               .Gripper(false)
                               .GripperTop(false)
                               .CaptionVisible(false)
                               .CloseButton(false)
                               .MaximizeButton(false));
    return m_bar;
}

// Reads the selection and document anew on each call, so it has to be called after a change for
// the bar to follow. Without a bar it does nothing.
void ControlBarController::Update()
{
    if (!m_bar)
        return;
    ControlBar& bar = *m_bar;
    const std::vector<wxlunasvg::SVGElement*>& selection = m_window.Selection();
    const qvSvgDocument* document = m_window.ActiveDocument();
    // With no document open the summary is made with a null model.
    const SelectionSummary summary =
        SummarizeSelection(selection, document ? document->GetElementModel() : nullptr, swstyles::CurrentDrawingOptions());
    bar.SetSelectionText(summary.kind);
    // Groups alone have no paint of their own: the bar keeps what it showed.
    if (summary.hasHead) {
        bar.SetFillColour(ControlBarWxColour(summary.fill));
        bar.SetStrokeColour(ControlBarWxColour(summary.stroke));
        bar.SetStrokeWidth(summary.strokeWidth);
        bar.SetOpacity(summary.opacity);
        bar.SetLineCap(summary.lineCap);
        bar.SetLineJoin(summary.lineJoin);
        bar.SetDash(summary.dashArray, summary.dashOffset, summary.dashPreset);
        bar.GetDashButton()->Enable(summary.dashEnabled);
    }
    // Set outside the block above, so the fill rule is refreshed even when the selection has no
    // head; the flag tells the bar whether the value came from the selection.
    bar.SetFillRule(summary.fillRule, summary.fillRuleFromSelection);
    // Starting from 0 means that an empty selection gives the bar bounds of 0, 0, 0, 0 instead of
    // those of the last selection.
    double left = 0, top = 0, right = 0, bottom = 0;
    if (!selection.empty())
        m_window.SelectionBounds(left, top, right, bottom);
    bar.SetSelectionBounds(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                           static_cast<float>(bottom));
    // Comes last, after the setters have handed over the new values.
    bar.UpdateControls();
}

// Writes into the shared slot instead of replacing the pointer, so a host object that Build has
// already made sees the new handler. An empty function switches the action off.
void ControlBarController::SetAutoGradientHandler(std::function<void(int target, bool withDialog)> handler)
{
    *m_autoGradient = std::move(handler);
}

}  // namespace sw
