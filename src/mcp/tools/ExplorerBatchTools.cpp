// The Explorer batches that rewrite the selected icons in place: palette,
// resize, strokes, replaced colours, adjusted colours, optimisation and
// currentColor. Each works in two calls: "plan" runs the whole job in
// memory, writes nothing and keeps the plan in the server's slot of its
// tool; "apply" names that plan and nothing else and commits it, once.
// Whether files or the Explorer changed in between is the engine's to
// judge at commit and shows in the result, not as an error.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "batch/engine/BatchCommit.h"
#include "batch/engine/BatchEngine.h"
#include "batch/engine/BatchPlan.h"
#include "batch/engine/BatchSelection.h"
#include "batch/options/BatchOptionJson.h"
#include "common/palette/ColorPalette.h"
#include "common/palette/PaletteFiles.h"
#include "common/paint/ColourAdjustment.h"
#include "common/settings/Settings.h"
#include "editor/controllers/ExplorerController.h"
#include "editor/frame/MainFrame.h"
#include "explorer/model/ExplorerPaths.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/server/McpTcpServer.h"
#include "mcp/tools/ExplorerBatchOptionReaders.h"
#include "mcp/tools/ExplorerBatchReports.h"
#include "mcp/tools/ExplorerContext.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/Utf8Text.h"
#include "styles/library/DrawingDefaults.h"

