/*
 * Handles the window's commands for panes, Focus Mode, the grid, default positions and new
 * windows. Bind connects the commands to their handlers and gives the canvas its stored snap flag.
 * For the side panes, one table ties a command to a pane name and a settings flag, and toggling,
 * closing and restoring all go through it, so the saved option follows the pane. The layout
 * controller does the showing and hiding, and the canvas holds the grid and snap state that the
 * menu checks are set from.
 */
#include "editor/controllers/panes/PaneCommands.h"

#include <wx/aui/framemanager.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/translation.h>

#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/panes/LayoutSettings.h"
#include "editor/controllers/panes/PaneLayoutController.h"
#include "platform/ProcessSpawn.h"

namespace sw {

namespace {

constexpr const char* kSnapToGridKey = "/Options/SnapToGrid";

// The pane of each toggled option, and the option itself.
struct PaneOptionRow {
    // The option is a pointer to a member of Settings, so one loop can read or write whichever
    // flag a row names. A new side pane needs a row here, and its command must lie in the id range
    // that Bind connects.
    int command;
    const char* pane;
    bool Settings::*option;
};

constexpr PaneOptionRow kPaneOptions[] = {
    {kCommandPreviewPanel, "IconPreview", &Settings::showPreviewPanel},
    {kCommandColorsPanel, "ColorPalettes", &Settings::showColorPalettesPanel},
    {kCommandLayersPanel, "Layers", &Settings::showLayersPanel},
};

// Copies the current settings, changes one flag and sets the whole copy, which leaves the other
// settings as they were.
void SetOption(bool Settings::*option, bool value)
{
    Settings settings = CurrentSettings();
    settings.*option = value;
    SetCurrentSettings(settings);
}

}  // namespace

PaneCommandController::PaneCommandController(Host host) : m_host(std::move(host))
{
    // A host may bring its own spawn and programPath; the platform's functions fill in only those
    // left empty, so both can be called later without a test.
    if (!m_host.spawn)
        m_host.spawn = [](const std::vector<std::string>& arguments, std::string* error) {
            return swplatform::SpawnDetachedProgram(arguments, error);
        };
    if (!m_host.programPath)
        m_host.programPath = [] { return swplatform::RunningProgramPath(); };
}

// False for a name outside the table, which therefore reads the same as a pane switched off.
bool PaneCommandController::PaneOption(const wxString& name)
{
    for (const PaneOptionRow& row : kPaneOptions)
        if (name == wxString::FromUTF8(row.pane))
            return CurrentSettings().*row.option;
    return false;
}

void PaneCommandController::Bind()
{
    wxFrame& window = *m_host.window;
    // Bound to every id from kCommandPreviewPanel to kCommandLayersPanel. TogglePane looks the id
    // up in the table, so an id in between without a row does nothing.
    window.Bind(wxEVT_MENU, [this](wxCommandEvent& event) { TogglePane(event.GetId()); }, kCommandPreviewPanel,
                kCommandLayersPanel);
    window.Bind(wxEVT_MENU, [this](wxCommandEvent&) { ToggleFocusMode(); }, kCommandFocusMode);
    window.Bind(wxEVT_MENU, [this](wxCommandEvent&) { ToggleGrid(); }, kCommandGrid);
    window.Bind(wxEVT_MENU, [this](wxCommandEvent&) { ToggleSnapToGrid(); }, kCommandSnapToGrid);
    window.Bind(wxEVT_UPDATE_UI, &PaneCommandController::OnUpdateGridItems, this, kCommandSnapToGrid);
    window.Bind(wxEVT_MENU, [this](wxCommandEvent&) { RestoreDefaultPositions(); }, kCommandRestoreUi);
    window.Bind(wxEVT_MENU, [this](wxCommandEvent&) { NewEditorWindow(); }, kCommandNewIconEditorWindow);
    window.Bind(wxEVT_MENU, [this](wxCommandEvent&) { NewExplorerWindow(); }, kCommandNewExplorerWindow);
    window.Bind(wxEVT_AUI_PANE_CLOSE, &PaneCommandController::OnPaneClose, this);
    if (SvgCanvas* canvas = m_host.canvas()) {
        bool snap = false;
        // Read returns false when the entry is missing, and the canvas then keeps its own default.
        // The stored value is applied before the canvas gets the store, so restoring it doesn't
        // write it back.
        if (m_host.store && m_host.store->Read(wxString::FromUTF8(kSnapToGridKey), &snap, false))
            canvas->SetSnapToGrid(snap);
        // From here on every setter of the flag writes it.
        canvas->SetSettingsStore(m_host.store);
    }
}

void PaneCommandController::TogglePane(int id)
{
    for (const PaneOptionRow& row : kPaneOptions) {
        if (row.command != id)
            continue;
        // The new state comes from the saved option and not from whether the pane is visible now.
        // The option is saved first, then the pane follows it.
        const bool show = !(CurrentSettings().*row.option);
        SetOption(row.option, show);
        m_host.layout->ShowPane(wxString::FromUTF8(row.pane), show);
        // Only a preview that has just been switched on while the Explorer page is in front needs
        // its picture fetched.
        if (id == kCommandPreviewPanel && show && m_host.explorerPageShown() && m_host.refreshExplorerPreview)
            m_host.refreshExplorerPreview();
    }
}

void PaneCommandController::ToggleFocusMode()
{
    if (m_host.layout->IsFocusModeActive())
        m_host.layout->LeaveFocusMode();
    else
        m_host.layout->EnterFocusMode();
}

void PaneCommandController::OnPaneClose(wxAuiManagerEvent& event)
{
    // Not vetoed: the pane closes; only the three option panes remember it.
    if (const wxAuiPaneInfo* pane = event.GetPane())
        for (const PaneOptionRow& row : kPaneOptions)
            if (pane->name == wxString::FromUTF8(row.pane))
                SetOption(row.option, false);
    // Skipping lets other handlers of the close event run as well.
    event.Skip();
}

// Without a document the grid stays as it is, but the menu check is still set back to the canvas's
// state.
void PaneCommandController::ToggleGrid()
{
    SvgCanvas* canvas = m_host.canvas();
    if (canvas && m_host.hasDocument()) {
        canvas->SetGridVisible(!canvas->IsGridVisible());
        canvas->Refresh();
        m_host.updateControlBar();
    }
    // GTK turned the check over on its own when the item was chosen; the
    // canvas decides.
    if (wxMenuBar* bar = m_host.window->GetMenuBar(); bar && bar->FindItem(kCommandGrid) && canvas)
        bar->Check(kCommandGrid, canvas->IsGridVisible());
}

void PaneCommandController::ToggleSnapToGrid()
{
    SvgCanvas* canvas = m_host.canvas();
    if (canvas && m_host.hasDocument()) {
        canvas->SetSnapToGrid(!canvas->IsSnapToGrid());
        canvas->Refresh();
        m_host.updateControlBar();
    }
    if (wxMenuBar* bar = m_host.window->GetMenuBar(); bar && bar->FindItem(kCommandSnapToGrid) && canvas)
        bar->Check(kCommandSnapToGrid, canvas->IsSnapToGrid());
}

void PaneCommandController::OnUpdateGridItems(wxUpdateUIEvent& event)
{
    SvgCanvas* canvas = m_host.canvas();
    event.Enable(canvas && m_host.hasDocument());
    event.Check(canvas && canvas->IsSnapToGrid());
}

// Goes back to the default layout and switches all three side panes on. The stored layout is
// removed first, so it can't bring the old positions back.
void PaneCommandController::RestoreDefaultPositions()
{
    MainUiLayoutConfig(m_host.store).remove(kMainLayoutKey);
    wxAuiManager& aui = m_host.layout->Manager();
    const wxString layout = m_host.layout->DefaultLayout();
    // The default layout is no Focus Mode: what Focus Mode hid is forgotten.
    m_host.layout->ForgetFocusMode();
    if (!layout.empty())
        aui.LoadPerspective(layout, false);
    // The control bar and the tool palette show in the default layout,
    // also when it was taken before one of them joined.
    for (std::size_t i = 1; i < 3; ++i)
        if (wxAuiPaneInfo& bar = aui.GetPane(wxString::FromUTF8(PaneLayoutController::PaneNames()[i])); bar.IsOk())
            bar.Show();
    for (const PaneOptionRow& row : kPaneOptions) {
        // The option is set even when the pane itself is not there.
        SetOption(row.option, true);
        wxAuiPaneInfo& pane = aui.GetPane(wxString::FromUTF8(row.pane));
        if (pane.IsOk())
            pane.Show();
    }
    aui.Update();
}

void PaneCommandController::NewEditorWindow()
{
    const std::string program = m_host.programPath();
    std::string error;
    // An empty program path skips the launch and goes straight to the message, as does a failed
    // spawn.
    if (!program.empty() && m_host.spawn({program}, &error))
        return;
    m_host.message(wxString::Format(_("Failed to launch new instance: %s"), wxString::FromUTF8(program)),
                   wxString(), wxOK | wxICON_ERROR);
}

void PaneCommandController::NewExplorerWindow()
{
    const std::string program = m_host.programPath();
    std::string error;
    // The same program is started, with a switch that asks for an Explorer window.
    if (!program.empty() && m_host.spawn({program, "--new-explorer-window"}, &error))
        return;
    m_host.message(_("The new Explorer window could not be launched."), _("New Explorer Window"),
                   wxOK | wxICON_ERROR);
}

}  // namespace sw
