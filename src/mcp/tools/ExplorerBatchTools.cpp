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
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/frame/MainFrame.h"
#include "explorer/model/ExplorerPaths.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/server/McpTcpServer.h"
#include "mcp/tools/ExplorerBatchOptionReaders.h"
#include "mcp/tools/ExplorerBatchCourse.h"
#include "mcp/tools/ExplorerContext.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/Utf8Text.h"
#include "styles/library/DrawingDefaults.h"

namespace swmcp {

using sw::IconExplorerBatchOperation;

namespace {

// Answers an unknown plan id; the next text answers a known plan whose settings have moved on.
// Both go out under the code stale_plan, so only the sentence tells them apart.
const char* const kInPlaceStale = "The batch plan is missing or stale.";
const char* const kSettingsChanged = "Relevant batch settings changed after planning.";

// Ties a tool name to its engine operation. modeRequired is handed to RunExplorerBatchTool as it
// is.
struct InPlaceTool {
    const char* name;
    IconExplorerBatchOperation operation;
    bool modeRequired;
};

// One row makes one registered tool. A new row also needs a case in ReadInPlaceOptions, or its
// planning call fails with an empty message.
const InPlaceTool kInPlaceTools[] = {
    {"explorer_batch_apply_palette", IconExplorerBatchOperation::ApplyPalette, true},
    {"explorer_batch_resize_icons", IconExplorerBatchOperation::ResizeIcons, true},
    {"explorer_batch_apply_strokes", IconExplorerBatchOperation::ChangeLineStroke, true},
    {"explorer_batch_replace_colors", IconExplorerBatchOperation::ReplaceColors, true},
    {"explorer_batch_adjust_colors", IconExplorerBatchOperation::AdjustColors, false},
    {"explorer_batch_optimize_svg_files", IconExplorerBatchOperation::OptimizeSvgFiles, false},
    {"explorer_batch_convert_to_current_color", IconExplorerBatchOperation::ConvertToCurrentColor, false},
};

// The enum value is the index, without a range check, so inPlacePlans must be large enough for
// each operation listed in the table.
std::size_t InPlaceSlot(IconExplorerBatchOperation operation) { return static_cast<std::size_t>(operation); }

// Looks the palette up anew on each call, at planning and again at apply, so a changed choice is
// noticed. The result points into the loaded list, so use it at once and do not store it; null
// means that no loaded palette has the chosen name.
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
    // Cleared up front because only the stroke reader sets it; the other operations then report
    // false.
    usedCurrentColour = false;
    switch (operation) {
    case IconExplorerBatchOperation::ApplyPalette: {
        sw::IconExplorerBatchPaletteOptions record;
        const bool ok = ReadPaletteBatchOptions(params, CurrentBatchPalette(), record, message);
        // The record is handed over even when the reader failed, so a caller must go by the
        // returned bool and not by whether `options` was filled.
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
        // No sentence fits an operation without a reader, so the message is emptied to keep an
        // older text from being reported.
        message.clear();
        return false;
    }
}

// Plans in a fixed order: forget the old plan, resolve the selection, then let PlanExplorerInPlace
// read the options and fill the slot.
void PlanInPlace(ToolCall& call, const InPlaceTool& tool, McpPlanSlots& slots)
{
    std::optional<sw::IconExplorerBatchPlan>& slot = slots.inPlacePlans[InPlaceSlot(tool.operation)];
    // Dropped before anything can fail, so after a refused planning call the previous plan can no
    // longer be applied.
    slot.reset();
    const bool strokes = tool.operation == IconExplorerBatchOperation::ChangeLineStroke;
    // The flag belongs to the plan in the strokes slot and has to be cleared wherever that slot
    // is.
    if (strokes)
        slots.strokesPlanUsesCurrentColor = false;

    ExplorerSvgSelection selection;
    if (!ResolveExplorerSvgSelection(call.frame, call.arguments, true, selection)) {
        RejectExplorerSelection(call, selection);
        return;
    }
    bool usedCurrentColour = false;
    // Captures usedCurrentColour by reference: the value is known only after the planner has run
    // this reader, and is stored further down.
    const auto readOptions = [&](sw::IconExplorerBatchOptions& options, std::string& message) {
        return ReadInPlaceOptions(call.arguments, tool.operation, options, usedCurrentColour, message);
    };
    nlohmann::json data;
    bool rejectedRecord = false;
    if (!PlanExplorerInPlace(call, tool.operation, selection, readOptions, slot, data, rejectedRecord))
        return;
    // Recorded only when a plan was kept; with an empty slot the flag stays false.
    if (strokes && slot)
        slots.strokesPlanUsesCurrentColor = usedCurrentColour;
    // A rejected plan is still a successful call: the client gets the full report with its
    // diagnostics, not an error.
    call.Succeed(rejectedRecord ? "Explorer batch plan rejected." : "Explorer batch plan created.", std::move(data));
}

void ApplyInPlace(ToolCall& call, const InPlaceTool& tool, McpPlanSlots& slots)
{
    const std::optional<std::string> planId = ReadExplorerApplyPlanId(call);
    if (!planId)
        return;
    std::optional<sw::IconExplorerBatchPlan>& slot = slots.inPlacePlans[InPlaceSlot(tool.operation)];
    // A mismatch leaves the slot alone, so a call with a wrong id does not cost the client the
    // plan that is waiting there.
    if (!slot || slot->operation != tool.operation || slot->planId != *planId) {
        call.Reject(kJsonRpcRefused, "stale_plan", kInPlaceStale);
        return;
    }
    const bool strokes = tool.operation == IconExplorerBatchOperation::ChangeLineStroke;
    if (!BatchSettingsStillHold(*slot, strokes && slots.strokesPlanUsesCurrentColor, CurrentBatchPalette(),
                                swstyles::CurrentDrawingOptions().strokeColour)) {
        // Unlike a wrong id, changed settings discard the plan; setting them back does not revive
        // it, and the client has to plan again.
        slot.reset();
        if (strokes)
            slots.strokesPlanUsesCurrentColor = false;
        call.Reject(kJsonRpcRefused, "stale_plan", kSettingsChanged);
        return;
    }
    // This refusal and the busy one below come before the plan is taken out, so the same plan id
    // can be tried again later.
    if (!call.frame->Explorer().Model()) {
        call.Reject(kJsonRpcRefused, "no_active_explorer_folder", "Explorer is not available.");
        return;
    }
    // A named object that lives until the function returns, so the scope spans the commit and the
    // building of its report.
    ExplorerMutationScope mutation(call.frame);
    if (!mutation.Granted()) {
        call.Reject(kJsonRpcRefused, "explorer_busy", mutation.Error());
        return;
    }
    // Taken out before the commit: whatever the commit does, this plan
    // cannot be applied a second time.
    const sw::IconExplorerBatchPlan plan = std::move(*slot);
    // Moving from an optional leaves it engaged with a moved-from plan, so the slot has to be
    // emptied explicitly.
    slot.reset();
    if (strokes)
        slots.strokesPlanUsesCurrentColor = false;
    bool completed = false;
    bool refreshFailed = false;
    nlohmann::json data = CommitExplorerInPlace(call, plan, *planId, true, completed, refreshFailed);
    // Completion is tested first, so a failed refresh is mentioned only when the commit itself
    // completed. All three outcomes are sent as successful calls, with the details in the data.
    const char* message = !completed       ? "Explorer batch apply did not complete."
                          : refreshFailed ? "Explorer batch apply completed, but the Explorer refresh failed."
                                          : "Explorer batch apply completed.";
    call.Succeed(message, std::move(data));
}

void RunInPlaceTool(ToolCall& call, const InPlaceTool& tool)
{
    RunExplorerBatchTool(
        call, tool.modeRequired, [&](McpPlanSlots& slots) { PlanInPlace(call, tool, slots); },
        [&](McpPlanSlots& slots) { ApplyInPlace(call, tool, slots); });
}

}  // namespace

// Only two kinds of plan depend on editor settings: a palette plan, and a stroke plan that used
// the current colour. For the others this returns true, as their options came from the arguments
// alone.
bool BatchSettingsStillHold(const sw::IconExplorerBatchPlan& plan, bool strokeUsesCurrentColour,
                            const sw::ColorPalette* currentPalette, const sw::Colour& drawingStroke)
{
    if (const auto* palette = std::get_if<sw::IconExplorerBatchPaletteOptions>(&plan.options)) {
        // A palette that is gone or has another name ends the plan; with the same name, edited
        // colours still do so through the comparison below.
        if (!currentPalette || currentPalette->name != palette->paletteName)
            return false;
        // The plan holds the palette's colours after the paintable filter.
        return sw::FilterPaintableColours(currentPalette->colors) == palette->colors;
    }
    if (const auto* stroke = std::get_if<sw::IconExplorerBatchStrokeOptions>(&plan.options)) {
        // A colour given explicitly stays valid whatever the editor now draws with. The current
        // one passes through the same fallback as at planning: if a fully transparent stroke was
        // planned as opaque black, a stroke that is still transparent compares equal.
        if (strokeUsesCurrentColour && stroke->color)
            return *stroke->color == CurrentStrokeColourOrBlack(drawingStroke);
    }
    return true;
}

void AddExplorerBatchTools(std::vector<ToolRow>& rows)
{
    // The handler keeps a reference to the table row, which is valid because the table has static
    // storage. Looping over copies would leave the reference dangling once the loop moved on.
    for (const InPlaceTool& tool : kInPlaceTools)
        rows.push_back({tool.name, [&tool](ToolCall& call) { RunInPlaceTool(call, tool); }});
}

}  // namespace swmcp
