// The Explorer page of the main window's book: the folder box with its
// Recent folders button, browse, New Folder, New Icon and Favorites, the
// folder and drive shortcuts, Back and Forward, the filter, the size and
// background choices, the icon count and the thumbnail grid.
//
// The page knows no navigation rules: it hands the main window chosen
// paths and clicks through the callbacks installed, and shows what the
// Explorer controller publishes (ApplyPresentation). Callbacks that are not
// installed are skipped silently; the page reports nothing itself.
//
// A page made with its content on demand is an empty panel until it is
// first needed (EnsureContent, or a getter of one of its controls): what is
// handed to it before (presentation, folder text, recent folders, shortcuts,
// actions, choices, theme) is kept and applied when the controls are made,
// and the queries answer from it, as the controls would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "explorer/model/IconExplorerController.h"
#include "explorer/ui/ExplorerGridRules.h"
#include "explorer/ui/ExplorerPreviewEntry.h"
#include "explorer/ui/IconExplorerThumbnailGrid.h"

class wxBitmapButton;
class wxKeyEvent;
class wxMouseEvent;
class wxBoxSizer;
class wxButton;
class wxSearchCtrl;
class wxSizerItem;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;
class qvThemedChoice;

namespace sw {

class IconExplorerDriveShortcutViewport;
class IconExplorerHistoryButton;
class IconExplorerThumbnailGrid;

struct IconExplorerFolderShortcut {
    wxString label;
    std::filesystem::path path;
    std::string key;
    bool operator==(const IconExplorerFolderShortcut&) const = default;
};

// Where the page's choices are stored; empty members store nothing.
struct IconExplorerPageSettings {
    int thumbnailSize = kExplorerDefaultThumbnailSize;
    long background = 3;
    std::function<void(int)> storeThumbnailSize;
    std::function<void(long)> storeBackground;
};

class IconExplorerPage : public wxPanel {
public:
    // Screen point, the entry under it (none for empty space) and the
    // presentation generation the entry was listed in.
    using ContextMenuAction =
        std::function<void(const wxPoint&, const std::optional<ExplorerPreviewEntry>&, std::size_t)>;
    using PathAction = std::function<void(const std::filesystem::path&)>;

    enum class Content { Now, OnDemand };

    IconExplorerPage(wxWindow* parent, const wxFont& font, int choiceHeight, IconExplorerPageSettings settings = {},
                     Content content = Content::Now);

    // Makes the controls when they are not made yet.
    void EnsureContent();
    bool HasContent() const { return m_grid != nullptr; }

    void SetBrowseAction(std::function<void()> action) { m_browse = std::move(action); }
    void SetNewFolderAction(std::function<void()> action) { m_newFolder = std::move(action); }
    void SetNewIconAction(std::function<void()> action) { m_newIcon = std::move(action); }
    // A non-empty action enables the Favorites button, an empty one disables it.
    void SetFavoritesAction(std::function<void()> action);
    void SetBackAction(std::function<void()> action) { m_back = std::move(action); }
    void SetForwardAction(std::function<void()> action) { m_forward = std::move(action); }
    void SetFolderPathAction(PathAction action) { m_folderPath = std::move(action); }
    void SetRecentFolderAction(PathAction action) { m_recentFolder = std::move(action); }
    void SetDriveShortcutAction(PathAction action) { m_driveShortcut = std::move(action); }
    void SetFolderShortcutAction(PathAction action) { m_folderShortcut = std::move(action); }
    void SetFilterAction(std::function<void(const std::string& utf8)> action) { m_filter = std::move(action); }
    // An empty action detaches the caller.
    void SetContextMenuAction(ContextMenuAction action) { m_contextMenuAction = std::move(action); }
    void SetActivationAction(std::function<void(const IconExplorerActivationRequest&)> action);
    void SetInteractionAction(std::function<void(const IconExplorerInteractionRequest&)> action);
    void SetThumbnailDemandAction(std::function<void(const IconExplorerThumbnailDemand&)> action);
    void SetCurrentEntryChangedAction(std::function<void()> action);
    // Drags out of the grid, and drops on the grid and the shortcut buttons
    // (a folder shortcut is kind 4, a drive kind 3).
    void SetDragPayloadProvider(IconExplorerThumbnailGrid::DragPayloadProvider provider);
    void SetDropActions(IconExplorerThumbnailGrid::DropFeedbackAction feedback,
                        IconExplorerThumbnailGrid::DropPerformAction perform,
                        IconExplorerThumbnailGrid::DropLifecycleAction lifecycle);

