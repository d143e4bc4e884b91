/*
 * Builds export diagnostics, checks the sizes of a destination, names outcomes and counts entries
 * of a plan. Both ways of adding an error meet in the overload that takes a plain string, so the
 * rules for code, phase and cause stand in one place. Nothing here touches the disk or keeps state
 * between calls; the functions work on the records passed to them, and the size check may reorder
 * the list it is given.
 */
#include "batch/engine/export/ExportRecords.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "common/text/TextConversion.h"

namespace sw {

IconExplorerExportDiagnostic ToExportDiagnostic(const IconExplorerBatchDiagnostic& diagnostic)
{
    IconExplorerExportDiagnostic result;
    result.code = diagnostic.code;
    result.message = diagnostic.message;
    result.path = std::filesystem::path(WxToPathBytes(diagnostic.path));
    result.phase = diagnostic.phase;
    result.cause = diagnostic.cause;
    result.clipping = diagnostic.clipping;
    result.note = diagnostic.note;
    switch (diagnostic.category) {
    case IconExplorerBatchDiagnosticCategory::review_warning:
        result.severity = "warning";
        break;
    case IconExplorerBatchDiagnosticCategory::information:
        result.severity = "info";
        break;
    // A category without a case of its own is reported as an error, never as something milder.
    default:
        result.severity = "error";
        break;
    }
    return result;
}

// For example, "stage_failed" in "preflight" with no cause gives the code
// "explorer.export.stage_failed", phase "stage" and cause "stage_failed"; reported in "plan", it
// keeps "plan".
void AddExportDiagnostic(std::vector<IconExplorerExportDiagnostic>& diagnostics, const std::string& codeWord,
                         const std::string& message, const std::filesystem::path& path, const std::string& phase,
                         const std::string& cause)
{
    IconExplorerExportDiagnostic diagnostic;
    diagnostic.code = "explorer.export." + codeWord;
    diagnostic.message = message;
    diagnostic.path = path;
    diagnostic.phase = phase;
    // Failures found while a step is being prepared still belong to that
    // step, so that callers group them with the step's other findings.
    if (phase == "preflight") {
        if (codeWord == "stage_failed")
            diagnostic.phase = "stage";
        else if (codeWord == "commit_failed")
            diagnostic.phase = "commit";
        else if (codeWord == "rollback_failed")
            diagnostic.phase = "rollback";
        else if (codeWord == "render_failed")
            diagnostic.phase = "render";
    }
    diagnostic.cause = cause.empty() ? codeWord : cause;
    diagnostic.severity = "error";
    diagnostics.push_back(std::move(diagnostic));
}

void AddExportDiagnostic(std::vector<IconExplorerExportDiagnostic>& diagnostics, const std::string& codeWord,
                         const TextNote& note, const std::filesystem::path& path, const std::string& phase,
                         const std::string& cause)
{
    AddExportDiagnostic(diagnostics, codeWord, EnglishNote(note), path, phase, cause);
    // `back()` is the entry the call above has just appended; that overload must go on adding
    // exactly one at the end.
    diagnostics.back().note = note;
}

namespace {

// Sorts the caller's list in place, which puts duplicates side by side so that one look back finds
// them: {48, 16, 48} becomes {16, 48, 48} and fails at the third entry. The list stays sorted
// after such a failure, while an empty or overlong one is refused untouched.
bool IsDistinctSortedWithin(std::vector<std::int32_t>& sizes, std::int32_t limit)
{
    if (sizes.empty() || sizes.size() > 32)
        return false;
    std::sort(sizes.begin(), sizes.end());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i] < 1 || sizes[i] > limit || (i > 0 && sizes[i] == sizes[i - 1]))
            return false;
    }
    return true;
}

}  // namespace

// Not const, because the ico and icns checks leave `sizes` sorted.
bool IconExplorerExportDestination::HasValidSizes()
{
    switch (format) {
    case IconExplorerExportFormat::Ico:
        return IsDistinctSortedWithin(sizes, 256);
    case IconExplorerExportFormat::Icns:
        return IsDistinctSortedWithin(sizes, 1024);
    case IconExplorerExportFormat::SvgMinified:
    case IconExplorerExportFormat::Xaml:
        return sizes.empty();
    case IconExplorerExportFormat::SvgStandalone:
        return false;
    default:
        // Width and height keep their order and may be equal, so {64, 32} and {32, 32} both pass
        // unchanged.
        return sizes.size() == 2 && sizes[0] >= 1 && sizes[0] <= 2048 && sizes[1] >= 1 && sizes[1] <= 2048;
    }
}

const char* ExportOutcomeName(IconExplorerExportOutcome outcome)
{
    // The position in the table is the enum's value, so a new outcome needs its name at the
    // matching place.
    static constexpr const char* kNames[] = {"planned",   "completed",   "rejected",
                                             "cancelled", "rolled_back", "failed_with_recovery"};
    // The unsigned cast lets one upper bound catch negative values too: -1 becomes 4294967295 and
    // yields "rejected".
    const auto value = static_cast<std::uint32_t>(outcome);
    return value < std::size(kNames) ? kNames[value] : "rejected";
}

// Counts from the snapshots held in the plan, so a file created or removed since then does not
// change the result.
std::size_t IconExplorerExportPlan::ReplacementCount() const
{
    return static_cast<std::size_t>(std::count_if(outputs.begin(), outputs.end(), [](const auto& output) {
        return output.destinationSnapshot.exists;
    }));
}

std::size_t IconExplorerExportPlan::HiddenSelectedCount() const
{
    return static_cast<std::size_t>(
        std::count_if(inputs.begin(), inputs.end(), [](const auto& input) { return input.hidden; }));
}

}  // namespace sw
