/*
 * Runs the Explorer page's navigation and activation. Page actions, menu commands, history and the
 * start folder lead to OpenFolder, which resolves the path, starts a scan in m_model and leaves a
 * pending navigation; the model's presentations come back through OnPresentation, and
 * CompletePending settles the navigation and records the visit. Activating an entry goes through
 * OnActivation, which opens a document, a folder or another program instance. m_pending and
 * m_activationBusy keep these flows from overlapping. Deferred callbacks check the shared m_alive
 * flag, which Shutdown clears before it releases the model.
 */
#include "editor/controllers/explorer/ExplorerController.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>

#include <wx/config.h>
#include <wx/dirdlg.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>

#include "batch/engine/BatchCommit.h"
#include "batch/engine/export/ExportRecovery.h"
#include "common/runtime/EditorMessages.h"
#include "common/text/TextConversion.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/explorer/ExplorerBatchJournal.h"
#include "editor/controllers/window/FileManagerFolder.h"
#include "editor/controllers/window/TopLevelWindows.h"
#include "editor/documents/DocumentRoad.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/model/ExplorerSource.h"
#include "explorer/model/ExplorerStartFolder.h"
#include "explorer/operations/ExplorerOperationJournal.h"
#include "explorer/operations/ExplorerRecoveryText.h"
#include "explorer/ui/BatchOutcomeTexts.h"
#include "explorer/ui/IconExplorerPage.h"
#include "explorer/ui/IconExplorerThumbnailGrid.h"
#include "platform/ProcessSpawn.h"
#include "platform/UserFolders.h"

