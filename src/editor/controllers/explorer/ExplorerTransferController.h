// Explorer files leaving and entering the main window: the Explorer's Copy,
// Paste and Duplicate through the desktop clipboard, the drags that start in
// its grid and the drops on its folders, shortcuts and the editor canvas,
// and Create Sprite from the selected icons (the menu command and the
// bridge's call from paths). The file transactions are the Explorer's own;
// this controller guards them, asks the questions, reports the outcome and
// refreshes the Explorer.
//
// Callers may rely on: nothing is written before every input was read
// again and found unchanged; a new sprite never replaces a file that is
// already there; an editor drop is carried out after the drag loop has
// ended, at most one waits at a time, and its insertions are one undo step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "explorer/ui/ExplorerDragAndDrop.h"

class wxCommandEvent;
class wxFrame;
class wxUpdateUIEvent;
class wxWindow;

namespace sw {

class ClipboardWatch;
class CommandHistory;
class DocumentController;
class ExplorerController;
class IconExplorerPage;

// The most bytes all inputs of one new sprite may hold together.
inline constexpr std::uint64_t kSpriteInputBudgetBytes = 16ull * 1024 * 1024;
inline constexpr std::size_t kSpriteMinIcons = 2;
inline constexpr std::size_t kSpriteMaxIcons = 1000;
inline constexpr std::size_t kSpriteMaxNameChars = 128;

// A path handed in by a calling program: absolute, no NUL, a file name, and
// every component after the root a valid folder name ("." and ".." are
// resolved lexically first). Empty when refused.
std::string NormalizeAbsoluteNativePath(const std::string& path);

// A new sprite a calling program asked for, as read on the window's thread:
// the inputs' texts and snapshots, the options and what the editor showed.
struct SpriteJob;
// Assembles the job's sprite and its editing session. It touches nothing
// of the window or the editor (the sprite workspace's service installed at
// start-up, the engine and the job only), so it may run on another thread
// while nothing else uses the job.
void BuildSpriteJob(SpriteJob& job);

// What a probe of the clipboard found.
enum class IconExplorerClipboardProbeResult : std::uint8_t { Files = 0, NoFiles = 1, Unknown = 2 };

class ExplorerTransferController {
public:
    struct Host {
        wxFrame* window = nullptr;
        IconExplorerPage* page = nullptr;
        ExplorerController* explorer = nullptr;
        DocumentController* documents = nullptr;
        std::function<bool()> explorerShown;
        std::function<void()> showEditor;
        // The window refuses new work: closing, a document operation, a
        // modal dialog, a batch.
        std::function<bool()> interactionBlocked;
        std::function<wxWindow*()> canvas;
        std::function<CommandHistory&()> history;
        // After an import: select exactly these elements, refresh the views.
        std::function<void(const std::vector<std::uint32_t>& serials)> showInserted;
        // Replaceable by tests; empty members take the real ones.
        std::function<std::vector<wxString>()> readClipboardFiles;
        std::function<bool(const std::vector<wxString>& paths, const wxString& text)> writeClipboardFiles;
        std::function<IconExplorerClipboardProbeResult()> probeClipboard;
        std::function<bool(const std::vector<std::string>& argv, std::string* error)> spawn;
    };

    explicit ExplorerTransferController(Host host);
    ~ExplorerTransferController();
    ExplorerTransferController(const ExplorerTransferController&) = delete;
    ExplorerTransferController& operator=(const ExplorerTransferController&) = delete;

    // Binds Create SVG Sprite, and Copy, Paste and Duplicate while the
    // Explorer is shown (the editor's handlers get them otherwise); bind it
    // after those handlers. Installs the drag and drop actions on the page
    // and the canvas and the clipboard watch's refresh.
    void Bind();
    // The watch of the clipboard's owner changes, once it runs.
    void AttachClipboardWatch(ClipboardWatch* watch);
    // The window closes: nothing posted or hooked acts any more.
    void Shutdown();

    // --- Create Sprite ---
    void OnExplorerCreateSprite();
    bool CanCreateSpriteFromExplorerSelection() const;
    bool CreateSpriteFromMcp(const std::vector<std::string>& paths, const std::string& legacyPath, std::int32_t tileWidth,
                             std::int32_t tileHeight, const wxString& name, const std::string& outputPath,
                             bool useExplorerSelection, bool force, wxString* message);
    // The same in three steps, so that the assembly need not hold the
    // window: Prepare checks the editor and reads every input (null with
    // the message when refused), BuildSpriteJob assembles the sprite and
    // its session on any thread, and Finish checks the editor and the
    // inputs once more, saves and opens it.
    std::shared_ptr<SpriteJob> PrepareSpriteFromMcp(const std::vector<std::string>& paths, const std::string& legacyPath,
                                                    std::int32_t tileWidth, std::int32_t tileHeight,
                                                    const wxString& name, const std::string& outputPath,
                                                    bool useExplorerSelection, bool force, wxString* message);
    bool FinishSpriteFromMcp(SpriteJob& job, wxString* message);

