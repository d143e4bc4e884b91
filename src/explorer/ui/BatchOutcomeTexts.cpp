/*
 * Turns batch plans, commit results and diagnostics into translated text, touching neither windows
 * nor files. Counts take two routes: the full 64-bit value is printed through Count, while
 * PluralNumber supplies a capped number that only selects the plural form. Percentages run from
 * BatchSavedPercent through FixedTwo into a placeholder that ReplacePercent fills after
 * formatting. Catalogue lookups happen inside each call, so a returned string is in the language
 * active at that moment. No state is kept between calls, and they can come in any order.
 */
#include "explorer/ui/BatchOutcomeTexts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include <wx/intl.h>
#include <wx/string.h>

#include "batch/engine/BatchCommit.h"
#include "batch/engine/BatchPlan.h"
#include "batch/engine/export/ExportRecords.h"
#include "batch/options/BatchDiagnostics.h"
#include "common/text/TextConversion.h"
#include "ui/LongPathPrefixes.h"
#include "ui/ShownNote.h"

namespace sw {

namespace {

// FromUTF8 gives an empty string when the bytes are not valid UTF-8, so a malformed code would
// show as empty brackets.
wxString OutcomeUtf8(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

// The formats here use %llu, which needs exactly unsigned long long; std::uint64_t is unsigned
// long on some platforms, and wxWidgets checks argument types against the format.
unsigned long long Count(std::uint64_t value) { return static_cast<unsigned long long>(value); }

// The number the catalogue picks a sentence's plural form by.
unsigned PluralNumber(std::uint64_t value)
{
    // A plain cast to a 32-bit unsigned would wrap: 4294967297 would become 1 and pick the
    // singular form. With the cap it becomes 1000000000 and stays plural. The printed number does
    // not pass through here.
    return static_cast<unsigned>(std::min<std::uint64_t>(value, 1000000000u));
}

// Two decimals whatever the locale: a German desktop must not show "0,00".
wxString FixedTwo(double value)
{
    // In fixed notation a double can need over 300 digits, far beyond these 64 characters.
    // to_chars then reports an error instead of writing past the end, and the text becomes "0.00".
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, 2);
    if (error != std::errc())
        return wxS("0.00");
    // to_chars writes no terminating null, so the length has to come from the end pointer.
    return wxString::FromAscii(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

// wxString::Format would put the C library's decimal point into "%.2f";
// the percentage is written by FixedTwo and joined as text.
wxString ReplacePercent(const wxString& format, double percent)
{
    // The placeholder reaches the format as a %s argument, so Format copies it without reading its
    // percent signs. "(%s%%)" first becomes "(%PERCENT%%)", and replacing the placeholder with
    // "37.20" leaves "(37.20%)". The placeholder must therefore be spelled the same here and at
    // both callers.
    wxString text = format;
    text.Replace(wxS("%PERCENT%"), FixedTwo(percent));
    return text;
}

// A count with its noun in the form the count's number takes.
wxString Counted(const wxString& format, std::uint64_t value)
{
    // The format arrives with its plural form already chosen by wxPLURAL; this step only inserts
    // the uncapped number. It must hold exactly one %llu.
    return wxString::Format(format, Count(value));
}

}  // namespace

wxString ShownDiagnosticMessage(const IconExplorerBatchDiagnostic& diagnostic)
{
    return ShownMessage(diagnostic.note, diagnostic.message);
}

wxString ShownDiagnosticMessage(const IconExplorerExportDiagnostic& diagnostic)
{
    return ShownMessage(diagnostic.note, diagnostic.message);
}

wxString ExplorerBatchOperationTitle(std::int32_t operation)
{
    // The case numbers are the operation ids that callers pass in, so a new operation needs its
    // own case or it shows the generic title.
    switch (operation) {
    case 0:
        return _("Apply Palette");
    case 1:
        return _("Resize Icons");
    case 2:
        return _("Change Line Stroke");
    case 3:
        return _("Replace Colors");
    case 4:
        return _("Adjust Icon Colors");
    case 5:
        return _("Optimize SVG Files");
    case 6:
        return _("Convert to currentColor");
    case 7:
        return _("Center and Fit");
    case 8:
        return _("Rotate / Flip");
    case 9:
        // Translators: the batch that converts the strokes of icon files into
        // filled paths of their outlines; name the conversion, not only a
        // noun.
        return _("Outline Strokes");
    case 10:
        return _("Apply Auto Gradient");
    case 11:
        return _("Apply Style");
    default:
        return _("Batch Operation");
    }
}

wxString FormatExplorerBatchPlanSummary(const wxString& heading, const IconExplorerBatchPlan& plan)
{
    wxString text = heading;
    if (!text.empty())
        text += wxS("\n\n");
    // The plan holds no ready total of hidden icons that this code uses, so they are counted from
    // the items, whereas the other numbers are the plan's own counters. With 5 selected and 2 of
    // them hidden, the first line reads "Selected: 5 (2 hidden)".
    const auto hidden = static_cast<std::uint64_t>(
        std::count_if(plan.items.begin(), plan.items.end(), [](const auto& item) { return item.hidden; }));
    // Translators: %s is "N hidden", the selected icons the filter hides.
    text += wxString::Format(
        _("Selected: %llu (%s)\nChanged: %llu\nUnchanged: %llu\nUnsupported: %llu\nFailed: %llu"),
        Count(plan.selectedCount), FormatHiddenCount(hidden), Count(plan.changedCount), Count(plan.unchangedCount),
        Count(plan.unsupportedCount), Count(plan.failedCount));
    return text;
}

wxString DescribeLastBatchDiagnostic(const std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                     const wxString& fallback)
{
    // back() on an empty vector is undefined, so this test has to come first. The fallback is
    // returned as given, without a path.
    if (diagnostics.empty())
        return fallback;
    const IconExplorerBatchDiagnostic& last = diagnostics.back();
    wxString text = ShownDiagnosticMessage(last);
    if (!last.path.empty())
        text += wxS("\n\n") + last.path;
    return text;
}

wxString BuildExplorerBatchResultsDetails(const IconExplorerBatchCommitResult& result)
{
    // Each section is written only when it has entries and closes with a blank line, so a result
    // without paths, recovery files or diagnostics gives an empty string.
    wxString text;
    if (!result.paths.empty()) {
        text += _("Files changed or requiring recovery:") + wxS("\n");
        for (const wxString& path : result.paths)
            text += path + wxS("\n");
        text += wxS("\n");
    }
    if (!result.recoveryPaths.empty()) {
        text += _("Recovery files: keep these backups until recovery is complete.") + wxS("\n");
        for (const wxString& path : result.recoveryPaths)
            text += path + wxS("\n");
        text += wxS("\n");
    }
    for (const IconExplorerBatchDiagnostic& diagnostic : result.diagnostics) {
        text += wxS("[") + OutcomeUtf8(diagnostic.code) + wxS("] ") + ShownDiagnosticMessage(diagnostic) + wxS("\n");
        if (!diagnostic.path.empty())
            text += diagnostic.path + wxS("\n");
        text += wxS("\n");
    }
    // Stripping runs once over the finished text, so it covers paths quoted inside messages as
    // well as those on lines of their own.
    return StripLongPathPrefixes(text);
}

double BatchSavedPercent(std::uint64_t before, std::uint64_t saved)
{
    // Without this guard an empty original would give 0.0 / 0.0, which is not a number.
    if (before == 0)
        return 0.0;
    // Converting before multiplying keeps a large byte count from overflowing 64 bits at the
    // factor 100. For 1000 bytes before and 372 saved the result is 37.2, shown as "37.20".
    return static_cast<double>(saved) * 100.0 / static_cast<double>(before);
}

wxString FormatByteCount(std::uint64_t bytes)
{
    return Counted(wxPLURAL("%llu byte", "%llu bytes", PluralNumber(bytes)), bytes);
}

wxString FormatHiddenCount(std::uint64_t hidden)
{
    // Both English forms are the same, but the plural lookup is still needed because other
    // languages may inflect the word by number.
    return Counted(wxPLURAL("%llu hidden", "%llu hidden", PluralNumber(hidden)), hidden);
}

wxString FormatPlannedByteLines(const IconExplorerBatchPlan& plan)
{
    // The totals are optional and are dereferenced just below. The empty string lets a caller
    // append the result without testing for them; when present, the text brings its own leading
    // blank line.
    if (!plan.byteTotals)
        return wxString();
    const IconExplorerBatchByteMetrics& bytes = *plan.byteTotals;
    // Translators: the first two %s are sizes such as "372 bytes"; then the
    // number of bytes saved and its percentage.
    const wxString format = wxString::Format(
        _("\n\nOriginal size: %s\nPlanned size: %s\nBytes saved: %llu (%s%%)"), FormatByteCount(bytes.originalBytes),
        FormatByteCount(bytes.plannedBytes), Count(bytes.savedBytes), wxS("%PERCENT%"));
    // A plan of 1000 original, 628 planned and 372 saved bytes ends in "Bytes saved: 372
    // (37.20%)".
    return ReplacePercent(format, BatchSavedPercent(bytes.originalBytes, bytes.savedBytes));
}

wxString FormatExplorerBatchOutcome(const IconExplorerBatchCommitResult& result)
{
    // Translators: four counts of SVG files, each already in its plural form:
    // changed, unchanged, unsupported and failed.
    wxString text = wxString::Format(
        _("%s; %s; %s; %s."),
        Counted(wxPLURAL("%llu SVG file changed", "%llu SVG files changed", PluralNumber(result.changedCount)),
                result.changedCount),
        Counted(wxPLURAL("%llu unchanged", "%llu unchanged", PluralNumber(result.unchangedCount)),
                result.unchangedCount),
        Counted(wxPLURAL("%llu unsupported", "%llu unsupported", PluralNumber(result.unsupportedCount)),
                result.unsupportedCount),
        Counted(wxPLURAL("%llu failed", "%llu failed", PluralNumber(result.failedCount)), result.failedCount));
    // The second line exists only with byte totals and starts with its own line break, so the
    // counts stand alone without it. StatusBarLine can join the two lines into one.
    if (result.byteTotals) {
        const IconExplorerBatchByteMetrics& bytes = *result.byteTotals;
        // Translators: the bytes of the committed files before and after,
        // the bytes saved (each already in its plural form) and the percentage.
        const wxString line = wxString::Format(
            _("\nCommitted files: %s; %s; %s (%s%%)."),
            Counted(wxPLURAL("%llu original byte", "%llu original bytes", PluralNumber(bytes.originalBytes)),
                    bytes.originalBytes),
            Counted(wxPLURAL("%llu written byte", "%llu written bytes", PluralNumber(bytes.plannedBytes)),
                    bytes.plannedBytes),
            Counted(wxPLURAL("%llu byte saved", "%llu bytes saved", PluralNumber(bytes.savedBytes)), bytes.savedBytes),
            wxS("%PERCENT%"));
        text += ReplacePercent(line, BatchSavedPercent(bytes.originalBytes, bytes.savedBytes));
    }
    return text;
}

wxString StatusBarLine(const wxString& text)
{
    // Each line break becomes one blank, so a blank line in the text leaves two blanks in a row.
    wxString line = wxS(" ") + text;
    line.Replace(wxS("\n"), wxS(" "));
    return line;
}

wxString FormatSizeList(const std::vector<std::int32_t>& sizes)
{
    if (sizes.empty())
        return _("Disabled");
    wxString text;
    // Sizes appear in the order given; nothing is sorted and duplicates stay. The separator goes
    // before each entry but the first, so {16, 24} gives "16, 24".
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (i != 0)
            text += wxS(", ");
        text += wxString::Format(wxS("%d"), static_cast<int>(sizes[i]));
    }
    return text;
}

wxString OverlayAnchorName(int anchor)
{
    // Anchors number a 3 x 3 grid row by row: the row is anchor / 3 and the column anchor % 3.
    // Anchor 5 is row 1, column 2, hence "Center right".
    switch (anchor) {
    case 0:
        return _("Top left");
    case 1:
        return _("Top center");
    case 2:
        return _("Top right");
    case 3:
        return _("Center left");
    case 4:
        return _("Center");
    case 5:
        return _("Center right");
    case 6:
        return _("Bottom left");
    case 7:
        return _("Bottom center");
    case 8:
        return _("Bottom right");
    default:
        return wxString();
    }
}

wxString FormatExportDiagnostics(bool withCodes, const std::vector<IconExplorerExportDiagnostic>& diagnostics)
{
    wxString text;
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
        const IconExplorerExportDiagnostic& diagnostic = diagnostics[i];
        // Separating before each finding but the first leaves no trailing blank line, unlike the
        // commit details, where every block ends with one.
        if (i != 0)
            text += wxS("\n\n");
        if (withCodes)
            text += wxS("[") + OutcomeUtf8(diagnostic.code) + wxS("] ");
        text += ShownDiagnosticMessage(diagnostic);
        if (!diagnostic.path.empty())
            text += wxS("\n") + FromUtf8Marked(diagnostic.path.native());
    }
    return text;
}

wxString OutputPlanningMessage(ExplorerOutputKind kind)
{
    // There is no default case, so a compiler that checks enum switches can report a newly added
    // kind. Bitmaps leaves through the break to the text after the switch, which also catches a
    // value outside the enumerators. The other switches over this enum follow the same pattern.
    switch (kind) {
    case ExplorerOutputKind::Copies:
        return _("Preparing SVG copies preview...");
    case ExplorerOutputKind::Versions:
        return _("Preparing icon versions preview...");
    case ExplorerOutputKind::Bitmaps:
        break;
    }
    return _("Preparing export preview...");
}

wxString OutputApplyingMessage(ExplorerOutputKind kind)
{
    switch (kind) {
    case ExplorerOutputKind::Copies:
        return _("Creating SVG copies...");
    case ExplorerOutputKind::Versions:
        return _("Creating icon versions...");
    case ExplorerOutputKind::Bitmaps:
        break;
    }
    return _("Exporting icons...");
}

wxString OutputPlanCancelledText(ExplorerOutputKind kind)
{
    switch (kind) {
    case ExplorerOutputKind::Copies:
        return _("Batch operation cancelled.");
    case ExplorerOutputKind::Versions:
        return _("Icon version creation cancelled.");
    case ExplorerOutputKind::Bitmaps:
        break;
    }
    return _("Icon export cancelled.");
}

wxString OutputPlanFailedText(ExplorerOutputKind kind)
{
    switch (kind) {
    case ExplorerOutputKind::Copies:
        return _("The SVG copies plan could not be created.");
    case ExplorerOutputKind::Versions:
        return _("The icon versions plan could not be created.");
    case ExplorerOutputKind::Bitmaps:
        break;
    }
    return _("The export plan could not be created.");
}

wxString OutputCompletedText(ExplorerOutputKind kind, std::uint64_t outputs)
{
    // The same number is passed twice: capped to choose between "copy" and "copies", and in full
    // for the text.
    switch (kind) {
    case ExplorerOutputKind::Copies:
        return wxString::Format(wxPLURAL("Created %llu SVG copy. Source SVGs were not changed.",
                                         "Created %llu SVG copies. Source SVGs were not changed.",
                                         PluralNumber(outputs)),
                                Count(outputs));
    case ExplorerOutputKind::Versions:
        return wxString::Format(wxPLURAL("Created %llu SVG version. Source SVGs were not changed.",
                                         "Created %llu SVG versions. Source SVGs were not changed.",
                                         PluralNumber(outputs)),
                                Count(outputs));
    case ExplorerOutputKind::Bitmaps:
        break;
    }
    return wxString::Format(wxPLURAL("Exported %llu file. Source SVGs were not changed.",
                                     "Exported %llu files. Source SVGs were not changed.", PluralNumber(outputs)),
                            Count(outputs));
}

// wxTRANSLATE only marks a literal for extraction, so the static table holds untranslated keys and
// can be built once whatever the language. The lookup happens at the return.
wxString OutputFailureText(ExplorerOutputKind kind, std::int32_t outcome)
{
    // Rows: cancelled, rolled back, needs recovery, rejected; columns: the
    // three kinds.
    static const char* const kTexts[4][3] = {
        {wxTRANSLATE("SVG copy creation cancelled. No final outputs were changed."),
         wxTRANSLATE("Icon version creation cancelled. No final outputs were changed."),
         wxTRANSLATE("Icon export cancelled. No final outputs were changed.")},
        {wxTRANSLATE("SVG copy creation did not complete. Output changes were rolled back."),
         wxTRANSLATE("Icon version creation did not complete. Output changes were rolled back."),
         wxTRANSLATE("Icon export did not complete. Output changes were rolled back.")},
        {wxTRANSLATE("SVG copy creation needs recovery or cleanup. Outputs may have changed. Keep the recovery files and review "
         "the details."),
         wxTRANSLATE("Icon version creation needs recovery or cleanup. Outputs may have changed. Keep the recovery files and "
         "review the details."),
         wxTRANSLATE("Icon export needs recovery or cleanup. Outputs may have changed. Keep the recovery files and review the "
         "details.")},
        {wxTRANSLATE("SVG copy creation was rejected. No final outputs were changed."),
         wxTRANSLATE("Icon version creation was rejected. No final outputs were changed."),
         wxTRANSLATE("Icon export was rejected. No final outputs were changed.")},
    };
    // Completion has no row of its own: a number other than 3, 4 or 5 reads as rejected, so this
    // is for batches that did not complete. Outcome 5 for Versions selects row 2, column 1, the
    // version text about recovery. The row and column order must match the table.
    const int row = outcome == 3 ? 0 : outcome == 4 ? 1 : outcome == 5 ? 2 : 3;
    const int column = kind == ExplorerOutputKind::Copies ? 0 : kind == ExplorerOutputKind::Versions ? 1 : 2;
    return wxGetTranslation(kTexts[row][column]);
}

}  // namespace sw
