// The main window's side of the Icon Explorer: it owns the Explorer's model
// controller, shows what it publishes on the page, turns folder requests
// (typed, chosen, recent, shortcuts, Back, Forward, Up, entered folders, the
// start-up folder) into scans with one pending navigation at a time,
// remembers recent folders, the Back/Forward history and each drive's last
// folder across runs, and acts on activated entries: an icon opens in the
// editor or a new window, a folder is entered or opens in a new window.
//
// Callers may rely on: every folder opened is first given the recovery of
// interrupted file operations; a new window starts from an argument vector
// (a file name never reaches a parsed command line); a stale activation (a
// listing that changed since) does nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "editor/controllers/explorer/ExplorerContextMenu.h"
#include "editor/controllers/explorer/ExplorerPreviewController.h"
#include "explorer/model/ExplorerSavedFolders.h"
#include "explorer/model/IconExplorerController.h"

class wxCommandEvent;
class wxConfigBase;
class wxFrame;
class wxUpdateUIEvent;

namespace sw {

// Where each Explorer export keeps the record of its run, so that the next
// start recovers a killed one wherever its outputs were going.
std::filesystem::path ExplorerExportRecordsFolder();
// Where each Explorer file operation keeps the record of its journal(s), so
// that the next start finishes or undoes a killed one wherever its files lie.
std::filesystem::path ExplorerOperationRecordsFolderPath();

class IconExplorerPage;
struct IconExplorerDeleteFolderResult;
struct IconExplorerGroupIconsResult;

enum class ExplorerNavigationReason {
    Explicit,
    RecentFolder,
    EnterFolder,
    ParentFolder,
    DriveShortcut,
    StartupFolder,
    HistoryBack,
    HistoryForward,
};

class ExplorerController {
public:
    struct Host {
        wxFrame* window = nullptr;
        IconExplorerPage* page = nullptr;
        wxConfigBase* settings = nullptr;
        std::function<bool()> explorerShown;
        std::function<void()> showExplorer;
        std::function<void()> showEditor;
        std::function<bool()> modalDialogShown;
        std::function<bool()> closing;
        // The interactive open of the document road: 0 opened, 1 already
        // active, else not opened. `stillValid` is asked when the road asks.
        std::function<int(const wxString& path, const std::function<bool()>& stillValid)> openDocument;
        std::function<wxString()> activeDocumentPath;
        std::function<bool()> activeDocumentModified;
        std::function<bool()> documentFromExplorer;
        std::function<bool()> documentBusy;
        std::function<void(const wxString& message, const wxString& caption)> showError;
        // The guard's Explorer states.
        std::function<void(bool)> setActivationBusy;
        std::function<void(bool)> setFolderRequest;
        std::function<void(bool)> setMutationBusy;
        // Window, control bar and status after a change of state.
        std::function<void()> updateUi;
        std::function<void(const wxString&)> setStatusNotice;
        // Puts back the window's own status line: a file operation begins,
        // and what an earlier one reported is no longer the news.
        std::function<void()> resetStatus;
        std::function<void(const wxString&)> setFolderTitle;
        // New windows and editors holding a file; empty members take the
        // real ones (tests replace them).
        std::function<bool(const std::vector<std::string>& argv, std::string* error)> spawn;
        std::function<std::string()> programPath;
        std::function<bool(const std::string& normalizedPath)> activateInstanceWithDocument;
        std::function<std::string()> documentsFolder;
        // The file manager on a folder; empty: xdg-open.
        std::function<bool(const wxString&)> openInFileManager;
        // The New Icon dialog and a new document that remembers `folder` as
        // its Explorer folder; false when none was made.
        std::function<bool(const IconExplorerResolvedFolderMutationTarget& folder)> newIconDocument;
        // Warnings of a change that succeeded only in part.
        std::function<void(const wxString& message, const wxString& caption)> showWarning;
        // What a recovery of interrupted operations did, over the main
        // window or the dialog on top of it; `error` when something was
        // left. Without it, showWarning or showError tells.
        std::function<void(const wxString& message, const wxString& caption, bool error)> showRecoveryMessage;
        // The folder given by --explorer-startup-folder; used once.
        wxString startupFolder;
    };

    explicit ExplorerController(Host host);
    ~ExplorerController();
    ExplorerController(const ExplorerController&) = delete;
    ExplorerController& operator=(const ExplorerController&) = delete;

    // Binds the Explorer commands on the window. The class is written in
    // three files that call one way only: ExplorerController.cpp holds the
    // navigation and activation, ExplorerMutations.cpp the changes to the
    // shown folder (on the navigation), and ExplorerFileCommands.cpp the
    // Edit menu's file commands and the callers' requests (on both), which
    // also binds all three.
    void Bind();
    // The window closes: callbacks detached, the model shut down.
    void Shutdown();

