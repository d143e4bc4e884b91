// The finding that every per-file SVG service and both batch engines report
// with, its categories, and the outcome and status enumerations they share.
// The numeric values are written into plans and results; keep them.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <wx/string.h>

#include "common/text/TextNote.h"

namespace sw {

enum class IconExplorerBatchDiagnosticCategory : std::int32_t {
    invalid_selection = 0,
    missing_input = 1,
    stale_selection = 2,
    stale_plan = 3,
    current_editor_conflict = 4,
    unsupported_svg = 5,
    parse_failure = 6,
    validation_failure = 7,
    staging_failure = 8,
    commit_failure = 9,
    rollback_failure = 10,
    permission_denied = 11,
    cancelled = 12,
    review_warning = 13,
    information = 14,
};

// The outcome of one file. On every state but changed the output text
// equals the input; callers treat changed and unchanged as success.
enum class IconExplorerBatchItemState : std::int32_t {
    changed = 0,
    unchanged = 1,
    unsupported = 2,
    failed = 3,
};

// The status of a plan, a commit result or a colour inventory.
enum class IconExplorerBatchStatus : std::int32_t {
    planned = 0,
    completed = 1,
    completed_with_diagnostics = 2,
    cancelled = 3,
    rejected = 4,
    failed = 5,
};

// How far painted artwork reaches outside the canvas on each side, in SVG
// user units (0 where it does not).
struct IconExplorerBatchClippingSides {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// What a geometry operation measured when its result paints outside the
// canvas: before and after, the tolerance below which an overrun is none,
// whether stroke bounds were widened conservatively, and whether the
// operation introduced or worsened an overrun.
struct IconExplorerBatchClippingReport {
    IconExplorerBatchClippingSides before;
    IconExplorerBatchClippingSides after;
    double tolerance = 0;
    bool conservative = false;
    bool introduced = false;
    bool worsened = false;
};

struct IconExplorerBatchDiagnostic {
    IconExplorerBatchDiagnosticCategory category = IconExplorerBatchDiagnosticCategory::information;
    std::string code;     // stable dotted or underscored code
    std::string message;  // English sentence
    wxString path;        // the file concerned; empty for the whole job
    std::string phase;    // "preflight", "plan", "transform", "validation", "stage", "commit", "rollback"
    std::string cause;    // the specific code behind a generalised one
    std::optional<IconExplorerBatchClippingReport> clipping;
    // The message in a form a window translates; empty where the message
    // came from elsewhere as a finished text. When set, `message` is its
    // English.
    TextNote note;
};

// The stable text names; "unknown" for a value outside the tables.
inline const char* BatchDiagnosticCategoryName(IconExplorerBatchDiagnosticCategory category)
{
    static constexpr const char* kNames[] = {
        "invalid_selection", "missing_input",     "stale_selection",    "stale_plan",      "current_editor_conflict",
        "unsupported_svg",   "parse_failure",     "validation_failure", "staging_failure", "commit_failure",
        "rollback_failure",  "permission_denied", "cancelled",          "review_warning",  "information"};
    const auto value = static_cast<std::uint32_t>(category);
    return value < std::size(kNames) ? kNames[value] : "unknown";
}

// "warning" for review_warning, "information" for information, else "error".
inline const char* BatchDiagnosticSeverity(IconExplorerBatchDiagnosticCategory category)
{
    if (category == IconExplorerBatchDiagnosticCategory::review_warning)
        return "warning";
    if (category == IconExplorerBatchDiagnosticCategory::information)
        return "information";
    return "error";
}

inline const char* BatchItemStateName(IconExplorerBatchItemState state)
{
    static constexpr const char* kNames[] = {"changed", "unchanged", "unsupported", "failed"};
    const auto value = static_cast<std::uint32_t>(state);
    return value < std::size(kNames) ? kNames[value] : "unknown";
}

inline const char* BatchStatusName(IconExplorerBatchStatus status)
{
    static constexpr const char* kNames[] = {"planned",   "completed", "completed_with_diagnostics",
                                             "cancelled", "rejected",  "failed"};
    const auto value = static_cast<std::uint32_t>(status);
    return value < std::size(kNames) ? kNames[value] : "unknown";
}

// The job phase a code belongs to, first matching rule: "batch.plan." codes
// are preflight; then rollback, commit and stage by substring; the output
// check is validation; svg and transform codes are transform; the rest is
// preflight.
inline std::string BatchDiagnosticPhase(std::string_view code)
{
    auto contains = [code](std::string_view part) { return code.find(part) != std::string_view::npos; };
    if (code.substr(0, 11) == "batch.plan.")
        return "preflight";
    if (contains("rollback"))
        return "rollback";
    if (contains("commit"))
        return "commit";
    if (contains("stage"))
        return "stage";
    if (code == "batch.svg.output_invalid")
        return "validation";
    if (contains("svg") || contains("transform"))
        return "transform";
    return "preflight";
}

inline IconExplorerBatchDiagnostic MakeBatchDiagnostic(IconExplorerBatchDiagnosticCategory category, std::string code,
                                                       const wxString& path, std::string message)
{
    IconExplorerBatchDiagnostic diagnostic;
    diagnostic.category = category;
    diagnostic.phase = BatchDiagnosticPhase(code);
    diagnostic.cause = code;
    diagnostic.code = std::move(code);
    diagnostic.message = std::move(message);
    diagnostic.path = path;
    return diagnostic;
}

// The same with the message as a note, for a window to translate.
inline IconExplorerBatchDiagnostic MakeBatchDiagnostic(IconExplorerBatchDiagnosticCategory category, std::string code,
                                                       const wxString& path, TextNote note)
{
    IconExplorerBatchDiagnostic diagnostic = MakeBatchDiagnostic(category, std::move(code), path, EnglishNote(note));
    diagnostic.note = std::move(note);
    return diagnostic;
}

// For a failed file-system call: the system's text for a non-zero error
// follows the message after ": ", and a permission error becomes
// permission_denied with the code "batch.permission_denied", the phase and
// cause still those of the given code.
inline IconExplorerBatchDiagnostic MakeBatchDiagnosticFromError(IconExplorerBatchDiagnosticCategory category,
                                                                std::string code, const wxString& path,
                                                                std::error_code error, std::string message)
{
    const bool permission = error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
    if (error.value() != 0)
        message += ": " + error.message();
    IconExplorerBatchDiagnostic diagnostic = MakeBatchDiagnostic(category, code, path, std::move(message));
    if (permission) {
        diagnostic.category = IconExplorerBatchDiagnosticCategory::permission_denied;
        diagnostic.code = "batch.permission_denied";
    }
    return diagnostic;
}

// The same with the message as a note; the system's text joins it as a
// value, the joining colon being the same in every language.
inline IconExplorerBatchDiagnostic MakeBatchDiagnosticFromError(IconExplorerBatchDiagnosticCategory category,
                                                                std::string code, const wxString& path,
                                                                std::error_code error, TextNote note)
{
    IconExplorerBatchDiagnostic diagnostic =
        MakeBatchDiagnosticFromError(category, std::move(code), path, error, EnglishNote(note));
    if (error.value() != 0)
        diagnostic.note = TextNote("{text}: {error}").Part("text", note).Value("error", error.message());
    else
        diagnostic.note = std::move(note);
    return diagnostic;
}

}  // namespace sw
