// The Explorer batches that make new files and leave the icons as they
// are: PNG and ICO bitmaps, the Hot, Disabled and Dark versions, and copies
// with badge overlays. Each plans through the export engine (every output
// made in memory, nothing written) and applies exactly that plan.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/text/TextConversion.h"
#include "batch/engine/export/ExportEngine.h"
#include "batch/engine/export/ExportRecovery.h"
#include "batch/transform/BadgeOverlay.h"
#include "common/paint/ColorText.h"
#include "common/raster/ExportGate.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/server/McpTcpServer.h"
#include "mcp/tools/ExplorerBatchCourse.h"
#include "mcp/tools/ExplorerBatchOptionReaders.h"
#include "mcp/tools/ExplorerBatchReports.h"
#include "mcp/tools/HandlerSupport.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/Utf8Text.h"

namespace swmcp {

// Formats other than PNG return false with an empty message. The source path is not used; the
// image depends on the SVG text, the sizes and the colour alone.
bool RenderOverlayExportImage(const std::filesystem::path&, const std::string& svg,
                              sw::IconExplorerExportFormat format, const std::vector<std::int32_t>& sizes,
                              std::uint32_t colour, std::string& bytes, std::string& message)
{
    if (format != sw::IconExplorerExportFormat::Png) {
        message.clear();
        return false;
    }
    // The colour is packed with its first component in the top byte: 0x11223344 is passed on as
    // 0x11, 0x22, 0x33, 0x44.
    const sw::Colour current(static_cast<unsigned char>(colour >> 24), static_cast<unsigned char>(colour >> 16),
                             static_cast<unsigned char>(colour >> 8), static_cast<unsigned char>(colour));
    return sw::EncodeBatchRaster(svg, current, "png", sizes, bytes, message);
}

// Adapts the export engine's overlay step to ComposeBadgeOverlay, which works with batch types and
// wx paths. Diagnostics are appended to the caller's list, which is not cleared, and are also
// joined into `message`, one per line.
bool ApplyOverlayToSvg(const sw::IconExplorerBatchOverlayOptions& options, const std::filesystem::path& base,
                       const std::string& baseBytes, const std::filesystem::path& overlay,
                       const std::string& overlayBytes, std::string& output, std::string& message,
                       std::vector<sw::IconExplorerExportDiagnostic>& diagnostics)
{
    sw::BadgeOverlayOptions badge;
    badge.anchor = static_cast<std::uint32_t>(options.anchor);
    badge.sizePercent = options.sizePercent;
    badge.margin = options.margin;
    badge.cutout = options.cutout;
    badge.clearance = options.clearance;
    std::vector<sw::IconExplorerBatchDiagnostic> found;
    const sw::IconExplorerBatchItemState state =
        sw::ComposeBadgeOverlay(badge, sw::PathBytesToWx(base.native()), baseBytes,
                                sw::PathBytesToWx(overlay.native()), overlayBytes, output, found);
    // Two findings give "[code1] text1 path1", a newline, then "[code2] text2 path2". A successful
    // overlay can leave text here too, so callers must go by the return value and not by an empty
    // message.
    message.clear();
    for (const sw::IconExplorerBatchDiagnostic& diagnostic : found) {
        diagnostics.push_back(sw::ToExportDiagnostic(diagnostic));
        if (!message.empty())
            message += "\n";
        message += "[" + diagnostic.code + "] " + diagnostic.message + " " + WxPathForReply(diagnostic.path);
    }
    // `unchanged` counts as success beside `changed`; every other state makes the overlay fail.
    return state == sw::IconExplorerBatchItemState::changed || state == sw::IconExplorerBatchItemState::unchanged;
}

namespace {

// A new kind needs its own case in ExportSlot, ReadExportOptions and ExportPlanFitsTool: their
// default branches treat whatever is not listed as Overlay, so it would share that tool's slot and
// options.
enum class ExportKind { Icons, Versions, Overlay };

struct ExportTool {
    const char* name;
    ExportKind kind;
    bool modeRequired;
};

// The tool rows keep references to these elements, so the table must have static storage.
const ExportTool kExportTools[] = {
    {"explorer_batch_export_icons", ExportKind::Icons, true},
    {"explorer_batch_make_icon_versions", ExportKind::Versions, false},
    {"explorer_batch_overlay_icons", ExportKind::Overlay, false},
};

// Each kind has a slot of its own, so planning one tool does not discard a plan that waits for
// another.
std::optional<sw::IconExplorerExportPlan>& ExportSlot(McpPlanSlots& slots, ExportKind kind)
{
    switch (kind) {
    case ExportKind::Icons:
        return slots.exportIconsPlan;
    case ExportKind::Versions:
        return slots.iconVersionsPlan;
    default:
        return slots.overlayPlan;
    }
}

// Bitmaps and versions: the render service, without transform or progress.
sw::IconExplorerBatchExport OutputExporter()
{
    return sw::IconExplorerBatchExport([](const std::filesystem::path& source, const std::string& bytes,
                                          sw::IconExplorerExportFormat format, const std::vector<std::int32_t>& sizes,
                                          std::uint32_t colour, std::string& output, std::string& message) {
        return RenderExplorerExportImage(source, bytes, static_cast<std::int32_t>(format), sizes, colour, output,
                                         message);
    });
}

// Called with the plan's own options both when planning and when applying, so the overlay settings
// used to write are those the plan was made with.
sw::IconExplorerBatchExport ExporterFor(ExportKind kind, const sw::IconExplorerExportOptions& options)
{
    if (kind == ExportKind::Overlay && options.overlay)
        return MakeExplorerBatchExport(ExplorerOverlayExporterForMcp(*options.overlay));
    return OutputExporter();
}

bool ReadExportOptions(const nlohmann::json& params, ExportKind kind, sw::IconExplorerExportRequest& request,
                       std::string& message)
{
    switch (kind) {
    case ExportKind::Icons:
        return ReadExportIconsBatchOptions(params, request, message);
    case ExportKind::Versions:
        return ReadMakeIconVersionsOptions(params, request, message);
    default:
        return ReadOverlayBatchOptions(params, request, message);
    }
}

// A `paths` array holds only strings without NUL (the bitmap and version
// tools check this before their options).
bool SourcePathsAreStrings(const nlohmann::json& params)
{
    // Absent `paths`, or a value that is not an array, passes here and is left to
    // ResolveExplorerSvgSelection. An empty string passes too: [""] gets through this test and is
    // refused there as invalid_path.
    const auto paths = params.find("paths");
    if (paths == params.end() || !paths->is_array())
        return true;
    for (const nlohmann::json& path : *paths)
        if (!path.is_string() || path.get_ref<const std::string&>().find('\0') != std::string::npos)
            return false;
    return true;
}

nlohmann::json ExportPlanReport(const ExportTool& tool, const sw::IconExplorerExportPlan& plan, bool usedSelection)
{
    nlohmann::json data;
    if (tool.kind == ExportKind::Overlay) {
        data = MakeOverlayPlanSummaryJson(tool.name, plan);
    } else {
        data = {{"operation", tool.name},
                {"plan_id", plan.id},
                {"source_count", plan.inputs.size()},
                {"output_count", plan.outputs.size()},
                {"hidden_selected", plan.HiddenSelectedCount()},
                {"replacement_count", plan.ReplacementCount()}};
    }
    // Set after the summary, so for the overlay tool these values take the place of any the
    // summary gave under the same names.
    data["status"] = sw::ExportOutcomeName(plan.outcome);
    data["artifacts"] = MakeExportPlanEntriesJson(plan.outputs);
    data["diagnostics"] = MakeExportDiagnosticJson(plan.diagnostics);
    data["used_explorer_selection"] = usedSelection;
    AddExportReviewJson(data, plan, nullptr);
    return data;
}

nlohmann::json ExportApplyReport(const ExportTool& tool, const sw::IconExplorerExportPlan& plan,
                                 const sw::IconExplorerExportApplyResult& result)
{
    nlohmann::json data;
    if (tool.kind == ExportKind::Overlay) {
        data = MakeOverlayPlanSummaryJson(tool.name, plan);
    } else {
        data = {{"operation", tool.name}, {"plan_id", result.planId}, {"source_count", plan.inputs.size()}};
    }
    data["status"] = sw::ExportOutcomeName(result.outcome);
    // Counts and lists the outputs the run committed, not those planned: if a plan of five stops
    // after two commits, the report says 2 and names those two. The overlay summary is built from
    // the plan, so this must come after it.
    data["output_count"] = result.committedOutputs.size();
    data["artifacts"] = MakeExportPlanEntriesJson(result.committedOutputs);
    data["diagnostics"] = MakeExportDiagnosticJson(result.diagnostics);
    data["recovery_folder"] = PathToUtf8String(result.recoveryFolder);
    AddExportReviewJson(data, plan, &result);
    return data;
}

const char* ExportPlanMessage(ExportKind kind, bool planned)
{
    // The overlay text is the same whether or not the plan was accepted; the `status` field of the
    // data tells the two apart.
    if (kind == ExportKind::Overlay)
        return "Overlay plan prepared without writes; review every pair, output and diagnostic before applying.";
    return planned ? "Explorer batch export plan created; review the outputs before applying."
                   : "Explorer batch export plan rejected.";
}

const char* ExportApplyMessage(ExportKind kind, bool completed)
{
    if (kind == ExportKind::Overlay)
        return completed ? "Overlay SVG copies created; source icons and overlays are unchanged."
                         : "Overlay creation did not complete; inspect status and diagnostics.";
    return completed ? "Explorer batch output creation completed." : "Explorer batch output creation did not complete.";
}

void PlanExport(ToolCall& call, const ExportTool& tool, McpPlanSlots& slots)
{
    std::optional<sw::IconExplorerExportPlan>& slot = ExportSlot(slots, tool.kind);
    // Dropped before anything is checked, so a refused attempt also ends the earlier plan.
    // Otherwise an apply could still run a plan that the caller had meant to replace.
    slot.reset();
    if (tool.kind != ExportKind::Overlay && !SourcePathsAreStrings(call.arguments)) {
        call.Reject(kJsonRpcInvalidParams, "invalid_arguments", "Source paths must be strings without NUL.");
        return;
    }
    sw::IconExplorerExportRequest request;
    std::string message;
    if (!ReadExportOptions(call.arguments, tool.kind, request, message)) {
        call.Reject(kJsonRpcInvalidParams, "invalid_arguments", message);
        return;
    }
    ExplorerSvgSelection selection;
    // Asks for the fingerprint, which ties a plan made from explicit paths to those exact files;
    // ApplyExport has it made again through MakeExplorerExportContext.
    if (!ResolveExplorerSvgSelection(call.frame, call.arguments, true, selection)) {
        RejectExplorerSelection(call, selection);
        return;
    }
    // Held until the function returns, so planning and reporting both happen under it.
    ExplorerMutationScope mutation(call.frame);
    if (!mutation.Granted()) {
        call.Reject(kJsonRpcRefused, "explorer_busy", mutation.Error());
        return;
    }
    sw::IconExplorerExportPlan plan =
        PlanExplorerCopies(call, selection, request, [&](const sw::IconExplorerExportRequest& planned) {
            return ExporterFor(tool.kind, planned.options).Plan(planned);
        });
    const bool planned = plan.outcome == sw::IconExplorerExportOutcome::planned;
    // The report has to be made before the plan is moved into its slot, which would leave nothing
    // to describe.
    nlohmann::json data = ExportPlanReport(tool, plan, selection.usedExplorerSelection);
    // A plan with any other outcome is reported but not stored, so applying its id afterwards
    // gives stale_plan. The call itself still succeeds, because the diagnostics are the answer.
    if (planned)
        slot = std::move(plan);
    call.Succeed(ExportPlanMessage(tool.kind, planned), std::move(data));
}

// Checks that the options in the slot are of the tool's own sort: a plan that lists versions does
// not fit the icons tool, and one without overlay options does not fit the overlay tool.
bool ExportPlanFitsTool(const ExportTool& tool, const sw::IconExplorerExportPlan& plan)
{
    switch (tool.kind) {
    case ExportKind::Icons:
        return plan.options.versions.empty() && !plan.options.overlay;
    case ExportKind::Versions:
        return !plan.options.versions.empty();
    default:
        return plan.options.overlay.has_value();
    }
}

const char* ExportStaleMessage(ExportKind kind)
{
    return kind == ExportKind::Overlay ? "The overlay plan is missing or stale." : "The export plan is missing or stale.";
}

void ApplyExport(ToolCall& call, const ExportTool& tool, McpPlanSlots& slots)
{
    const std::optional<std::string> planId = ReadExplorerApplyPlanId(call);
    if (!planId)
        return;
    std::optional<sw::IconExplorerExportPlan>& slot = ExportSlot(slots, tool.kind);
    // The slot must be filled before the other two tests may read it. A wrong id leaves the stored
    // plan in place, so the right id can still be applied later.
    if (!slot || !ExportPlanFitsTool(tool, *slot) || slot->id != *planId) {
        call.Reject(kJsonRpcRefused, "stale_plan", ExportStaleMessage(tool.kind));
        return;
    }
    ExplorerMutationScope mutation(call.frame);
    // A refusal here also keeps the plan, as it is taken from the slot only below; the caller can
    // try again with the same id.
    if (!mutation.Granted()) {
        call.Reject(kJsonRpcRefused, "explorer_busy", mutation.Error());
        return;
    }
    // Taken out before the run, so a plan is applied at most once, even if the run fails. The
    // reset is needed because moving from the value leaves the optional engaged, and a second
    // apply would find an emptied plan.
    const sw::IconExplorerExportPlan plan = std::move(*slot);
    slot.reset();
    // Made now and not taken from the plan, so that the engine gets the present state of the
    // editor, the Explorer and the input files.
    const sw::IconExplorerExportContext context = MakeExplorerExportContext(call.frame, plan);
    // A kill during the run leaves the record for the next start's recovery.
    std::optional<sw::ExportRunRecord> record;
    record.emplace(sw::ExplorerExportRecordsFolder(), plan.options.outputFolder);
    const sw::IconExplorerExportApplyResult result = ExporterFor(tool.kind, plan.options).Apply(plan, *planId, context);
    record.reset();
    const bool completed = result.outcome == sw::IconExplorerExportOutcome::completed;
    nlohmann::json data = ExportApplyReport(tool, plan, result);
    // New files beside the icons show in the Explorer; the bitmaps are not
    // listed there and need no rescan.
    if (completed && tool.kind != ExportKind::Icons)
        (void)RefreshAfterExplorerCopies(call, plan, data);
    // Comes last because `data` is moved away here, and the rescan above works on it. A run that
    // did not complete is answered this way too; its status, diagnostics and recovery folder are
    // in the data.
    call.Succeed(ExportApplyMessage(tool.kind, completed), std::move(data));
}

// The two callbacks borrow `call` and `tool`, so they are valid only while this function runs.
void RunExportTool(ToolCall& call, const ExportTool& tool)
{
    RunExplorerBatchTool(
        call, tool.modeRequired, [&](McpPlanSlots& slots) { PlanExport(call, tool, slots); },
        [&](McpPlanSlots& slots) { ApplyExport(call, tool, slots); });
}

}  // namespace

void AddExplorerExportBatchTools(std::vector<ToolRow>& rows)
{
    // Comes before the rows are added, so the services are installed by the time a tool can be
    // called.
    InstallExplorerExportServices();
    for (const ExportTool& tool : kExportTools)
        rows.push_back({tool.name, [&tool](ToolCall& call) { RunExportTool(call, tool); }});
}

}  // namespace swmcp