    bool OpenFolder(const std::string& path, ExplorerNavigationReason reason, bool reportErrors);
    // When the Explorer is shown: the first folder, chosen once per window.
    bool EnsureFolder();
    bool NavigateHistory(bool forward, bool reportErrors, wxString* failure = nullptr);
    // Whether Back (false) or Forward (true) would be accepted now.
    bool CanGoInHistory(bool forward) const { return CanNavigateHistory(forward); }
    void Refresh();
    void GoUp();
    void Browse();
    void OnActivation(const IconExplorerActivationRequest& request);
    std::optional<IconExplorerResolvedActivation> FindAdjacentIcon(bool next);
    void OpenAdjacentIcon(bool next);
    // The one selected entry when it is a listed folder.
    std::optional<IconExplorerResolvedActivation> ResolveSelectedFolder() const;
    // The open document, when it is listed, carries the marker.
    void SyncOpenDocument();
    // The window wrote this file: the folder monitor takes it as a change
    // of the shown folder when it is the folder or one of its files, and
    // counts it as ignored otherwise.
    void NoteSavedFile(const std::string& path);

    // Changes to the shown folder's contents, one at a time: a mutation
    // holds the guard's mark and keeps the folder monitor quiet until it
    // ends, so the rescan that follows is the controller's own. Begin
    // refuses with "Explorer mutation is busy." while anything else runs.
    bool BeginMutation(wxString* error = nullptr);
    void EndMutation();
    bool IsMutationRunning() const { return m_mutationBusy; }
    // Each returns false with the reason in `error` (outputs optional).
    // The error is English (the bridge's) unless `shown` (a window's).
    bool CreateFolderFromMcp(const wxString& name, std::string* createdPath, wxString* error, bool* refreshStarted,
                             bool* selectionPending, bool shown = false);
    void ShowNewFolderDialog();
    bool DeleteFolder(const std::string& path, IconExplorerDeleteFolderResult* result, wxString* error,
                      bool* refreshStarted);
    void ConfirmDeleteFolder();
    // One selected sub-folder whose count finished and found no entries.
    bool CanDeleteSelectedFolder() const;
    bool GroupIconsFromMcp(const std::vector<IconExplorerResolvedFileOperationTarget>& targets,
                           const wxString& folderName, bool move, IconExplorerGroupIconsResult* result,
                           wxString* error, bool* folderOpened, bool* refreshStarted, bool shown = false);
    void GroupSelectionInFolder();
    // The Favorites button's menu, over the user's favourites store.
    void ShowFavorites();

    // The Edit menu on the Explorer page. Delete removes the selected SVG
    // files after asking; it never deletes the open document.
    bool CanDeleteSelectedIcons() const;
    void DeleteSelectedIcons();
    // Rename: one folder, one SVG file, or several SVG files in list order.
    bool CanRenameSelection() const;
    bool CanBatchRenameSelection() const;
    void RenameSelection();
    // Renames one listed entry; the caller holds the mutation. A refresh
    // that could not start still fills `newPath` but answers false. The
    // error is English (the bridge's) unless `shown` (a window's).
    bool RenameEntry(const IconExplorerResolvedFileOperationTarget& target, const std::string& newName,
                     bool requireSoleSelection, std::string* newPath, wxString* error, bool* nameProblem,
                     bool shown = false);
    bool RenameFolderFromMcp(const std::string& folder, const wxString& newName, std::string* newPath,
                             wxString* error);
    // New Icon: the New Icon dialog for the shown folder.
    bool CanCreateNewIcon() const;
    void CreateNewIcon();

    // Requests of calling programs; each answers false with one sentence.
    bool SetWorkspaceFromMcp(bool explorer, wxString* error);
    bool OpenFolderFromMcp(const std::string& folder, wxString* error, bool reportErrors);
    bool OpenChildFolderFromMcp(const std::string& folder, wxString* error);
    bool OpenParentFolderFromMcp(const std::string& folder, wxString* error);
    bool GoBackFromMcp(wxString* error) { return NavigateHistory(false, false, error); }
    bool GoForwardFromMcp(wxString* error) { return NavigateHistory(true, false, error); }
    bool CanGoBack() const;
    bool CanGoForward() const;
    std::optional<std::string> PreviousHistoryFolder() const;
    std::optional<std::string> NextHistoryFolder() const;
    bool ReadClipboardFilePathsFromMcp(std::vector<wxString>* paths, wxString* error) const;
    // Inside a mutation the caller holds: rescans the folder so that the
    // files it changed show (selected, for RefreshExplorerSelecting); an
    // empty list is a plain rescan.
    bool RefreshExplorerChangedPaths(const std::vector<std::string>& paths, wxString* error);
    bool RefreshExplorerSelecting(const std::vector<std::string>& paths, wxString* error);

