// The Explorer batches that transform geometry or paint: centre or fit,
// rotate or flip, outline strokes, automatic gradient. Each writes either
// over the selected icons (the modifying engine, "originals") or as new
// files in an output folder (the export engine, "copies"); a tool holds at
// most one of the two plans at a time.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "common/text/TextConversion.h"
#include "batch/engine/export/ExportEngine.h"
#include "batch/engine/export/ExportRecovery.h"
#include "batch/options/BatchOptionJson.h"
#include "batch/transform/PaintOperations.h"
#include "common/paint/ColorText.h"
#include "common/raster/ExportGate.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/frame/MainFrame.h"
#include "geometry/operations/GeometryOperations.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/server/McpTcpServer.h"
#include "mcp/tools/ExplorerBatchCourse.h"
#include "mcp/tools/ExplorerBatchOptionReaders.h"
#include "mcp/tools/ExplorerBatchReports.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/Utf8Text.h"

namespace swmcp {

using sw::IconExplorerBatchOperation;

namespace {

const char* const kTransformStale = "The batch transform plan is missing or stale.";
const char* const kTransformPlanned =
    "Batch transform plan prepared without writes; inspect status and diagnostics before applying.";
const char* const kTransformApplied = "Batch transform apply finished; inspect status and per-file diagnostics.";

struct TransformTool {
    const char* name;
    IconExplorerBatchOperation operation;
};

// Each row gives a tool's registered name, which copy reports also use as "operation", and the
// enum value that picks its plan slot and option reader. The handlers keep references to these
// rows, so the table needs static storage.
const TransformTool kTransformTools[] = {
    {"explorer_batch_center_fit", IconExplorerBatchOperation::CenterAndFit},
    {"explorer_batch_rotate_flip", IconExplorerBatchOperation::RotateFlip},
    {"explorer_batch_outline_strokes", IconExplorerBatchOperation::OutlineStrokes},
    {"explorer_batch_auto_gradient", IconExplorerBatchOperation::ApplyAutoGradient},
};

// Turns an operation into an index shared by both plan arrays, counted from CenterAndFit, which
// gets slot 0. An enumerator placed before it would wrap to a huge unsigned index, so the
// operations in the table must not come earlier in the enum.
std::size_t TransformSlot(IconExplorerBatchOperation operation)
{
    return static_cast<std::size_t>(operation) - static_cast<std::size_t>(IconExplorerBatchOperation::CenterAndFit);
}

}  // namespace

// Only PNG previews are asked of a transforming export.
bool RenderTransformExportImage(const std::filesystem::path&, const std::string& svg,
                                sw::IconExplorerExportFormat format, const std::vector<std::int32_t>& sizes, std::uint32_t colour, std::string& bytes,
                                std::string& message)
{
    if (format != sw::IconExplorerExportFormat::Png) {
        message = "Unexpected batch transform preview format.";
        return false;
    }
    // The packed colour is split from the top byte down: 0x11223344 gives 0x11, 0x22, 0x33 and
    // 0x44 in that argument order. Each cast drops the bits above its own byte.
    const sw::Colour current(static_cast<unsigned char>(colour >> 24), static_cast<unsigned char>(colour >> 16),
                             static_cast<unsigned char>(colour >> 8), static_cast<unsigned char>(colour));
    return sw::EncodeBatchRaster(svg, current, "png", sizes, bytes, message);
}

// Runs one icon through the operation its options describe and reports the result twice: as a bool
// with joined text, and as a state with diagnostics in details. An operation runs only when the
// requested format and the held options type agree.
bool ApplyTransformToSvg(const sw::IconExplorerBatchOptions& options, const std::filesystem::path& source,
                         const std::string& input, sw::IconExplorerExportFormat format, std::string& output,
                         std::string& message, sw::IconExplorerExportTransformDetails& details)
{
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
    const wxString path = sw::PathBytesToWx(source.native());
    // Starting from failed covers the case where no branch below matches, for example SvgOutline
    // with geometry options. The caller then gets false, an empty message and an output this
    // function has not touched.
    sw::IconExplorerBatchItemState state = sw::IconExplorerBatchItemState::failed;
    const auto* geometry = std::get_if<sw::IconExplorerBatchGeometryOptions>(&options);
    const auto* outline = std::get_if<sw::IconExplorerBatchOutlineOptions>(&options);
    const auto* gradient = std::get_if<sw::IconExplorerBatchAutoGradientOptions>(&options);
    if (format == sw::IconExplorerExportFormat::SvgGeometry && geometry)
        state = sw::ApplyGeometryOperation(*geometry, path, input, output, diagnostics);
    else if (format == sw::IconExplorerExportFormat::SvgOutline && outline)
        state = sw::ApplyPaintOperation(outline, nullptr, path, input, output, diagnostics);
    else if (format == sw::IconExplorerExportFormat::SvgAutoGradient && gradient)
        state = sw::ApplyPaintOperation(nullptr, gradient, path, input, output, diagnostics);
    details.state = state;
    message.clear();
    // Diagnostics are appended to details, so entries already there stay. The messages are joined
    // with line breaks between them but none at the end: "a" and "b" become "a\nb".
    for (const sw::IconExplorerBatchDiagnostic& diagnostic : diagnostics) {
        details.diagnostics.push_back(sw::ToExportDiagnostic(diagnostic));
        if (!message.empty())
            message += "\n";
        message += diagnostic.message;
    }
    // An icon that needed no change counts as a success, so false is kept for the other states.
    // Messages may accompany either result, so a non-empty message alone does not mean failure.
    return state == sw::IconExplorerBatchItemState::changed || state == sw::IconExplorerBatchItemState::unchanged;
}


namespace {

// Picks the reader for the operation: the geometry reader serves centre or fit and rotate or flip,
// the paint reader the other two. The reader also fills the export request and says through copies
// which engine the plan is for.
bool ReadTransformOptions(const nlohmann::json& params, IconExplorerBatchOperation operation,
                          sw::IconExplorerBatchOptions& options, sw::IconExplorerExportRequest& request, bool& copies,
                          std::string& message)
{
    copies = false;
    if (operation == IconExplorerBatchOperation::CenterAndFit || operation == IconExplorerBatchOperation::RotateFlip) {
        sw::IconExplorerBatchGeometryOptions geometry;
        const bool ok = ReadGeometryBatchOptions(params, operation == IconExplorerBatchOperation::RotateFlip, geometry,
                                                 request, copies, message);
        // The options are stored even when the reader failed, so they may be used only if this
        // function returns true.
        options = geometry;
        return ok;
    }
    return ReadExplorerPaintBatchOptions(params, operation == IconExplorerBatchOperation::ApplyAutoGradient, options,
                                         request, copies, message);
}

// Describes a plan that has not been applied. It reads the plan's lists, so it must run before the
// plan is moved into its slot.
nlohmann::json TransformExportReport(const TransformTool& tool, const sw::IconExplorerExportPlan& plan,
                                     const sw::IconExplorerBatchOptions& options, bool usedSelection)
{
    nlohmann::json data = {{"status", sw::ExportOutcomeName(plan.outcome)},
                           {"operation", tool.name},
                           {"outputMode", "copies"},
                           {"plan_id", plan.id},
                           {"source_count", plan.inputs.size()},
                           {"output_count", plan.outputs.size()},
                           {"hidden_selected", plan.HiddenSelectedCount()},
                           {"replacement_count", plan.ReplacementCount()},
                           {"artifacts", MakeExportPlanEntriesJson(plan.outputs)},
                           {"diagnostics", MakeExportDiagnosticJson(plan.diagnostics)},
                           {"used_explorer_selection", usedSelection}};
    sw::BatchOptionsToJson(data, options);
    MakeExportResultJson(data, plan, false);
    AddExportReviewJson(data, plan, nullptr);
    return data;
}

// Checks the arguments, then the selection, then whether the Explorer may be changed, and only
// then builds a plan. Each failed step stores its own refusal and ends the call.
void PlanTransform(ToolCall& call, const TransformTool& tool, McpPlanSlots& slots)
{
    const std::size_t index = TransformSlot(tool.operation);
    // Both slots are emptied before the arguments are read. This keeps at most one plan for the
    // tool, and it also means that a refused planning call ends the life of the plan id given out
    // earlier.
    slots.transformPlans[index].reset();
    slots.transformExportPlans[index].reset();

    sw::IconExplorerBatchOptions options;
    sw::IconExplorerExportRequest request;
    bool copies = false;
    std::string message;
    if (!ReadTransformOptions(call.arguments, tool.operation, options, request, copies, message)) {
        call.Reject(kJsonRpcInvalidParams, "invalid_arguments", message);
        return;
    }
    ExplorerSvgSelection selection;
    if (!ResolveExplorerSvgSelection(call.frame, call.arguments, true, selection)) {
        RejectExplorerSelection(call, selection);
        return;
    }
    // The scope object lives until this function returns, so it covers the planning of either
    // kind.
    ExplorerMutationScope mutation(call.frame);
    if (!mutation.Granted()) {
        call.Reject(kJsonRpcRefused, "explorer_busy", mutation.Error());
        return;
    }
    if (!copies) {
        // The options were already read and checked above, so this callback just hands over a copy
        // and cannot fail. It refers to the local options and must not be kept beyond this call.
        const auto readOptions = [&options](sw::IconExplorerBatchOptions& out, std::string&) {
            out = options;
            return true;
        };
        nlohmann::json data;
        bool rejectedRecord = false;
        // The engine for originals gets the slot itself and can fill it directly, whereas the
        // copies branch below stores its plan by hand.
        PlanExplorerInPlace(call, tool.operation, selection, readOptions, slots.transformPlans[index], data,
                            rejectedRecord);
        data["outputMode"] = "originals";
        data["used_explorer_selection"] = selection.usedExplorerSelection;
        call.Succeed(kTransformPlanned, std::move(data));
        return;
    }
    sw::IconExplorerExportPlan plan =
        PlanExplorerCopies(call, selection, request, [&](const sw::IconExplorerExportRequest& planned) {
            // The exporter is built from the options read above, but the plan must be made from
            // the request passed in, not from the outer one, because PlanExplorerCopies decides
            // what is finally planned.
            return MakeExplorerBatchExport(ExplorerTransformExporterForMcp(options)).Plan(planned);
        });
    nlohmann::json data = TransformExportReport(tool, plan, options, selection.usedExplorerSelection);
    // Any other outcome is still reported as a successful call with its status and diagnostics,
    // but the plan is not kept. Applying the id from such a report is refused as stale.
    if (plan.outcome == sw::IconExplorerExportOutcome::planned)
        slots.transformExportPlans[index] = std::move(plan);
    call.Succeed(kTransformPlanned, std::move(data));
}

// Finds the plan by its id, takes it out of its slot and runs the matching engine. Only this
// tool's two slots are searched, so an id from another transform tool is refused.
void ApplyTransform(ToolCall& call, const TransformTool& tool, McpPlanSlots& slots)
{
    const std::optional<std::string> planId = ReadExplorerApplyPlanId(call);
    // No reply is stored here, so ReadExplorerApplyPlanId has to account for a missing id itself.
    if (!planId)
        return;
    const std::size_t index = TransformSlot(tool.operation);
    std::optional<sw::IconExplorerBatchPlan>& inPlace = slots.transformPlans[index];
    std::optional<sw::IconExplorerExportPlan>& copies = slots.transformExportPlans[index];
    // This has to be decided before the plans are moved out, since the slots are empty afterwards.
    // When it is false, the next check guarantees that the copies plan carries the id.
    const bool originals = inPlace && inPlace->planId == *planId;
    if (!originals && !(copies && copies->id == *planId)) {
        call.Reject(kJsonRpcRefused, "stale_plan", kTransformStale);
        return;
    }
    // Asking for the scope before touching the slots leaves the plan in place when the Explorer is
    // busy, so the same id can be tried again.
    ExplorerMutationScope mutation(call.frame);
    if (!mutation.Granted()) {
        call.Reject(kJsonRpcRefused, "explorer_busy", mutation.Error());
        return;
    }
    // A plan is good for one attempt, whatever comes of it. Moving from an optional leaves it
    // holding a moved-from value, so the slots must also be reset or a later call would still find
    // a plan there.
    std::optional<sw::IconExplorerBatchPlan> inPlacePlan = std::move(inPlace);
    std::optional<sw::IconExplorerExportPlan> exportPlan = std::move(copies);
    inPlace.reset();
    copies.reset();
    if (originals) {
        bool completed = false;
        bool refreshFailed = false;
        nlohmann::json data = CommitExplorerInPlace(call, *inPlacePlan, *planId, false, completed, refreshFailed);
        data["outputMode"] = "originals";
        call.Succeed(kTransformApplied, std::move(data));
        return;
    }
    // The options come from the stored plan and not from the apply arguments, so the files are
    // transformed as they were planned.
    const sw::IconExplorerBatchOptions options = OptionsFromExportTransform(exportPlan->options);
    const sw::IconExplorerExportContext context = MakeExplorerExportContext(call.frame, *exportPlan);
    // A kill during the run leaves the record for the next start's recovery.
    std::optional<sw::ExportRunRecord> record;
    // The record is opened before Apply can write its first file and dropped once Apply has
    // returned, whatever the outcome.
    record.emplace(sw::ExplorerExportRecordsFolder(), exportPlan->options.outputFolder);
    const sw::IconExplorerExportApplyResult result =
        MakeExplorerBatchExport(ExplorerTransformExporterForMcp(options)).Apply(*exportPlan, *planId, context);
    record.reset();
    // Sources are counted from the plan but outputs from what was really committed: if 5 files
    // were planned and 3 committed, output_count is 3.
    nlohmann::json data = {{"status", sw::ExportOutcomeName(result.outcome)},
                           {"operation", tool.name},
                           {"outputMode", "copies"},
                           {"plan_id", result.planId},
                           {"source_count", exportPlan->inputs.size()},
                           {"output_count", result.committedOutputs.size()},
                           {"artifacts", MakeExportPlanEntriesJson(result.committedOutputs)},
                           {"diagnostics", MakeExportDiagnosticJson(result.diagnostics)},
                           {"recovery_folder", PathToUtf8String(result.recoveryFolder)}};
    sw::BatchOptionsToJson(data, options);
    MakeExportResultJson(data, *exportPlan, true);
    AddExportReviewJson(data, *exportPlan, &result);
    // The Explorer is refreshed only after a complete run. If the refresh fails, the files are
    // already written, so the status is lowered to show diagnostics and the call still succeeds.
    if (result.outcome == sw::IconExplorerExportOutcome::completed &&
        !RefreshAfterExplorerCopies(call, *exportPlan, data))
        data["status"] = "completed_with_diagnostics";
    call.Succeed(kTransformApplied, std::move(data));
}

void RunTransformTool(ToolCall& call, const TransformTool& tool)
{
    // This check guards planning and applying alike, so a stored plan cannot be applied while the
    // Explorer has no model.
    if (!call.frame->Explorer().Model()) {
        call.Reject(kJsonRpcRefused, "no_active_explorer_folder", "Explorer is not available.");
        return;
    }
    RunExplorerBatchTool(
        call, false, [&](McpPlanSlots& slots) { PlanTransform(call, tool, slots); },
        [&](McpPlanSlots& slots) { ApplyTransform(call, tool, slots); });
}

}  // namespace

void AddExplorerTransformBatchTools(std::vector<ToolRow>& rows)
{
    // The exporters forward to installed services, so these are set up along with the tools that
    // depend on them.
    InstallExplorerExportServices();
    // The loop variable must stay a reference to the static table. If it were a copy, the handler
    // would hold a reference to a variable that ends with its iteration.
    for (const TransformTool& tool : kTransformTools)
        rows.push_back({tool.name, [&tool](ToolCall& call) { RunTransformTool(call, tool); }});
}

}  // namespace swmcp
