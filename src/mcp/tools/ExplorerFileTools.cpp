// The Explorer's file operations for calling programs: sub-folders made,
// renamed and removed, SVG files copied to the clipboard, pasted,
// duplicated and grouped into a new sub-folder. The file work is the
// Explorer's own transactions; these bodies check the arguments, hold the
// Explorer's one mutation while they write and report what happened.
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "common/text/TextConversion.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/explorer/ExplorerTransferController.h"
#include "editor/frame/MainFrame.h"
#include "explorer/model/IconExplorerController.h"
#include "explorer/operations/ExplorerCopyTransactions.h"
#include "explorer/operations/ExplorerFolderTransactions.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/protocol/PathText.h"
#include "mcp/tools/ExplorerBatchCourse.h"
#include "mcp/tools/ExplorerContext.h"
#include "mcp/tools/ExplorerFileTools.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/Utf8Text.h"

namespace swmcp {

namespace {

bool IsPermissionError(const std::error_code& error)
{
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

// A non-empty string member.
bool HasText(const nlohmann::json& params, const char* key)
{
    const auto it = params.find(key);
    return it != params.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

struct ExplorerStamp {
    std::uint64_t generation = 0;
    std::uint64_t revision = 0;
    std::string folder;
    std::string state;
};

ExplorerStamp ReadStamp(sw::MainFrame* frame)
{
    ExplorerStamp stamp;
    if (const sw::IconExplorerController* model = frame->Explorer().Model()) {
        const sw::IconExplorerPresentation& presentation = model->Presentation();
        stamp.generation = presentation.generation;
        stamp.revision = presentation.revision;
        stamp.folder = presentation.folderPath;
        stamp.state = sw::ExplorerScanStateText(presentation.scanState);
    }
    return stamp;
}

void AddStamp(nlohmann::json& data, const ExplorerStamp& stamp, bool withState)
{
    data["explorer_generation"] = stamp.generation;
    data["explorer_revision"] = stamp.revision;
    if (withState)
        data["explorer_state"] = stamp.state;
}

const char* FileOperationCategory(const sw::IconExplorerCopyMoveResult& result)
{
    switch (static_cast<std::int32_t>(result.status)) {
    case 1:
    case 2:
        return "invalid_path";
    case 3:
        return "destination_exists";
    case 4:
        return "stale_selection";
    case 5:
        return IsPermissionError(result.error) ? "permission_denied" : "staging_or_commit_failure";
    case 6:
        return "rollback_failure";
    case 7:
        return "no_eligible_selection";
    case 8:
        return "invalid_destination";
    case 9:
        return "validation_failure";
    default:
        return "file_operation_failed";
    }
}

std::vector<std::string> DestinationPaths(const sw::IconExplorerCopyMoveResult& result)
{
    std::vector<std::string> paths;
    for (const sw::IconExplorerCopyPlanEntry& entry : result.plan.entries)
        paths.push_back(entry.destination);
    return paths;
}

}  // namespace

nlohmann::json MakeFileOperationResultJson(const std::string& operation, const sw::IconExplorerCopyMoveResult& result,
                                           std::uint64_t generation, std::uint64_t revision)
{
    const bool failed = result.status != sw::IconExplorerFileOperationStatus::Completed;
    const std::uint64_t eligible = result.plan.plannedCount;
    const std::vector<std::string> paths = DestinationPaths(result);
    nlohmann::json diagnostics = nlohmann::json::array();
    if (failed)
        diagnostics.push_back({{"category", FileOperationCategory(result)}, {"error", result.error.message()}});
    return {{"status", result.planOnly ? "planned" : failed ? "failed" : "completed"},
            {"operation", operation},
            {"summary",
             {{"requested", result.plan.requestedCount},
              {"eligible", eligible},
              {"changed", result.planOnly ? static_cast<std::uint64_t>(paths.size()) : result.committedCount},
              {"unchanged", 0},
              {"skipped", result.plan.skippedCount},
              {"failed", failed ? eligible : 0}}},
            {"paths", PathTextsForReply(paths)},
            {"diagnostics", std::move(diagnostics)},
            {"explorer_generation", generation},
            {"explorer_revision", revision}};
}

std::string FolderOperationCategory(const sw::IconExplorerGroupIconsResult& result)
{
    switch (static_cast<std::uint32_t>(result.status)) {
    case 0:
        return {};
    case 1:
        return "invalid_name";
    case 2:
        return "invalid_path";
    case 3:
        return "stale_selection";
    case 4:
        return "no_eligible_selection";
    case 5:
        return "folder_exists";
    case 6:
        return "destination_exists";
    case 7:
        return "current_editor_document_conflict";
    case 8:
        return IsPermissionError(result.error) ? "permission_denied" : "filesystem_failure";
    case 9:
        return "validation_failure";
    case 10:
        return "rollback_failure";
    default:
        return "filesystem_failure";
    }
}

namespace {

void CreateFolder(ToolCall& call)
{
    const nlohmann::json& params = call.arguments;
    if (!params.is_object() || params.size() != 1 || !HasText(params, "name")) {
        call.Reject(kJsonRpcInvalidParams, "invalid_name",
                    "explorer_create_folder requires exactly one non-empty string name.");
        return;
    }
    std::string created;
    wxString error;
    bool refreshStarted = false;
    bool selectionPending = false;
    if (!call.frame->Explorer().CreateFolderFromMcp(wxString::FromUTF8(params.at("name").get<std::string>()),
                                                     &created, &error, &refreshStarted, &selectionPending)) {
        call.Reject(kJsonRpcRefused, "folder_creation_failed", ToUtf8String(error));
        return;
    }
    nlohmann::json data = {{"status", "accepted"},     {"operation", "explorer_create_folder"},
                           {"path", PathTextForReply(created)},
                           {"created_path", PathTextForReply(created)},
                           {"selection_path", PathTextForReply(created)},
                           {"selection_pending", true},
                           {"refresh_started", refreshStarted}};
    const ExplorerStamp stamp = ReadStamp(call.frame);
    data["current_folder"] = stamp.folder;
    AddStamp(data, stamp, true);
    call.Succeed(refreshStarted ? "Explorer folder creation and parent refresh accepted."
                                : "Explorer folder was created; one bounded parent refresh retry was scheduled.",
                 std::move(data));
}

void RenameFolder(ToolCall& call)
{
    const nlohmann::json& params = call.arguments;
    if (!params.is_object() || params.size() != 2 || !HasText(params, "path") || !HasText(params, "new_name")) {
        call.Reject(kJsonRpcInvalidParams, "invalid_arguments",
                    "explorer_rename_folder requires exactly one non-empty string path and new_name.");
        return;
    }
    const std::string path = params.at("path").get<std::string>();
    std::string renamed;
    wxString error;
    if (!call.frame->Explorer().RenameFolderFromMcp(path, wxString::FromUTF8(params.at("new_name").get<std::string>()),
                                                     &renamed, &error)) {
        call.Reject(kJsonRpcRefused, "folder_rename_failed", ToUtf8String(error));
        return;
    }
    nlohmann::json data = {{"status", "completed"}, {"operation", "explorer_rename_folder"}, {"path", PathTextForReply(renamed)},
                           {"previous_path", PathTextForReply(path)},
                           {"renamed_path", PathTextForReply(renamed)}};
    AddStamp(data, ReadStamp(call.frame), true);
    call.Succeed("Explorer folder renamed.", std::move(data));
}

void DeleteFolder(ToolCall& call)
{
    const nlohmann::json& params = call.arguments;
    if (!params.is_object() || params.size() != 1 || !HasText(params, "path")) {
        call.Reject(kJsonRpcInvalidParams, "invalid_path", "explorer_delete_folder requires exactly one non-empty string path.");
        return;
    }
    sw::IconExplorerDeleteFolderResult result;
    wxString error;
    bool refreshStarted = false;
    if (!call.frame->Explorer().DeleteFolder(params.at("path").get<std::string>(), &result, &error, &refreshStarted)) {
        static const char* const kCategories[] = {"filesystem_failure", "explorer_busy", "invalid_target",
                                                  "stale_target", "folder_not_empty"};
        const auto kind = static_cast<std::uint32_t>(result.status);
        call.Reject(kJsonRpcRefused, kind >= 1 && kind <= 4 ? kCategories[kind] : "filesystem_failure",
                    ToUtf8String(error));
        return;
    }
    const ExplorerStamp stamp = ReadStamp(call.frame);
    nlohmann::json data = {{"status", "completed"},       {"operation", "explorer_delete_folder"},
                           {"path", PathTextForReply(result.path)},
                           {"deleted_path", PathTextForReply(result.path)},
                           {"current_folder", stamp.folder}, {"refresh_started", refreshStarted}};
    AddStamp(data, stamp, true);
    call.Succeed(refreshStarted ? "Empty Explorer folder deleted and parent refresh accepted."
                                : "Empty Explorer folder deleted; parent refresh did not start.",
                 std::move(data));
}

void Copy(ToolCall& call)
{
    const nlohmann::json& params = call.arguments;
    if (!params.is_object() || params.size() != 1 || !params.contains("use_explorer_selection") ||
        params.at("use_explorer_selection") != true) {
        call.Reject(kJsonRpcInvalidParams, "invalid_selection", "explorer_copy requires use_explorer_selection: true.");
        return;
    }
    std::vector<std::string> paths;
    wxString error;
    if (!call.frame->ExplorerTransfers().CopyExplorerSelectionFromMcp(&paths, &error)) {
        call.Reject(kJsonRpcRefused, "clipboard_unavailable", ToUtf8String(error));
        return;
    }
    nlohmann::json data = {{"status", "completed"},
                           {"operation", "explorer_copy"},
                           {"summary",
                            {{"requested", paths.size()},
                             {"eligible", paths.size()},
                             {"changed", 0},
                             {"unchanged", 0},
                             {"skipped", 0},
                             {"failed", 0}}},
                           {"paths", PathTextsForReply(paths)},
                           {"diagnostics", nlohmann::json::array()}};
    AddStamp(data, ReadStamp(call.frame), false);
    call.Succeed("Explorer SVG paths copied.", std::move(data));
}

// After a write that succeeded: the written files refreshed into the view;
// false after the refusal.
bool RefreshWritten(ToolCall& call, const std::vector<std::string>& written)
{
    std::string error;
    if (RefreshExplorerChangedPathsFromMcp(call.frame, written, error))
        return true;
    call.Reject(kJsonRpcRefused, "watcher_reconciliation", error);
    return false;
}

void Paste(ToolCall& call)
{
    const nlohmann::json& params = call.arguments;
    bool valid = params.is_object();
    bool dryRun = false;
    if (valid && params.contains("dry_run")) {
        valid = params.at("dry_run").is_boolean();
        dryRun = valid && params.at("dry_run").get<bool>();
    }
    if (valid && params.contains("conflict_policy"))
        valid = params.at("conflict_policy") == "unique_name";
    const sw::IconExplorerController* model = call.frame->Explorer().Model();
    if (!model || model->Presentation().folderPath.empty()) {
        call.Reject(kJsonRpcRefused, "no_active_explorer_folder", "No active Explorer folder.");
        return;
    }
    if (valid && params.contains("destination"))
        valid = HasText(params, "destination");
    if (!valid) {
        call.Reject(kJsonRpcInvalidParams, "invalid_arguments", "Invalid paste arguments.");
        return;
    }
    const std::string active = model->Presentation().folderPath;
    const std::string destination = params.contains("destination") ? params.at("destination").get<std::string>() : active;
    std::vector<wxString> clipboard;
    wxString error;
    if (!call.frame->Explorer().ReadClipboardFilePathsFromMcp(&clipboard, &error)) {
        call.Reject(kJsonRpcRefused, "clipboard_unavailable", ToUtf8String(error));
        return;
    }
    std::vector<std::string> sources;
    // The clipboard's paths keep their own bytes, names not in UTF-8 too.
    for (const wxString& path : clipboard)
        sources.push_back(sw::WxToPathBytes(path));
    std::optional<ExplorerMutationScope> scope;
    if (!dryRun) {
        scope.emplace(call.frame);
        if (!scope->Granted()) {
            call.Reject(kJsonRpcRefused, "explorer_busy", scope->Error());
            return;
        }
    }
    const sw::IconExplorerCopyMoveResult result =
        sw::PasteExplorerFiles(destination, sources, dryRun, sw::IconExplorerFileOperationHooks{});
    const bool completed = result.status == sw::IconExplorerFileOperationStatus::Completed;
    std::error_code keyError, activeError;
    const bool sameFolder = sw::MakeExplorerPathKey(destination, &keyError) == sw::MakeExplorerPathKey(active, &activeError) &&
                            !keyError && !activeError;
    if (completed && !dryRun && result.committedCount > 0 && sameFolder && !RefreshWritten(call, DestinationPaths(result)))
        return;
    const ExplorerStamp stamp = ReadStamp(call.frame);
    // A paste that did not complete is still a result, and says so.
    call.Succeed(dryRun ? "Explorer paste planned." : completed ? "Explorer paste completed."
                                                                : "Explorer paste did not complete.",
                 MakeFileOperationResultJson("explorer_paste", result, stamp.generation, stamp.revision));
}

void Duplicate(ToolCall& call)
{
    const nlohmann::json& params = call.arguments;
    bool valid = params.is_object();
    bool dryRun = false;
    if (valid && params.contains("dry_run")) {
        valid = params.at("dry_run").is_boolean();
        dryRun = valid && params.at("dry_run").get<bool>();
    }
    ExplorerSvgSelection selection;
    if (!valid || !ResolveExplorerSvgSelection(call.frame, params, false, selection)) {
        call.Reject(kJsonRpcInvalidParams, valid && !selection.category.empty() ? selection.category : "invalid_arguments",
                    valid && !selection.message.empty() ? selection.message : "Invalid duplicate arguments.");
        return;
    }
    std::optional<ExplorerMutationScope> scope;
    if (!dryRun) {
        scope.emplace(call.frame);
        if (!scope->Granted()) {
            call.Reject(kJsonRpcRefused, "explorer_busy", scope->Error());
            return;
        }
    }
    sw::IconExplorerController* model = call.frame->Explorer().Model();
    sw::IconExplorerFileOperationHooks hooks;
    const bool fromSelection = selection.usedExplorerSelection;
    hooks.verifyTarget = [model, fromSelection](const sw::IconExplorerResolvedFileOperationTarget& target) {
        const bool listed = fromSelection ? model->IsSelectedFileTarget(target) : model->VerifyFileTargetOnDisk(target);
        return listed && sw::VerifyFileOperationTarget(target);
    };
    const sw::IconExplorerCopyMoveResult result = sw::DuplicateExplorerFiles(selection.targets, dryRun, hooks);
    const bool completed = result.status == sw::IconExplorerFileOperationStatus::Completed;
    if (completed && !dryRun && !RefreshWritten(call, DestinationPaths(result)))
        return;
    const ExplorerStamp stamp = ReadStamp(call.frame);
    call.Succeed(dryRun ? "Explorer duplicate planned." : completed ? "Explorer duplicate completed."
                                                                    : "Explorer duplicate did not complete.",
                 MakeFileOperationResultJson("explorer_duplicate", result, stamp.generation, stamp.revision));
}

void GroupIcons(ToolCall& call)
{
    const nlohmann::json& params = call.arguments;
    bool valid = params.is_object() && HasText(params, "folder_name");
    if (valid)
        for (auto it = params.begin(); it != params.end(); ++it)
            valid = valid && (it.key() == "folder_name" || it.key() == "move" || it.key() == "paths" ||
                              it.key() == "use_explorer_selection");
    if (valid && params.contains("move"))
        valid = params.at("move").is_boolean();
    ExplorerSvgSelection selection;
    if (!valid || !ResolveExplorerSvgSelection(call.frame, params, false, selection)) {
        call.Reject(kJsonRpcInvalidParams, valid && !selection.category.empty() ? selection.category : "invalid_arguments",
                    valid && !selection.message.empty()
                        ? selection.message
                        : "explorer_group_icons requires folder_name and exactly one SVG selection source.");
        return;
    }
    const bool move = params.value("move", false);
    const ExplorerStamp before = ReadStamp(call.frame);
    sw::IconExplorerGroupIconsResult result;
    wxString error;
    bool opened = false;
    bool refreshStarted = false;
    if (!call.frame->Explorer().GroupIconsFromMcp(selection.targets,
                                                  wxString::FromUTF8(params.at("folder_name").get<std::string>()),
                                                  move, &result, &error, &opened, &refreshStarted)) {
        const std::string text = ToUtf8String(error);
        call.Reject(kJsonRpcRefused, text == "Explorer mutation is busy." ? "explorer_busy" : FolderOperationCategory(result),
                    text);
        return;
    }
    nlohmann::json destinations = nlohmann::json::array();
    nlohmann::json sources = nlohmann::json::array();
    for (const sw::IconExplorerGroupMove& item : result.moves) {
        destinations.push_back(PathTextForReply(item.destination));
        sources.push_back(PathTextForReply(item.source));
    }
    nlohmann::json diagnostics = nlohmann::json::array();
    if (!error.empty())
        diagnostics.push_back(ToUtf8String(error));
    nlohmann::json data = {{"status", "completed"},
                           {"operation", "explorer_group_icons"},
                           {"mode", move ? "move" : "copy"},
                           {"move", move},
                           {"summary",
                            {{"requested", result.requestedCount},
                             {"eligible", result.requestedCount},
                             {"changed", result.movedCount},
                             {"unchanged", 0},
                             {"skipped", 0},
                             {"failed", 0}}},
                           {"paths", destinations},
                           {"destination_paths", destinations},
                           {"source_paths", std::move(sources)},
                           {"created_path", PathTextForReply(result.folderPath)},
                           {"current_folder", PathTextForReply(opened ? result.folderPath : before.folder)},
                           {"navigation_succeeded", opened},
                           {"parent_refresh_started", refreshStarted},
                           {"used_explorer_selection", selection.usedExplorerSelection},
                           {"diagnostics", std::move(diagnostics)},
                           {"source_explorer_generation", before.generation},
                           {"source_explorer_revision", before.revision}};
    AddStamp(data, ReadStamp(call.frame), true);
    call.Succeed(opened ? "Explorer icons were grouped and the new folder navigation was accepted."
                        : "Explorer icons were grouped, but the new folder navigation was not accepted.",
                 std::move(data));
}

}  // namespace

void AddExplorerFileTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"explorer_create_folder", CreateFolder});
    rows.push_back({"explorer_rename_folder", RenameFolder});
    rows.push_back({"explorer_delete_folder", DeleteFolder});
    rows.push_back({"explorer_copy", Copy});
    rows.push_back({"explorer_paste", Paste});
    rows.push_back({"explorer_duplicate", Duplicate});
    rows.push_back({"explorer_group_icons", GroupIcons});
}

}  // namespace swmcp