namespace swmcp {

using sw::IconExplorerBatchOperation;

namespace {

const char* const kModeMessage = "mode must be plan or apply.";
const char* const kApplyMembers = "Apply requires exactly mode and plan_id.";
const char* const kInPlaceStale = "The batch plan is missing or stale.";
const char* const kSettingsChanged = "Relevant batch settings changed after planning.";

struct InPlaceTool {
    const char* name;
    IconExplorerBatchOperation operation;
    bool modeRequired;
};

const InPlaceTool kInPlaceTools[] = {
    {"explorer_batch_apply_palette", IconExplorerBatchOperation::ApplyPalette, true},
    {"explorer_batch_resize_icons", IconExplorerBatchOperation::ResizeIcons, true},
    {"explorer_batch_apply_strokes", IconExplorerBatchOperation::ChangeLineStroke, true},
    {"explorer_batch_replace_colors", IconExplorerBatchOperation::ReplaceColors, true},
    {"explorer_batch_adjust_colors", IconExplorerBatchOperation::AdjustColors, false},
    {"explorer_batch_optimize_svg_files", IconExplorerBatchOperation::OptimizeSvgFiles, false},
    {"explorer_batch_convert_to_current_color", IconExplorerBatchOperation::ConvertToCurrentColor, false},
};

McpPlanSlots* BatchSlots(ToolCall& call)
{
    return call.environment && call.environment->server ? &call.environment->server->Plans() : nullptr;
}

std::size_t InPlaceSlot(IconExplorerBatchOperation operation) { return static_cast<std::size_t>(operation); }

// "plan", "apply", or a refusal (false).
bool ReadBatchMode(ToolCall& call, bool required, bool& apply)
{
    apply = false;
    if (!call.arguments.is_object()) {
        call.Reject(kJsonRpcInvalidParams, "invalid_arguments", kModeMessage);
        return false;
    }
    const auto mode = call.arguments.find("mode");
    if (mode == call.arguments.end()) {
        if (required)
            call.Reject(kJsonRpcInvalidParams, "invalid_arguments", kModeMessage);
        return !required;
    }
    if (!mode->is_string() || (*mode != "plan" && *mode != "apply")) {
        call.Reject(kJsonRpcInvalidParams, "invalid_arguments", kModeMessage);
        return false;
    }
    apply = *mode == "apply";
    return true;
}

// The plan id of an apply call, which carries nothing else.
std::optional<std::string> ReadApplyPlanId(ToolCall& call)
{
    const auto id = call.arguments.find("plan_id");
    if (call.arguments.size() != 2 || id == call.arguments.end() || !id->is_string() ||
        id->get_ref<const std::string&>().empty()) {
        call.Reject(kJsonRpcInvalidParams, "invalid_arguments", kApplyMembers);
        return std::nullopt;
    }
    return id->get<std::string>();
}

void RejectSelection(ToolCall& call, const ExplorerSvgSelection& selection)
{
    call.Reject(kJsonRpcInvalidParams, selection.category, selection.message);
    nlohmann::json& diagnostic = call.reply["error"]["data"]["diagnostics"][0];
    for (const auto& [key, value] : selection.details.items())
        diagnostic[key] = value;
    diagnostic["cause"] = selection.category;
    diagnostic["code"] = "batch.selection." + selection.category;
}

// The selected files the Explorer does not show at this moment (the
// filter hides them); they stay in the batch and are counted.
std::vector<wxString> HiddenBatchPaths(const sw::IconExplorerController& model, const ExplorerSvgSelection& selection)
{
    std::set<std::string> shown;
    for (const sw::IconExplorerEntry& entry : model.Presentation().entries)
        shown.insert(entry.id.key);
    std::vector<wxString> hidden;
    for (const sw::IconExplorerResolvedFileOperationTarget& target : selection.targets)
        if (!shown.count(target.entry.id.key))
            hidden.push_back(wxString::FromUTF8(target.entry.id.path.c_str()));
    return hidden;
}

const sw::ColorPalette* CurrentBatchPalette()
{
    sw::LoadColorPalettes();
    const int index = sw::FindPaletteByName(sw::CurrentSettings().selectedColorPalette);
    return index < 0 ? nullptr : &sw::LoadedColorPalettes()[static_cast<std::size_t>(index)];
}

// The option record of each tool; false with the reader's sentence.
bool ReadInPlaceOptions(const nlohmann::json& params, IconExplorerBatchOperation operation,
                        sw::IconExplorerBatchOptions& options, bool& usedCurrentColour, std::string& message)
{
    usedCurrentColour = false;
    switch (operation) {
    case IconExplorerBatchOperation::ApplyPalette: {
        sw::IconExplorerBatchPaletteOptions record;
        const bool ok = ReadPaletteBatchOptions(params, CurrentBatchPalette(), record, message);
        options = std::move(record);
        return ok;
    }
    case IconExplorerBatchOperation::ResizeIcons: {
        sw::IconExplorerBatchResizeOptions record;
        const bool ok = ReadResizeBatchOptions(params, record, message);
        options = record;
        return ok;
    }
    case IconExplorerBatchOperation::ChangeLineStroke: {
        sw::IconExplorerBatchStrokeOptions record;
        const bool ok = ReadStrokeBatchOptions(params, swstyles::CurrentDrawingOptions().strokeColour, record,
                                               usedCurrentColour, message);
        options = record;
        return ok;
    }
    case IconExplorerBatchOperation::ReplaceColors: {
        sw::IconExplorerBatchReplaceColorsOptions record;
        const bool ok = ReadReplaceColorsBatchOptions(params, record, message);
        options = record;
        return ok;
    }
    case IconExplorerBatchOperation::AdjustColors: {
        sw::IconExplorerBatchAdjustColorsOptions record;
        const bool ok = ReadAdjustColorsBatchOptions(params, record, message);
        options = record;
        return ok;
    }
    case IconExplorerBatchOperation::OptimizeSvgFiles: {
        sw::SvgBatchOptimizeOptions record;
        const bool ok = ReadOptimizeBatchOptions(params, record, message);
        options = record;
        return ok;
    }
    case IconExplorerBatchOperation::ConvertToCurrentColor: {
        sw::IconExplorerBatchCurrentColorOptions record;
        const bool ok = ReadCurrentColorBatchOptions(params, record, message);
        options = record;
        return ok;
    }
    default:
        message.clear();
        return false;
    }
}

// Holds the Explorer mutation for the rest of the call.
class BatchMutation {
public:
    explicit BatchMutation(sw::MainFrame* frame) : m_frame(frame)
    {
        m_granted = frame && frame->Explorer().BeginMutation(&m_error);
    }
    ~BatchMutation()
    {
        if (m_granted && m_frame->Explorer().IsMutationRunning())
            m_frame->Explorer().EndMutation();
    }
    BatchMutation(const BatchMutation&) = delete;
    BatchMutation& operator=(const BatchMutation&) = delete;
    bool Granted() const { return m_granted; }
    std::string Error() const { return m_error.empty() ? "Explorer mutation is busy." : m_error.utf8_string(); }

private:
    sw::MainFrame* m_frame;
    wxString m_error;
    bool m_granted = false;
};

void PlanInPlace(ToolCall& call, const InPlaceTool& tool, McpPlanSlots& slots)
{
    slots.inPlacePlans[InPlaceSlot(tool.operation)].reset();
    if (tool.operation == IconExplorerBatchOperation::ChangeLineStroke)
        slots.strokesPlanUsesCurrentColor = false;

    ExplorerSvgSelection selection;
    if (!ResolveExplorerSvgSelection(call.frame, call.arguments, true, selection)) {
        RejectSelection(call, selection);
        return;
    }
    sw::IconExplorerController& model = *call.frame->Explorer().Model();
    std::vector<wxString> paths;
    paths.reserve(selection.targets.size());
    for (const sw::IconExplorerResolvedFileOperationTarget& target : selection.targets)
        paths.push_back(wxString::FromUTF8(target.entry.id.path.c_str()));
    const sw::IconExplorerBatchEngine engine;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
    std::optional<sw::IconExplorerBatchSelection> read =
        sw::ReadBatchSelection(engine, paths, HiddenBatchPaths(model, selection), model.Presentation().generation,
                               model.Presentation().revision, &diagnostics);
    if (!read) {
        sw::IconExplorerBatchPlan rejected;
        rejected.status = sw::IconExplorerBatchStatus::rejected;
        rejected.operation = tool.operation;
        rejected.selectedCount = paths.size();
        rejected.diagnostics = std::move(diagnostics);
        call.Succeed("Explorer batch plan rejected.", MakeBatchPlanJson(rejected));
        return;
    }

    sw::IconExplorerBatchRequest request;
    bool usedCurrentColour = false;
    std::string message;
    if (!ReadInPlaceOptions(call.arguments, tool.operation, request.options, usedCurrentColour, message)) {
        call.Reject(kJsonRpcInvalidParams, "invalid_arguments", message.empty() ? "Invalid batch plan options." : message);
        return;
    }
    read->explicitContext = selection.fingerprint;
    request.operation = tool.operation;
    request.selection = std::move(*read);
    if (const std::optional<std::string> file = GetCurrentEditorFileReference(call.frame)) {
        request.editorDocumentPath = wxString::FromUTF8(file->c_str());
        request.hasEditorDocument = true;
    }
    sw::IconExplorerBatchPlan plan = engine.PlanModifyingBatch(request);
    nlohmann::json data = MakeBatchPlanJson(plan);
    if (plan.status == sw::IconExplorerBatchStatus::planned) {
        slots.inPlacePlans[InPlaceSlot(tool.operation)] = std::move(plan);
        if (tool.operation == IconExplorerBatchOperation::ChangeLineStroke)
            slots.strokesPlanUsesCurrentColor = usedCurrentColour;
    }
    call.Succeed("Explorer batch plan created.", std::move(data));
}

void ApplyInPlace(ToolCall& call, const InPlaceTool& tool, McpPlanSlots& slots)
{
    const std::optional<std::string> planId = ReadApplyPlanId(call);
    if (!planId)
        return;
    std::optional<sw::IconExplorerBatchPlan>& slot = slots.inPlacePlans[InPlaceSlot(tool.operation)];
    if (!slot || slot->operation != tool.operation || slot->planId != *planId) {
        call.Reject(kJsonRpcRefused, "stale_plan", kInPlaceStale);
        return;
    }
    const bool strokes = tool.operation == IconExplorerBatchOperation::ChangeLineStroke;
    if (!BatchSettingsStillHold(*slot, strokes && slots.strokesPlanUsesCurrentColor, CurrentBatchPalette(),
                                swstyles::CurrentDrawingOptions().strokeColour)) {
        slot.reset();
        if (strokes)
            slots.strokesPlanUsesCurrentColor = false;
        call.Reject(kJsonRpcRefused, "stale_plan", kSettingsChanged);
        return;
    }
    sw::IconExplorerController* model = call.frame->Explorer().Model();
    if (!model) {
        call.Reject(kJsonRpcRefused, "no_active_explorer_folder", "Explorer is not available.");
        return;
    }
    BatchMutation mutation(call.frame);
    if (!mutation.Granted()) {
        call.Reject(kJsonRpcRefused, "explorer_busy", mutation.Error());
        return;
    }
    // Taken out before the commit: whatever the commit does, this plan
    // cannot be applied a second time.
    const sw::IconExplorerBatchPlan plan = std::move(*slot);
    slot.reset();
    if (strokes)
        slots.strokesPlanUsesCurrentColor = false;

    const std::uint64_t generation = model->Presentation().generation;
    const std::uint64_t revision = model->Presentation().revision;
    const sw::IconExplorerBatchContext context = MakeExplorerBatchContext(call.frame, plan);
    const sw::IconExplorerBatchEngine engine;
    const sw::IconExplorerBatchCommitResult result = engine.CommitModifyingBatch(plan, *planId, context);
    nlohmann::json data = MakeBatchCommitJson(result, generation, revision);
    sw::BatchOptionsToJson(data, plan.options);
    const bool completed = result.status == sw::IconExplorerBatchStatus::completed ||
                           result.status == sw::IconExplorerBatchStatus::completed_with_diagnostics;
    std::string message = completed ? "Explorer batch apply completed." : "Explorer batch apply did not complete.";
    if (!result.paths.empty()) {
        std::vector<std::string> changed;
        for (const sw::IconExplorerBatchSelectionItem& item : plan.items)
            changed.push_back(ToUtf8String(item.path));
        std::string failure;
        if (!RefreshExplorerChangedPathsFromMcp(call.frame, changed, failure)) {
            AddExplorerRefreshWarning(data, failure, true);
            if (completed) {
                data["status"] = "completed_with_diagnostics";
                message = "Explorer batch apply completed, but the Explorer refresh failed.";
            }
        }
    }
    call.Succeed(message, std::move(data));
}

void RunInPlaceTool(ToolCall& call, const InPlaceTool& tool)
{
    bool apply = false;
    if (!ReadBatchMode(call, tool.modeRequired, apply))
        return;
    McpPlanSlots* slots = BatchSlots(call);
    if (!slots) {
        call.Reject(kJsonRpcRefused, "no_active_explorer_folder", "Explorer is not available.");
        return;
    }
    if (apply)
        ApplyInPlace(call, tool, *slots);
    else
        PlanInPlace(call, tool, *slots);
}

}  // namespace

bool BatchSettingsStillHold(const sw::IconExplorerBatchPlan& plan, bool strokeUsesCurrentColour,
                            const sw::ColorPalette* currentPalette, const sw::Colour& drawingStroke)
{
    if (const auto* palette = std::get_if<sw::IconExplorerBatchPaletteOptions>(&plan.options)) {
        if (!currentPalette || currentPalette->name != palette->paletteName)
            return false;
        // The plan holds the palette's colours after the paintable filter.
        return sw::FilterPaintableColours(currentPalette->colors) == palette->colors;
    }
    if (const auto* stroke = std::get_if<sw::IconExplorerBatchStrokeOptions>(&plan.options)) {
        if (strokeUsesCurrentColour && stroke->color)
            return *stroke->color == CurrentStrokeColourOrBlack(drawingStroke);
    }
    return true;
}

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
    if (!data.contains("diagnostics") || !data["diagnostics"].is_array())
        data["diagnostics"] = nlohmann::json::array();
    data["diagnostics"].push_back(std::move(warning));
}

void AddExplorerBatchTools(std::vector<ToolRow>& rows)
{
    for (const InPlaceTool& tool : kInPlaceTools)
        rows.push_back({tool.name, [&tool](ToolCall& call) { RunInPlaceTool(call, tool); }});
}

}  // namespace swmcp
