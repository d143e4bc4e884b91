/*
 * Checks how the outcome of copying, moving or grouping icons is reported as a status, counts and
 * a failure category. Copy and move results go through MakeFileOperationResultJson, which builds
 * the full JSON, while grouping results give only a category text. In both, the operation's own
 * status is looked at first and the system error refines it for some failures.
 */
#include <gtest/gtest.h>

#include <system_error>

#include "mcp/tools/ExplorerFileTools.h"

namespace {

using Status = sw::IconExplorerFileOperationStatus;

sw::IconExplorerCopyMoveResult Result(Status status, bool planOnly)
{
    sw::IconExplorerCopyMoveResult result;
    result.status = status;
    result.planOnly = planOnly;
    result.plan.requestedCount = 3;
    result.plan.plannedCount = 2;
    result.plan.skippedCount = 1;
    result.plan.entries.resize(2);
    result.plan.entries[0].destination = "/icons/a-copy.svg";
    result.plan.entries[1].destination = "/icons/b-copy.svg";
    // Two files count as committed only on success. For any other status the count is 0, so
    // changed files in such a report must come from the plan.
    result.committedCount = status == Status::Completed ? 2 : 0;
    return result;
}

TEST(ExplorerFileTools, ResultsSayPlannedFailedOrCompletedWithTheirCounts)
{
    const nlohmann::json done = swmcp::MakeFileOperationResultJson("explorer_paste", Result(Status::Completed, false), 4, 9);
    EXPECT_EQ(done["status"], "completed");
    EXPECT_EQ(done["summary"].dump(),
              R"({"changed":2,"eligible":2,"failed":0,"requested":3,"skipped":1,"unchanged":0})");
    EXPECT_TRUE(done["diagnostics"].empty());
    EXPECT_EQ(done["paths"][1], "/icons/b-copy.svg");
    EXPECT_EQ(done["explorer_revision"], 9);

    // Nothing is committed here, so the 2 changed are the planned entries. The stale selection
    // still shows up in the failed count and the diagnostics.
    const nlohmann::json dry = swmcp::MakeFileOperationResultJson("explorer_paste", Result(Status::StaleSelection, true), 0, 0);
    EXPECT_EQ(dry["status"], "planned") << "a dry run is planned whatever it found";
    EXPECT_EQ(dry["summary"]["changed"], 2) << "a dry run counts what it would write";
    EXPECT_EQ(dry["summary"]["failed"], 2);
    EXPECT_EQ(dry["diagnostics"][0]["category"], "stale_selection");

    // FilesystemFailure appears three times because its category depends on the error: both
    // permission errors give permission_denied, and a full device gives the general staging
    // category. A status without an enumerator must still get a category.
    const struct {
        Status status;
        std::errc error;
        const char* category;
    } cases[] = {
        {Status::InvalidName, std::errc::invalid_argument, "invalid_path"},
        {Status::InvalidExtension, std::errc::invalid_argument, "invalid_path"},
        {Status::DestinationExists, std::errc::file_exists, "destination_exists"},
        {Status::FilesystemFailure, std::errc::permission_denied, "permission_denied"},
        {Status::FilesystemFailure, std::errc::operation_not_permitted, "permission_denied"},
        {Status::FilesystemFailure, std::errc::no_space_on_device, "staging_or_commit_failure"},
        {Status::RollbackFailure, std::errc::io_error, "rollback_failure"},
        {Status::NoEligibleSelection, std::errc::invalid_argument, "no_eligible_selection"},
        {Status::InvalidDestination, std::errc::invalid_argument, "invalid_destination"},
        {Status::ValidationFailure, std::errc::io_error, "validation_failure"},
        {static_cast<Status>(42), std::errc::io_error, "file_operation_failed"},
    };
    for (const auto& c : cases) {
        // These are not dry runs, so each one must report "failed".
        sw::IconExplorerCopyMoveResult result = Result(c.status, false);
        result.error = std::make_error_code(c.error);
        const nlohmann::json data = swmcp::MakeFileOperationResultJson("explorer_duplicate", result, 0, 0);
        EXPECT_EQ(data["status"], "failed");
        EXPECT_EQ(data["diagnostics"][0]["category"], c.category) << static_cast<int>(c.status);
        // Compared with the error's own message and not a literal, as the wording depends on the
        // platform.
        EXPECT_EQ(data["diagnostics"][0]["error"], result.error.message());
    }
}

TEST(ExplorerFileTools, GroupingFailuresHaveTheirCategories)
{
    using Group = sw::IconExplorerGroupStatus;
    // Grouped gives an empty category even with an error set, so success is decided by the status.
    // Failed splits on the error: permission_denied has its own category, other errors give
    // filesystem_failure, and so does the unknown status 11. FolderExists and FileExists share one
    // error code and are told apart by status alone.
    const struct {
        Group status;
        std::errc error;
        const char* category;
    } cases[] = {
        {Group::Grouped, std::errc::io_error, ""},
        {Group::InvalidName, std::errc::invalid_argument, "invalid_name"},
        {Group::FolderUnavailable, std::errc::no_such_file_or_directory, "invalid_path"},
        {Group::SelectionChanged, std::errc::io_error, "stale_selection"},
        {Group::NoSvgSelected, std::errc::io_error, "no_eligible_selection"},
        {Group::FolderExists, std::errc::file_exists, "folder_exists"},
        {Group::FileExists, std::errc::file_exists, "destination_exists"},
        {Group::OpenInEditor, std::errc::io_error, "current_editor_document_conflict"},
        {Group::Failed, std::errc::permission_denied, "permission_denied"},
        {Group::Failed, std::errc::io_error, "filesystem_failure"},
        {Group::ValidationFailed, std::errc::io_error, "validation_failure"},
        {Group::NotFullyUndone, std::errc::io_error, "rollback_failure"},
        {static_cast<Group>(11), std::errc::io_error, "filesystem_failure"},
    };
    for (const auto& c : cases) {
        sw::IconExplorerGroupIconsResult result;
        result.status = c.status;
        result.error = std::make_error_code(c.error);
        // The status number is printed on failure because the rows carry no label of their own.
        EXPECT_EQ(swmcp::FolderOperationCategory(result), c.category) << static_cast<int>(c.status);
    }
}

}  // namespace
