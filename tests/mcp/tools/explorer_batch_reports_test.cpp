/*
 * Feeds hand-filled plans, results and diagnostics to the batch and export report builders and
 * checks the JSON they return. Batch reports are each built by one call, while export reports grow
 * in steps on one shared JSON object: the artifacts may go in first, then MakeExportResultJson
 * adds the per-source counts, then AddExportReviewJson adds the review and the apply state. Where
 * a test compares a whole dump, the keys stand in alphabetical order because nlohmann::json sorts
 * them, so those literals pin names, values and number forms together.
 */
#include <gtest/gtest.h>

#include "mcp/tools/ExplorerBatchReports.h"

namespace {

using sw::IconExplorerBatchDiagnostic;
using sw::IconExplorerBatchItemState;
using sw::IconExplorerBatchStatus;

TEST(ExplorerBatchReports, SummariesCountEligibleAndNeverReviewBelowZero)
{
    // Eligible is not among these five values. The expected 2 equals 1 changed plus 1 unchanged,
    // and also 3 requested less 1 failed and 0 unsupported.
    const swmcp::BatchSummaryCounts summary{3, 1, 1, 0, 1};
    EXPECT_EQ(swmcp::MakeBatchSummaryJson(summary).dump(),
              R"({"changed":1,"eligible":2,"failed":1,"requested":3,"unchanged":1,"unsupported":0})");
    // Five reviewed out of three requested would give -2, so the result has to stop at 0. With one
    // reviewed, the last check below gets 3 - 1 = 2.
    const nlohmann::json over = swmcp::MakeReviewedSummaryJson(summary, 5);
    EXPECT_EQ(over["not_reviewed_inputs"], 0);
    EXPECT_EQ(over["planned_writes"], 1);
    EXPECT_EQ(swmcp::MakeReviewedSummaryJson(summary, 1)["not_reviewed_inputs"], 2);
}

TEST(ExplorerBatchReports, FindingsFillTheirPhaseAndCauseAndShowClippingOnlyWhenMeasured)
{
    // Phase, cause and clipping stay unset here, so the builder must supply "transform" as the
    // phase, repeat the code as the cause and leave the clipping key out.
    IconExplorerBatchDiagnostic bare;
    bare.category = sw::IconExplorerBatchDiagnosticCategory::review_warning;
    bare.code = "batch.geometry.clipped";
    bare.message = "Artwork reaches outside the canvas.";
    // FromUTF8 keeps the non-ASCII letter independent of the locale, so the path can be compared
    // with the UTF-8 literal further down.
    bare.path = wxString::FromUTF8("/icons/ä.svg");
    // Copying keeps code, message and path equal, so the two entries can differ only through the
    // category, phase, cause and clipping set below.
    IconExplorerBatchDiagnostic full = bare;
    full.category = sw::IconExplorerBatchDiagnosticCategory::commit_failure;
    full.phase = "commit";
    full.cause = "rename_failed";
    // The first group is the overhang before, the second the one after. Within a group the second
    // number is the top and the third the right, so {0, 1, 0, 0} reads as top 1 and {0, 0, 2, 0}
    // as right 2.
    full.clipping = sw::IconExplorerBatchClippingReport{{0, 1, 0, 0}, {0, 0, 2, 0}, 0.5, true, true, false};

    const nlohmann::json list = swmcp::MakeBatchDiagnosticsJson({bare, full});
    EXPECT_EQ(list[0]["phase"], "transform");
    EXPECT_EQ(list[0]["cause"], "batch.geometry.clipped");
    EXPECT_EQ(list[0]["severity"], "warning");
    EXPECT_EQ(list[0]["category"], "review_warning");
    EXPECT_EQ(list[0]["path"], "/icons/ä.svg");
    EXPECT_FALSE(list[0].contains("clipping"));
    EXPECT_EQ(list[1]["phase"], "commit");
    EXPECT_EQ(list[1]["cause"], "rename_failed");
    // Severity follows the category: both entries carry the same code, yet review_warning gives
    // "warning" and commit_failure gives "error".
    EXPECT_EQ(list[1]["severity"], "error");
    // The overhangs are written as floating-point numbers, hence 1.0 and 2.0 for the whole numbers
    // given above. The units text comes from the builder, not from the clipping report.
    EXPECT_EQ(list[1]["clipping"].dump(),
              R"({"after":{"bottom":0.0,"left":0.0,"right":2.0,"top":0.0},)"
              R"("before":{"bottom":0.0,"left":0.0,"right":0.0,"top":1.0},"conservative":true,)"
              R"("introduced":true,"tolerance":0.5,"units":"svg_user_units","worsened":false})");

    sw::IconExplorerExportDiagnostic exported;
    exported.code = "explorer.export.render_failed";
    // The cause falls back to the code as in the batch list, but an empty phase is not replaced by
    // "transform".
    const nlohmann::json exportedList = swmcp::MakeExportDiagnosticJson({exported});
    EXPECT_EQ(exportedList[0]["phase"], "") << "the export's phase is reported as it is";
    EXPECT_EQ(exportedList[0]["cause"], "explorer.export.render_failed");
}

TEST(ExplorerBatchReports, PlanReportSaysWhetherItCanBeAppliedAndWhetherItChangesAnything)
{
    // No field is set, so the rejected status and the palette operation name expected below come
    // from the plan's defaults. A rejected plan is not a no-op either, although it changes
    // nothing.
    sw::IconExplorerBatchPlan rejected;  // what a tool makes when the selection could not be read
    const nlohmann::json none = swmcp::MakeBatchPlanJson(rejected);
    EXPECT_EQ(none["status"], "rejected");
    EXPECT_EQ(none["plan_id"], "");
    EXPECT_TRUE(none["items"].empty());
    EXPECT_FALSE(none["can_apply"]);
    EXPECT_FALSE(none["no_op"]);
    EXPECT_FALSE(none["review_complete"]) << "nothing requested is never a complete review";
    EXPECT_EQ(none["operation"], "explorer_batch_apply_palette");

    sw::IconExplorerBatchPlan plan;
    plan.status = IconExplorerBatchStatus::planned;
    plan.operation = sw::IconExplorerBatchOperation::OptimizeSvgFiles;
    plan.options = sw::SvgBatchOptimizeOptions{};
    plan.planId = "sw2-0123456789abcdef0123456789abcdef";
    // Only the second item has its flag set, which gives the hidden_selected count of 1.
    plan.items = {{"/a.svg", "f1", false}, {"/b.svg", "f2", true}};
    plan.selectedCount = 2;
    // All selected files were processed and none changed, so the plan is a complete review and a
    // no-op at once. It can still be applied: being a no-op does not turn can_apply off.
    plan.unchangedCount = 2;
    plan.processedCount = 2;
    plan.explorerGeneration = 7;
    plan.explorerRevision = 9;
    sw::IconExplorerBatchPlanItem item;
    item.path = "/a.svg";
    item.state = IconExplorerBatchItemState::unchanged;
    item.byteMetrics = sw::IconExplorerBatchByteMetrics{10, 10, 0};
    plan.planItems.push_back(item);
    item.path = "/b.svg";
    // The same item object is pushed twice. Without this reset the second entry would carry over
    // the 10, 10, 0 metrics and the check for a missing byte_metrics key would fail.
    item.byteMetrics.reset();
    plan.planItems.push_back(item);
    // Totals of zero are still present, so they must be reported as 0 and not dropped like the
    // unset metrics of the second item.
    plan.byteTotals = sw::IconExplorerBatchByteMetrics{0, 0, 0};

    const nlohmann::json data = swmcp::MakeBatchPlanJson(plan);
    EXPECT_TRUE(data["can_apply"]);
    EXPECT_TRUE(data["no_op"]);
    EXPECT_TRUE(data["review_complete"]);
    EXPECT_EQ(data["hidden_selected"], 1);
    EXPECT_EQ(data["explorer_revision"], 9);
    EXPECT_EQ(data["operation"], "explorer_batch_optimize_svg_files");
    EXPECT_EQ(data["compact_formatting"], true) << "the plan's options are part of the report";
    // The default options hold no precision, and an unset option leaves its key out.
    EXPECT_FALSE(data.contains("decimal_precision"));
    EXPECT_EQ(data["items"][0]["byte_metrics"]["original_bytes"], 10);
    EXPECT_FALSE(data["items"][1].contains("byte_metrics"));
    EXPECT_EQ(data["items"][1]["state"], "unchanged");
    EXPECT_EQ(data["byte_metrics"]["saved_bytes"], 0);
}

TEST(ExplorerBatchReports, CommitReportCountsWhatWasCommittedAndNeverOffersAnotherApply)
{
    sw::IconExplorerBatchCommitResult result;
    result.status = IconExplorerBatchStatus::completed_with_diagnostics;
    result.operation = sw::IconExplorerBatchOperation::ReplaceColors;
    result.planId = "sw2-x";
    result.selectedCount = 3;
    result.changedCount = 2;
    result.failedCount = 1;
    result.processedCount = 3;
    // The three lists differ on purpose. The applied summary must take its 1 and 1 from the
    // committed and unrecovered lists, not from the two paths or the changed count of 2.
    result.paths = {"/a.svg", "/b.svg"};
    result.committedPaths = {"/a.svg"};
    result.unrecoveredPaths = {"/b.svg"};
    result.byteTotals = sw::IconExplorerBatchByteMetrics{5, 4, 1};

    // The last argument is reported as the explorer revision. Completing with diagnostics still
    // counts as finished, so the byte totals appear.
    nlohmann::json data = swmcp::MakeBatchCommitJson(result, 4, 12);
    EXPECT_EQ(data["applied_summary"].dump(), R"({"committed_files":1,"unrecovered_files":1})");
    EXPECT_EQ(data["unrecovered_paths"][0], "/b.svg");
    EXPECT_FALSE(data["can_apply"]);
    EXPECT_FALSE(data["no_op"]);
    EXPECT_EQ(data["explorer_revision"], 12);
    EXPECT_EQ(data["byte_metrics"]["saved_bytes"], 1);

    result.status = IconExplorerBatchStatus::failed;
    data = swmcp::MakeBatchCommitJson(result, 4, 12);
    EXPECT_FALSE(data.contains("byte_metrics")) << "byte totals only for a finished commit";
    // No enumerator is expected to match 42, and such a status must read as "failed", not as a
    // success.
    result.status = static_cast<IconExplorerBatchStatus>(42);
    EXPECT_EQ(swmcp::MakeBatchCommitJson(result, 0, 0)["status"], "failed");
}

sw::IconExplorerExportPlan TwoSourcePlan()
{
    sw::IconExplorerExportPlan plan;
    plan.outcome = sw::IconExplorerExportOutcome::planned;
    plan.id = "export-1";
    plan.inputs.resize(2);
    plan.inputs[0].path = "/icons/a.svg";
    plan.inputs[1].path = "/icons/b.svg";
    plan.requestedInputCount = 2;
    plan.reviewedInputCount = 2;
    sw::IconExplorerExportOutput png;
    // Counted from zero, so this output belongs to b.svg. The report shows the number as
    // source_index.
    png.inputIndex = 1;
    png.path = "/out/b-16.png";
    png.sizes = {16};
    png.byteSize = 99;
    png.sha256 = "ab";
    plan.outputs.push_back(png);
    return plan;
}

TEST(ExplorerBatchReports, ExportsWithoutTransformationReportOnlyTheirReview)
{
    sw::IconExplorerExportPlan plan = TwoSourcePlan();
    // The inner braces make one key and value pair, so this is an object that the next two calls
    // extend while the artifacts stay in place.
    nlohmann::json data = {{"artifacts", swmcp::MakeExportPlanEntriesJson(plan.outputs)}};
    swmcp::MakeExportResultJson(data, plan, false);
    EXPECT_FALSE(data.contains("summary"));
    EXPECT_FALSE(data.contains("source_results"));
    swmcp::AddExportReviewJson(data, plan, nullptr);
    EXPECT_EQ(data["reviewed_summary"].dump(),
              R"({"not_reviewed_inputs":0,"planned_outputs":1,"requested_inputs":2,"reviewed_inputs":2})");
    EXPECT_TRUE(data["can_apply"]);
    EXPECT_FALSE(data["no_op"]);
    EXPECT_EQ(data["artifacts"][0].dump(),
              R"({"byte_size":99,"format":"png","path":"/out/b-16.png","replaces_existing":false,)"
              R"("sha256":"ab","sizes":[16],"source_index":1})");

    sw::IconExplorerExportApplyResult result;
    result.committedPaths = {"/out/b-16.png"};
    // Passing a result for the same object must replace the earlier can_apply of true with false.
    swmcp::AddExportReviewJson(data, plan, &result);
    EXPECT_FALSE(data["can_apply"]);
    EXPECT_EQ(data["applied_summary"]["committed_files"], 1);
}

TEST(ExplorerBatchReports, TransformingExportsCountTheirSourcesAndNameThemByIndex)
{
    sw::IconExplorerExportPlan plan = TwoSourcePlan();
    plan.options.outline = true;
    plan.transformReports.push_back({0, IconExplorerBatchItemState::changed, {}});
    // Index 5 lies beyond the two inputs. Its failure is still counted, but its path must come out
    // empty instead of being read past the end.
    plan.transformReports.push_back({5, IconExplorerBatchItemState::failed, {}});
    // Three requested against two reviewed leaves one input not reviewed, while the summary still
    // says 2 requested.
    plan.requestedInputCount = 3;

    nlohmann::json atPlan = nlohmann::json::object();
    swmcp::MakeExportResultJson(atPlan, plan, false);
    EXPECT_EQ(atPlan["summary"].dump(),
              R"({"changed":1,"failed":1,"not_processed":0,"requested":2,"unchanged":0,"unsupported":0})");
    EXPECT_EQ(atPlan["source_results"][0]["path"], "/icons/a.svg");
    EXPECT_EQ(atPlan["source_results"][1]["path"], "") << "an index outside the inputs names no file";
    // This has to follow MakeExportResultJson, because the review takes over the counts that call
    // stored under summary.
    swmcp::AddExportReviewJson(atPlan, plan, nullptr);
    EXPECT_EQ(atPlan["reviewed_summary"]["changed"], 1) << "the review starts from the summary";
    EXPECT_EQ(atPlan["reviewed_summary"]["not_reviewed_inputs"], 1);
    EXPECT_FALSE(atPlan["review_complete"]);

    nlohmann::json atApply = nlohmann::json::object();
    // With true, the counts from planning go under reviewed_summary, so they cannot be taken for
    // the outcome of the apply.
    swmcp::MakeExportResultJson(atApply, plan, true);
    EXPECT_TRUE(atApply.contains("reviewed_summary"));
    EXPECT_FALSE(atApply.contains("summary"));
}

}  // namespace