namespace sw {

namespace {

wxString Utf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

// A source made only to pin and prove a folder the user asked for: any
// non-zero token serves, the controller draws its own for the scan.
IconExplorerSource RequestedFolder(const std::string& path)
{
    IconExplorerSourceToken token;
    token.number = 1;
    return MakeExplorerSource(path, 1, token);
}

// The result points into the presentation's own entries, so it holds only as long as that
// presentation is unchanged. Null means the key is not listed.
const IconExplorerEntry* FindListedEntry(const IconExplorerPresentation& presentation, const std::string& key)
{
    for (const IconExplorerEntry& entry : presentation.entries)
        if (entry.id.key == key)
            return &entry;
    return nullptr;
}

// An interrupted export's staging folder kept as it was is told once in a
// run: the start's records and the opening of its folder both find it.
std::vector<IconExplorerExportDiagnostic> NotYetTold(std::vector<IconExplorerExportDiagnostic> diagnostics)
{
    // Both statics last as long as the process, and the lock covers the set. Diagnostics with any
    // other code pass every time; for this one, insert tells whether the path is new, so the same
    // folder found at the start and again on opening passes once and is dropped the second time.
    static std::mutex mutex;
    static std::set<std::string> told;
    const std::lock_guard<std::mutex> lock(mutex);
    std::vector<IconExplorerExportDiagnostic> fresh;
    for (IconExplorerExportDiagnostic& diagnostic : diagnostics)
        if (diagnostic.code != "explorer.export.interrupted_export_retained" ||
            told.insert(diagnostic.path.string()).second)
            fresh.push_back(std::move(diagnostic));
    return fresh;
}

}  // namespace

// The context menu's view of the listing.
class ExplorerController::EntryResolver : public ExplorerEntryResolver {
public:
    // The resolver is handed out as a shared pointer and can outlive the controller. It therefore
    // shares the alive flag and tests it before it touches m_owner, which may be gone by then.
    explicit EntryResolver(ExplorerController& owner, std::shared_ptr<bool> alive)
        : m_owner(owner), m_alive(std::move(alive))
    {
    }
    std::optional<ExplorerResolvedEntry> ResolveForContextMenu(std::size_t generation,
                                                               const ExplorerPreviewEntry& entry) const override
    {
        if (!*m_alive || !m_owner.m_model)
            return std::nullopt;
        const IconExplorerPresentation& presentation = m_owner.Presentation();
        // Another generation means the listing was replaced after the caller read it, so even a
        // key that is listed again does not resolve.
        if (presentation.generation != generation)
            return std::nullopt;
        const IconExplorerEntry* listed = FindListedEntry(presentation, entry.key);
        if (!listed || listed->kind == IconExplorerEntryKind::ParentFolder)
            return std::nullopt;
        ExplorerResolvedEntry resolved;
        resolved.entry = ExplorerPreviewEntry{listed->id.key, listed->id.path, listed->displayName};
        // The parent row was turned away above, so what is not a folder here is taken as an SVG
        // file.
        resolved.kind = listed->kind == IconExplorerEntryKind::Folder ? kExplorerEntryFolder : kExplorerEntrySvgFile;
        return resolved;
    }
    std::optional<std::size_t> CurrentGeneration() const override
    {
        if (!*m_alive || !m_owner.m_model)
            return std::nullopt;
        return static_cast<std::size_t>(m_owner.Presentation().generation);
    }
    bool IsActivationCurrent(const ExplorerResolvedEntry& entry, std::size_t generation) const override
    {
        // Resolves the entry afresh by its key and generation; the kind and name stored in the
        // entry are not compared.
        return ResolveForContextMenu(generation, entry.entry).has_value();
    }
    std::size_t SelectedEntryCount() const override
    {
        if (!*m_alive || !m_owner.m_model)
            return 0;
        return m_owner.Presentation().selectedIds.size();
    }
    void Activate(const ExplorerResolvedEntry& entry, std::size_t generation, bool newWindow) const override
    {
        if (!*m_alive || !m_owner.m_model)
            return;
        const IconExplorerPresentation& presentation = m_owner.Presentation();
        const IconExplorerEntry* listed = FindListedEntry(presentation, entry.entry.key);
        // A stale generation or a key that has left the listing ends here without a message. What
        // passes is activated with the id from the live listing, and OnActivation resolves the
        // request once more.
        if (presentation.generation != generation || !listed)
            return;
        IconExplorerActivationRequest request;
        request.source = IconExplorerActivationSource::Command;
        request.generation = presentation.generation;
        request.entry = listed->id;
        request.openInNewWindow = newWindow;
        m_owner.OnActivation(request);
    }

private:
    ExplorerController& m_owner;
    std::shared_ptr<bool> m_alive;
};

// The preview pane's view of the listing.
class ExplorerController::PreviewEntries : public ExplorerPreviewModel {
public:
    // A plain reference is enough here, because the controller owns this object. After Shutdown
    // the model is null, and the methods then answer 0 or no entry.
    explicit PreviewEntries(const ExplorerController& owner) : m_owner(owner) {}
    std::uint64_t Revision() const override { return m_owner.m_model ? m_owner.Presentation().revision : 0; }
    std::uint64_t Generation() const override { return m_owner.m_model ? m_owner.Presentation().generation : 0; }
    std::optional<ExplorerPreviewEntry> FindEntry(const ExplorerPreviewEntry& selection) const override
    {
        if (!m_owner.m_model)
            return std::nullopt;
        const IconExplorerEntry* listed = FindListedEntry(m_owner.Presentation(), selection.key);
        // Key, kind and name must all agree. A folder, or a file listed under another display
        // name, gives no entry to preview.
        if (!listed || listed->kind != IconExplorerEntryKind::SvgFile || listed->displayName != selection.name)
            return std::nullopt;
        return ExplorerPreviewEntry{listed->id.key, listed->id.path, listed->displayName};
    }

private:
    const ExplorerController& m_owner;
};

// Works with a partial host: without a window there are no journal settings and no recovery at the
// start, and without a page no page actions are installed.
ExplorerController::ExplorerController(Host host)
    : m_host(std::move(host)), m_previewEntries(std::make_unique<PreviewEntries>(*this)),
      m_alive(std::make_shared<bool>(true))
{
    m_model = std::make_unique<IconExplorerController>(
        [this](const IconExplorerPresentation& presentation) { OnPresentation(presentation); });
    if (m_host.window) {
        // Every file operation of this editor (the bridge's too) keeps a
        // record of its journal in the editor's data folder while it runs.
        SetExplorerOperationRecordsFolder(ExplorerOperationRecordsFolderPath().string());
        // So do the in-place batches, through the same journal.
        SetBatchCommitJournalFactory(MakeExplorerBatchJournal);
        // Operations and exports this editor's earlier runs began and never
        // ended (killed), wherever their files lie, once the window is up.
        std::weak_ptr<bool> alive = m_alive;
        // The call runs later from the event loop, when Shutdown may have happened already. The
        // expired test has to come first, since lock would then give a null pointer, and nothing
        // may use this before both tests pass.
        m_host.window->CallAfter([this, alive] {
            if (alive.expired() || !*alive.lock())
                return;
            (void)RecoverRecordedExplorerOperations(ExplorerOperationRecordsFolderPath().string());
            // Only the exports return their diagnostics here. The reports of the operations
            // recovered just above are fetched inside TellRecoveries, so it has to be called after
            // both recoveries.
            const IconExplorerExportRecoveryResult exports = RecoverRecordedExports(ExplorerExportRecordsFolder());
            TellRecoveries(FormatExportDiagnostics(false, NotYetTold(exports.diagnostics)));
        });
    }
    IconExplorerPage* page = m_host.page;
    if (!page)
        return;
    page->SetFolderPathAction([this](const std::filesystem::path& path) {
        OpenFolder(path.string(), ExplorerNavigationReason::Explicit, true);
    });
    // The reason given to OpenFolder matters beyond the history: with RecentFolder, a folder that
    // turns out to be gone is also taken off the recent list.
    page->SetRecentFolderAction([this](const std::filesystem::path& path) {
        OpenFolder(path.string(), ExplorerNavigationReason::RecentFolder, true);
    });
    page->SetFolderShortcutAction([this](const std::filesystem::path& path) {
        OpenFolder(path.string(), ExplorerNavigationReason::Explicit, true);
    });
    page->SetDriveShortcutAction([this](const std::filesystem::path& path) { OpenDrive(path.string()); });
    page->SetBrowseAction([this] { Browse(); });
    page->SetBackAction([this] { NavigateHistory(false, true); });
    page->SetForwardAction([this] { NavigateHistory(true, true); });
    page->SetFilterAction([this](const std::string& text) {
        if (m_model)
            m_model->SetFilterText(text);
    });
    page->SetInteractionAction([this](const IconExplorerInteractionRequest& request) {
        if (m_model)
            m_model->ApplyInteraction(request);
    });
    page->SetThumbnailDemandAction([this](const IconExplorerThumbnailDemand& demand) {
        if (m_model)
            m_model->ApplyThumbnailDemand(demand);
    });
    page->SetActivationAction([this](const IconExplorerActivationRequest& request) { OnActivation(request); });
}

ExplorerController::~ExplorerController() { Shutdown(); }

// The order matters. The flags go first, so deferred calls and presentations arriving during the
// rest are ignored; then the page's actions are emptied, as they capture this controller; the
// model is shut down and released last. The destructor calls this too, and m_closed turns a second
// call into nothing.
void ExplorerController::Shutdown()
{
    if (m_closed)
        return;
    m_closed = true;
    *m_alive = false;
    if (IconExplorerPage* page = m_host.page) {
        page->SetFolderPathAction({});
        page->SetRecentFolderAction({});
        page->SetFolderShortcutAction({});
        page->SetDriveShortcutAction({});
        page->SetBrowseAction({});
        page->SetBackAction({});
        page->SetForwardAction({});
        page->SetFilterAction({});
        page->SetInteractionAction({});
        page->SetThumbnailDemandAction({});
        page->SetActivationAction({});
    }
    if (m_model)
        m_model->Shutdown();
    m_model.reset();
}

const IconExplorerPresentation& ExplorerController::Presentation() const
{
    // Callers get a valid reference even after Shutdown has released the model, namely one
    // default-built presentation shared by all of them.
    static const IconExplorerPresentation none;
    return m_model ? m_model->Presentation() : none;
}

std::shared_ptr<ExplorerEntryResolver> ExplorerController::MakeEntryResolver()
{
    return std::make_shared<EntryResolver>(*this, m_alive);
}

const ExplorerPreviewModel& ExplorerController::PreviewModel() const { return *m_previewEntries; }

void ExplorerController::BindNavigationCommands()
{
    wxFrame* window = m_host.window;
    // Ties a command id to its action and to OnUpdateCommand, which decides whether it is enabled.
    // The enabled state is only as fresh as the last update event, so the actions test their own
    // conditions again when they run. The action is copied into the handler because the handler
    // outlives this method.
    const auto bindMenu = [this, window](int id, std::function<void()> action) {
        window->Bind(
            wxEVT_MENU,
            [this, action](wxCommandEvent&) {
                if (!m_closed)
                    action();
            },
            id);
        window->Bind(wxEVT_UPDATE_UI, &ExplorerController::OnUpdateCommand, this, id);
    };
    bindMenu(kCommandRefreshFolder, [this] { Refresh(); });
    bindMenu(kCommandExplorerBack, [this] { NavigateHistory(false, true); });
    bindMenu(kCommandExplorerForward, [this] { NavigateHistory(true, true); });
    bindMenu(kCommandExplorerUp, [this] { GoUp(); });
    bindMenu(kCommandOpenFolder, [this] { Browse(); });
    bindMenu(kCommandPreviousExplorerIcon, [this] { OpenAdjacentIcon(false); });
    bindMenu(kCommandNextExplorerIcon, [this] { OpenAdjacentIcon(true); });
    bindMenu(kCommandExplorerOpenInNewWindow, [this] {
        if (const std::optional<IconExplorerResolvedActivation> folder = ResolveSelectedFolder())
            OpenFolderInNewWindow(folder->path);
    });
    bindMenu(kCommandExplorerShowInFileManager, [this] {
        const std::optional<IconExplorerResolvedActivation> folder = ResolveSelectedFolder();
        if (!folder)
            return;
        // The host's own opener takes precedence, and the built-in one serves when the host set
        // none.
        const auto open = m_host.openInFileManager ? m_host.openInFileManager
                                                   : std::function<bool(const wxString&)>([](const wxString& path) {
                                                         return OpenFolderInExplorer(path, false);
                                                     });
        if (!open(Utf8(folder->path)) && m_host.showError)
            m_host.showError(_("The folder could not be opened in the file manager."), _("Open in File Manager"));
    });
    bindMenu(kCommandExplorerOpen, [this] {
        if (!m_model || !m_host.explorerShown())
            return;
        // This command follows the active entry, not the selection, so it works for files, folders
        // and the parent row alike. The two folder commands above need exactly one selected folder
        // instead.
        const std::optional<IconExplorerEntryId> focus = Presentation().activeEntry;
        if (!focus)
            return;
        IconExplorerActivationRequest request;
        request.source = IconExplorerActivationSource::Command;
        request.generation = Presentation().generation;
        request.entry = *focus;
        OnActivation(request);
    });
}

// Hooks the host left unset count as not closing and no dialog shown. explorerShown has no such
// default and must be set. A true result also promises that m_model is not null, which callers
// rely on when they use it right after.
bool ExplorerController::IsReady() const
{
    return m_model && !m_closed && m_host.explorerShown() && !(m_host.closing && m_host.closing()) &&
           !(m_host.modalDialogShown && m_host.modalDialogShown()) && !m_activationBusy;
}

bool ExplorerController::CanNavigateHistory(bool forward) const
{
    if (!m_model || m_closed || m_pending || m_activationBusy || m_model->IsScanning() ||
        (m_host.modalDialogShown && m_host.modalDialogShown()) || (m_host.closing && m_host.closing()))
        return false;
    // With three entries and index 0, Forward is possible (1 < 3) and Back is not. With index 2,
    // Back is possible and Forward is not (3 < 3 fails). A negative index, meaning no current
    // entry, allows neither.
    const std::int32_t index = m_history.CurrentIndex();
    const auto count = static_cast<std::int32_t>(m_history.Entries().size());
    return forward ? index >= 0 && index + 1 < count : index >= 1 && index < count;
}

void ExplorerController::OnUpdateCommand(wxUpdateUIEvent& event)
{
    bool enable = false;
    const IconExplorerPresentation& presentation = Presentation();
    switch (event.GetId()) {
    case kCommandRefreshFolder:
        // IsReady has to come first, as it proves that m_model exists. A running refresh leaves
        // the command enabled, while the first scan of a folder disables it.
        enable = IsReady() && !presentation.folderPath.empty() && (!m_model->IsScanning() || m_model->IsRefreshing());
        break;
    case kCommandExplorerBack:
        enable = m_host.explorerShown() && CanNavigateHistory(false);
        break;
    case kCommandExplorerForward:
        enable = m_host.explorerShown() && CanNavigateHistory(true);
        break;
    case kCommandExplorerUp:
        // A folder whose listing has no parent row has nowhere to go up to.
        enable = IsReady() && !m_model->IsScanning() && !presentation.folderPath.empty() &&
                 std::any_of(presentation.entries.begin(), presentation.entries.end(), [](const IconExplorerEntry& e) {
                     return e.kind == IconExplorerEntryKind::ParentFolder;
                 });
        break;
    case kCommandOpenFolder:
        enable = !(m_host.closing && m_host.closing());
        break;
    case kCommandPreviousExplorerIcon:
        // Runs the full search that the command itself would run, so the state is exact: at the
        // last icon of the listing Next is disabled.
        enable = FindAdjacentIcon(false).has_value();
        break;
    case kCommandNextExplorerIcon:
        enable = FindAdjacentIcon(true).has_value();
        break;
    case kCommandExplorerOpenInNewWindow:
    case kCommandExplorerShowInFileManager:
        enable = ResolveSelectedFolder().has_value();
        break;
    case kCommandExplorerOpen:
        enable = m_host.explorerShown() && presentation.activeEntry &&
                 FindListedEntry(presentation, presentation.activeEntry->key);
        break;
    default:
        // An id not handled here is passed on to other handlers instead of being disabled.
        event.Skip();
        return;
    }
    event.Enable(enable);
}

// ---- settings ----

IconExplorerSettingsAccess ExplorerController::SettingsAccess(const std::string& group) const
{
    // Without a settings store the access goes back with none of its functions filled in. The load
    // and save methods test the store first and so never use such an access.
    IconExplorerSettingsAccess access;
    wxConfigBase* store = m_host.settings;
    if (!store)
        return access;
    // The leading slash makes the key absolute, so the store's current path does not matter.
    // Nothing is put between the group and the name, so a separator must come from one of them.
    // The functions below keep the raw store pointer and must not be called after the store is
    // gone.
    const wxString prefix = wxS("/") + Utf8(group);
    access.readInt = [store, prefix](const std::string& name, std::int32_t fallback) {
        // The store reads and writes long values, so the 32-bit number is widened for it and
        // narrowed again on the way out.
        long value = fallback;
        store->Read(prefix + Utf8(name), &value, static_cast<long>(fallback));
        return static_cast<std::int32_t>(value);
    };
    access.readPath = [store, prefix](const std::string& name) -> std::optional<std::string> {
        wxString value;
        // An absent key gives no value, which keeps it apart from a path stored as an empty
        // string.
        if (!store->Read(prefix + Utf8(name), &value))
            return std::nullopt;
        return value.utf8_string();
    };
    access.writeInt = [store, prefix](const std::string& name, std::int32_t value) {
        store->Write(prefix + Utf8(name), static_cast<long>(value));
    };
    access.writePath = [store, prefix](const std::string& name, const std::string& value) {
        store->Write(prefix + Utf8(name), Utf8(value));
    };
    access.flush = [store] { store->Flush(); };
    return access;
}

void ExplorerController::LoadFolderHistory()
{
    if (!m_host.settings)
        return;
    // The lists are loaded before the page is refreshed, because the recent folders and the Back
    // and Forward buttons are drawn from them.
    m_recent.Load(SettingsAccess(kExplorerRecentFoldersGroup));
    m_history.Load(SettingsAccess(kExplorerNavigationHistoryGroup));
    m_driveMemory.Load(SettingsAccess(kExplorerDriveFoldersGroup));
    RefreshRecentFoldersOnPage();
    RefreshShortcuts();
    UpdateNavigationControls();
}

void ExplorerController::SaveRecentFolders()
{
    if (m_host.settings)
        m_recent.Save(SettingsAccess(kExplorerRecentFoldersGroup));
}

void ExplorerController::SaveNavigationHistory()
{
    if (m_host.settings)
        m_history.Save(SettingsAccess(kExplorerNavigationHistoryGroup));
}

void ExplorerController::SaveDriveMemory()
{
    if (m_host.settings)
        m_driveMemory.Save(SettingsAccess(kExplorerDriveFoldersGroup));
}

// ---- navigation ----

void ExplorerController::SetWaitCursor(bool wait)
{
    // Repeated calls with the same state do nothing, so each way out of a navigation can switch
    // the cursor off without knowing whether it was on.
    if (wait == m_waitCursor)
        return;
    m_waitCursor = wait;
    if (IconExplorerPage* page = m_host.page)
        page->SetCursor(wait ? wxCursor(wxCURSOR_WAIT) : wxNullCursor);
}

std::filesystem::path ExplorerExportRecordsFolder()
{
    // An empty data folder is returned as it is. Joining the name to it would give a relative
    // path, and the records would land in the working directory.
    // ExplorerOperationRecordsFolderPath keeps the same rule.
    const std::filesystem::path data = swplatform::UserDataFolder();
    return data.empty() ? data : data / "ExplorerExports";
}

std::filesystem::path ExplorerOperationRecordsFolderPath()
{
    const std::filesystem::path data = swplatform::UserDataFolder();
    return data.empty() ? data : data / "ExplorerOperations";
}

// Has to run before the model begins to scan the folder, so that the listing shows the files after
// recovery; both callers keep this order.
void ExplorerController::RecoverFolder(const std::string& folder)
{
    RecoverExplorerFolderOperations(folder);
    const IconExplorerExportRecoveryResult exports = RecoverInterruptedExports(folder, {}, false);
    TellRecoveries(FormatExportDiagnostics(false, NotYetTold(exports.diagnostics)));
}

void ExplorerController::TellRecoveries(const wxString& exportText)
{
    const std::vector<IconExplorerRecoveryReport> reports = TakeExplorerRecoveryReports();
    if (reports.empty() && exportText.empty())
        return;
    // Stays true when there are no reports, so an interrupted export alone is told as a warning.
    // One report that is neither finished nor rolled back turns the whole message into an error.
    bool whole = true;
    for (const IconExplorerRecoveryReport& report : reports)
        whole = whole && (report.outcome == IconExplorerRecoveryOutcome::Finished ||
                          report.outcome == IconExplorerRecoveryOutcome::RolledBack);
    wxString text = FromUtf8Marked(FormatExplorerRecoveryMessage(reports));
    // The blank line is added only when operation text stands before it, so an export alone does
    // not begin with empty lines.
    if (!exportText.empty())
        text += (text.empty() ? wxString() : wxString(wxS("\n\n"))) + _("An export was cut short:") + wxS("\n") +
                exportText;
    const wxString caption = _("Interrupted File Operations");
    // Tries the host's recovery message first, with the error flag set when something was not made
    // whole. Otherwise an unfinished recovery prefers showError and a finished one showWarning,
    // and each falls back to the other, so the text is lost only when the host has none of the
    // three. Text and caption are captured by value because the call may run after this method has
    // returned.
    auto tell = [this, text, caption, whole] {
        if (m_host.showRecoveryMessage)
            m_host.showRecoveryMessage(text, caption, !whole);
        else if (!whole && m_host.showError)
            m_host.showError(text, caption);
        else if (m_host.showWarning)
            m_host.showWarning(text, caption);
        else if (m_host.showError)
            m_host.showError(text, caption);
    };
    // Without a window there is no event queue to defer to, so the message is given at once.
    if (!m_host.window) {
        tell();
        return;
    }
    // With a window the message waits for the event loop. RecoverFolder runs in the middle of
    // OpenFolder, and a dialog there would hold up the navigation before its scan had started.
    std::weak_ptr<bool> alive = m_alive;
    m_host.window->CallAfter([alive, tell] {
        if (!alive.expired() && *alive.lock())
            tell();
    });
}

void ExplorerController::ReportOpenFailure(const std::string& path)
{
    if (m_host.showError)
        m_host.showError(wxString::Format(_("Failed to open folder: %s"), Utf8(path)), _("Open Folder"));
}

// True means that the folder is already shown or that its scan has begun, not that it could be
// listed. A scan that fails later is reported by CompletePending.
bool ExplorerController::OpenFolder(const std::string& path, ExplorerNavigationReason reason, bool reportErrors)
{
    if (!m_model || m_closed)
        return false;
    // One navigation runs at a time, with one exception: a folder the user asks for explicitly may
    // replace the startup folder still being scanned. Other reasons, RecentFolder included, are
    // refused while something is pending.
    const bool supersede =
        reason == ExplorerNavigationReason::Explicit && m_pending && m_pending->reason == ExplorerNavigationReason::StartupFolder;
    if (m_pending && !supersede)
        return false;
    if (m_model->IsScanning() && !supersede)
        return false;
    // OpenDrive leaves the drive's root in this member. Taking it out and clearing it at once
    // means that the nested OpenFolder calls below find no fallback, so a root that fails as well
    // ends the attempt instead of repeating it.
    const std::optional<std::string> fallback = m_fallbackInFlight;
    m_fallbackInFlight.reset();

    IconExplorerSource source = RequestedFolder(path);
    const IconExplorerPathResolution pin = PinExplorerSource(source);
    // For a drive whose remembered folder cannot be resolved, the root is tried before anything is
    // reported. For other reasons, and when no fallback is left, the failure is final here.
    if (pin.status != IconExplorerPathStatus::Resolved || !source.IsResolved()) {
        if (reason == ExplorerNavigationReason::DriveShortcut && fallback)
            return OpenFolder(*fallback, reason, reportErrors);
        if (reportErrors) {
            ReportOpenFailure(path);
            if (m_host.page)
                m_host.page->FocusFolderBox();
        }
        // A failed pin alone does not cost a recent folder its place; the error must also say that
        // the folder is gone.
        if (reason == ExplorerNavigationReason::RecentFolder && IsExplorerFolderGone(path, pin.error)) {
            bool removed = false;
            // The key comes from the text of the path alone, as a folder that is gone can no
            // longer be resolved.
            const std::string key = MakeExplorerPathKey(ExplorerLexicalForm(path));
            // Walks a copy because Remove changes the list. An entry matches by its path as
            // written or by its key, and more than one may go.
            for (const IconExplorerSavedFolder& folder : std::vector<IconExplorerSavedFolder>(m_recent.Entries()))
                if (folder.path == path || folder.key == key)
                    removed = m_recent.Remove(folder.key) || removed;
            if (removed) {
                SaveRecentFolders();
                RefreshRecentFoldersOnPage();
            }
        }
        return false;
    }
    const std::string resolved = source.resolvedPath;
    const std::string key = source.resolvedKey;
    // The folder is already on screen, so nothing is scanned, but the visit is still recorded,
    // with afterScan false, and the page's path text is put back. A superseding request goes on to
    // a scan even for the same key, since the model is busy with the startup folder.
    if (!m_currentKey.empty() && key == m_currentKey && !supersede) {
        RecordVisit(resolved, key, reason, false);
        m_currentPath = resolved;
        m_folderShown = true;
        if (m_host.page)
            m_host.page->SetFolderPathText(PathBytesToWx(resolved));
        if (reason == ExplorerNavigationReason::DriveShortcut)
            RefreshShortcuts();
        UpdateNavigationControls();
        return true;
    }
    if (supersede) {
        // The replaced navigation is dropped without a report. From here on the new one owns the
        // wait cursor and m_pending.
        SetWaitCursor(false);
        m_pending.reset();
    }
    // Files left under staging names by an operation that was cut short
    // come back before the folder is listed.
    RecoverFolder(resolved);
    bool started = false;
    try {
        started = m_model->BeginFolder(resolved);
    } catch (const std::invalid_argument&) {
        started = false;
    }
    if (started) {
        // Keeps 0 out of the tokens: when the counter wraps around to 0 it is stepped on to 1. The
        // token lets a deferred call tell its own navigation from a later one.
        if (++m_tokenCounter == 0)
            ++m_tokenCounter;
        // Set after BeginFolder has returned, so a presentation published during that call finds
        // nothing pending and cannot settle this navigation; that is why CompletePending is called
        // by hand below.
        m_pending = PendingNavigation{resolved, key, reason, reportErrors, m_tokenCounter, fallback};
        SetWaitCursor(true);
        if (m_host.setFolderRequest)
            m_host.setFolderRequest(true);
        UpdateNavigationControls();
        // A scan that settled while it started (an empty folder can) ends
        // the navigation now.
        CompletePending(Presentation());
        return true;
    }
    UpdateNavigationControls();
    if (reason != ExplorerNavigationReason::DriveShortcut)
        return false;
    if (fallback)
        return OpenFolder(*fallback, reason, reportErrors);
    if (reportErrors)
        ReportOpenFailure(resolved);
    return false;
}

void ExplorerController::OnPresentation(const IconExplorerPresentation& presentation)
{
    if (m_closed)
        return;
    // Applies once per drive navigation, when the scan has settled as failed, the model is idle
    // and a fallback is left.
    if (m_pending && m_pending->reason == ExplorerNavigationReason::DriveShortcut && m_pending->fallback &&
        presentation.scanSettled && presentation.scanState == IconExplorerScanState::Failed && m_model &&
        !m_model->IsScanning()) {
        // The drive's remembered folder failed to list: its root instead,
        // under the same navigation.
        const std::string fallback = *m_pending->fallback;
        // Clearing the fallback first makes a failure of the root take the ordinary way through
        // CompletePending. Path and key change together, because CompletePending compares the key
        // with the folder that was listed.
        m_pending->fallback.reset();
        m_pending->path = fallback;
        m_pending->key = MakeExplorerPathKey(fallback);
        const std::uint64_t token = m_pending->token;
        std::weak_ptr<bool> alive = m_alive;
        // This runs inside the model's own callback, so the new scan is started later from the
        // event loop. By then the navigation may have ended or been replaced, which the token
        // shows. Until then m_pending stays set and keeps other navigations out.
        m_host.window->CallAfter([this, alive, fallback, token] {
            if (alive.expired() || !*alive.lock() || !m_pending || m_pending->token != token)
                return;
            bool started = false;
            try {
                RecoverFolder(fallback);
                started = m_model->BeginFolder(fallback);
            } catch (const std::invalid_argument&) {
            }
            // The navigation stays pending and is settled by the presentations of the new scan.
            if (started)
                return;
            // Read before m_pending is cleared, since the flag lives in it. The rest undoes what
            // OpenFolder had set: the cursor, the folder request and the path text.
            const bool report = m_pending->reportErrors;
            m_pending.reset();
            SetWaitCursor(false);
            if (m_host.setFolderRequest)
                m_host.setFolderRequest(false);
            if (m_host.page && !m_currentPath.empty())
                m_host.page->SetFolderPathText(PathBytesToWx(m_currentPath));
            UpdateNavigationControls();
            if (report)
                ReportOpenFailure(fallback);
        });
        // Leaves before the page is touched, so the failed listing of the remembered folder is
        // never shown.
        return;
    }
    if (IconExplorerPage* page = m_host.page)
        page->ApplyPresentation(presentation);
    if (m_host.setStatusNotice)
        m_host.setStatusNotice(FormatExplorerScanNotice(presentation));
    CompletePending(presentation);
    // A new listing may add, drop or replace the open document's entry, so its mark is looked up
    // again each time.
    SyncOpenDocument();
}

void ExplorerController::CompletePending(const IconExplorerPresentation& presentation)
{
    // Presentations also arrive while a scan is still running; these leave the navigation pending.
    if (!m_pending || !presentation.scanSettled || !m_model || m_model->IsScanning())
        return;
    // The navigation is copied and cleared before anything else happens, because
    // UpdateNavigationControls below keeps Back and Forward disabled for as long as m_pending is
    // set. It also means that a call coming back in from a host hook cannot settle it twice.
    const PendingNavigation pending = *m_pending;
    m_pending.reset();
    SetWaitCursor(false);
    if (m_host.setFolderRequest)
        m_host.setFolderRequest(false);
    // A completed scan is not enough: the listed folder must also be the one asked for. A
    // completed listing of another folder counts as a failure of this navigation.
    const bool success = presentation.scanState == IconExplorerScanState::Completed &&
                         MakeExplorerPathKey(presentation.folderPath) == pending.key;
    if (success) {
        RecordVisit(pending.path, pending.key, pending.reason, true);
        m_currentPath = pending.path;
        m_currentKey = pending.key;
        m_folderShown = true;
        if (m_host.page)
            m_host.page->SetFolderPathText(PathBytesToWx(pending.path));
        if (m_host.setFolderTitle)
            m_host.setFolderTitle(Utf8(pending.path));
        if (pending.reason == ExplorerNavigationReason::DriveShortcut)
            RefreshShortcuts();
        UpdateNavigationControls();
        return;
    }
    // The path box may still show the folder that failed, so it goes back to the one shown before.
    // With no earlier folder it is left as it is.
    if (m_host.page && !m_currentPath.empty())
        m_host.page->SetFolderPathText(PathBytesToWx(m_currentPath));
    UpdateNavigationControls();
    if (pending.reportErrors)
        ReportOpenFailure(pending.path);
    if (pending.reason == ExplorerNavigationReason::RecentFolder) {
        // The failed scan does not say why it failed, so the folder is pinned again. If that
        // works, or the error does not mean that the folder is gone, the recent entry stays.
        IconExplorerSource source = RequestedFolder(pending.path);
        const IconExplorerPathResolution pin = PinExplorerSource(source);
        if (pin.status != IconExplorerPathStatus::Resolved && IsExplorerFolderGone(pending.path, pin.error) &&
            m_recent.Remove(pending.key)) {
            SaveRecentFolders();
            RefreshRecentFoldersOnPage();
        }
    }
}

void ExplorerController::RecordVisit(const std::string& path, const std::string& key,
                                     ExplorerNavigationReason reason, bool afterScan)
{
    const IconExplorerSavedFolder folder{path, key};
    bool historyChanged = false;
    switch (reason) {
    case ExplorerNavigationReason::Explicit:
    case ExplorerNavigationReason::RecentFolder:
        // Only folders chosen explicitly or from the recent list enter the recent list. Walking
        // into a subfolder, going up or using a drive shortcut adds to the history alone.
        m_recent.Add(folder);
        SaveRecentFolders();
        RefreshRecentFoldersOnPage();
        historyChanged = m_history.Push(folder);
        break;
    case ExplorerNavigationReason::EnterFolder:
    case ExplorerNavigationReason::ParentFolder:
    case ExplorerNavigationReason::DriveShortcut:
        historyChanged = m_history.Push(folder);
        break;
    case ExplorerNavigationReason::StartupFolder: {
        // Seeding: the entry the history already has for the folder becomes
        // current, else the folder is pushed.
        const std::int32_t index = m_history.CurrentIndex();
        const auto& entries = m_history.Entries();
        if (index >= 0 && static_cast<std::size_t>(index) < entries.size() && entries[index].key == key) {
            // The folder is already the current entry, so it is pushed again only when its path is
            // now written differently under the same key.
            historyChanged = entries[index].path != path;
            if (historyChanged)
                m_history.Push(folder);
        } else {
            // Select is tried first, so that a folder the history already holds becomes current
            // without a new entry; Push runs only when Select returns false.
            historyChanged = m_history.Select(folder) || m_history.Push(folder);
        }
        break;
    }
    case ExplorerNavigationReason::HistoryBack:
    case ExplorerNavigationReason::HistoryForward: {
        // Back and Forward move the index only once the scan has succeeded. A failed one therefore
        // leaves the history where it was.
        if (!afterScan)
            break;
        const std::int32_t index = m_history.CurrentIndex();
        const auto& entries = m_history.Entries();
        // With entries A, B, C and index 2, Back gives 1. If B still has the visited key, the list
        // is stored again with B's path as just resolved and index 1. Nothing is pushed, so C
        // stays reachable with Forward.
        const std::int32_t next = reason == ExplorerNavigationReason::HistoryBack ? index - 1 : index + 1;
        if (next >= 0 && static_cast<std::size_t>(next) < entries.size() && entries[next].key == key) {
            std::vector<IconExplorerSavedFolder> copy = entries;
            copy[next].path = path;
            m_history.Replace(std::move(copy), next);
            historyChanged = true;
        }
        break;
    }
    }
    if (historyChanged)
        SaveNavigationHistory();
    // The drive memory takes part whatever the reason of the visit was, so a drive shortcut
    // returns to the folder last shown on that drive. It is saved only when Remember reports a
    // change.
    if (m_driveMemory.Remember(path))
        SaveDriveMemory();
}

// The failure text is written only when the result is false, and the pointer may be null. The
// history index is not moved here; RecordVisit does that after the scan.
bool ExplorerController::NavigateHistory(bool forward, bool reportErrors, wxString* failure)
{
    if (!CanNavigateHistory(forward)) {
        if (failure)
            *failure = _("The folder could not be opened in Explorer.");
        return false;
    }
    const std::int32_t index = m_history.CurrentIndex() + (forward ? 1 : -1);
    // Copied out of the list, because OpenFolder can complete the visit before it returns, and
    // RecordVisit then replaces the entries.
    const IconExplorerSavedFolder target = m_history.Entries()[static_cast<std::size_t>(index)];
    const bool opened = OpenFolder(target.path,
                                   forward ? ExplorerNavigationReason::HistoryForward
                                           : ExplorerNavigationReason::HistoryBack,
                                   reportErrors);
    if (opened && m_host.showExplorer)
        m_host.showExplorer();
    if (!opened && failure)
        *failure = _("The folder could not be opened in Explorer.");
    return opened;
}

void ExplorerController::Refresh()
{
    // A refresh may be asked for again while one is running, but not during the first scan of a
    // folder.
    if (!IsReady() || Presentation().folderPath.empty() || (m_model->IsScanning() && !m_model->IsRefreshing()))
        return;
    RefreshShortcuts();
    m_model->Refresh();
}

void ExplorerController::GoUp()
{
    if (!IsReady() || m_model->IsScanning())
        return;
    const IconExplorerPresentation& presentation = Presentation();
    // Going up is done by activating the listing's parent row, so it passes the same checks as a
    // click on that row. A listing without one leaves the command without effect.
    for (const IconExplorerEntry& entry : presentation.entries) {
        if (entry.kind != IconExplorerEntryKind::ParentFolder)
            continue;
        IconExplorerActivationRequest request;
        request.source = IconExplorerActivationSource::Command;
        request.generation = presentation.generation;
        request.entry = entry.id;
        OnActivation(request);
        return;
    }
}

void ExplorerController::Browse()
{
    if ((m_host.modalDialogShown && m_host.modalDialogShown()) || (m_host.closing && m_host.closing()))
        return;
    // The dialog starts in the folder now shown, else in the first of the recent folders, else
    // wherever the dialog itself chooses.
    wxString start = Utf8(m_currentPath);
    if (start.empty() && !m_recent.Entries().empty())
        start = Utf8(m_recent.Entries().front().path);
    wxDirDialog dialog(m_host.window, _("Open Folder"), start, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The dialog runs its own event loop, so the state may have changed since the tests at the
    // top; OpenFolder makes its own tests again.
    if (OpenFolder(dialog.GetPath().utf8_string(), ExplorerNavigationReason::Explicit, true) && m_host.showExplorer)
        m_host.showExplorer();
}

// True means that a folder is listed or on its way. The start folder is looked for once: when that
// attempt fails, later calls return false and do not ask again.
bool ExplorerController::EnsureFolder()
{
    if (!m_model)
        return false;
    if (!Presentation().folderPath.empty() || m_pending)
        return true;
    if (m_folderShown)
        return false;
    // Set before the attempt, so that a call coming in while the folders are being tried does not
    // begin a second round.
    m_folderShown = true;
    if (!m_host.startupFolder.empty()) {
        // Taken out and cleared, so the startup folder serves a single attempt. If it cannot be
        // opened, the error is reported and the search goes on with the choices below.
        const std::string folder = m_host.startupFolder.utf8_string();
        m_host.startupFolder.clear();
        if (OpenFolder(folder, ExplorerNavigationReason::StartupFolder, true))
            return true;
    }
    IconExplorerStartFolderHooks hooks;
    hooks.documentsFolder = [this] {
        if (m_host.documentsFolder)
            return m_host.documentsFolder();
        return wxStandardPaths::Get().GetDocumentsDir().utf8_string();
    };
    hooks.folderExists = [](const std::string& path) {
        std::error_code error;
        return ExplorerFolderExists(path, error);
    };
    hooks.createFolder = [](const std::string& path) {
        std::error_code error;
        std::filesystem::create_directory(std::filesystem::path(path), error);
        return !error;
    };
    // Failures of single candidates stay silent, because several may be tried; only a choice that
    // ends with nothing is reported below. A candidate counts as opened once its scan has started.
    hooks.openFolder = [this](const std::string& path) {
        return OpenFolder(path, ExplorerNavigationReason::StartupFolder, false);
    };
    std::optional<std::string> preferred;
    const std::int32_t index = m_history.CurrentIndex();
    // The current history entry is offered as the preferred folder. An index outside the list, as
    // with an empty history, leaves it unset.
    if (index >= 0 && static_cast<std::size_t>(index) < m_history.Entries().size())
        preferred = m_history.Entries()[static_cast<std::size_t>(index)].path;
    const IconExplorerStartFolderChoice choice = ChooseExplorerStartFolder(m_recent, hooks, preferred);
    if (choice.chosen)
        return true;
    // When no candidate was tried there is no path to name, so a translated text takes its place
    // in the message.
    ReportOpenFailure(choice.lastTried ? *choice.lastTried : _("Documents folder unavailable").utf8_string());
    return false;
}

void ExplorerController::UpdateNavigationControls()
{
    if (IconExplorerPage* page = m_host.page) {
        const std::int32_t index = m_history.CurrentIndex();
        const auto count = static_cast<std::int32_t>(m_history.Entries().size());
        // The index bounds are those of CanNavigateHistory. A navigation under way disables both
        // buttons, so they have to be updated again when it ends.
        page->EnableBack(!m_pending && index >= 1 && index < count);
        page->EnableForward(!m_pending && index >= 0 && index + 1 < count);
        page->EnableNewIcon(m_model && m_model->CurrentFolderTarget().has_value());
    }
    // explorerShown is tested for being set here, as this method also runs while the history is
    // loaded.
    if (m_host.updateUi && m_host.explorerShown && m_host.explorerShown())
        m_host.updateUi();
}

void ExplorerController::RefreshRecentFoldersOnPage()
{
    IconExplorerPage* page = m_host.page;
    if (!page)
        return;
    std::vector<std::filesystem::path> paths;
    for (const IconExplorerSavedFolder& folder : m_recent.Entries())
        paths.emplace_back(folder.path);
    page->SetRecentFolders(std::move(paths));
}

void ExplorerController::RefreshShortcuts()
{
    IconExplorerPage* page = m_host.page;
    if (!page)
        return;
    std::vector<IconExplorerFolderShortcut> folders;
    // The host's answer replaces the system's documents folder when it gives one; an empty path
    // leaves the shortcut out.
    const std::string documents = m_host.documentsFolder ? m_host.documentsFolder()
                                                         : wxStandardPaths::Get().GetDocumentsDir().utf8_string();
    if (!documents.empty()) {
        IconExplorerSource source = RequestedFolder(documents);
        const IconExplorerPathResolution pin = PinExplorerSource(source);
        // A documents folder that does not resolve at the moment is still offered, with a key made
        // from its text. It is dropped only when that key is empty too.
        if (pin.status == IconExplorerPathStatus::Resolved && source.IsResolved())
            folders.push_back({_("Documents"), std::filesystem::path(source.resolvedPath), source.resolvedKey});
        else if (const std::string key = MakeExplorerPathKey(documents); !key.empty())
            folders.push_back({_("Documents"), std::filesystem::path(documents), key});
    }
    page->SetFolderShortcuts(std::move(folders));
    // Kept as well as shown, because OpenDrive accepts only drives from this list.
    m_drives = IconExplorerEnumerateAvailableDriveShortcuts();
    page->SetDriveShortcuts(m_drives);
}

bool ExplorerController::OpenDrive(const std::string& root)
{
    const std::optional<IconExplorerDriveShortcut> drive = MakeExplorerDriveShortcut(root);
    if (!drive)
        return false;
    // Checked against the list last given to the page, before RefreshShortcuts below replaces it.
    // A root that was not on offer is refused without a message.
    const bool known = std::any_of(m_drives.begin(), m_drives.end(),
                                   [&](const IconExplorerDriveShortcut& kept) { return kept.key == drive->key; });
    if (!known)
        return false;
    RefreshShortcuts();
    std::string target = drive->root;
    std::optional<std::string> fallback;
    if (const std::optional<std::string> remembered = m_driveMemory.Lookup(root)) {
        target = *remembered;
        const std::string key = MakeExplorerPathKey(ExplorerLexicalForm(*remembered));
        // The root is a fallback only when the remembered folder is another one. If the root
        // itself was remembered, a second attempt would only repeat the first.
        if (!key.empty() && key != drive->key)
            fallback = drive->root;
    }
    // Handed over through the member, as OpenFolder has no parameter for it. It is cleared again
    // afterwards because OpenFolder can refuse the request before it takes the value, and a later
    // navigation would then inherit it.
    m_fallbackInFlight = fallback;
    const bool opened = OpenFolder(target, ExplorerNavigationReason::DriveShortcut, true);
    m_fallbackInFlight.reset();
    return opened;
}

// ---- activation ----

bool ExplorerController::SpawnProgram(const std::vector<std::string>& argv, std::string* error) const
{
    if (m_host.spawn)
        return m_host.spawn(argv, error);
    return swplatform::SpawnDetachedProgram(argv, error);
}

// Takes requests from the page, the menu commands and the context menu. One activation runs at a
// time, and a second one arriving during the first is dropped.
void ExplorerController::OnActivation(const IconExplorerActivationRequest& request)
{
    if (!m_model || m_closed || !m_host.explorerShown() || m_activationBusy)
        return;
    m_activationBusy = true;
    if (m_host.setActivationBusy)
        m_host.setActivationBusy(true);
    // Clears the flag and tells the host on every way out, the early returns included. Without it
    // one unresolved request would leave activation blocked.
    struct Release {
        ExplorerController& owner;
        ~Release()
        {
            owner.m_activationBusy = false;
            if (owner.m_host.setActivationBusy)
                owner.m_host.setActivationBusy(false);
        }
    } release{*this};
    const std::optional<IconExplorerResolvedActivation> resolved = m_model->ResolveActivation(request);
    if (!resolved)
        return;
    const bool current = m_model->IsActivationCurrent(*resolved);
    switch (resolved->kind) {
    case IconExplorerEntryKind::SvgFile:
        // Opening a file in this window does not test current here, because OpenFileInEditor hands
        // the host a check to run at the time of opening. The other cases act at once and so need
        // the answer now.
        if (!request.openInNewWindow)
            OpenFileInEditor(*resolved);
        else if (current)
            OpenIconInNewWindow(resolved->documentPath);
        break;
    case IconExplorerEntryKind::Folder:
        if (!current)
            break;
        // OpenFolder does not look at m_activationBusy, which is why it can run from here while
        // the flag is set.
        if (request.openInNewWindow) {
            OpenFolderInNewWindow(resolved->path);
        } else if (OpenFolder(resolved->path, ExplorerNavigationReason::EnterFolder, true) && m_host.showExplorer) {
            m_host.showExplorer();
        }
        break;
    case IconExplorerEntryKind::ParentFolder:
        if (current && OpenFolder(resolved->path, ExplorerNavigationReason::ParentFolder, true) && m_host.showExplorer)
            m_host.showExplorer();
        break;
    }
}

void ExplorerController::OpenFileInEditor(const IconExplorerResolvedActivation& activation)
{
    if (!m_host.openDocument)
        return;
    // The host may call the check after this method's argument is gone, so the callback holds its
    // own copy. The check fails once the controller is shut down or the listing no longer matches.
    const IconExplorerResolvedActivation copy = activation;
    std::weak_ptr<bool> alive = m_alive;
    m_host.openDocument(PathBytesToWx(activation.documentPath), [this, alive, copy] {
        return !alive.expired() && *alive.lock() && m_model && m_model->IsActivationCurrent(copy);
    });
    SyncOpenDocument();
}

// Tries three places in turn: this window if it already has the file open, then another running
// instance that has it, and last a new process.
void ExplorerController::OpenIconInNewWindow(const std::string& path)
{
    if (path.empty())
        return;
    const wxString active = m_host.activeDocumentPath ? m_host.activeDocumentPath() : wxString();
    if (!active.empty() && IsSamePath(active.utf8_string(), path)) {
        if (m_host.showEditor)
            m_host.showEditor();
        BringFrameToFront(m_host.window);
        return;
    }
    const std::string normalized = NormalizePathForCompare(path);
    const auto activate = m_host.activateInstanceWithDocument
                              ? m_host.activateInstanceWithDocument
                              : std::function<bool(const std::string&)>(
                                    [](const std::string& file) { return ActivateInstanceWithDocument(file); });
    // A path that cannot be normalized has nothing to compare with, so the search for another
    // instance is skipped and a new process is started.
    if (!normalized.empty() && activate(normalized))
        return;
    // An argument vector: the file name stays one argument whatever it
    // holds; the quoted line is only for the log.
    const std::string program = m_host.programPath ? m_host.programPath() : swplatform::RunningProgramPath();
    const std::vector<std::string> argv{program, path};
    std::string error;
    if (program.empty() || !SpawnProgram(argv, &error)) {
        wxLogDebug("Could not start %s: %s", FormatQuotedCommandLine(argv), Utf8(error));
        if (m_host.showError)
            m_host.showError(_("The icon could not be opened in a new window."), _("Open Icon in a New Window"));
    }
}

void ExplorerController::OpenFolderInNewWindow(const std::string& path)
{
    const std::string program = m_host.programPath ? m_host.programPath() : swplatform::RunningProgramPath();
    std::error_code error;
    bool started = false;
    // The path must be absolute, as a relative one would be read against the new process's working
    // directory. The folder is checked first, so one that has gone gives an error here instead of
    // a new window without it.
    if (!program.empty() && IsExplorerAbsolutePath(path) && ExplorerFolderExists(path, error)) {
        const std::vector<std::string> argv{program, "--new-explorer-window", "--explorer-startup-folder", path};
        std::string failure;
        started = SpawnProgram(argv, &failure);
        if (!started)
            wxLogDebug("Could not start %s: %s", FormatQuotedCommandLine(argv), Utf8(failure));
    }
    if (!started && m_host.showError)
        m_host.showError(_("The folder could not be opened in a new window."), _("Open in a New Window"));
}

// Serves both the two folder commands and their enabled state, so it must stay free of side
// effects. It gives a result for exactly one selected entry that is a listed folder.
std::optional<IconExplorerResolvedActivation> ExplorerController::ResolveSelectedFolder() const
{
    if (!m_model || m_closed || !m_host.explorerShown() || (m_host.closing && m_host.closing()))
        return std::nullopt;
    const IconExplorerPresentation& presentation = Presentation();
    if (presentation.selectedIds.size() != 1)
        return std::nullopt;
    const IconExplorerEntry* listed = FindListedEntry(presentation, presentation.selectedIds.front().key);
    if (!listed || listed->kind != IconExplorerEntryKind::Folder)
        return std::nullopt;
    IconExplorerResolvedActivation folder;
    folder.source = IconExplorerActivationSource::Command;
    folder.generation = presentation.generation;
    folder.id = listed->id;
    folder.kind = listed->kind;
    folder.path = listed->id.path;
    folder.key = listed->id.key;
    // The model has the last word on whether the entry built from this listing still holds.
    if (!m_model->IsActivationCurrent(folder))
        return std::nullopt;
    return folder;
}

std::optional<IconExplorerResolvedActivation> ExplorerController::FindAdjacentIcon(bool next)
{
    // Unlike the other Explorer commands, these work while the editor is showing: the document
    // must have come from the Explorer and the Explorer page must be hidden. A missing
    // documentFromExplorer hook rules them out.
    if (!m_model || m_closed || !m_host.documentFromExplorer || !m_host.documentFromExplorer() ||
        m_host.explorerShown() || (m_host.closing && m_host.closing()) || !m_host.window->IsShown() ||
        (m_host.documentBusy && m_host.documentBusy()) || (m_host.modalDialogShown && m_host.modalDialogShown()) ||
        m_activationBusy || m_pending)
        return std::nullopt;
    const wxString document = m_host.activeDocumentPath ? m_host.activeDocumentPath() : wxString();
    if (document.empty())
        return std::nullopt;
    const std::string key = MakeExplorerPathKey(ExplorerLexicalForm(document.utf8_string()));
    const IconExplorerPresentation& presentation = Presentation();
    const std::vector<IconExplorerEntry>& entries = presentation.entries;
    // The size of the list stands for not found. A document that is not in the folder now listed
    // has no neighbours.
    std::size_t at = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id.key == key) {
            at = i;
            break;
        }
    if (at == entries.size())
        return std::nullopt;
    // Walks away from the document in listing order, passes over folders and does not wrap around.
    // With a folder, a.svg and b.svg and the document at 1, next finds b.svg at 2; previous
    // reaches the folder at 0, then the start, and gives nothing.
    for (std::size_t i = at;;) {
        if (next) {
            if (++i >= entries.size())
                return std::nullopt;
        } else {
            // Tested before the decrement, since the index is unsigned and would wrap at 0.
            if (i == 0)
                return std::nullopt;
            --i;
        }
        if (entries[i].kind != IconExplorerEntryKind::SvgFile)
            continue;
        IconExplorerResolvedActivation found;
        found.source = IconExplorerActivationSource::Command;
        found.generation = presentation.generation;
        found.id = entries[i].id;
        found.kind = entries[i].kind;
        found.path = entries[i].id.path;
        found.documentPath = entries[i].id.path;
        found.key = entries[i].id.key;
        return found;
    }
}

void ExplorerController::OpenAdjacentIcon(bool next)
{
    const std::optional<IconExplorerResolvedActivation> adjacent = FindAdjacentIcon(next);
    if (!adjacent || m_activationBusy)
        return;
    m_activationBusy = true;
    if (m_host.setActivationBusy)
        m_host.setActivationBusy(true);
    // The folder monitor stays suspended while the document is opened, and the guard below resumes
    // it on every return. The guard tests m_model because a Shutdown during the opening releases
    // it.
    m_model->SuspendFolderMonitor();
    struct Release {
        ExplorerController& owner;
        ~Release()
        {
            if (owner.m_model)
                owner.m_model->ResumeFolderMonitor();
            owner.m_activationBusy = false;
            if (owner.m_host.setActivationBusy)
                owner.m_host.setActivationBusy(false);
        }
    } release{*this};
    // Only whether the query succeeds counts; the identity itself is not used. The path is
    // captured by value, so the check stays valid when the host runs it later.
    const auto stillThere = [path = adjacent->documentPath] {
        IconExplorerFileIdentity identity;
        std::error_code error;
        return QueryExplorerFileIdentity(path, identity, error);
    };
    if (!stillThere()) {
        if (m_host.showError)
            m_host.showError(_("The selected icon is no longer available. Refresh Explorer and try again."),
                             _("Error Opening File"));
        return;
    }
    if (!m_host.openDocument)
        return;
    std::weak_ptr<bool> alive = m_alive;
    const std::string key = adjacent->key;
    // Asks whether the file still exists, not whether the listing is current as OpenFileInEditor
    // does, so a listing that changes meanwhile does not stop the step to the next icon.
    const int result = m_host.openDocument(PathBytesToWx(adjacent->documentPath), [alive, stillThere] {
        return !alive.expired() && *alive.lock() && stillThere();
    });
    // The selection follows the document for these two results and otherwise stays on the old
    // entry. The model is tested again because it may have been released while the host was
    // opening the file.
    if ((result == 0 || result == 1) && m_model)
        m_model->SelectPaths({key}, key);
    SyncOpenDocument();
}

void ExplorerController::SyncOpenDocument()
{
    IconExplorerPage* page = m_host.page;
    if (!page || !m_model)
        return;
    const wxString document = m_host.activeDocumentPath ? m_host.activeDocumentPath() : wxString();
    // Stays empty when no document is open or the document is not in this listing, and the page is
    // then told that no entry is the open one.
    std::optional<IconExplorerEntryId> entry;
    if (!document.empty()) {
        // The key is built from the document's path in the same way as in FindAdjacentIcon, so the
        // marked entry is also the one from which the next and previous icons are counted.
        const std::string key = MakeExplorerPathKey(ExplorerLexicalForm(document.utf8_string()));
        if (const IconExplorerEntry* listed = FindListedEntry(Presentation(), key))
            entry = listed->id;
    }
    page->SetOpenDocumentEntry(entry, m_host.activeDocumentModified && m_host.activeDocumentModified());
}

}  // namespace sw
