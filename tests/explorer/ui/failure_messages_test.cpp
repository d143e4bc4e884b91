// The words of failed Explorer file operations: which sentence each code
// reads, the singular and plural forms chosen by the right count, the paths
// a failed recovery left, and where the system's own words go (and where
// they do not).
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "explorer/ui/ExplorerFailureMessages.h"

namespace failure_messages_test {

using Status = sw::IconExplorerFileOperationStatus;

// The expected texts take the system's words from this code instead of spelling them out, so they
// hold whatever wording or language the C library has for EACCES.
const std::error_code kDenied(EACCES, std::generic_category());

// Where a sentence precedes these words, the expected texts set them off with a blank line
// ("\n\n"); where no sentence does, they stand alone.
std::string Denied() { return kDenied.message(); }

// Builds a result by hand, so no file is touched. The count of deleted files is given apart from
// the number of items, which lets a case pair 3 handled icons with 0, 1 or 2 deleted ones. Leaving
// out the error gives an empty code, and the text then ends with its sentence.
sw::IconExplorerDeleteFilesResult DeleteResult(Status status, std::size_t handled, std::uint64_t deleted,
                                               std::error_code error = {})
{
    sw::IconExplorerDeleteFilesResult result;
    result.status = status;
    // The items stay default-constructed because only their number matters: it is the only source
    // here for the 3 in "1 of 3".
    result.items.resize(handled);
    result.deletedCount = deleted;
    result.error = error;
    return result;
}

// Status and deleted count choose the sentence together. RollbackFailure gives "1 of 3 ... icon
// was" for one deleted and "2 of 3 ... icons were" for two, but with none deleted it drops the
// count and speaks of temporary filenames. FilesystemFailure with the same count of 0 says that no
// files were deleted.
TEST(ExplorerFailureMessages, DeletionOfSeveralIcons)
{
    struct Case {
        const char* what;
        sw::IconExplorerDeleteFilesResult result;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"1 of 3: the form follows the deleted count", DeleteResult(Status::RollbackFailure, 3, 1),
         "1 of 3 selected icon was permanently deleted before the operation failed. The Explorer will refresh to "
         "show the current folder state."},
        {"2 of 3", DeleteResult(Status::RollbackFailure, 3, 2, kDenied),
         "2 of 3 selected icons were permanently deleted before the operation failed. The Explorer will refresh to "
         "show the current folder state.\n\n" +
             Denied()},
        {"none deleted, names left behind", DeleteResult(Status::RollbackFailure, 3, 0),
         "The selected icons could not be deleted, and one or more temporary filenames could not be restored. The "
         "Explorer will refresh to show the current folder state."},
        {"nothing deleted", DeleteResult(Status::FilesystemFailure, 2, 0, kDenied),
         "The selected icons could not be deleted. No files were deleted.\n\n" + Denied()},
        {"a stale selection takes the shared sentence", DeleteResult(Status::StaleSelection, 2, 0),
         "The file or folder changed before the operation could be completed. Refresh the folder and try again."},
        {"success", DeleteResult(Status::Completed, 2, 2), ""},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and `what` tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(sw::ExplorerDeleteFailureText(c.result).utf8_string(), c.text) << c.what;
}

// Each row sends one status and one error through both the single-file and the batch function, so
// a row shows where the two agree and where they part.
TEST(ExplorerFailureMessages, OneItemAndBatchRename)
{
    struct Case {
        Status status;
        std::error_code error;
        std::string single;
        std::string batch;
    };
    // The error is set in some rows to show where it must not appear: the batch text for
    // InvalidName leaves it out though the single text shows it, and Completed gives an empty text
    // for both even with kDenied set.
    const std::vector<Case> cases = {
        {Status::InvalidName, kDenied, "Enter one valid filename without a folder or path separators.\n\n" + Denied(),
         // A refused base name is the user's to mend: no system words.
         "Enter a valid base name without Windows filename-reserved characters."},
        {Status::InvalidExtension, {}, "The filename must use the .svg extension.",
         "The filename must use the .svg extension."},
        {Status::DestinationExists, {}, "A different file with that name already exists.",
         "A different file with that name already exists."},
        {Status::FilesystemFailure, kDenied, "The file operation could not be completed.\n\n" + Denied(),
         "The batch rename could not be completed. No files were renamed.\n\n" + Denied()},
        {Status::RollbackFailure, {},
         "The rename failed and the original filename could not be restored. Refresh the folder to reconcile its "
         "current state.",
         "The batch rename failed and one or more original filenames could not be restored. Refresh the folder to "
         "reconcile its current state."},
        {Status::ValidationFailure, {}, "The staged SVG output could not be validated.",
         "The staged SVG output could not be validated."},
        // A code this build does not know shows the system's words alone.
        {static_cast<Status>(42), kDenied, Denied(), Denied()},
        {Status::Completed, kDenied, "", ""},
    };
    for (const Case& c : cases) {
        // The rows have no name, so a failure is identified by the number of its status, such as
        // 42 for the unknown one.
        EXPECT_EQ(sw::ExplorerFileOperationFailureText(c.status, c.error).utf8_string(), c.single)
            << static_cast<int>(c.status);
        // A fresh result for each row keeps anything from the row before out of the text; all but
        // status and error stays at its default.
        sw::IconExplorerBatchRenameResult batch;
        batch.status = c.status;
        batch.error = c.error;
        EXPECT_EQ(sw::ExplorerBatchRenameFailureText(batch).utf8_string(), c.batch) << static_cast<int>(c.status);
    }
}

TEST(ExplorerFailureMessages, PasteAndDuplicate)
{
    sw::IconExplorerCopyMoveResult result;
    result.status = Status::RollbackFailure;
    // The paths must come out in the order of this list. Sorting by the leading number would put
    // the .tmp file first, and so would sorting by path, since "." comes before "a".
    result.rollbackFailures = {{1, "/icons/a.svg", {}}, {0, "/icons/.shapewright-rename-1-2.tmp", {}}};
    result.error = kDenied;
    // Two entries give "2 files" and "the reported paths"; the system's words follow the last path
    // after a blank line.
    EXPECT_EQ(sw::ExplorerCopyMoveFailureText(result).utf8_string(),
              "The operation failed and 2 files could not be removed during recovery. Refresh the folder and inspect "
              "the reported paths.\n/icons/a.svg\n/icons/.shapewright-rename-1-2.tmp\n\n" +
                  Denied());
    // Only /icons/a.svg is left, which turns both nouns to the singular: "1 file" and "the
    // reported path".
    result.rollbackFailures.pop_back();
    // With the error cleared the text must end right after the path, without a trailing line
    // break.
    result.error.clear();
    EXPECT_EQ(sw::ExplorerCopyMoveFailureText(result).utf8_string(),
              "The operation failed and 1 file could not be removed during recovery. Refresh the folder and inspect "
              "the reported path.\n/icons/a.svg");

    // Code 2 of a paste is not the rename's wrong extension.
    const std::vector<std::pair<Status, std::string>> cases = {
        {Status::InvalidName, "The file operation could not be completed. No new files were kept."},
        {Status::FilesystemFailure, "The file operation could not be completed. No new files were kept."},
        {Status::InvalidExtension, "No regular SVG files were available for this operation."},
        {Status::NoEligibleSelection, "No regular SVG files were available for this operation."},
        {Status::DestinationExists, "A destination filename changed before the operation could be completed. "
                                    "Refresh the folder and try again."},
        {Status::StaleSelection, "One or more source files changed before the operation could be completed. Refresh "
                                 "the folder and try again."},
        {Status::InvalidDestination, "The active Explorer folder is no longer available."},
        {Status::ValidationFailure, "A staged SVG copy could not be validated. No new files were kept."},
        {Status::Completed, ""},
    };
    for (const auto& [status, text] : cases) {
        // The plan's refusal is left at its default, so InvalidName falls back to the general
        // sentence here; RefusalByName covers the same status with a refusal set.
        sw::IconExplorerCopyMoveResult plain;
        plain.status = status;
        EXPECT_EQ(sw::ExplorerCopyMoveFailureText(plain).utf8_string(), text) << static_cast<int>(status);
    }
}

// A file refused by its name is named, control characters shown as escapes
// so that the message keeps its lines, with the rule its name (or its
// copy's) breaks; the refusal is what a failed copy's text says.
TEST(ExplorerFailureMessages, RefusalByName)
{
    using Problem = sw::IconExplorerSvgNameProblem;
    // The path holds a real line break, while the expected text has a backslash and an "n" in its
    // place. The folder is dropped: only the filename is shown.
    const sw::IconExplorerNameRefusal lineFeed{"/icons/new\nline.svg", Problem::ControlCharacter, false};
    EXPECT_EQ(sw::ExplorerNameRefusalText(lineFeed).utf8_string(),
              "This file cannot be copied or moved under its name:\nnew\\nline.svg\nIts name breaks a rule: a file "
              "name cannot contain line breaks, tabs or other control characters.\nNothing was copied or moved; "
              "rename the file first.");
    // A long name on lines of its own: the box does not wrap.
    const std::string longest = std::string(251, 'a') + ".svg";
    // 251 letters and ".svg" make exactly 255 bytes, so the file's own name still fits the limit
    // and only a longer name for its copy would break it. The last member selects the wording
    // about a copy.
    const sw::IconExplorerNameRefusal copy{"/icons/" + longest, Problem::TooLong, true};
    // The name is cut into pieces of 64 characters: three full lines cover 192, and the fourth
    // holds the remaining 63.
    EXPECT_EQ(sw::ExplorerNameRefusalText(copy).utf8_string(),
              "No copy of this file can be made beside it:\n" + longest.substr(0, 64) + "\n" +
                  longest.substr(64, 64) + "\n" + longest.substr(128, 64) + "\n" + longest.substr(192) +
                  "\nThe copy's name would break a rule: a file name can have at most 255 bytes.\nNothing was copied.");
    sw::IconExplorerCopyMoveResult result;
    // The same status that gave the general sentence in PasteAndDuplicate must now give the
    // refusal's text, because the plan carries one.
    result.status = Status::InvalidName;
    result.plan.refusal = copy;
    EXPECT_EQ(sw::ExplorerCopyMoveFailureText(result), sw::ExplorerNameRefusalText(copy));
    // A default refusal yields no text at all, so an empty result can be told from a real refusal.
    EXPECT_TRUE(sw::ExplorerNameRefusalText({}).empty());
}

}  // namespace failure_messages_test