    // --- the clipboard ---
    // Null `error`: failures after the selection check are shown in a box.
    bool CopyExplorerSelectionToClipboard(std::vector<std::string>* paths, wxString* error);
    bool CopyExplorerSelectionFromMcp(std::vector<std::string>* paths, wxString* error)
    {
        wxString local;
        return CopyExplorerSelectionToClipboard(paths, error ? error : &local);
    }
    void PasteExplorerClipboardFiles();
    void DuplicateExplorerSelection();
    // True when the pasteable state changed.
    bool RefreshExplorerClipboardCapability();
    void ScheduleExplorerClipboardUiRefresh();
    bool IsClipboardPasteable() const { return m_clipboardKnown && m_clipboardPasteable; }

    // --- drags and drops over the Explorer ---
    std::optional<IconExplorerDragPayload> BuildExplorerDragPayload(const IconExplorerEntryId& entry);
    IconExplorerDropFeedback GetExplorerDropFeedback(const IconExplorerDropTarget& target,
                                                     const IconExplorerDragPayload* payload,
                                                     IconExplorerDragModifier modifier);
    bool PerformExplorerDrop(const IconExplorerDropTarget& target, const IconExplorerDragPayload& payload,
                             IconExplorerDragModifier modifier);
    std::optional<IconExplorerDropTarget> ResolveExplorerDropTarget(const IconExplorerDropTarget& target) const;
    void OnExplorerNativeDropLifecycle(IconExplorerNativeDropLifecycle event, const IconExplorerDropTarget* target,
                                       bool flag);
    // Each tick of the window's timer.
    void TickExplorerDragNavigation();
    bool HasDragNavigationSession() const { return m_session.has_value(); }
    std::uint64_t WindowToken() const { return m_windowToken; }

    // --- drops on the editor canvas ---
    bool DispatchEditorDrop(const IconExplorerDragPayload& payload);
    bool PerformEditorDrop(const IconExplorerDragPayload& payload);
    bool IsEditorDropPending() const { return m_editorDropPending; }

private:
    struct DragNavigationSession {
        bool overTarget = false;
        std::int64_t leaveTimeMs = 0;
        std::optional<IconExplorerDropTarget> hoverTarget;
        bool dropArrived = false;
        bool refreshAtFinish = false;
    };
    // Ends the Explorer mutation it began on every way out.
    class MutationScope {
    public:
        explicit MutationScope(ExplorerController* explorer) : m_explorer(explorer) {}
        ~MutationScope();
        MutationScope(const MutationScope&) = delete;
        MutationScope& operator=(const MutationScope&) = delete;
        bool Begin(wxString* error);

    private:
        ExplorerController* m_explorer;
        bool m_begun = false;
    };

    bool CommonGuard() const;
    void SetStatus(const wxString& text);
    // Takes a drag-over hint off the status bar when its drag ends.
    void EndDragHint();
    int Ask(const wxString& message, long style, const wxString& caption);
    void ShowCreateSpriteError(const wxString& message);
    void ReportFileOperationFailure(std::uint8_t status, const wxString& caption);
    bool EnsureDragNavigationSession();
    void FinishDragNavigationSession();
    void ClearGridDropHighlight();
    IconExplorerOpenDocumentState OpenDocumentState(const std::string& path) const;
    void InstallDropActions();

    Host m_host;
    ClipboardWatch* m_clipboardWatch = nullptr;
    std::uint64_t m_windowToken = 0;
    bool m_closed = false;
    // The clipboard as last probed.
    bool m_clipboardKnown = false;
    bool m_clipboardPasteable = false;
    std::uint64_t m_clipboardChanges = 0;
    std::uint64_t m_clipboardChangesSeen = 0;
    bool m_clipboardRefreshScheduled = false;
    // The drive shortcut last hovered, and what it resolved to.
    std::string m_driveCacheKey;
    std::optional<IconExplorerDropTarget> m_driveCacheTarget;
    bool m_ownMoveHandled = false;
    // The hint the last drag-over wrote to the status bar, and what the last
    // drop wrote after it: a hint never outlives its drag.
    wxString m_dragHintText;
    wxString m_dropOutcomeText;
    std::optional<DragNavigationSession> m_session;
    bool m_editorDropPending = false;
    std::uint64_t m_editorDropSequence = 0;
    std::shared_ptr<bool> m_alive;
};

}  // namespace sw
