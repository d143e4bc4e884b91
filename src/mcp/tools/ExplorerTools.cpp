// The Explorer's state and navigation tools: what the Explorer shows (its
// folder, counters, selection, entries) and the five navigations (a folder,
// its parent, a direct child, Back and Forward). A navigation only starts
// the folder scan; clients read explorer_get_state until `refresh.state`
// says the scan finished.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/model/ExplorerSource.h"
#include "explorer/ui/ExplorerGridRules.h"
#include "explorer/ui/IconExplorerPage.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/protocol/PathText.h"
#include "mcp/tools/ExplorerContext.h"
#include "mcp/tools/HandlerSupport.h"
#include "mcp/tools/OffThreadWork.h"
#include "mcp/tools/ToolCall.h"

namespace swmcp {

namespace {

const char* const kExplorerUnavailable = "Explorer is not available.";
const char* const kNoActiveFolder = "No active Explorer folder.";
const char* const kWorkspaceBusy = "The Explorer workspace is busy.";
const char* const kFolderNotOpened = "The folder could not be opened in Explorer.";
const char* const kWorkspaceNotOpened = "The Explorer workspace could not be opened.";

const char* ExplorerKindName(sw::IconExplorerEntryKind kind)
{
    switch (kind) {
    case sw::IconExplorerEntryKind::ParentFolder:
        return "parent_folder";
    case sw::IconExplorerEntryKind::Folder:
        return "folder";
    case sw::IconExplorerEntryKind::SvgFile:
        return "svg_file";
    }
    return "unknown";
}

const char* ExplorerBackgroundName(sw::ExplorerPreviewBackground background)
{
    switch (background) {
    case sw::ExplorerPreviewBackground::Light:
        return "light";
    case sw::ExplorerPreviewBackground::Dark:
        return "dark";
    case sw::ExplorerPreviewBackground::Borderless:
        return "transparent";
    case sw::ExplorerPreviewBackground::Checkerboard:
        return "checkerboard";
    }
    return "unknown";
}

nlohmann::json ExplorerEntryIdJson(const std::optional<sw::IconExplorerEntryId>& id)
{
    if (!id)
        return nullptr;
    return {{"path", PathTextForReply(id->path)}, {"canonical_key", PathTextForReply(id->key)}};
}

bool SameExplorerEntry(const std::optional<sw::IconExplorerEntryId>& id, const sw::IconExplorerEntry& entry)
{
    return id && *id == entry.id;
}

sw::IconExplorerPage* ExplorerPageOf(ToolCall& call) { return call.frame->Workspaces().ExplorerPage(); }

void ExplorerGetState(ToolCall& call)
{
    sw::ExplorerController& explorer = call.frame->Explorer();
    sw::IconExplorerController* model = explorer.Model();
    sw::IconExplorerPage* page = ExplorerPageOf(call);
    if (!model || !page) {
        call.Reject(kJsonRpcRefused, "no_active_explorer_folder", kExplorerUnavailable);
        return;
    }
    const sw::IconExplorerPresentation& presentation = model->Presentation();
    std::uint64_t parents = 0;
    std::uint64_t folders = 0;
    std::uint64_t files = 0;
    for (const sw::IconExplorerEntry& entry : model->Entries()) {
        if (entry.kind == sw::IconExplorerEntryKind::ParentFolder)
            ++parents;
        else if (entry.kind == sw::IconExplorerEntryKind::Folder)
            ++folders;
        else if (entry.kind == sw::IconExplorerEntryKind::SvgFile)
            ++files;
    }
    nlohmann::json selected = nlohmann::json::array();
    for (const sw::IconExplorerResolvedFileOperationTarget& target : model->ResolveSelectedFileTargets())
        selected.push_back(PathTextForReply(target.entry.id.path));
    std::string folderKey;
    if (!presentation.folderPath.empty()) {
        std::error_code error;
        folderKey = sw::MakeExplorerPathKey(presentation.folderPath, &error);
        if (error)
            folderKey.clear();
    }
    const sw::IconExplorerNavigationHistory& history = explorer.History();
    nlohmann::json data = {
        {"workspace", call.frame->Workspaces().IsExplorerShown() ? "explorer" : "editor"},
        {"active_folder", PathTextForReply(presentation.folderPath)},
        {"active_folder_key", PathTextForReply(folderKey)},
        {"explorer_generation", presentation.generation},
        {"explorer_revision", presentation.revision},
        {"canGoBack", explorer.CanGoInHistory(false)},
        {"canGoForward", explorer.CanGoInHistory(true)},
        {"navigationHistoryCount", history.Entries().size()},
        {"navigationHistoryIndex", history.CurrentIndex()},
        {"filter", presentation.filterText},
        {"selected_svg_paths", std::move(selected)},
        {"active_entry", ExplorerEntryIdJson(presentation.activeEntry)},
        {"focused_entry", ExplorerEntryIdJson(page->GetCurrentEntry())},
        {"item_counts",
         {{"parent_folders", parents},
          {"folders", folders},
          {"svg_files", files},
          {"visible_svg_files", presentation.visibleSvgFileCount},
          {"selected_svg_files", presentation.selectedSvgFileCount},
          {"hidden_selected_svg_files", presentation.hiddenSelectedSvgFileCount}}},
        {"thumbnail",
         {{"logical_size", page->GetThumbnailSize()},
          {"background", ExplorerBackgroundName(page->GetPreviewBackground())}}},
        {"refresh",
         {{"state", sw::ExplorerScanStateText(presentation.scanState)},
          {"in_progress", model->IsScanning()},
          {"watcher_bound", presentation.monitorDiagnostics.watching},
          {"watcher_refresh_requests", presentation.monitorDiagnostics.refreshesStarted},
          {"watcher_coalesced_batches", presentation.monitorDiagnostics.flushes}}}};
    call.Succeed("Explorer state retrieved.", std::move(data));
}

void ExplorerListEntries(ToolCall& call)
{
    sw::IconExplorerController* model = call.frame->Explorer().Model();
    if (!model) {
        call.Reject(kJsonRpcRefused, "no_active_explorer_folder", kExplorerUnavailable);
        return;
    }
    bool wrong = !call.arguments.is_object();
    const bool includeParent = ReadExplorerListFlag(call.arguments, "include_parent", true, wrong);
    const bool includeFolders = ReadExplorerListFlag(call.arguments, "include_folders", true, wrong);
    const bool includeFiles = ReadExplorerListFlag(call.arguments, "include_svg_files", true, wrong);
    const bool visibleOnly = ReadExplorerListFlag(call.arguments, "visible_only", true, wrong);
    if (wrong) {
        call.Reject(kJsonRpcInvalidParams, "invalid_arguments", "Explorer list flags must be booleans.");
        return;
    }
    const sw::IconExplorerPresentation& presentation = model->Presentation();
    std::vector<sw::IconExplorerEntry> entries = visibleOnly ? presentation.entries : model->Entries();
    std::set<std::string> selectedKeys;
    for (const sw::IconExplorerEntryId& id : presentation.selectedIds)
        selectedKeys.insert(id.key);
    const sw::IconExplorerPage* page = ExplorerPageOf(call);
    const std::optional<sw::IconExplorerEntryId> focused = page ? page->GetCurrentEntry() : std::nullopt;
    std::string editorKey;
    if (const std::optional<std::string> file = GetCurrentEditorFileReference(call.frame)) {
        std::error_code error;
        editorKey = sw::MakeExplorerPathKey(*file, &error);
        if (error)
            editorKey.clear();
    }
    // The listing grows with the folder: its JSON is made off the window's
    // thread from the copy of the entries taken here.
    struct Listing {
        std::vector<sw::IconExplorerEntry> entries;
        std::set<std::string> selectedKeys;
        std::optional<sw::IconExplorerEntryId> active;
        std::optional<sw::IconExplorerEntryId> focused;
        std::string editorKey;
        nlohmann::json list;
    };
    auto listing = std::make_shared<Listing>(
        Listing{std::move(entries), std::move(selectedKeys), presentation.activeEntry, focused, std::move(editorKey), {}});
    call.Defer(
        [listing, includeParent, includeFolders, includeFiles] {
            RunBeforeOffThreadToolWork();
            nlohmann::json list = nlohmann::json::array();
            for (const sw::IconExplorerEntry& entry : listing->entries) {
                if ((entry.kind == sw::IconExplorerEntryKind::ParentFolder && !includeParent) ||
                    (entry.kind == sw::IconExplorerEntryKind::Folder && !includeFolders) ||
                    (entry.kind == sw::IconExplorerEntryKind::SvgFile && !includeFiles))
                    continue;
                list.push_back(
                    {{"type", ExplorerKindName(entry.kind)},
                     {"display_name", entry.displayName},
                     {"path", PathTextForReply(entry.id.path)},
                     {"canonical_key", PathTextForReply(entry.id.key)},
                     {"path_escaped", PathNeedsEscape(entry.id.path)},
                     {"selected", listing->selectedKeys.count(entry.id.key) > 0},
                     {"active", SameExplorerEntry(listing->active, entry)},
                     {"focused", SameExplorerEntry(listing->focused, entry)},
                     {"open_in_editor", entry.kind == sw::IconExplorerEntryKind::SvgFile &&
                                            !listing->editorKey.empty() && listing->editorKey == entry.id.key}});
            }
            // What the copy held goes here, not on the window's thread.
            std::vector<sw::IconExplorerEntry>().swap(listing->entries);
            listing->list = std::move(list);
        },
        [listing, visibleOnly, generation = presentation.generation,
         revision = presentation.revision](ToolCall& later) {
            later.Succeed("Explorer entries retrieved.", {{"entries", std::move(listing->list)},
                                                          {"visible_only", visibleOnly},
                                                          {"explorer_generation", generation},
                                                          {"explorer_revision", revision}});
        });
}

// What keeps a navigation from starting: an Explorer mutation always; for
// the navigations inside the shown folder also one still waiting for its
// scan.
bool ExplorerNavigationBlocked(sw::ExplorerController& explorer, bool withinFolder)
{
    return explorer.IsMutationRunning() || explorer.IsActivationRunning() ||
           (withinFolder && explorer.HasPendingNavigation());
}

// Opens the folder for a navigation and brings the Explorer to the front;
// false with the main window's reason.
bool ExplorerNavigate(ToolCall& call, const std::string& path, sw::ExplorerNavigationReason reason,
                      bool withinFolder)
{
    sw::ExplorerController& explorer = call.frame->Explorer();
    if (ExplorerNavigationBlocked(explorer, withinFolder)) {
        call.Reject(kJsonRpcRefused, "invalid_path", kWorkspaceBusy);
        return false;
    }
    if (!explorer.OpenFolder(path, reason, false)) {
        call.Reject(kJsonRpcRefused, "invalid_path", kFolderNotOpened);
        return false;
    }
    call.frame->Workspaces().SwitchToExplorer();
    if (!call.frame->Workspaces().IsExplorerShown()) {
        call.Reject(kJsonRpcRefused, "invalid_path", kWorkspaceNotOpened);
        return false;
    }
    return true;
}

void AcceptNavigation(ToolCall& call, const char* message, const std::string& path)
{
    call.Succeed(message, {{"status", "accepted"}, {"path", PathTextForReply(path)}});
}

void ExplorerOpenFolder(ToolCall& call)
{
    const nlohmann::json* path = call.arguments.is_object() && call.arguments.contains("path")
                                     ? &call.arguments["path"]
                                     : nullptr;
    if (!path || !path->is_string() || path->get_ref<const std::string&>().empty()) {
        call.Reject(kJsonRpcInvalidParams, "invalid_path", "path must be a non-empty string.");
        return;
    }
    const std::string text = path->get<std::string>();
    if (ExplorerNavigate(call, text, sw::ExplorerNavigationReason::Explicit, false))
        AcceptNavigation(call, "Explorer folder navigation accepted.", text);
}

// The active folder, or a refusal.
const std::string* ActiveExplorerFolder(ToolCall& call)
{
    const sw::IconExplorerController* model = call.frame->Explorer().Model();
    if (!model || model->Presentation().folderPath.empty()) {
        call.Reject(kJsonRpcRefused, "no_active_explorer_folder", kNoActiveFolder);
        return nullptr;
    }
    return &model->Presentation().folderPath;
}

void ExplorerOpenParentFolder(ToolCall& call)
{
    const std::string* active = ActiveExplorerFolder(call);
    if (!active)
        return;
    const std::optional<std::string> parent = sw::ExplorerParentPath(*active);
    if (!parent) {
        call.Reject(kJsonRpcRefused, "invalid_path", "The active Explorer folder has no navigable parent.");
        return;
    }
    const std::string target = *parent;
    if (ExplorerNavigate(call, target, sw::ExplorerNavigationReason::ParentFolder, true))
        AcceptNavigation(call, "Explorer parent navigation accepted.", target);
}

void ExplorerOpenChildFolder(ToolCall& call)
{
    const std::string* active = ActiveExplorerFolder(call);
    if (!active)
        return;
    const std::string folder = *active;
    const bool hasName = call.arguments.is_object() && call.arguments.contains("name");
    const bool hasPath = call.arguments.is_object() && call.arguments.contains("path");
    const nlohmann::json* given = hasName != hasPath ? &call.arguments[hasName ? "name" : "path"] : nullptr;
    if (!given || !given->is_string() || given->get_ref<const std::string&>().empty()) {
        call.Reject(kJsonRpcInvalidParams, "invalid_path", "Specify exactly one direct-child name or path.");
        return;
    }
    const std::string candidate = hasName ? folder + "/" + given->get<std::string>() : given->get<std::string>();
    sw::IconExplorerSourceToken token;
    token.number = 1;
    sw::IconExplorerSource source =
        sw::MakeExplorerSource(candidate, call.frame->Explorer().Model()->Presentation().generation + 1, token);
    const sw::IconExplorerPathResolution pinned = sw::PinExplorerSource(source);
    if (pinned.status != sw::IconExplorerPathStatus::Resolved || !source.IsResolved() ||
        !sw::IsDirectChildPath(folder, source.resolvedPath)) {
        call.Reject(kJsonRpcInvalidParams, "invalid_path",
                    "The requested folder is not a direct child of the active Explorer folder.");
        return;
    }
    const std::string target = source.resolvedPath;
    if (ExplorerNavigate(call, target, sw::ExplorerNavigationReason::EnterFolder, true))
        AcceptNavigation(call, "Explorer child navigation accepted.", target);
}

void ExplorerGoInHistory(ToolCall& call, bool forward)
{
    sw::ExplorerController& explorer = call.frame->Explorer();
    const sw::IconExplorerNavigationHistory& history = explorer.History();
    const std::int32_t index = history.CurrentIndex() + (forward ? 1 : -1);
    const bool exists = index >= 0 && static_cast<std::size_t>(index) < history.Entries().size() &&
                        history.CurrentIndex() >= 0;
    if (!exists) {
        call.Reject(kJsonRpcRefused, "navigation_unavailable",
                    forward ? "No next Explorer folder." : "No previous Explorer folder.");
        return;
    }
    const std::string target = history.Entries()[static_cast<std::size_t>(index)].path;
    if (ExplorerNavigationBlocked(explorer, true) || !explorer.CanGoInHistory(forward)) {
        call.Reject(kJsonRpcRefused, "invalid_path", kWorkspaceBusy);
        return;
    }
    wxString failure;
    if (!explorer.NavigateHistory(forward, false, &failure)) {
        call.Reject(kJsonRpcRefused, "invalid_path", failure.empty() ? kFolderNotOpened : failure.utf8_string());
        return;
    }
    AcceptNavigation(call, forward ? "Explorer Forward navigation accepted." : "Explorer Back navigation accepted.",
                     target);
}

}  // namespace

void AddExplorerTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"explorer_get_state", ExplorerGetState});
    rows.push_back({"explorer_list_entries", ExplorerListEntries});
    rows.push_back({"explorer_open_folder", ExplorerOpenFolder});
    rows.push_back({"explorer_open_parent_folder", ExplorerOpenParentFolder});
    rows.push_back({"explorer_open_child_folder", ExplorerOpenChildFolder});
    rows.push_back({"explorer_go_back", [](ToolCall& call) { ExplorerGoInHistory(call, false); }});
    rows.push_back({"explorer_go_forward", [](ToolCall& call) { ExplorerGoInHistory(call, true); }});
}

}  // namespace swmcp
