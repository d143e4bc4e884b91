/*
 * Turns the records of the batch engine into the JSON a client reads, for in-place plans and
 * commits as well as for export plans and their application. Small builders for counts, clipping,
 * byte sizes and diagnostics are nested into the larger reports, and paths pass through ReplyPath
 * before they enter a report. In-place reports are returned whole, while the export report is
 * built up in a caller's object: MakeExportResultJson must run before AddExportReviewJson, which
 * extends the summary that the first one wrote. Both kinds end an apply through
 * AddBatchCommitOutcomeJson.
 */
#include "mcp/tools/ExplorerBatchReports.h"

#include <iterator>

#include "batch/options/BatchOptionJson.h"
#include "batch/options/ExportFormatNames.h"
#include "common/text/TextConversion.h"
#include "mcp/protocol/PathText.h"
#include "mcp/tools/Utf8Text.h"

namespace swmcp {

namespace {

// A path as the reply writes it: its bytes, escaped when they are not
// UTF-8 (the toolkit's string carries such bytes as private characters).
std::string ReplyPath(const wxString& path) { return PathTextForReply(sw::WxToPathBytes(path)); }
std::string ReplyPath(const std::filesystem::path& path) { return PathTextForReply(path.native()); }

nlohmann::json Utf8Paths(const std::vector<wxString>& paths)
{
    // Started as an explicit array so that an empty list is written as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    for (const wxString& path : paths)
        list.push_back(ReplyPath(path));
    return list;
}

nlohmann::json Utf8Paths(const std::vector<std::filesystem::path>& paths)
{
    nlohmann::json list = nlohmann::json::array();
    for (const std::filesystem::path& path : paths)
        list.push_back(ReplyPath(path));
    return list;
}

// A request for nothing never counts as reviewed: 0 of 0 gives false, 4 of 5 gives false, 5 of 5
// gives true.
bool ReviewComplete(std::uint64_t requested, std::uint64_t reviewed)
{
    return requested != 0 && reviewed >= requested;
}

// Findings along the way do not make a commit incomplete; planned, cancelled, rejected and unknown
// states do.
bool IsCompleted(sw::IconExplorerBatchStatus status)
{
    return status == sw::IconExplorerBatchStatus::completed ||
           status == sw::IconExplorerBatchStatus::completed_with_diagnostics;
}

// Whether the export rewrites its sources (copies of a geometry, outline,
// gradient, optimising, style or file transformation) rather than render
// them: only those plans report per-source results.
bool CarriesTransformation(const sw::IconExplorerExportPlan& plan)
{
    const sw::IconExplorerExportOptions& o = plan.options;
    // Existing reports are enough on their own, so a plan that has them is treated as a
    // transformation even if no option names one.
    return o.geometry || o.outline || o.autoGradient || o.optimize || o.style || !o.fileTransform.empty() ||
           !plan.transformReports.empty();
}

}  // namespace

BatchSummaryCounts SummaryOf(const sw::IconExplorerBatchPlan& plan)
{
    // The values are positional and must follow the member order of BatchSummaryCounts: all five
    // are plain counts, so a swapped pair would compile and misreport.
    return {plan.selectedCount, plan.changedCount, plan.unchangedCount, plan.unsupportedCount, plan.failedCount};
}

BatchSummaryCounts SummaryOf(const sw::IconExplorerBatchCommitResult& result)
{
    return {result.selectedCount, result.changedCount, result.unchangedCount, result.unsupportedCount,
            result.failedCount};
}

const char* BatchReportStatusName(sw::IconExplorerBatchStatus status)
{
    // The texts are indexed by the enum's numeric value, so their order has to match the
    // enumerators; a new enumerator needs its text at the same position.
    static const char* const kNames[] = {"planned", "completed", "completed_with_diagnostics", "cancelled",
                                         "rejected"};
    const auto value = static_cast<std::uint32_t>(status);
    // The unsigned cast folds both ends of the range into one test: 5 is past the five texts, and
    // a negative value becomes a huge number, so both read "failed".
    return value < std::size(kNames) ? kNames[value] : "failed";
}

const char* BatchReportItemStateName(sw::IconExplorerBatchItemState state)
{
    // Indexed by numeric value as well. MakeExportResultJson counts the states by the same
    // positions, so the two have to change together.
    static const char* const kNames[] = {"changed", "unchanged", "unsupported"};
    const auto value = static_cast<std::uint32_t>(state);
    return value < std::size(kNames) ? kNames[value] : "failed";
}

nlohmann::json MakeBatchSummaryJson(const BatchSummaryCounts& s)
{
    // Failed items are left out of eligible. With 4 changed, 3 unchanged, 1 unsupported and 2
    // failed of 10 requested, eligible is 8.
    return {{"requested", s.requested},   {"eligible", s.changed + s.unchanged + s.unsupported},
            {"changed", s.changed},       {"unchanged", s.unchanged},
            {"unsupported", s.unsupported}, {"failed", s.failed}};
}

nlohmann::json MakeReviewedSummaryJson(const BatchSummaryCounts& summary, std::uint64_t reviewed)
{
    nlohmann::json data = MakeBatchSummaryJson(summary);
    data["reviewed_inputs"] = reviewed;
    // The counts are unsigned, so the comparison comes before the subtraction: 7 reviewed of 10
    // leaves 3, while 12 of 10 gives 0 instead of wrapping to a huge number.
    data["not_reviewed_inputs"] = reviewed < summary.requested ? summary.requested - reviewed : 0;
    // Each changed item stands for one planned write, so this repeats the changed count under the
    // name that a reviewer of the plan looks for.
    data["planned_writes"] = summary.changed;
    return data;
}

nlohmann::json MakeByteMetricsJson(const sw::IconExplorerBatchByteMetrics& metrics)
{
    return {{"original_bytes", metrics.originalBytes},
            {"planned_bytes", metrics.plannedBytes},
            {"saved_bytes", metrics.savedBytes}};
}

nlohmann::json MakeBoundsJson(const sw::IconExplorerBatchClippingSides& box)
{
    return {{"left", box.left}, {"top", box.top}, {"right", box.right}, {"bottom", box.bottom}};
}

nlohmann::json MakeClippingReportJson(const sw::IconExplorerBatchClippingReport& report)
{
    // The bounds before and after are nested objects in the same units as the tolerance, which
    // lets a client compare the sides itself instead of relying on the two flags alone.
    return {{"units", "svg_user_units"},          {"before", MakeBoundsJson(report.before)},
            {"after", MakeBoundsJson(report.after)}, {"tolerance", report.tolerance},
            {"conservative", report.conservative}, {"introduced", report.introduced},
            {"worsened", report.worsened}};
}

nlohmann::json MakeBatchDiagnosticsJson(const std::vector<sw::IconExplorerBatchDiagnostic>& list)
{
    nlohmann::json out = nlohmann::json::array();
    for (const sw::IconExplorerBatchDiagnostic& d : list) {
        // Severity is derived from the category here, whereas export diagnostics carry their own.
        // The code also stands in for an empty cause, so that a client can group findings by cause
        // without a special case.
        nlohmann::json item = {{"category", sw::BatchDiagnosticCategoryName(d.category)},
                               {"code", d.code},
                               {"message", d.message},
                               {"path", ReplyPath(d.path)},
                               {"phase", d.phase.empty() ? std::string("transform") : d.phase},
                               {"cause", d.cause.empty() ? d.code : d.cause},
                               {"severity", sw::BatchDiagnosticSeverity(d.category)}};
        // The member is left out, not set to null, when a finding has no clipping report; clients
        // have to test for its presence.
        if (d.clipping)
            item["clipping"] = MakeClippingReportJson(*d.clipping);
        out.push_back(std::move(item));
    }
    return out;
}

// Builds the full plan report in layers: the fixed members, one entry per plan item, the options,
// and last the review members and flags. A rejected plan gets the same shape, so a client has to
// read can_apply before it offers the plan for applying.
nlohmann::json MakeBatchPlanJson(const sw::IconExplorerBatchPlan& plan)
{
    const BatchSummaryCounts summary = SummaryOf(plan);
    nlohmann::json data = {{"status", BatchReportStatusName(plan.status)},
                           {"operation", sw::ExplorerBatchOperationToolName(plan.operation)},
                           {"plan_id", plan.planId},
                           {"summary", MakeBatchSummaryJson(summary)},
                           {"diagnostics", MakeBatchDiagnosticsJson(plan.diagnostics)},
                           {"hidden_selected", sw::CountHiddenSelected(plan.items)},
                           {"explorer_generation", plan.explorerGeneration},
                           {"explorer_revision", plan.explorerRevision}};
    nlohmann::json items = nlohmann::json::array();
    for (const sw::IconExplorerBatchPlanItem& item : plan.planItems) {
        // Item diagnostics stay with their item; the list at the top of the report holds only
        // those recorded on the plan itself.
        nlohmann::json entry = {{"path", ReplyPath(item.path)},
                                {"state", BatchReportItemStateName(item.state)},
                                {"diagnostics", MakeBatchDiagnosticsJson(item.diagnostics)}};
        if (item.byteMetrics)
            entry["byte_metrics"] = MakeByteMetricsJson(*item.byteMetrics);
        items.push_back(std::move(entry));
    }
    data["items"] = std::move(items);
    // Writes into the report object itself, so option members sit beside the fixed ones. The
    // members assigned below come later and would replace an option of the same name.
    sw::BatchOptionsToJson(data, plan.options);
    data["reviewed_summary"] = MakeReviewedSummaryJson(summary, plan.processedCount);
    data["review_complete"] = ReviewComplete(summary.requested, plan.processedCount);
    // Both parts are needed: the apply call finds its plan by the id, so a planned status without
    // an id could not be applied.
    const bool canApply = plan.status == sw::IconExplorerBatchStatus::planned && !plan.planId.empty();
    data["can_apply"] = canApply;
    // Tied to canApply so that a rejected plan with 0 changes is not reported as a valid plan that
    // has nothing to do.
    data["no_op"] = canApply && summary.changed == 0;
    if (plan.byteTotals)
        data["byte_metrics"] = MakeByteMetricsJson(*plan.byteTotals);
    return data;
}

// Takes standard paths so that in-place commits, which convert theirs first, and export results,
// which already hold them, share one outcome format. can_apply is overwritten here because a plan
// that went through a commit must not be offered again.
void AddBatchCommitOutcomeJson(nlohmann::json& data, const std::vector<std::filesystem::path>& committed,
                               const std::vector<std::filesystem::path>& unrecovered)
{
    data["applied_summary"] = {{"committed_files", committed.size()}, {"unrecovered_files", unrecovered.size()}};
    data["committed_paths"] = Utf8Paths(committed);
    data["unrecovered_paths"] = Utf8Paths(unrecovered);
    data["can_apply"] = false;
}

// Generation and revision come from the caller and not from the result, unlike the plan report,
// which takes them from the plan record.
nlohmann::json MakeBatchCommitJson(const sw::IconExplorerBatchCommitResult& result, std::uint64_t generation,
                                   std::uint64_t revision)
{
    const BatchSummaryCounts summary = SummaryOf(result);
    nlohmann::json data = {{"status", BatchReportStatusName(result.status)},
                           {"operation", sw::ExplorerBatchOperationToolName(result.operation)},
                           {"plan_id", result.planId},
                           {"summary", MakeBatchSummaryJson(summary)},
                           {"paths", Utf8Paths(result.paths)},
                           {"recovery_paths", Utf8Paths(result.recoveryPaths)},
                           {"diagnostics", MakeBatchDiagnosticsJson(result.diagnostics)},
                           {"explorer_generation", generation},
                           {"explorer_revision", revision},
                           {"reviewed_summary", MakeReviewedSummaryJson(summary, result.processedCount)},
                           {"review_complete", ReviewComplete(summary.requested, result.processedCount)}};
    // The engine lists these as toolkit strings, while the shared outcome builder wants standard
    // paths; going through the path bytes keeps names that are not valid UTF-8 intact.
    std::vector<std::filesystem::path> committed, unrecovered;
    for (const wxString& path : result.committedPaths)
        committed.emplace_back(sw::WxToPathBytes(path));
    for (const wxString& path : result.unrecoveredPaths)
        unrecovered.emplace_back(sw::WxToPathBytes(path));
    AddBatchCommitOutcomeJson(data, committed, unrecovered);
    const bool completed = IsCompleted(result.status);
    // An unfinished commit may also show 0 changes, so the status is tested first and a cancelled
    // commit is not reported as a no-op.
    data["no_op"] = completed && summary.changed == 0;
    // Byte totals describe the whole batch, so they are withheld when the commit did not complete,
    // even if the record holds them.
    if (result.byteTotals && completed)
        data["byte_metrics"] = MakeByteMetricsJson(*result.byteTotals);
    return data;
}

nlohmann::json MakeExportPlanEntriesJson(const std::vector<sw::IconExplorerExportOutput>& outputs)
{
    nlohmann::json out = nlohmann::json::array();
    for (const sw::IconExplorerExportOutput& output : outputs) {
        // replaces_existing comes from the destination snapshot kept in the plan and does not look
        // at the disk again, so it describes the moment of that snapshot.
        nlohmann::json entry = {{"source_index", output.inputIndex},
                                {"path", ReplyPath(output.path)},
                                {"format", sw::ExportFormatName(output.format)},
                                {"sizes", output.sizes},
                                {"replaces_existing", output.destinationSnapshot.exists},
                                {"byte_size", output.byteSize},
                                {"sha256", output.sha256}};
        // Tests for presence and not for the value, so an overlay index of 0 is still written.
        if (output.overlayIndex)
            entry["overlay_index"] = *output.overlayIndex;
        out.push_back(std::move(entry));
    }
    return out;
}

nlohmann::json MakeExportDiagnosticJson(const std::vector<sw::IconExplorerExportDiagnostic>& list)
{
    nlohmann::json out = nlohmann::json::array();
    for (const sw::IconExplorerExportDiagnostic& d : list) {
        nlohmann::json item = {{"code", d.code},
                               {"message", d.message},
                               {"path", ReplyPath(d.path)},
                               {"phase", d.phase},
                               {"cause", d.cause.empty() ? d.code : d.cause},
                               {"severity", d.severity}};
        if (d.clipping)
            item["clipping"] = MakeClippingReportJson(*d.clipping);
        out.push_back(std::move(item));
    }
    return out;
}

// Leaves `data` untouched for a plan that only renders its sources; AddExportReviewJson copes with
// the missing summary.
void MakeExportResultJson(nlohmann::json& data, const sw::IconExplorerExportPlan& plan, bool reviewed)
{
    if (!CarriesTransformation(plan))
        return;
    std::uint64_t counts[4] = {0, 0, 0, 0};
    nlohmann::json results = nlohmann::json::array();
    for (const sw::IconExplorerExportTransformReport& report : plan.transformReports) {
        const auto state = static_cast<std::uint32_t>(report.state);
        // The first three slots match changed, unchanged and unsupported. Any other value lands in
        // slot 3, in step with the "failed" text that BatchReportItemStateName gives for it.
        ++counts[state < 3 ? state : 3];
        // An index beyond the inputs yields an empty path instead of a read past the end;
        // source_index still shows the number that was reported.
        const std::string path =
            report.inputIndex < plan.inputs.size() ? ReplyPath(plan.inputs[report.inputIndex].path) : "";
        results.push_back({{"source_index", report.inputIndex},
                           {"state", BatchReportItemStateName(report.state)},
                           {"path", path},
                           {"diagnostics", MakeExportDiagnosticJson(report.diagnostics)}});
    }
    const std::uint64_t inputs = plan.inputs.size();
    const std::uint64_t reported = plan.transformReports.size();
    // not_processed covers sources without a report: 5 inputs with 3 reports leave 2. The
    // comparison keeps the unsigned difference from wrapping when there are more reports than
    // inputs.
    nlohmann::json summary = {{"requested", inputs},
                              {"changed", counts[0]},
                              {"unchanged", counts[1]},
                              {"unsupported", counts[2]},
                              {"failed", counts[3]},
                              {"not_processed", inputs > reported ? inputs - reported : 0}};
    // With `reviewed` set, the counts go straight to the member that AddExportReviewJson extends;
    // otherwise they go to summary, from which it makes a copy. Run after that function, this
    // assignment would replace the review counts already stored there.
    data[reviewed ? "reviewed_summary" : "summary"] = std::move(summary);
    data["source_results"] = std::move(results);
}

void AddExportReviewJson(nlohmann::json& data, const sw::IconExplorerExportPlan& plan,
                         const sw::IconExplorerExportApplyResult* result)
{
    // The summary is copied, so the review counts added below do not show up in it. Without either
    // member an empty object is used, and the report then holds the review counts alone.
    if (!data.contains("reviewed_summary"))
        data["reviewed_summary"] = data.contains("summary") ? data["summary"] : nlohmann::json::object();
    nlohmann::json& reviewed = data["reviewed_summary"];
    const std::uint64_t requested = plan.requestedInputCount;
    const std::uint64_t seen = plan.reviewedInputCount;
    reviewed["requested_inputs"] = requested;
    reviewed["reviewed_inputs"] = seen;
    reviewed["not_reviewed_inputs"] = seen < requested ? requested - seen : 0;
    reviewed["planned_outputs"] = plan.outputs.size();
    data["review_complete"] = ReviewComplete(requested, seen);
    // A null result marks the planning call. Once a result is passed, can_apply is false whatever
    // the plan's outcome says.
    data["can_apply"] =
        result == nullptr && plan.outcome == sw::IconExplorerExportOutcome::planned && !plan.id.empty();
    data["no_op"] = false;
    // Comes last and adds the committed and unrecovered paths, which exist only once the export
    // has been applied.
    if (result)
        AddBatchCommitOutcomeJson(data, result->committedPaths, result->unrecoveredPaths);
}

}  // namespace swmcp
