/*
 * Switches the main window between Editor and Explorer by changing a shared transition state and
 * then having the host's callbacks bring page and title in line with it. Menu commands arrive in
 * OnCommand, which runs a switch and sets the radio items from the resulting state. Entering the
 * Explorer needs a usable folder and remembers the Editor's focus for the way back.
 */
#include "editor/controllers/WorkspaceController.h"

#include <filesystem>
#include <system_error>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stdpaths.h>

#include "editor/actions/ActionIds.h"
#include "ui/InterfaceWindows.h"

namespace sw {

WorkspaceController::WorkspaceController(std::shared_ptr<detail::CentralWorkspaceTransitionState> state, Host host)
    : m_state(std::move(state)), m_host(std::move(host))
{
}

void WorkspaceController::SetFolder(const wxString& folder)
{
    m_folder = folder;
    const wxString title = ExplorerFolderTitle(folder);
    if (title != m_folderTitle) {
        m_folderTitle = title;
        if (m_host.explorerShown())
            m_host.updateTitle();
    }
}

bool WorkspaceController::EnsureFolder()
{
    // The Explorer's own folder choice comes with the Explorer; until then it
    // shows the icons folder.
    wxString folder = m_folder.empty() ? m_host.firstFolder : m_folder;
    if (folder.empty())
        folder = wxStandardPaths::Get().GetDocumentsDir() + wxS("/Shapewright Icons");
    std::error_code error;
    const std::filesystem::path path(folder.utf8_string());
    // The error set here is not looked at: is_directory decides, so an existing folder passes and
    // one that could not be made fails.
    std::filesystem::create_directories(path, error);
    if (!std::filesystem::is_directory(path, error))
        return false;
    SetFolder(folder);
    return true;
}

void WorkspaceController::SwitchToExplorer()
{
    detail::CentralWorkspaceTransitionState& state = *m_state;
    if (state.closed)
        return;
    if (state.current == kWorkspaceEditor) {
        wxWindow* focus = wxWindow::FindFocus();
        if (focus && IsInsideWindow(focus, m_host.window) && !IsInsideWindow(focus, m_host.explorerPage))
            m_editorFocus = focus;
    }
    // Comes before any change of state, so a refusal leaves the current workspace and the counter
    // as they were.
    if (!EnsureFolder())
        return;
    IncrementTransitionCounter(state.transitionCounter);
    state.generation = 0;
    state.current = kWorkspaceExplorer;
    m_host.syncPage();
    m_host.updateTitle();
    if (m_host.explorerPage)
        m_host.explorerPage->SetFocus();
}

void WorkspaceController::SwitchToEditor()
{
    detail::CentralWorkspaceTransitionState& state = *m_state;
    if (state.closed)
        return;
    const int previous = state.current;
    // The counter moves only when the workspace really changes, yet page and title are synced on
    // every call.
    if (previous != kWorkspaceEditor) {
        IncrementTransitionCounter(state.transitionCounter);
        state.generation = 0;
    }
    state.current = kWorkspaceEditor;
    m_host.syncPage();
    m_host.updateTitle();
    if (previous == kWorkspaceExplorer) {
        wxWindow* remembered = m_editorFocus.get();
        // A remembered control that is now hidden or disabled is passed over in favour of the
        // canvas.
        if (remembered && remembered->IsShown() && remembered->IsEnabled())
            remembered->SetFocus();
        else if (wxWindow* canvas = m_host.canvas())
            canvas->SetFocus();
    }
}

void WorkspaceController::OnCommand(wxCommandEvent& event)
{
    // Returning without Skip uses the command up. The document request callback may be unset, so
    // it is tested first; modalDialogShown has to be set.
    if (m_state->closed || m_host.modalDialogShown() ||
        (m_host.explorerDocumentRequestRunning && m_host.explorerDocumentRequestRunning()))
        return;
    switch (event.GetId()) {
    case kCommandShowEditor:
        SwitchToEditor();
        break;
    case kCommandShowExplorer:
        SwitchToExplorer();
        break;
    case kCommandToggleWorkspace:
        if (m_state->current == kWorkspaceEditor)
            SwitchToExplorer();
        else
            SwitchToEditor();
        break;
    default:
        event.Skip();
        return;
    }
    // The radio items show the workspace in front, also when a switch was
    // refused.
    if (wxMenuBar* bar = m_host.window->GetMenuBar()) {
        const bool explorer = m_state->current != kWorkspaceEditor;
        if (wxMenuItem* item = bar->FindItem(explorer ? kCommandShowExplorer : kCommandShowEditor))
            item->Check(true);
    }
}

void WorkspaceController::UpdateExplorerStatusText(const wxString& statusText)
{
    if (!m_host.window->GetStatusBar() || !m_host.explorerShown())
        return;
    // Empty text clears the field only if this controller filled it, which leaves text from
    // elsewhere alone.
    if (!statusText.empty()) {
        m_host.window->SetStatusText(wxS(" ") + statusText, 0);
        m_statusShown = true;
    } else if (m_statusShown) {
        m_host.window->SetStatusText(wxString(), 0);
        m_statusShown = false;
    }
}

// Reads and resets the flag together, so a second call returns false until new text is shown; the
// status bar is not touched.
bool WorkspaceController::TakeExplorerStatus()
{
    const bool shown = m_statusShown;
    m_statusShown = false;
    return shown;
}

}  // namespace sw
