/*
 * Builds cleanup issues by hand and checks the JSON report made from them: the totals by severity,
 * the count of safe fixes, and the renamed fields of an issue. It also checks what the fix lookups
 * return for actions that name no fix.
 */
#include <vector>

#include <gtest/gtest.h>

#include "commands/CleanupAnalysis.h"
#include "mcp/protocol/CleanupReport.h"

namespace {

TEST(CleanupReport, CountsFixNamesAndEmptyReport)
{
    // With no issues every count is still present as zero and the list is an empty array.
    const nlohmann::json empty = swmcp::MakeCleanupReportJson({});
    EXPECT_EQ(empty, nlohmann::json::parse(
                         R"({"count":0,"errors":0,"warnings":0,"suggestions":0,"safeFixesAvailable":0,"issues":[]})"));

    // The third issue keeps its default severity, which the report counts as a suggestion.
    std::vector<sw::CleanupIssue> issues(3);
    issues[0].severity = sw::kCleanupWarning;
    issues[0].title = wxString::FromUTF8("Unused défs");
    issues[0].details = "2 unused";
    issues[0].suggestion = "Remove them.";
    issues[0].elementsText = "Defs/Gradients";
    issues[0].serials = {4, 9};
    issues[0].action = sw::kCleanupRemoveUnusedDefs;
    issues[0].lowRisk = true;
    issues[1].severity = sw::kCleanupError;
    issues[1].lowRisk = true;  // no fix: neither named nor counted
    issues[2].action = sw::kCleanupSimplifyPath;
    const nlohmann::json report = swmcp::MakeCleanupReportJson(issues);
    EXPECT_EQ(report["count"], 3);
    EXPECT_EQ(report["errors"], 1);
    EXPECT_EQ(report["warnings"], 1);
    EXPECT_EQ(report["suggestions"], 1);
    // A safe fix needs both an action and lowRisk: the second issue has no action and the third is
    // not marked low risk, so only the first counts.
    EXPECT_EQ(report["safeFixesAvailable"], 1);
    const nlohmann::json& first = report["issues"][0];
    EXPECT_EQ(first["fixActionId"], "remove_unused_gradients_and_defs");
    EXPECT_EQ(first["fixLabel"], "Remove unused defs/gradients");
    EXPECT_EQ(first["title"], "Unused défs");
    // The names shift here: the issue's details become the summary, and its suggestion becomes the
    // report's details.
    EXPECT_EQ(first["summary"], "2 unused");
    EXPECT_EQ(first["details"], "Remove them.");
    EXPECT_EQ(first["ordinals"], nlohmann::json::array({4, 9}));
    EXPECT_EQ(first["severity"], "warning");
    EXPECT_FALSE(report["issues"][1].contains("fixActionId"));
    EXPECT_FALSE(report["issues"][1].contains("fixLabel"));
    // An unknown action gives the id "none", while action 0 gives an empty label.
    EXPECT_EQ(swmcp::CleanupFixActionId(99), "none");
    EXPECT_EQ(swmcp::CleanupFixActionLabel(0), "");
}

}  // namespace
