// The course every Explorer batch tool shares: the `mode` and `plan_id`
// protocol, the server's plan slots, the refusal of a selection with its
// diagnostic, the files the Explorer's filter hides, the Explorer mutation
// held for a call, the in-place plan and commit of the modifying engine, and
// the rescan after a commit.
#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/string.h>

#include "batch/engine/BatchPlan.h"
#include "batch/engine/export/ExportEngine.h"
#include "mcp/tools/ExportExporters.h"
#include "mcp/tools/ExplorerContext.h"

namespace swmcp {

struct McpPlanSlots;
struct ToolCall;

// Null without a server (the slots are the server's).
McpPlanSlots* ExplorerBatchSlots(ToolCall& call);

// "plan" (also a missing `mode` when it is not required) or "apply"; false
// after the refusal "mode must be plan or apply.".
bool ReadExplorerBatchMode(ToolCall& call, bool required, bool& apply);
// The course of one batch tool call: reads `mode`, refuses the call
// without the server's plan slots ("Explorer is not available."), then runs
// `apply` or `plan` with them.
void RunExplorerBatchTool(ToolCall& call, bool modeRequired, const std::function<void(McpPlanSlots&)>& plan,
                          const std::function<void(McpPlanSlots&)>& apply);
// The plan id of an apply call, which holds exactly `mode` and `plan_id`.
std::optional<std::string> ReadExplorerApplyPlanId(ToolCall& call);

// -32602 with the resolution's category and message; its diagnostic gains
// the details, `cause` and `code` "batch.selection.<category>".
void RejectExplorerSelection(ToolCall& call, const ExplorerSvgSelection& selection);

// The resolved files the Explorer does not show now (its filter hides
// them); they stay in the batch and are counted.
std::vector<std::string> HiddenExplorerBatchPaths(const sw::IconExplorerController& model,
                                                  const ExplorerSvgSelection& selection);
std::vector<std::string> ExplorerSelectionPaths(const ExplorerSvgSelection& selection);

// One Explorer mutation held for the rest of a tool call: the folder
// monitor stays quiet, and other mutations and batches are refused.
class ExplorerMutationScope {
public:
    explicit ExplorerMutationScope(sw::MainFrame* frame);
    ~ExplorerMutationScope();
    ExplorerMutationScope(const ExplorerMutationScope&) = delete;
    ExplorerMutationScope& operator=(const ExplorerMutationScope&) = delete;
    bool Granted() const { return m_granted; }
    // The guard's refusal text.
    std::string Error() const;

private:
    sw::MainFrame* m_frame;
    wxString m_error;
    bool m_granted = false;
};

// The in-place plan of a resolved selection: ReadBatchSelection, then (when
// it read the files) `options` from `readOptions` and PlanModifyingBatch.
// Answers the plan (or the tool's own rejected record) as `data` and stores
// a planned plan in `slot`. False after a refusal of the options.
bool PlanExplorerInPlace(ToolCall& call, sw::IconExplorerBatchOperation operation, const ExplorerSvgSelection& selection,
                         const std::function<bool(sw::IconExplorerBatchOptions&, std::string&)>& readOptions,
                         std::optional<sw::IconExplorerBatchPlan>& slot, nlohmann::json& data, bool& rejectedRecord);

// The plan of a copies batch (an export, or a transform into copies) for a
// resolved selection, with the mutation held: `request` takes the shown and
// the hidden files, the editor's context and the selection's fingerprint;
// staging folders of killed exports into its folder are put right first,
// and their warnings follow the diagnostics of the plan `plan` makes.
sw::IconExplorerExportPlan
PlanExplorerCopies(ToolCall& call, const ExplorerSvgSelection& selection, sw::IconExplorerExportRequest& request,
                   const std::function<sw::IconExplorerExportPlan(const sw::IconExplorerExportRequest&)>& plan);

// After a copies batch completed: the Explorer rescans the folders of the
// plan's inputs, where the new files stand. False, with the warning added to
// `data`, when the rescan failed.
bool RefreshAfterExplorerCopies(ToolCall& call, const sw::IconExplorerExportPlan& plan, nlohmann::json& data);

// Commits an in-place plan taken out of its slot (the mutation is held):
// the commit report with the plan's options, and the rescan when a file was
// replaced. `refreshFailed` tells the caller to adjust status and message.
nlohmann::json CommitExplorerInPlace(ToolCall& call, const sw::IconExplorerBatchPlan& plan, const std::string& planId,
                                     bool inPlaceFamily, bool& completed, bool& refreshFailed);

// The services behind the landed exporters (ExportExporters.h): a
// transforming copy's PNG previews through the batch raster encoder and its
// SVG through the geometry or paint service the option record names; a
// badge overlay's PNG previews and its composition. Installed by the batch
// families when the dispatcher is built.
bool RenderTransformExportImage(const std::filesystem::path& source, const std::string& svg,
                                sw::IconExplorerExportFormat format, const std::vector<std::int32_t>& sizes,
                                std::uint32_t colour, std::string& bytes, std::string& message);
bool ApplyTransformToSvg(const sw::IconExplorerBatchOptions& options, const std::filesystem::path& source,
                         const std::string& input, sw::IconExplorerExportFormat format, std::string& output,
                         std::string& message, sw::IconExplorerExportTransformDetails& details);
bool RenderOverlayExportImage(const std::filesystem::path& source, const std::string& svg,
                              sw::IconExplorerExportFormat format, const std::vector<std::int32_t>& sizes,
                              std::uint32_t colour, std::string& bytes, std::string& message);
bool ApplyOverlayToSvg(const sw::IconExplorerBatchOverlayOptions& options, const std::filesystem::path& base,
                       const std::string& baseBytes, const std::filesystem::path& overlay,
                       const std::string& overlayBytes, std::string& output, std::string& message,
                       std::vector<sw::IconExplorerExportDiagnostic>& diagnostics);
void InstallExplorerExportServices();
// The export engine over a set of the landed exporter callbacks.
sw::IconExplorerBatchExport MakeExplorerBatchExport(const McpExportCallbacks& callbacks);

}  // namespace swmcp
