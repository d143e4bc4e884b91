// The texts the Explorer's batch runners show around a plan and its outcome:
// the operation titles, the plan summary, the error of a failed plan, the
// details of a commit result, the byte lines of Optimize, the size lists and
// anchor names of the confirmations, and the export findings. Plain
// functions of their records; nothing here shows a window.
//
// Callers may rely on: every count is written in full (no locale grouping),
// percentages with two decimals in the C conventions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

namespace sw {

struct IconExplorerBatchCommitResult;
struct IconExplorerBatchDiagnostic;
struct IconExplorerBatchPlan;
struct IconExplorerExportDiagnostic;

// "Apply Palette" ... "Apply Style" for 0..11, "Batch Operation" otherwise.
wxString ExplorerBatchOperationTitle(std::int32_t operation);

// The heading, a blank line when it is not empty, then the six counters
// ("Selected: N (H hidden)" first).
wxString FormatExplorerBatchPlanSummary(const wxString& heading, const IconExplorerBatchPlan& plan);

// A finding's message in the interface language: its note where the engine
// made one, else the message looked up whole in the catalogues.
wxString ShownDiagnosticMessage(const IconExplorerBatchDiagnostic& diagnostic);
wxString ShownDiagnosticMessage(const IconExplorerExportDiagnostic& diagnostic);

// The last diagnostic's message (and, after a blank line, its path), or the
// fallback when there is none.
wxString DescribeLastBatchDiagnostic(const std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                     const wxString& fallback);

// The results dialog's details: changed or recovery paths, recovery files,
// then every finding with its code.
wxString BuildExplorerBatchResultsDetails(const IconExplorerBatchCommitResult& result);

// bytes saved * 100 / bytes before, 0 without bytes before.
double BatchSavedPercent(std::uint64_t before, std::uint64_t saved);

// "1 byte", "372 bytes": a size in the form its number takes.
wxString FormatByteCount(std::uint64_t bytes);

// "3 hidden": the selected icons the filter hides, in the form the number
// takes; shown in parentheses after the selected count.
wxString FormatHiddenCount(std::uint64_t hidden);

// "\n\nOriginal size: ..." of a plan with byte totals; empty without.
wxString FormatPlannedByteLines(const IconExplorerBatchPlan& plan);

// "N SVG files changed; ..." and, with byte totals, the committed line.
wxString FormatExplorerBatchOutcome(const IconExplorerBatchCommitResult& result);

// A text for field 0 of the status bar: a leading blank, line breaks as
// blanks.
wxString StatusBarLine(const wxString& text);

// "16, 24, 32", or "Disabled" for none.
wxString FormatSizeList(const std::vector<std::int32_t>& sizes);

// "Top left" ... "Bottom right" for 0..8, empty otherwise.
wxString OverlayAnchorName(int anchor);

// Findings separated by blank lines, each "[code] " (with codes), the
// message and its path on the next line.
wxString FormatExportDiagnostics(bool withCodes, const std::vector<IconExplorerExportDiagnostic>& diagnostics);

// The three kinds of output batch and the texts each kind shows.
enum class ExplorerOutputKind { Copies, Versions, Bitmaps };
wxString OutputPlanningMessage(ExplorerOutputKind kind);
wxString OutputApplyingMessage(ExplorerOutputKind kind);
wxString OutputPlanCancelledText(ExplorerOutputKind kind);
wxString OutputPlanFailedText(ExplorerOutputKind kind);
// "Created %llu SVG copies. Source SVGs were not changed." and its kin.
wxString OutputCompletedText(ExplorerOutputKind kind, std::uint64_t outputs);
// The text of an outcome other than completed (3 cancelled, 4 rolled back,
// 5 needs recovery, any other rejected).
wxString OutputFailureText(ExplorerOutputKind kind, std::int32_t outcome);

}  // namespace sw