    // Replaces how new windows start (tests: a stand-in program).
    void SetProcessHooks(std::function<bool(const std::vector<std::string>&, std::string*)> spawn,
                         std::function<std::string()> programPath)
    {
        m_host.spawn = std::move(spawn);
        m_host.programPath = std::move(programPath);
    }

    bool HasPendingNavigation() const { return m_pending.has_value(); }
    bool IsActivationRunning() const { return m_activationBusy; }
    const std::string& CurrentFolder() const { return m_currentPath; }
    const IconExplorerRecentFolders& RecentFolders() const { return m_recent; }
    const IconExplorerNavigationHistory& History() const { return m_history; }
    const IconExplorerDriveFolderMemory& DriveMemory() const { return m_driveMemory; }
    IconExplorerController* Model() const { return m_model.get(); }
    const IconExplorerPresentation& Presentation() const;
    // Context-menu entries and the selection, for the page's menu.
    std::shared_ptr<ExplorerEntryResolver> MakeEntryResolver();
    // The file the preview shows, for the preview pane.
    const ExplorerPreviewModel& PreviewModel() const;

    // Settings: the three lists load when the window is built and are
    // saved at each change.
    void LoadFolderHistory();
    void SaveRecentFolders();
    void SaveNavigationHistory();
    void SaveDriveMemory();

private:
    struct PendingNavigation {
        std::string path;
        std::string key;
        ExplorerNavigationReason reason = ExplorerNavigationReason::Explicit;
        bool reportErrors = false;
        std::uint64_t token = 0;
        std::optional<std::string> fallback;
    };
    class EntryResolver;
    class PreviewEntries;

    void OnPresentation(const IconExplorerPresentation& presentation);
    void CompletePending(const IconExplorerPresentation& presentation);
    void RecordVisit(const std::string& path, const std::string& key, ExplorerNavigationReason reason,
                     bool afterScan);
    void UpdateNavigationControls();
    void RefreshRecentFoldersOnPage();
    void RefreshShortcuts();
    bool OpenDrive(const std::string& root);
    void ReportOpenFailure(const std::string& path);
    // Operations and exports cut short in the folder are put right before it
    // is listed, and told.
    void RecoverFolder(const std::string& folder);
public:
    // Tells, in one message once the current event is handled, what every
    // recovery since the last call did (the folder's open, an operation's
    // start); nothing when none found anything. `exportText` tells what a
    // recovery of killed exports did, in the same message.
    void TellRecoveries(const wxString& exportText = wxString());
private:
    bool IsReady() const;
    bool CanNavigateHistory(bool forward) const;
    bool SpawnProgram(const std::vector<std::string>& argv, std::string* error) const;
    void OpenFileInEditor(const IconExplorerResolvedActivation& activation);
    void OpenIconInNewWindow(const std::string& path);
    void OpenFolderInNewWindow(const std::string& path);
    IconExplorerSettingsAccess SettingsAccess(const std::string& group) const;
    void SetWaitCursor(bool wait);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void BindNavigationCommands();
    void BindMutationCommands();
    void OnUpdateMutationCommand(wxUpdateUIEvent& event);
    bool IsIdle(bool allowModal) const;
    bool IsDeleteBusy() const;
    void ClearFilterForResult();
    void RetryCreatedFolderRefresh(const IconExplorerResolvedFolderMutationTarget& target, const std::string& key,
                                   const std::string& path);
    std::vector<IconExplorerResolvedFileOperationTarget> SelectedSvgTargets() const;
    bool OpenDocumentInTargets(const std::vector<IconExplorerResolvedFileOperationTarget>& targets) const;
    void DeleteSelection();
    void BindFileCommands();
    bool IsWorkspaceFree() const;
    bool RefreshWithKeys(const std::vector<std::string>& paths, bool select, wxString* error);
    void RenameFolderTarget(const IconExplorerResolvedFileOperationTarget& target);
    void RenameSvgTarget(const IconExplorerResolvedFileOperationTarget& target);
    void BatchRenameTargets(const std::vector<IconExplorerResolvedFileOperationTarget>& targets);

    Host m_host;
    std::unique_ptr<IconExplorerController> m_model;
    IconExplorerRecentFolders m_recent;
    IconExplorerNavigationHistory m_history;
    IconExplorerDriveFolderMemory m_driveMemory;
    std::vector<IconExplorerDriveShortcut> m_drives;
    std::optional<PendingNavigation> m_pending;
    std::optional<std::string> m_fallbackInFlight;
    std::uint64_t m_tokenCounter = 0;
    std::string m_currentPath;
    std::string m_currentKey;
    bool m_folderShown = false;
    bool m_activationBusy = false;
    bool m_mutationBusy = false;
    bool m_newFolderDialogCallback = false;
    bool m_waitCursor = false;
    bool m_closed = false;
    std::unique_ptr<PreviewEntries> m_previewEntries;
    std::shared_ptr<bool> m_alive;
};

}  // namespace sw
