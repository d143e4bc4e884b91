/*
 * Carries a batch call from its arguments to a stored plan, and later from that plan to changed
 * files and a rescan. A plan call resolves the mode, turns the selection into path lists and asks
 * an engine for a plan; an in-place plan is kept in the caller's slot only when its status is
 * planned. An apply call names a stored plan by id, and the commit runs against that plan rather
 * than a new selection. The rescan needs a running mutation, so callers keep an
 * ExplorerMutationScope alive across commit and refresh. Refusals go into the call's reply, while
 * a failed rescan only adds a warning to the result.
 */
#include "mcp/tools/ExplorerBatchCourse.h"

#include <set>
#include <utility>

#include "batch/engine/BatchCommit.h"
#include "batch/engine/BatchEngine.h"
#include "batch/engine/BatchSelection.h"
#include "batch/engine/export/ExportRecovery.h"
#include "batch/options/BatchOptionJson.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/frame/MainFrame.h"
#include "explorer/model/ExplorerPaths.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/server/McpTcpServer.h"
#include "mcp/tools/ExplorerBatchReports.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/Utf8Text.h"
#include "common/text/TextConversion.h"

namespace swmcp {

namespace {

const char* const kBatchModeMessage = "mode must be plan or apply.";

}  // namespace

McpPlanSlots* ExplorerBatchSlots(ToolCall& call)
{
    return call.environment && call.environment->server ? &call.environment->server->Plans() : nullptr;
}

// The output is cleared first, so an absent optional mode returns true with `apply` false, which
// means plan. An absent required mode, a non-string or another spelling such as "Apply" is
// refused.
bool ReadExplorerBatchMode(ToolCall& call, bool required, bool& apply)
{
    apply = false;
    if (!call.arguments.is_object()) {
        call.Reject(kJsonRpcInvalidParams, "invalid_arguments", kBatchModeMessage);
        return false;
    }
    const auto mode = call.arguments.find("mode");
    if (mode == call.arguments.end()) {
        if (required)
            call.Reject(kJsonRpcInvalidParams, "invalid_arguments", kBatchModeMessage);
        return !required;
    }
    if (!mode->is_string() || (*mode != "plan" && *mode != "apply")) {
        call.Reject(kJsonRpcInvalidParams, "invalid_arguments", kBatchModeMessage);
        return false;
    }
    apply = *mode == "apply";
    return true;
}

// The mode is checked before the slots, so a malformed call gets the invalid-arguments refusal
// even when there is no server. At most one of the two callbacks runs, and neither does after a
// refusal.
void RunExplorerBatchTool(ToolCall& call, bool modeRequired, const std::function<void(McpPlanSlots&)>& plan,
                          const std::function<void(McpPlanSlots&)>& apply)
{
    bool applying = false;
    if (!ReadExplorerBatchMode(call, modeRequired, applying))
        return;
    McpPlanSlots* slots = ExplorerBatchSlots(call);
    if (!slots) {
        call.Reject(kJsonRpcRefused, "no_active_explorer_folder", "Explorer is not available.");
        return;
    }
    if (applying)
        apply(*slots);
    else
        plan(*slots);
}

// Needs a non-null frame with an Explorer model, since both are dereferenced without a check.
// Sources and hidden files are appended to `request`, so lists already filled by the caller are
// kept.
sw::IconExplorerExportPlan
PlanExplorerCopies(ToolCall& call, const ExplorerSvgSelection& selection, sw::IconExplorerExportRequest& request,
                   const std::function<sw::IconExplorerExportPlan(const sw::IconExplorerExportRequest&)>& plan)
{
    for (const std::string& path : ExplorerSelectionPaths(selection))
        request.sources.push_back(std::filesystem::path(path));
    for (const std::string& path : HiddenExplorerBatchPaths(*call.frame->Explorer().Model(), selection))
        request.hiddenSelection.push_back(std::filesystem::path(path));
    CaptureEditorContextForExport(call.frame, request.context);
    request.context.sourceContextKey = selection.fingerprint;
    // Recovery runs before `plan`, so the plan is made from the folder as recovery left it. Its
    // diagnostics are held aside because `plan` returns a fresh object, and they are appended
    // afterwards.
    std::vector<sw::IconExplorerExportDiagnostic> recovered = sw::RecoverBeforeExportPlan(request, false).diagnostics;
    sw::IconExplorerExportPlan planned = plan(request);
    planned.diagnostics.insert(planned.diagnostics.end(), recovered.begin(), recovered.end());
    return planned;
}

// Reads only the plan's input paths and passes them as native bytes. The warning is added without
// the in-place category.
bool RefreshAfterExplorerCopies(ToolCall& call, const sw::IconExplorerExportPlan& plan, nlohmann::json& data)
{
    std::vector<std::string> inputs;
    for (const sw::IconExplorerExportInput& input : plan.inputs)
        inputs.push_back(input.path.native());
    std::string failure;
    if (RefreshExplorerChangedPathsFromMcp(call.frame, inputs, failure))
        return true;
    AddExplorerRefreshWarning(data, failure, false);
    return false;
}

// The size test works together with the mode already read: two members, one of them plan_id, leave
// room only for mode. For example, mode, plan_id and one further option make three members and are
// refused. The string test must precede get_ref, which throws on another type.
std::optional<std::string> ReadExplorerApplyPlanId(ToolCall& call)
{
    const auto id = call.arguments.find("plan_id");
    if (call.arguments.size() != 2 || id == call.arguments.end() || !id->is_string() ||
        id->get_ref<const std::string&>().empty()) {
        call.Reject(kJsonRpcInvalidParams, "invalid_arguments", "Apply requires exactly mode and plan_id.");
        return std::nullopt;
    }
    return id->get<std::string>();
}

// Reject has to run first, because the lines after it extend the first diagnostic of the error it
// put into the reply. `cause` and `code` are written last, so they win over details with the same
// names; a category "stale" would give the code "batch.selection.stale".
void RejectExplorerSelection(ToolCall& call, const ExplorerSvgSelection& selection)
{
    call.Reject(kJsonRpcInvalidParams, selection.category, selection.message);
    nlohmann::json& diagnostic = call.reply["error"]["data"]["diagnostics"][0];
    for (const auto& [key, value] : selection.details.items())
        diagnostic[key] = value;
    diagnostic["cause"] = selection.category;
    diagnostic["code"] = "batch.selection." + selection.category;
}

// Files are matched by the entry's key but returned by path, in selection order. With keys a, b
// and c selected and a and c shown, the result is the path of b.
std::vector<std::string> HiddenExplorerBatchPaths(const sw::IconExplorerController& model,
                                                  const ExplorerSvgSelection& selection)
{
    std::set<std::string> shown;
    for (const sw::IconExplorerEntry& entry : model.Presentation().entries)
        shown.insert(entry.id.key);
    std::vector<std::string> hidden;
    for (const sw::IconExplorerResolvedFileOperationTarget& target : selection.targets)
        if (!shown.count(target.entry.id.key))
            hidden.push_back(target.entry.id.path);
    return hidden;
}

std::vector<std::string> ExplorerSelectionPaths(const ExplorerSvgSelection& selection)
{
    std::vector<std::string> paths;
    paths.reserve(selection.targets.size());
    for (const sw::IconExplorerResolvedFileOperationTarget& target : selection.targets)
        paths.push_back(target.entry.id.path);
    return paths;
}

// A null frame begins nothing and leaves m_error empty, so Error then answers with its fixed text.
ExplorerMutationScope::ExplorerMutationScope(sw::MainFrame* frame) : m_frame(frame)
{
    m_granted = frame && frame->Explorer().BeginMutation(&m_error);
}

// Only a granted scope ends the mutation; a refused one must not end the mutation that somebody
// else holds. The running check skips the call when the mutation has already been ended.
ExplorerMutationScope::~ExplorerMutationScope()
{
    if (m_granted && m_frame->Explorer().IsMutationRunning())
        m_frame->Explorer().EndMutation();
}

std::string ExplorerMutationScope::Error() const
{
    return m_error.empty() ? std::string("Explorer mutation is busy.") : m_error.utf8_string();
}

namespace {

std::vector<wxString> BatchWidePaths(const std::vector<std::string>& paths)
{
    std::vector<wxString> wide;
    wide.reserve(paths.size());
    for (const std::string& path : paths)
        wide.push_back(sw::PathBytesToWx(path));
    return wide;
}

}  // namespace

// There are three outcomes: false after refused options, true with `rejectedRecord` set when the
// selection could not be read, and true with the engine's plan in `data`. The slot is written only
// in the last case and only for a planned status; otherwise it keeps what it held.
bool PlanExplorerInPlace(ToolCall& call, sw::IconExplorerBatchOperation operation, const ExplorerSvgSelection& selection,
                         const std::function<bool(sw::IconExplorerBatchOptions&, std::string&)>& readOptions,
                         std::optional<sw::IconExplorerBatchPlan>& slot, nlohmann::json& data, bool& rejectedRecord)
{
    rejectedRecord = false;
    const sw::IconExplorerController& model = *call.frame->Explorer().Model();
    const std::vector<wxString> paths = BatchWidePaths(ExplorerSelectionPaths(selection));
    const sw::IconExplorerBatchEngine engine;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
    std::optional<sw::IconExplorerBatchSelection> read =
        sw::ReadBatchSelection(engine, paths, BatchWidePaths(HiddenExplorerBatchPaths(model, selection)),
                               model.Presentation().generation, model.Presentation().revision, &diagnostics);
    sw::IconExplorerBatchRequest request;
    std::string message;
    if (!read) {
        // The engine never sees this selection, so the record is filled by hand: the count covers
        // the requested paths, and the diagnostics come from the failed read. It counts as an
        // answer, hence the true return below, and `rejectedRecord` lets the caller tell it from
        // an engine plan.
        sw::IconExplorerBatchPlan rejected;
        rejected.status = sw::IconExplorerBatchStatus::rejected;
        rejected.operation = operation;
        rejected.selectedCount = paths.size();
        rejected.diagnostics = std::move(diagnostics);
        // The transforming tools have read their options already; the record
        // shows them. The in-place tools read theirs only after this point.
        if (operation >= sw::IconExplorerBatchOperation::CenterAndFit && readOptions(request.options, message))
            rejected.options = request.options;
        data = MakeBatchPlanJson(rejected);
        rejectedRecord = true;
        return true;
    }
    // A reader may fail without a message; the fixed text then keeps the refusal from being empty.
    if (!readOptions(request.options, message)) {
        call.Reject(kJsonRpcInvalidParams, "invalid_arguments", message.empty() ? "Invalid batch plan options." : message);
        return false;
    }
    read->explicitContext = selection.fingerprint;
    request.operation = operation;
    request.selection = std::move(*read);
    if (const std::optional<std::string> file = GetCurrentEditorFileReference(call.frame)) {
        request.editorDocumentPath = sw::PathBytesToWx(*file);
        request.hasEditorDocument = true;
    }
    sw::IconExplorerBatchPlan plan = engine.PlanModifyingBatch(request);
    // The JSON must be made before the plan is moved into the slot, as a moved-from plan no longer
    // has dependable contents.
    data = MakeBatchPlanJson(plan);
    if (plan.status == sw::IconExplorerBatchStatus::planned)
        slot = std::move(plan);
    return true;
}

nlohmann::json CommitExplorerInPlace(ToolCall& call, const sw::IconExplorerBatchPlan& plan, const std::string& planId,
                                     bool inPlaceFamily, bool& completed, bool& refreshFailed)
{
    const sw::IconExplorerController& model = *call.frame->Explorer().Model();
    // `model` is a reference to live state, so both numbers are copied before the commit and the
    // report shows the presentation as it was then.
    const std::uint64_t generation = model.Presentation().generation;
    const std::uint64_t revision = model.Presentation().revision;
    const sw::IconExplorerBatchContext context = MakeExplorerBatchContext(call.frame, plan);
    const sw::IconExplorerBatchEngine engine;
    const sw::IconExplorerBatchCommitResult result = engine.CommitModifyingBatch(plan, planId, context);
    nlohmann::json data = MakeBatchCommitJson(result, generation, revision);
    sw::BatchOptionsToJson(data, plan.options);
    // Taken from the engine's result and not from the JSON, so a failed rescan below leaves
    // `completed` true and is told through `refreshFailed` alone.
    completed = result.status == sw::IconExplorerBatchStatus::completed ||
                result.status == sw::IconExplorerBatchStatus::completed_with_diagnostics;
    refreshFailed = false;
    // Without result paths there is no rescan. Otherwise the paths of all plan items are handed
    // over, not just those in the result.
    if (!result.paths.empty()) {
        std::vector<std::string> changed;
        changed.reserve(plan.items.size());
        for (const sw::IconExplorerBatchSelectionItem& item : plan.items)
            changed.push_back(sw::WxToPathBytes(item.path));
        std::string failure;
        if (!RefreshExplorerChangedPathsFromMcp(call.frame, changed, failure)) {
            refreshFailed = true;
            AddExplorerRefreshWarning(data, failure, inPlaceFamily);
            // A failed rescan turns "completed" into "completed_with_diagnostics"; a status that
            // reports something else is left alone, so the warning cannot hide it.
            if (data.value("status", std::string()) == "completed" ||
                (inPlaceFamily && data.value("status", std::string()) == "completed_with_diagnostics"))
                data["status"] = "completed_with_diagnostics";
        }
    }
    return data;
}

// Refuses before touching the model unless a mutation is running, no scan is under way and a
// folder is open. `error` is cleared on entry, so it is empty after success.
bool RefreshExplorerChangedPathsFromMcp(sw::MainFrame* frame, const std::vector<std::string>& paths,
                                        std::string& error)
{
    error.clear();
    sw::IconExplorerController* model = frame ? frame->Explorer().Model() : nullptr;
    if (!model || !frame->Explorer().IsMutationRunning() || model->IsScanning() ||
        model->Presentation().folderPath.empty()) {
        error = "Explorer is not ready to refresh changed files.";
        return false;
    }
    // The paths are only validated here, as Refresh takes no list. One path without a usable key
    // fails the whole call before any rescan starts.
    for (const std::string& path : paths) {
        std::error_code keyError;
        if (sw::MakeExplorerPathKey(path, &keyError).empty() || keyError) {
            error = "A changed SVG path could not be reconciled.";
            return false;
        }
    }
    // The rescan compares every listed file again, the changed ones among
    // them; the monitor stays quiet while the mutation holds.
    if (!model->Refresh()) {
        error = "Explorer could not refresh the current folder.";
        return false;
    }
    return true;
}

void AddExplorerRefreshWarning(nlohmann::json& data, const std::string& message, bool inPlace)
{
    nlohmann::json warning = {{"code", "explorer_refresh_failed"},
                              {"message", message},
                              {"path", ""},
                              {"phase", "refresh"},
                              {"cause", "explorer_refresh_failed"},
                              {"severity", "warning"}};
    if (inPlace)
        warning["category"] = "watcher_reconciliation";
    // push_back throws on a JSON value such as a string or object, so a missing or non-array
    // member is replaced by an empty array first. Existing diagnostics stay in front of the
    // warning.
    if (!data.contains("diagnostics") || !data["diagnostics"].is_array())
        data["diagnostics"] = nlohmann::json::array();
    data["diagnostics"].push_back(std::move(warning));
}

void InstallExplorerExportServices()
{
    McpExportServices services;
    services.applyTransformToSvg = ApplyTransformToSvg;
    services.renderTransformExportImage = RenderTransformExportImage;
    services.applyOverlayToSvg = ApplyOverlayToSvg;
    services.renderOverlayExportImage = RenderOverlayExportImage;
    SetMcpExportServices(std::move(services));
}

// The callbacks go in by position: render first, then an empty second argument, then transform and
// compose.
sw::IconExplorerBatchExport MakeExplorerBatchExport(const McpExportCallbacks& callbacks)
{
    return sw::IconExplorerBatchExport(callbacks.render, {}, callbacks.transform, callbacks.compose);
}

}  // namespace swmcp
