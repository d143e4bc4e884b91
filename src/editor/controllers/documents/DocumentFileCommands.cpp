/*
 * Runs the window's file commands: opening, creating, saving and closing a document, restoring a
 * recovery copy, and the save-label updates. Files picked in a dialog, passed in or restored go
 * through OpenDocumentPathInteractively, and the result it returns decides what the command does
 * next. New documents are built and named on their own, then handed to the canvas, after which
 * ApplyDocumentTransition tells the rest of the window. Interactive commands that replace or drop
 * a document call AskToSave first, while the bridge variants ask nothing and answer with false and
 * an error text. Successful saves end in NoteDocumentSaved.
 */
#include "editor/controllers/documents/DocumentController.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "commands/CommandRun.h"
#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/history/CommandHistory.h"
#include "common/files/SourceFile.h"
#include "common/runtime/EditorMessages.h"
#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "common/text/TextFiles.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/canvas/Tool.h"
#include "editor/controllers/documents/SaveMenuLabels.h"
#include "editor/controllers/export/ExportController.h"
#include "editor/controllers/documents/RecoveryController.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/controllers/window/TopLevelWindows.h"
#include "editor/documents/DocumentPreparation.h"
#include "editor/documents/DocumentRoad.h"
#include "editor/documents/OpenSource.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/operations/ExplorerFileSteps.h"
#include "explorer/operations/ExplorerNameRules.h"
#include "platform/ProcessSpawn.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/ui/SvgSourceRepairDialog.h"
#include "ui/CanvasInfoMessage.h"

