/*
 * Checks the rules around batch option records and the diagnostics built for them. The option
 * tests cover which geometry values are accepted and which variant alternative an operation
 * requires. The diagnostic tests cover how a phase is derived from a code, how a file system error
 * changes the category and code, and which names are given to enum values, including one outside
 * the known range.
 */
#include <gtest/gtest.h>

#include <limits>
#include <system_error>

#include "batch/options/BatchDiagnostics.h"
#include "batch/options/BatchOptionRecords.h"

namespace {

TEST(GeometryOptions, Validity)
{
    // NaN compares false with everything, so a plain "less than zero" test would let it through.
    // The cases place it both in the angle and in the margin.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int action;
        double margin;
        double angle;
        bool valid;
    };
    // A value the action does not use must be zero: action 4 refuses a margin of 1 and action 0 an
    // angle of 1. Action 1 takes a margin of 3 but not -1. Action 7 takes any of the finite angles
    // tried, even 725, which is more than two turns, but no margin. Actions 8 and -1 lie outside
    // the range.
    const Case cases[] = {
        {0, 0, 0, true},  {1, 3, 0, true},   {1, -1, 0, false},  {4, 1, 0, false},
        {0, 0, 1, false}, {7, 0, 725, true}, {7, 1, 30, false},  {7, 0, nan, false},
        {8, 0, 0, false}, {-1, 0, 0, false}, {2, nan, 0, false},
    };
    for (const Case& c : cases) {
        sw::IconExplorerBatchGeometryOptions options;
        options.action = c.action;
        options.margin = c.margin;
        options.angleDegrees = c.angle;
        EXPECT_EQ(options.IsValid(), c.valid) << c.action << " " << c.margin << " " << c.angle;
    }
}

TEST(BatchOptions, VariantAlternatives)
{
    sw::IconExplorerBatchOptions options;
    EXPECT_EQ(options.index(), 0u);
    options = sw::IconExplorerBatchGeometryOptions{};
    // The required index is compared with the variant's own index, so reordering the alternatives
    // without updating the mapping fails here.
    EXPECT_EQ(static_cast<int>(options.index()), sw::RequiredOptionsIndex(sw::IconExplorerBatchOperation::RotateFlip));
    EXPECT_EQ(sw::RequiredOptionsIndex(sw::IconExplorerBatchOperation::CenterAndFit), 7);
    EXPECT_EQ(sw::RequiredOptionsIndex(sw::IconExplorerBatchOperation::ApplyStyle), 10);
    // An operation outside the known range gives -1, which can't equal the index of a variant that
    // holds a value.
    EXPECT_EQ(sw::RequiredOptionsIndex(static_cast<sw::IconExplorerBatchOperation>(12)), -1);
    EXPECT_EQ(sw::RequiredOptionsIndex(static_cast<sw::IconExplorerBatchOperation>(-1)), -1);
    options = sw::SvgBatchOptimizeOptions{};
    EXPECT_EQ(options.index(), 5u);
}

TEST(BatchDiagnostics, PhaseFromCode)
{
    struct Case {
        const char* code;
        const char* phase;
    };
    // The phase can't be found by searching for a word: the first code contains "commit" but
    // belongs to preflight. The second part alone is not enough either, since "batch.svg." leads
    // to validation for output_invalid and to transform for parse_failed. A code without dots
    // falls back to preflight.
    const Case cases[] = {
        {"batch.plan.input_changed_before_commit", "preflight"},
        {"batch.stage.validation_failed", "stage"},
        {"batch.svg.output_invalid", "validation"},
        {"batch.svg.parse_failed", "transform"},
        {"batch.transform.unavailable", "transform"},
        {"batch.selection.empty", "preflight"},
        {"batch.rollback.restore_original_failed", "rollback"},
        {"batch.commit.replace_failed", "commit"},
        {"geometry_unsupported", "preflight"},
    };
    for (const Case& c : cases) {
        const sw::IconExplorerBatchDiagnostic d =
            sw::MakeBatchDiagnostic(sw::IconExplorerBatchDiagnosticCategory::validation_failure, c.code, "a", "m");
        EXPECT_EQ(d.phase, c.phase) << c.code;
        EXPECT_EQ(d.cause, c.code);
        EXPECT_FALSE(d.clipping);
    }
}

TEST(BatchDiagnostics, FromFileSystemErrors)
{
    // A permission error replaces both the category and the code passed in. The original code is
    // kept as the cause, and the phase still comes from it, so the stage that failed is not lost.
    const sw::IconExplorerBatchDiagnostic denied = sw::MakeBatchDiagnosticFromError(
        sw::IconExplorerBatchDiagnosticCategory::staging_failure, "batch.stage.write_failed", "a.svg",
        std::make_error_code(std::errc::permission_denied), "Unable to stage transformed SVG");
    EXPECT_EQ(denied.category, sw::IconExplorerBatchDiagnosticCategory::permission_denied);
    EXPECT_EQ(denied.code, "batch.permission_denied");
    EXPECT_EQ(denied.phase, "stage");
    EXPECT_EQ(denied.cause, "batch.stage.write_failed");
    // Searching backwards from position 0 is a "starts with" test. The system's error text after
    // the colon differs between platforms, so it is not compared.
    EXPECT_EQ(denied.message.rfind("Unable to stage transformed SVG: ", 0), 0u);

    // An empty error code means there is no system text to add, so the message stays as given,
    // without a trailing colon, and the category is left alone.
    const sw::IconExplorerBatchDiagnostic plain = sw::MakeBatchDiagnosticFromError(
        sw::IconExplorerBatchDiagnosticCategory::missing_input, "batch.input.read_failed", "a.svg", std::error_code(),
        "Unable to read batch input");
    EXPECT_EQ(plain.message, "Unable to read batch input");
    EXPECT_EQ(plain.category, sw::IconExplorerBatchDiagnosticCategory::missing_input);
}

TEST(BatchDiagnostics, Names)
{
    EXPECT_STREQ(sw::BatchDiagnosticCategoryName(sw::IconExplorerBatchDiagnosticCategory::review_warning),
                 "review_warning");
    // The cast produces a value with no name, which must still give printable text.
    EXPECT_STREQ(sw::BatchDiagnosticCategoryName(static_cast<sw::IconExplorerBatchDiagnosticCategory>(15)), "unknown");
    EXPECT_STREQ(sw::BatchDiagnosticSeverity(sw::IconExplorerBatchDiagnosticCategory::information), "information");
    // Cancellation is reported with the severity of an error, not as information.
    EXPECT_STREQ(sw::BatchDiagnosticSeverity(sw::IconExplorerBatchDiagnosticCategory::cancelled), "error");
    EXPECT_STREQ(sw::BatchItemStateName(sw::IconExplorerBatchItemState::unsupported), "unsupported");
    EXPECT_STREQ(sw::BatchStatusName(sw::IconExplorerBatchStatus::completed_with_diagnostics),
                 "completed_with_diagnostics");
}

}  // namespace
