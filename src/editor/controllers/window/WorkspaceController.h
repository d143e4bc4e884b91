// Which of the main window's two workspaces is in front: the central book
// with the Editor's and the Explorer's page, switching between them with the
// keyboard focus each had, the Explorer's folder and the title's name for it,
// and the Explorer's text in the status bar. What a switch changes in the
// rest of the window (panes, menus, bars) the window does through the host.
#pragma once

#include <functional>
#include <memory>

#include <wx/font.h>
#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "editor/controllers/window/CentralWorkspace.h"

class wxCommandEvent;
class wxFrame;
class wxSimplebook;

namespace sw {

class IconExplorerPage;

class WorkspaceController {
public:
    struct Host {
        wxFrame* window = nullptr;
        std::function<wxWindow*()> canvas;
        // The docking layout of the workspace now in front.
        std::function<void(bool explorer)> layOutPanes;
        // Menus, bars and the command filter follow the workspace in front;
        // leaving the Explorer clears its preview.
        std::function<void(bool explorer)> followWorkspace;
        // The Editor's panes stop following the document while the Explorer
        // is in front.
        std::function<void(bool suspended)> suspendEditorPanes;
        std::function<void()> updateTitle;
        std::function<void()> updateStatusText;
        std::function<bool()> modalDialogShown;
        // The open icon has unsaved changes.
        std::function<bool()> documentModified;
        std::function<void()> repaintCanvas;
        // An Explorer request opens or creates a document; empty: none can.
        std::function<bool()> explorerDocumentRequestRunning;
        // The folder the Explorer shows first; empty uses the icons folder.
        wxString firstFolder;
        // The Explorer's own choice of its first folder; empty: the stand-in
        // above.
        std::function<bool()> ensureExplorerFolder;
        // The interface font the Explorer page's choices take.
        wxFont interfaceFont;
        // The program's name at the head of the window title.
        wxString displayName;
    };

    explicit WorkspaceController(Host host);

    // The state the window's deferred work checks its tickets against.
    const std::shared_ptr<detail::CentralWorkspaceTransitionState>& State() const { return m_state; }

    // Makes the central book on `parent` with the Editor's page, filled by
    // `fillEditorPage`, in front and the Explorer's page behind; returns it.
    // The Explorer page's controls are made when it is first shown or one
    // of them is asked for.
    wxWindow* BuildPages(wxWindow& parent, const std::function<void(wxWindow& editorPage)>& fillEditorPage);
    // Null before BuildPages.
    IconExplorerPage* ExplorerPage() const { return m_explorerPage; }
    bool IsExplorerShown() const;
    // Shows the page of the workspace in front and lays the window out for
    // it.
    void SyncPage();
    // Lays out the pages and the window.
    void LayOut();

    void SwitchToEditor();
    // Refused when the Explorer's folder cannot be made.
    void SwitchToExplorer();
    // With an icon that has unsaved changes on the canvas: the Editor comes
    // to the front (before another icon is refused from the Explorer).
    void ShowEditorIfDocumentOpen();
    // Another editor asked for this window's document: the Editor workspace
    // and the window to the front.
    void BringDocumentWindowForward();
    // Show Editor, Show Explorer and the switch between them.
    void OnCommand(wxCommandEvent& event);

    const wxString& Folder() const { return m_folder; }
    void SetFolder(const wxString& folder);
    // The folder's name as the title shows it.
    const wxString& FolderTitle() const { return m_folderTitle; }
    // The window title: the document's name (with "*" when modified) in the
    // Editor, the folder's in the Explorer.
    wxString WindowTitle(const wxString& documentName, bool modified) const;

    // Field 0 in the Explorer: the Explorer's status text after one blank,
    // cleared again when the text goes.
    void UpdateExplorerStatusText(const wxString& statusText);

private:
    bool EnsureFolder();
    // Leaving the Explorer: true when its text was shown and must go.
    bool TakeExplorerStatus();
    // `focus`: the focused window before the page switch.
    void ApplyWorkspaceUi(wxWindow* focus);
    void NoteSwitchFocus();
    void CheckWorkspaceRadio();

    std::shared_ptr<detail::CentralWorkspaceTransitionState> m_state;
    Host m_host;
    // Windows of the frame, which destroys them.
    wxSimplebook* m_book = nullptr;
    IconExplorerPage* m_explorerPage = nullptr;
    wxWeakRef<wxWindow> m_editorFocus;
    // Where the focus goes once a switch that hid the focused widget has
    // returned to the event loop; none when no such switch waits.
    wxWeakRef<wxWindow> m_settledFocus;
    unsigned m_settleTicket = 0;
    wxString m_folder;
    wxString m_folderTitle;
    bool m_statusShown = false;
};

}  // namespace sw