namespace sw {

namespace {

wxString FolderOf(const wxString& path) { return wxFileName(path).GetPath(); }

// A failure the bridge replies with stays English in every interface
// language; a window that shows the same failure looks the text up there.
wxString BridgeText(const char* english) { return wxString::FromUTF8(english); }

}  // namespace

// A path waiting in m_pendingOpenPath stands in for the file dialog, so one handler serves both
// the menu command and a file passed to the window.
void DocumentController::OnFileOpen()
{
    wxString path = m_pendingOpenPath;
    // Cleared before anything can return, so the next Open command shows the dialog again instead
    // of reopening this path.
    m_pendingOpenPath.clear();
    const bool fromPending = !path.empty();
    if (!fromPending) {
        path = Services().ChooseOpenPath(_("Open SVG file"), DocumentFolders().open);
        if (path.empty()) {
            ApplyDocumentTransition(DocumentTransitionReason::OpenCancelled, false);
            return;
        }
    }
    // Opening the offered recovery copy leaves the remembered open folder alone; otherwise the
    // next file dialog would start where the copies are kept.
    const wxString offered = OfferedRecoveryCopy();
    const bool recoveryCopy = !offered.empty() && path == offered;
    if (!recoveryCopy) {
        DocumentFolders().open = FolderOf(path);
        SaveLastFolders();
    }
    const InteractiveDocumentOpenResult result = OpenDocumentPathInteractively(path);
    // Started for a file another editor came forward with (two editors
    // started together, the other quicker): this window holds nothing and
    // ends, as a later start ends before making one, rather than stay in
    // front of the editor that shows the file.
    if (result == InteractiveDocumentOpenResult::OpenElsewhere && fromPending && !ActiveDocument() &&
        m_host.window) {
        m_host.window->Close();
        return;
    }
    if (result != InteractiveDocumentOpenResult::Opened)
        return;
    EnableNewDocumentDialog();
    // Reached only after a real open, so a cancelled or failed one triggers no autosave. The
    // recovery controller is optional.
    if (RecoveryController* recovery = m_recovery.get())
        recovery->DoAutoSave();
}

// Looks for the file in three places, in order: this window, another running editor that shows it,
// and only then a new process. Either of the first two ends the command, so a file already found
// open is not opened twice.
void DocumentController::OnOpenNewWindow()
{
    const wxString path = Services().ChooseOpenPath(_("Open SVG file"), DocumentFolders().open);
    if (path.empty())
        return;
    DocumentFolders().open = FolderOf(path);
    SaveLastFolders();
    const qvSvgDocument* document = ActiveDocument();
    // A document that was never saved has an empty path and cannot be the chosen file, so it is
    // left out of the comparison.
    if (document && !document->GetFilePath().empty() &&
        IsSamePath(WxToPathBytes(document->GetFilePath()), WxToPathBytes(path))) {
        m_host.switchToEditor();
        BringFrameToFront(m_host.window);
        return;
    }
    // If no normalized form can be made, the search among other editors is skipped and the file
    // goes straight to a new process.
    const std::string normalized = NormalizePathForCompare(path.utf8_string());
    if (!normalized.empty() && ActivateInstanceWithDocument(normalized))
        return;
    OpenFileInNewEditor(path);
}

// Starts the running program again, detached, with the file as its one argument. The arguments are
// passed as a list, so a path with spaces stays one argument; the quoted form is built only for
// the error log.
void OpenFileInNewEditor(const wxString& path)
{
    const std::vector<std::string> arguments{swplatform::RunningProgramPath(), path.utf8_string()};
    std::string error;
    if (!swplatform::SpawnDetachedProgram(arguments, &error))
        wxLogError(_("Failed to launch new instance: %s"), FormatQuotedCommandLine(arguments));
}

// True means the file is now showing, so AlreadyActive counts as success too. Only a real open
// turns on the dialog for new documents.
bool DocumentController::OpenDocument(const wxString& path)
{
    const InteractiveDocumentOpenResult result = OpenDocumentPathInteractively(path);
    if (result == InteractiveDocumentOpenResult::Opened)
        EnableNewDocumentDialog();
    return result == InteractiveDocumentOpenResult::Opened || result == InteractiveDocumentOpenResult::AlreadyActive;
}

// Works in a fixed order: choose, ask about unsaved changes, build, swap. A refusal at either
// question returns before the size, the settings or the canvas are touched, and a failing New()
// leaves the shown document in place.
bool DocumentController::NewDocumentInteractive(bool atStartup)
{
    if (m_saveAllInProgress || m_documentOperationInProgress)
        return false;
    const Settings& settings = CurrentSettings();
    // The last size used lives in these two fields. If either is below 1, both are filled again,
    // each side on its own: with settings of 0 x 32 and a host default of 24 x 24 the result is 24
    // x 32.
    if (m_newIconWidth < 1 || m_newIconHeight < 1) {
        m_newIconWidth = settings.defaultDocWidth > 0 ? settings.defaultDocWidth : m_host.defaultDocWidth;
        m_newIconHeight = settings.defaultDocHeight > 0 ? settings.defaultDocHeight : m_host.defaultDocHeight;
    }
    NewIconChoice choice;
    choice.name = TakeDefaultDocumentName();
    choice.width = m_newIconWidth;
    choice.height = m_newIconHeight;
    choice.responsive = settings.svgCodeResponsive;
    choice.embedStyles = settings.svgEmbedStylesByDefault;
    const bool withDialog = IsNewDocumentDialogEnabled() && !atStartup;
    if (withDialog) {
        const std::optional<NewIconChoice> chosen = m_roadSeams->ShowNewIconDialog(choice);
        if (!chosen)
            return false;
        choice = *chosen;
    }
    // Asked after the dialog's OK; also without the dialog, as the first icon
    // of a run may follow an open that never turned the dialog on.
    if (!AskToSave())
        return false;
    // Stored only after both the dialog and the save question went through, so backing out keeps
    // the earlier size. Ticking the default option also writes the size to the settings, changing
    // nothing else in them.
    if (withDialog) {
        m_newIconWidth = choice.width;
        m_newIconHeight = choice.height;
        if (choice.setAsDefault) {
            Settings changed = CurrentSettings();
            changed.defaultDocWidth = choice.width;
            changed.defaultDocHeight = choice.height;
            SetCurrentSettings(changed);
        }
    }
    EnableNewDocumentDialog();
    IncrementTransitionCounter(m_workspaceState->transitionCounter);
    m_workspaceState->generation = 0;
    auto document = std::make_unique<qvSvgDocument>();
    if (!document->New(wxString(), choice.width, choice.height, choice.responsive, choice.embedStyles)) {
        m_host.reportError(_("Failed to create a new document."), wxString());
        return false;
    }
    document->SetFileName(choice.name);
    // Comes after the name is set, so the fresh icon starts unmodified and Save has nothing to do
    // until it is edited.
    document->MarkSaved();
    {
        SvgCanvas* canvas = m_host.canvas();
        CanvasFreeze frozen(canvas);
        // The tool drops its unfinished action while the document it works on is still in the
        // canvas; after the swap that document may be gone.
        if (Tool* tool = canvas->GetTool())
            tool->Cancel();
        // From here `document` is empty, which is why the steps after the swap reach the new icon
        // through ActiveDocument(). Whatever `owned` still holds is freed at the end of this
        // block, and the canvas freeze ends there too, before the transition is announced.
        std::unique_ptr<qvSvgDocument> owned = std::move(document);
        if (!canvas->SetDocument(owned)) {
            m_host.reportError(_("Failed to create a new document."), wxString());
            return false;
        }
        CloseInlineSvgSessionOwner("document_detached");
        ResetViewsForNewDocument(*ActiveDocument());
        ProveActiveSource();
    }
    ApplyDocumentTransition(DocumentTransitionReason::NewDocument, true);
    m_host.updateStatusText();
    m_host.updateControlBar();
    m_host.sourceWindow->Refresh();
    if (choice.embedStyles)
        m_roadSeams->ShowIconScope();
    return true;
}

// The Explorer origin is recorded only once the new icon stands, so a cancelled dialog leaves the
// previous origin untouched. The marker is refreshed last, with both fields already set.
bool DocumentController::NewIconDocumentForExplorer(const IconExplorerResolvedFolderMutationTarget& folder)
{
    if (!NewDocumentInteractive(false))
        return false;
    m_documentFromExplorer = true;
    m_explorerFolder = folder;
    RefreshExplorerDocumentMarker();
    return true;
}

// Creates an icon without any dialog. Where the interactive path would ask about unsaved changes,
// this one refuses unless discardChanges is set. `error` may be null; it is written only on
// failure.
bool DocumentController::CreateNewDocument(const wxString& name, int width, int height, bool discardChanges,
                                           wxString* error)
{
    auto fail = [error](const wxString& message) {
        if (error)
            *error = message;
        return false;
    };
    // The canvas's document object, also while it holds no loaded icon.
    SvgCanvas* canvas = m_host.canvas();
    qvSvgDocument* active = canvas ? canvas->GetDocument() : nullptr;
    if (!active)
        return fail(BridgeText(wxTRANSLATE("No active document.")));
    // Without an element model no icon is loaded, so there are no changes to lose and the check
    // passes.
    if (!discardChanges && active->GetElementModel() && active->IsModified())
        return fail(BridgeText(wxTRANSLATE("Document has unsaved changes.")));
    const Settings& settings = CurrentSettings();
    const wxString iconName = name.empty() ? TakeDefaultDocumentName() : name;
    // Each side falls back separately: a request for 0 x 48 with a default width of 24 gives 24 x
    // 48.
    if (width < 1)
        width = settings.defaultDocWidth;
    if (height < 1)
        height = settings.defaultDocHeight;
    auto document = std::make_unique<qvSvgDocument>();
    if (!document->New(wxString(), width, height, settings.svgCodeResponsive, settings.svgEmbedStylesByDefault))
        return fail(BridgeText(wxTRANSLATE("Failed to create a new document.")));
    document->SetFileName(iconName);
    document->MarkSaved();
    if (!AttachLoadedDocument(std::move(document), wxString(), true))
        return fail(BridgeText(wxTRANSLATE("Failed to activate the new document.")));
    // Name and saved mark are set again on the document the canvas now holds, so both are right
    // whatever the attach, which was given an empty path, did to them.
    if (qvSvgDocument* attached = ActiveDocument()) {
        attached->SetFileName(iconName);
        attached->MarkSaved();
    }
    ApplyDocumentTransition(DocumentTransitionReason::NewDocument, true);
    m_host.updateStatusText();
    m_host.updateControlBar();
    return true;
}

// NoteDocumentSaved refreshes the title itself, so only the failure branch has to do it here.
bool DocumentController::SaveDocument()
{
    qvSvgDocument* document = ActiveDocument();
    if (!document)
        return false;
    const bool saved = document->Save();
    if (saved)
        NoteDocumentSaved();
    else
        m_host.updateTitle();
    return saved;
}

void DocumentController::OnFileSave()
{
    qvSvgDocument* document = ActiveDocument();
    if (!m_host.contextTargetIsOpenDocument() || !document || !document->IsModified())
        return;
    SaveDocument();
}

// False covers both a cancelled dialog and a failed write, so a caller cannot tell them apart.
bool DocumentController::SaveDocumentAs()
{
    qvSvgDocument* document = ActiveDocument();
    if (!document)
        return false;
    const wxString folder =
        ChooseSaveAsFolder(document->GetFilePath(), document->GetFolder(), DocumentFolders().saveAs);
    const wxString path = Services().ChooseSavePath(_("Save SVG file As..."), folder, document->GetFileName());
    if (path.empty())
        return false;
    // Remembered before the write, so even after a failed save the chosen folder is on record for
    // the next dialog.
    DocumentFolders().saveAs = FolderOf(path);
    SaveLastFolders();
    const bool saved = swsvg::SaveDocumentTo(*document, path, nullptr, true);
    if (saved)
        NoteDocumentSaved();
    else
        m_host.updateTitle();
    return saved;
}

// After the question is answered the order matters: stop a pending open, cancel the tool, close
// the document, then empty what described it (history, selection, layers) before the views redraw.
void DocumentController::OnFileClose()
{
    if (!m_host.contextTargetIsOpenDocument() || !ActiveDocument())
        return;
    if (!AskToSave([this] { m_host.showEditorIfDocumentOpen(); }))
        return;
    // An open still loading would bring a document back after the close.
    CancelOpenLoad();
    IncrementTransitionCounter(m_workspaceState->transitionCounter);
    m_workspaceState->generation = 0;
    SvgCanvas* canvas = m_host.canvas();
    if (Tool* tool = canvas->GetTool())
        tool->Cancel();
    m_host.history().Clear();
    canvas->CloseDocument();
    if (m_host.documentLeft)
        m_host.documentLeft();
    // Cleared a second time so that nothing recorded while the document closed or documentLeft ran
    // can still be undone.
    m_host.history().Clear();
    ClearSelection();
    m_host.clearLayers();
    {
        CanvasFreeze frozen(canvas);
        m_host.refreshSelectionInfo();
        canvas->UpdateVirtualSize();
        canvas->Refresh();
    }
    m_host.updateControlBar();
    m_host.sourceWindow->Refresh();
    m_host.updateTitle();
    m_host.updateStatusText();
}

// Saves to the document's own path and never asks for one; a document without a path is refused
// with a hint to use saveAs.
bool DocumentController::SaveDocumentFromMcp(wxString* error)
{
    auto fail = [error](const wxString& message) {
        if (error)
            *error = message;
        return false;
    };
    qvSvgDocument* document = ActiveDocument();
    if (!document)
        return fail(BridgeText(wxTRANSLATE("No document loaded.")));
    const wxString path = document->GetFilePath();
    if (path.empty())
        return fail(BridgeText(wxTRANSLATE("Document has no path. Use saveAs.")));
    // The check returns the reason for a refusal, and an empty text means the path may be written.
    // It runs before the save, so a refused path is not written to.
    const wxString refused = CheckMcpSavePath(path);
    if (!refused.empty())
        return fail(refused);
    wxString message;
    if (!swsvg::SaveDocumentTo(*document, path, &message, false))
        return fail(message.empty() ? BridgeText(wxTRANSLATE("Save failed.")) : message);
    NoteDocumentSaved();
    return true;
}

// The path is checked before the document, so a missing or refused path is reported even when
// nothing is open.
bool DocumentController::SaveDocumentAsFromMcp(const wxString& path, wxString* error)
{
    auto fail = [error](const wxString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (path.empty())
        return fail(BridgeText(wxTRANSLATE("Missing file path.")));
    const wxString refused = CheckMcpSavePath(path);
    if (!refused.empty())
        return fail(refused);
    qvSvgDocument* document = ActiveDocument();
    if (!document)
        return fail(BridgeText(wxTRANSLATE("No document loaded.")));
    wxString message;
    if (!swsvg::SaveDocumentTo(*document, path, &message, false))
        return fail(message.empty() ? BridgeText(wxTRANSLATE("SaveAs failed.")) : message);
    // Unlike in SaveDocumentAs, the folder is remembered only once the write has succeeded.
    DocumentFolders().saveAs = FolderOf(path);
    SaveLastFolders();
    NoteDocumentSaved();
    return true;
}

// False does not always mean the user said no: with an open still loading, the close is only put
// off, and m_closeAfterOpen records that it is still wanted. The layout is saved only when the
// close is accepted.
bool DocumentController::ConfirmWindowClose()
{
    // Unsaved changes are never dropped without asking.
    if (!AskToSave([this] { m_host.showEditorIfDocumentOpen(); }))
        return false;
    if (IsOpenLoading()) {
        // The open waiting for its worker is dropped; the window goes once
        // that open has left the window's thread, on the answer just given.
        CancelOpenLoad();
        m_closeAfterOpen = true;
        return false;
    }
    m_closeAccepted = true;
    m_host.saveEditorLayout();
    return true;
}

// Close() handles its event before it returns, so the last answer is on hand for exactly that one
// close. The reset keeps it from deciding a later close if this one is vetoed.
void DocumentController::CloseWindowAfterAnswer()
{
    if (!m_host.window)
        return;
    m_closeAnswer = m_lastAnswer;
    m_host.window->Close();
    m_closeAnswer.reset();
}

bool DocumentController::OpenRecoveryCopy(const wxString& path)
{
    // The copy goes through the open road like any file; the road knows it
    // for a recovery copy and loads it as this editor wrote it.
    const wxString source = ReadLeadingComment(path);
    // Set only around the call, so a later open of any other file is not taken for a recovery.
    m_recoveryOpenPath = path;
    const InteractiveDocumentOpenResult result = OpenDocumentPathInteractively(path, {}, {}, false, false);
    m_recoveryOpenPath.clear();
    qvSvgDocument* document = ActiveDocument();
    if (result != InteractiveDocumentOpenResult::Opened || !document)
        return false;
    // The work belongs to its source, not to the copy: the first save asks
    // where it goes, starting at the source's folder and name.
    const bool absoluteSource = source.StartsWith(wxS("/"));
    const wxFileName sourceName(source);
    document->SetFilePath(wxString());
    document->SetDiskBaseline(DiskBaseline{});
    document->SetFolder(absoluteSource ? sourceName.GetPath() : wxString());
    if (!sourceName.GetFullName().empty())
        document->SetFileName(sourceName.GetFullName());
    else
        document->SetFileName(TakeDefaultDocumentName());
    // Marks the recovered work as changed, since its source file does not hold it yet; without
    // this it would look saved and Save would do nothing.
    document->NoteChange();
    EnableNewDocumentDialog();
    m_host.updateTitle();
    return true;
}

// Shared last step of a successful save. A document without a file path returns early, with no
// recent-file entry and no message.
void DocumentController::NoteDocumentSaved()
{
    qvSvgDocument* document = ActiveDocument();
    if (!m_host.canvas() || !document || document->GetFilePath().empty())
        return;
    m_host.noteRecentFile(document->GetFilePath());
    if (m_host.noteSavedFile)
        m_host.noteSavedFile(document->GetFilePath());
    m_host.updateTitle();
    m_host.sourceWindow->NoteSaved();
    ShowCanvasInfoMessage(_("Save Successful"));
}

// Raises the flag that makes NewDocumentInteractive refuse, and lowers it when the last copy of
// the returned handle goes. The handle holds a null pointer, but shared_ptr still runs its
// deleter. The weak reference covers a handle that outlives the controller. The flag does not
// count, so scopes must not overlap: the first to end lowers it.
std::shared_ptr<void> DocumentController::ScopeDocumentOperation()
{
    m_documentOperationInProgress = true;
    std::weak_ptr<bool> alive = m_alive;
    return std::shared_ptr<void>(nullptr, [this, alive](void*) {
        if (!alive.expired())
            m_documentOperationInProgress = false;
    });
}

// Needs the window and the canvas to exist already. The handlers capture the controller, so it has
// to stay alive as long as those two deliver events.
void DocumentController::Bind()
{
    wxFrame& window = *m_host.window;
    window.Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnOpenNewWindow(); }, kCommandOpenInNewWindow);
    window.Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { RevertToSaved(false); }, kCommandRevert);
    window.Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanRevertToSaved()); }, kCommandRevert);
    LoadLastFolders();
    m_host.canvas()->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        ++m_canvasPaints;
        // Lets the canvas's own paint handler run after the count; without Skip() this handler
        // would swallow the event and the canvas would not be drawn.
        event.Skip();
    });
}

void DocumentController::UpdateSaveMenuLabel(wxUpdateUIEvent& event) const
{
    // The row's rule enables the item; this names what Save writes to.
    const qvSvgDocument* document = ActiveDocument();
    // With no document open there is no binding either, and the label and help are made from that
    // empty value.
    const std::optional<swsvg::InlineSvgContext> binding = document ? document->GetInlineEditBinding() : std::nullopt;
    event.SetText(MakeSaveMenuLabel(binding));
    // The update event can carry the label but not the help text, so the help is set on the menu
    // item directly, if the window has a menu bar with that item.
    if (wxMenuBar* bar = m_host.window->GetMenuBar())
        if (wxMenuItem* item = bar->FindItem(kCommandSave))
            item->SetHelp(MakeSaveCommandHelp(binding));
}

}  // namespace sw