    void ApplyPresentation(const IconExplorerPresentation& presentation);
    // Writes the path into the folder box (no text event) and remembers it.
    void SetFolderPathText(const wxString& path);
    const wxString& FolderPath() const { return m_folderPathFull; }
    // Empties a non-empty filter box and reports the empty filter.
    void ClearFilter();
    void SetRecentFolders(std::vector<std::filesystem::path> folders);
    const std::vector<std::filesystem::path>& RecentFolders() const { return m_recentFolders; }
    void ShowRecentFoldersMenu();
    void SetFolderShortcuts(std::vector<IconExplorerFolderShortcut> shortcuts);
    void SetDriveShortcuts(std::vector<IconExplorerDriveShortcut> shortcuts);
    void LayoutShortcutBar();
    // Scrolls the shortcut strip so that the button is whole in view (run
    // when a shortcut button takes the focus).
    void ScrollShortcutIntoView(wxButton* button);
    // A drag over a shortcut button: over it and accepted lights the button
    // up (and, with drag navigation armed, in bold highlight text); anything
    // else puts it back to plain.
    void SetShortcutDropHover(wxButton* button, const std::string& key, bool over, bool accepted);
    // The main window's drag navigation: the grid's wider drop frame, and
    // the emphasis of the shortcut under the drag.
    void SetDragNavigationArmed(bool armed);
    bool IsDragNavigationArmed() const { return m_dragNavigationArmed; }
    // The page draws in the dark look and hands it to the grid.
    void SetDarkTheme(bool dark);
    bool IsDarkTheme() const { return m_darkTheme; }
    void RestoreFocus();
    void ApplyPreviewBackgroundChoice();
    // The size and background as the Preview menu sets them.
    void SelectThumbnailSize(int size);
    void SelectPreviewBackground(ExplorerPreviewBackground background);
    void SetOpenDocumentEntry(const std::optional<IconExplorerEntryId>& entry, bool modified);
    int GetThumbnailSize() const;
    ExplorerPreviewBackground GetPreviewBackground() const;
    // The grid's current entry when it is a listed, selected SVG file;
    // otherwise the selection anchor under the same condition.
    std::optional<IconExplorerEntryId> GetActiveEntry() const;
    std::optional<IconExplorerEntryId> GetCurrentEntry() const;
    // The active entry with its name as listed.
    std::optional<ExplorerPreviewEntry> GetActivePreviewEntry() const;
    void EnableBack(bool enable);
    void EnableForward(bool enable);
    void EnableNewIcon(bool enable);
    std::uint64_t LastGeneration() const { return m_generation; }
    bool IsCompactLayout() const { return m_compact; }
    // Lays the filter row out for a client width (DIP): stacked below 680.
    void UpdateCompactLayout();
    // The folder box takes the focus with its text selected.
    void FocusFolderBox();

    // The controls; each makes the page's content when it is not made yet.
    IconExplorerThumbnailGrid* Grid() const { return Made().m_grid; }
    wxTextCtrl* FolderBox() const { return Made().m_folderText; }
    wxSearchCtrl* FilterBox() const { return Made().m_filterBox; }
    wxStaticText* CountLabel() const { return Made().m_countLabel; }
    wxStaticText* StatusText() const { return Made().m_statusText; }
    IconExplorerHistoryButton* HistoryButton() const { return Made().m_historyButton; }
    wxButton* NewFolderButton() const { return Made().m_newFolderButton; }
    wxButton* NewIconButton() const { return Made().m_newIconButton; }
    wxButton* FavoritesButton() const { return Made().m_favoritesButton; }
    qvThemedChoice* SizeChoice() const { return Made().m_sizeChoice; }
    qvThemedChoice* BackgroundChoice() const { return Made().m_backgroundChoice; }
    wxWindow* BackButton() const;
    wxWindow* ForwardButton() const;
    // Folder shortcut buttons first, then the drives'.
    const std::vector<wxButton*>& ShortcutButtons() const { return Made().m_shortcutButtons; }
    IconExplorerDriveShortcutViewport* ShortcutViewport() const { return Made().m_shortcutViewport; }
    wxPanel* ShortcutStrip() const { return Made().m_shortcutStrip; }
    // How far the strip is scrolled to the left, in pixels.
    int ShortcutOffset() const { return m_shortcutOffset; }
    const std::string& LastFocusedShortcutKey() const { return m_lastShortcutKey; }
    // The key of the shortcut under an accepted drag, empty when none.
    const std::string& ShortcutDropHoverKey() const { return m_shortcutDropHoverKey; }

private:
    // The controls and their bindings, then what was handed over before.
    void MakeContent();
    const IconExplorerPage& Made() const;
    // The presentation as the grid would hold it before the content is
    // made.
    const IconExplorerPresentation& HeldPresentation() const;
    void CommitFolderPath();
    void ApplyFrameColours();
    // Replaces the buttons of one kind: folder shortcuts stand in front of
    // the drives in the strip.
    void RebuildShortcutButtons(bool folders);
    wxButton* MakeShortcutButton(const wxString& label, const wxString& tip, PathAction* action,
                                 const std::filesystem::path& path, const std::string& key);
    // Shows a shortcut with or without the drag-navigation emphasis.
    void EmphasizeShortcut(wxButton* button, bool emphasized);
    void OnShortcutKey(wxKeyEvent& event, wxButton* button);
    void OnShortcutMouseWheel(wxMouseEvent& event);
    // Puts the strip at its offset, kept within the strip's extent.
    void PlaceShortcutStrip();

