// Which of the main window's two workspaces is in front: switching between
// the Editor and the Explorer with the keyboard focus each had, the
// Explorer's folder and the title's name for it, and the Explorer's text in
// the status bar. What a switch changes in the window (page, panes, menus,
// bars) is the window's own.
#pragma once

#include <functional>
#include <memory>

#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "editor/controllers/CentralWorkspace.h"

class wxCommandEvent;
class wxFrame;

namespace sw {

class WorkspaceController {
public:
    struct Host {
        wxFrame* window = nullptr;
        wxWindow* explorerPage = nullptr;
        std::function<wxWindow*()> canvas;
        // Shows the page of the workspace in front and lays the window out
        // for it.
        std::function<void()> syncPage;
        std::function<void()> updateTitle;
        std::function<bool()> explorerShown;
        std::function<bool()> modalDialogShown;
        // An Explorer request opens or creates a document; empty: none can.
        std::function<bool()> explorerDocumentRequestRunning;
        // The folder the Explorer shows first; empty uses the icons folder.
        wxString firstFolder;
    };

    WorkspaceController(std::shared_ptr<detail::CentralWorkspaceTransitionState> state, Host host);

    void SwitchToEditor();
    // Refused when the Explorer's folder cannot be made.
    void SwitchToExplorer();
    // Show Editor, Show Explorer and the switch between them.
    void OnCommand(wxCommandEvent& event);

    const wxString& Folder() const { return m_folder; }
    void SetFolder(const wxString& folder);
    // The folder's name as the title shows it.
    const wxString& FolderTitle() const { return m_folderTitle; }

    // Field 0 in the Explorer: the Explorer's status text after one blank,
    // cleared again when the text goes.
    void UpdateExplorerStatusText(const wxString& statusText);
    // Leaving the Explorer: true when its text was shown and must go.
    bool TakeExplorerStatus();

private:
    bool EnsureFolder();

    std::shared_ptr<detail::CentralWorkspaceTransitionState> m_state;
    Host m_host;
    wxWeakRef<wxWindow> m_editorFocus;
    wxString m_folder;
    wxString m_folderTitle;
    bool m_statusShown = false;
};

}  // namespace sw
