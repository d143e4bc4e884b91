/*
 * Switches the main window between two pages of one book, the editor and the Icon Explorer. The
 * transition state holds which workspace is current; SwitchToEditor and SwitchToExplorer change it
 * and then call SyncPage, which brings the book, panes, status bar, focus and View menu into line
 * with it. BuildPages has to run before there are pages to switch. Focus is settled twice, at once
 * and again from a queued call, and both switches do nothing once the state is closed.
 */
#include "editor/controllers/window/WorkspaceController.h"

#include <filesystem>
#include <system_error>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/stdpaths.h>

#include "common/text/TextConversion.h"
#include "editor/actions/ActionIds.h"
#include "explorer/ui/IconExplorerPage.h"
#include "editor/controllers/window/TopLevelWindows.h"
#include "common/settings/Settings.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceWindows.h"

namespace sw {

WorkspaceController::WorkspaceController(Host host)
    : m_state(std::make_shared<detail::CentralWorkspaceTransitionState>()), m_host(std::move(host))
{
}

wxWindow* WorkspaceController::BuildPages(wxWindow& parent,
                                          const std::function<void(wxWindow& editorPage)>& fillEditorPage)
{
    // The order of the two AddPage calls matters: the editor becomes page 0 and the Explorer page
    // 1, the numbers IsExplorerShown and SyncPage use.
    m_book = new wxSimplebook(&parent);
    auto* editorPage =
        new wxPanel(m_book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel"));
    fillEditorPage(*editorPage);
    m_book->AddPage(editorPage, wxString(), true);
    IconExplorerPageSettings settings;
    settings.thumbnailSize = CurrentSettings().thumbnailSize;
    settings.background = CurrentSettings().thumbnailBackground;
    // Written back at exit with the rest of the settings.
    settings.storeThumbnailSize = [](int size) {
        // The current settings are copied when the callback runs, not when the page is built, so
        // changes made to other settings meanwhile are kept.
        Settings next = CurrentSettings();
        next.thumbnailSize = size;
        SetCurrentSettings(next);
    };
    settings.storeBackground = [](long mode) {
        Settings next = CurrentSettings();
        next.thumbnailBackground = static_cast<int>(mode);
        SetCurrentSettings(next);
    };
    const double scale = m_book->GetDPIScaleFactor();
    // Truncated, not rounded: a scale of 1.25 gives 27.5 and so 27 pixels; a scale of 1 or less
    // keeps 22.
    const int choiceHeight = scale > 1 ? static_cast<int>(22 * scale) : 22;
    // Its controls are made when the Explorer is first shown or asked for.
    m_explorerPage = new IconExplorerPage(m_book, m_host.interfaceFont, choiceHeight, std::move(settings),
                                          IconExplorerPage::Content::OnDemand);
    m_explorerPage->SetBackgroundColour(LightWindowColour());
    m_book->AddPage(m_explorerPage, wxString(), false);
    return m_book;
}

wxString WorkspaceController::WindowTitle(const wxString& documentName, bool modified) const
{
    return ComposeWindowTitle(*m_state, m_host.displayName, documentName, modified, m_folderTitle, _("Folder \"%s\""));
}

// Reads the page in the book, not the transition state: during a switch the two differ until
// SyncPage has changed the page.
bool WorkspaceController::IsExplorerShown() const { return m_book && m_book->GetSelection() == 1; }

void WorkspaceController::SyncPage()
{
    const bool explorer = m_state->current != kWorkspaceEditor;
    // Read before the page goes: hiding the focused widget hands the focus
    // to another one (the workspace switch) or to none.
    wxWindow* focusBefore = wxWindow::FindFocus();
    if (m_book) {
        // The page builds its controls on demand, so they must exist before it is brought to the
        // front.
        if (explorer && m_explorerPage)
            m_explorerPage->EnsureContent();
        const int page = explorer ? 1 : 0;
        // ChangeSelection, unlike SetSelection, sends no page-changing events.
        if (m_book->GetSelection() != page)
            m_book->ChangeSelection(page);
    }
    m_host.layOutPanes(explorer);
    ApplyWorkspaceUi(focusBefore);
    m_host.suspendEditorPanes(explorer);
    CheckWorkspaceRadio();
}

void WorkspaceController::CheckWorkspaceRadio()
{
    // Every switch passes here (the View items, the Element Library folder,
    // a document brought forward), so the radio items show the workspace in
    // front whichever way it came.
    if (wxMenuBar* bar = m_host.window->GetMenuBar()) {
        const bool explorer = m_state->current != kWorkspaceEditor;
        if (wxMenuItem* item = bar->FindItem(explorer ? kCommandShowExplorer : kCommandShowEditor))
            item->Check(true);
    }
}

// Brings everything around the pages into line after a switch. The focus passed in is the one from
// before the switch, since by now the toolkit may have moved it; it is replaced only when it lay
// in the part that was hidden.
void WorkspaceController::ApplyWorkspaceUi(wxWindow* focus)
{
    const bool explorer = IsExplorerShown();
    wxWindow* canvas = m_host.canvas();
    const bool focusHidden = explorer ? (focus && canvas && IsInsideWindow(focus, canvas))
                                      : (focus && m_explorerPage && IsInsideWindow(focus, m_explorerPage));
    m_host.followWorkspace(explorer);
    // The order of the test matters: while the Explorer is shown, TakeExplorerStatus is not called
    // and its flag survives. On the way back to the editor the Explorer's message is cleared once
    // and the editor's own text returns.
    if (!explorer && TakeExplorerStatus()) {
        if (m_host.window->GetStatusBar()) {
            m_host.window->SetStatusText(wxString(), 0);
            m_host.updateStatusText();
        }
    }
    m_host.window->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    if (!focusHidden)
        return;
    wxWindow* target = explorer ? static_cast<wxWindow*>(m_explorerPage) : canvas;
    if (!target)
        return;
    target->SetFocus();
    // A page switched inside the hidden widget's key handler (Return on
    // an icon of the Explorer's grid) sees the toolkit move the focus
    // again once the handler returns: then, with the page mapped, the
    // focus goes where the switch put it, unless it is there already.
    m_settledFocus = target;
    // Each switch that moves the focus takes a new ticket, so only the latest queued call acts. If
    // two switches take tickets 4 and 5 before the queue runs, the first call finds 5 and returns.
    const unsigned ticket = ++m_settleTicket;
    m_host.window->CallAfter([this, ticket, explorer] {
        if (ticket != m_settleTicket)
            return;
        wxWindow* wanted = m_settledFocus.get();
        m_settledFocus = nullptr;
        if (m_state->closed || IsExplorerShown() != explorer || !wanted || !wanted->IsShownOnScreen())
            return;
        wxWindow* focus = wxWindow::FindFocus();
        if (!focus || !IsInsideWindow(focus, wanted))
            wanted->SetFocus();
    });
}

// Replaces the target of the queued call only when ApplyWorkspaceUi left one pending. It therefore
// has to follow both SyncPage and the restoring of the focus.
void WorkspaceController::NoteSwitchFocus()
{
    // The switch chose a control of the page shown (the one focused there
    // before): that is the focus to settle on.
    if (m_settledFocus)
        if (wxWindow* focus = wxWindow::FindFocus())
            m_settledFocus = focus;
}

void WorkspaceController::LayOut()
{
    if (m_book)
        m_book->Layout();
    m_host.window->Layout();
}

// The switch depends on the host reporting a modified document; with an unmodified one the
// workspace stays as it is.
void WorkspaceController::ShowEditorIfDocumentOpen()
{
    if (!m_host.documentModified())
        return;
    SwitchToEditor();
    LayOut();
    m_host.repaintCanvas();
    // Paints what is pending now, without waiting for the event loop.
    m_host.window->Update();
}

void WorkspaceController::BringDocumentWindowForward()
{
    SwitchToEditor();
    BringFrameToFront(m_host.window);
}

void WorkspaceController::SetFolder(const wxString& folder)
{
    m_folder = folder;
    const wxString title = ExplorerFolderTitle(folder);
    // Different folders can share a title, so the folder is always stored but the window title is
    // renewed only when its text changes and the Explorer is in front.
    if (title != m_folderTitle) {
        m_folderTitle = title;
        if (IsExplorerShown())
            m_host.updateTitle();
    }
}

bool WorkspaceController::EnsureFolder()
{
    if (m_host.ensureExplorerFolder)
        return m_host.ensureExplorerFolder();
    // Without the Explorer's own choice (windows built without it): the
    // icons folder.
    wxString folder = m_folder.empty() ? m_host.firstFolder : m_folder;
    if (folder.empty())
        folder = wxStandardPaths::Get().GetDocumentsDir() + wxS("/Shapewright Icons");
    std::error_code error;
    const std::filesystem::path path(WxToPathBytes(folder));
    std::filesystem::create_directories(path, error);
    // The directory test decides the result; on failure the stored folder and its title stay
    // unchanged.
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
        // Remembered before SyncPage hides the page, so that SwitchToEditor can return to the same
        // control. Focus in another window or in the Explorer is not recorded.
        wxWindow* focus = wxWindow::FindFocus();
        if (focus && IsInsideWindow(focus, m_host.window) && !IsInsideWindow(focus, m_explorerPage))
            m_editorFocus = focus;
    }
    // Asked before the state changes: when no folder can be had, the workspace, the counter and
    // the page stay as they were.
    if (!EnsureFolder())
        return;
    IncrementTransitionCounter(state.transitionCounter);
    state.generation = 0;
    state.current = kWorkspaceExplorer;
    SyncPage();
    m_host.updateTitle();
    if (m_explorerPage) {
        m_explorerPage->RestoreFocus();
        NoteSwitchFocus();
    }
}

void WorkspaceController::SwitchToEditor()
{
    detail::CentralWorkspaceTransitionState& state = *m_state;
    if (state.closed)
        return;
    const int previous = state.current;
    // The counter moves only on a real change, but the page and title below are brought into line
    // even when the editor was already current.
    if (previous != kWorkspaceEditor) {
        IncrementTransitionCounter(state.transitionCounter);
        state.generation = 0;
    }
    state.current = kWorkspaceEditor;
    SyncPage();
    m_host.updateTitle();
    if (previous == kWorkspaceExplorer) {
        // The remembered control may be gone, hidden or disabled by now; the canvas then takes the
        // focus.
        wxWindow* remembered = m_editorFocus.get();
        if (remembered && remembered->IsShown() && remembered->IsEnabled())
            remembered->SetFocus();
        else if (wxWindow* canvas = m_host.canvas())
            canvas->SetFocus();
        NoteSwitchFocus();
    }
}

void WorkspaceController::OnCommand(wxCommandEvent& event)
{
    // Returning without Skip leaves the command handled, so a refused switch is not passed on to
    // another handler.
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
    CheckWorkspaceRadio();
}

void WorkspaceController::UpdateExplorerStatusText(const wxString& statusText)
{
    if (!m_host.window->GetStatusBar() || !IsExplorerShown())
        return;
    if (!statusText.empty()) {
        m_host.window->SetStatusText(wxS(" ") + statusText, 0);
        // Records that the text in field 0 came from the Explorer. An empty text then clears the
        // field once, and later empty texts leave alone whatever else was written there.
        m_statusShown = true;
    } else if (m_statusShown) {
        m_host.window->SetStatusText(wxString(), 0);
        m_statusShown = false;
    }
}

bool WorkspaceController::TakeExplorerStatus()
{
    // Reads and resets in one step: a second call returns false until the Explorer writes a
    // message again.
    const bool shown = m_statusShown;
    m_statusShown = false;
    return shown;
}

}  // namespace sw