    std::function<void()> m_browse;
    std::function<void()> m_newFolder;
    std::function<void()> m_newIcon;
    std::function<void()> m_favorites;
    std::function<void()> m_back;
    std::function<void()> m_forward;
    PathAction m_folderPath;
    PathAction m_recentFolder;
    PathAction m_driveShortcut;
    IconExplorerThumbnailGrid::DropFeedbackAction m_dropFeedback;
    IconExplorerThumbnailGrid::DropPerformAction m_dropPerform;
    IconExplorerThumbnailGrid::DropLifecycleAction m_dropLifecycle;
    PathAction m_folderShortcut;
    std::function<void(const std::string&)> m_filter;
    ContextMenuAction m_contextMenuAction;
    std::function<void(const IconExplorerActivationRequest&)> m_activation;

    IconExplorerPageSettings m_settings;
    wxFont m_font;
    int m_choiceHeight = 22;
    // Kept for the content until it is made.
    std::optional<IconExplorerPresentation> m_heldPresentation;
    std::function<void(const IconExplorerInteractionRequest&)> m_interaction;
    std::function<void(const IconExplorerThumbnailDemand&)> m_thumbnailDemand;
    std::function<void()> m_currentEntryChanged;
    IconExplorerThumbnailGrid::DragPayloadProvider m_dragPayload;
    std::optional<IconExplorerEntryId> m_openDocument;
    bool m_openDocumentModified = false;
    bool m_backEnabled = false;
    bool m_forwardEnabled = false;
    bool m_newIconEnabled = false;
    std::vector<std::filesystem::path> m_recentFolders;
    std::vector<IconExplorerFolderShortcut> m_folderShortcuts;
    std::vector<IconExplorerDriveShortcut> m_driveShortcuts;
    std::vector<wxButton*> m_folderButtons;
    std::vector<wxButton*> m_driveButtons;
    // Folder buttons, then the drives'.
    std::vector<wxButton*> m_shortcutButtons;
    std::string m_shortcutDropHoverKey;
    bool m_dragNavigationArmed = false;
    wxString m_folderPathFull;
    std::string m_gridFolderKey;
    std::uint64_t m_generation = 0;
    std::uint64_t m_revealSerial = 0;
    int m_focusCode = 0;
    bool m_compact = false;
    bool m_darkTheme = false;
    bool m_updating = false;

    wxPanel* m_folderFrame = nullptr;
    wxPanel* m_folderBox = nullptr;
    wxStaticBitmap* m_folderGlyph = nullptr;
    wxTextCtrl* m_folderText = nullptr;
    IconExplorerHistoryButton* m_historyButton = nullptr;
    wxButton* m_browseButton = nullptr;
    wxButton* m_newFolderButton = nullptr;
    wxButton* m_newIconButton = nullptr;
    wxButton* m_favoritesButton = nullptr;
    IconExplorerDriveShortcutViewport* m_shortcutViewport = nullptr;
    wxPanel* m_shortcutStrip = nullptr;
    int m_shortcutOffset = 0;
    std::string m_lastShortcutKey;
    wxBoxSizer* m_shortcutSizer = nullptr;
    wxBitmapButton* m_backButton = nullptr;
    wxBitmapButton* m_forwardButton = nullptr;
    wxSearchCtrl* m_filterBox = nullptr;
    qvThemedChoice* m_sizeChoice = nullptr;
    qvThemedChoice* m_backgroundChoice = nullptr;
    wxStaticText* m_countLabel = nullptr;
    wxStaticText* m_statusText = nullptr;
    wxButton* m_cancelButton = nullptr;
    wxPanel* m_gridFrame = nullptr;
    IconExplorerThumbnailGrid* m_grid = nullptr;
    wxBoxSizer* m_filterRow = nullptr;
    wxBoxSizer* m_statusRow = nullptr;
    wxSizerItem* m_filterGroupItem = nullptr;
};

}  // namespace sw
