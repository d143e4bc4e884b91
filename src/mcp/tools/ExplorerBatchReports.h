// The JSON reports of the Explorer batch tools: what a plan of an in-place
// batch, its commit, an export plan and its application look like to an
// automation client. Every builder is a pure function of the engine's
// records; nothing here reads a file or the window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/string.h>

#include "batch/engine/BatchCommit.h"
#include "batch/engine/BatchPlan.h"
#include "batch/engine/export/ExportEngine.h"
#include "batch/engine/export/ExportRecords.h"

namespace swmcp {

// The five counts of a plan or a commit.
struct BatchSummaryCounts {
    std::uint64_t requested = 0;
    std::uint64_t changed = 0;
    std::uint64_t unchanged = 0;
    std::uint64_t unsupported = 0;
    std::uint64_t failed = 0;
};
BatchSummaryCounts SummaryOf(const sw::IconExplorerBatchPlan& plan);
BatchSummaryCounts SummaryOf(const sw::IconExplorerBatchCommitResult& result);

// Status texts of plans and commits; "failed" for a value outside them.
const char* BatchReportStatusName(sw::IconExplorerBatchStatus status);
// Item state texts; "failed" for a value outside them.
const char* BatchReportItemStateName(sw::IconExplorerBatchItemState state);

// {requested, eligible (changed + unchanged + unsupported), changed,
// unchanged, unsupported, failed}.
nlohmann::json MakeBatchSummaryJson(const BatchSummaryCounts& summary);
// The summary with reviewed_inputs, not_reviewed_inputs (never below 0) and
// planned_writes.
nlohmann::json MakeReviewedSummaryJson(const BatchSummaryCounts& summary, std::uint64_t reviewed);
nlohmann::json MakeByteMetricsJson(const sw::IconExplorerBatchByteMetrics& metrics);
nlohmann::json MakeBoundsJson(const sw::IconExplorerBatchClippingSides& box);
nlohmann::json MakeClippingReportJson(const sw::IconExplorerBatchClippingReport& report);
// One object per finding: an empty phase reads "transform", an empty cause
// the code.
nlohmann::json MakeBatchDiagnosticsJson(const std::vector<sw::IconExplorerBatchDiagnostic>& list);

nlohmann::json MakeBatchPlanJson(const sw::IconExplorerBatchPlan& plan);
// The commit report without the plan's option members, which the tool adds.
nlohmann::json MakeBatchCommitJson(const sw::IconExplorerBatchCommitResult& result, std::uint64_t generation,
                                   std::uint64_t revision);
// applied_summary, committed_paths and unrecovered_paths; can_apply false.
void AddBatchCommitOutcomeJson(nlohmann::json& data, const std::vector<std::filesystem::path>& committed,
                               const std::vector<std::filesystem::path>& unrecovered);

nlohmann::json MakeExportPlanEntriesJson(const std::vector<sw::IconExplorerExportOutput>& outputs);
// The phase as it is; an empty cause reads the code.
nlohmann::json MakeExportDiagnosticJson(const std::vector<sw::IconExplorerExportDiagnostic>& list);
// Only for plans that transform their sources: the per-state counts under
// reviewed_summary (reviewed) or summary, and source_results.
void MakeExportResultJson(nlohmann::json& data, const sw::IconExplorerExportPlan& plan, bool reviewed);
// The review members of an export report; `result` only at apply.
void AddExportReviewJson(nlohmann::json& data, const sw::IconExplorerExportPlan& plan,
                         const sw::IconExplorerExportApplyResult* result);

}  // namespace swmcp
