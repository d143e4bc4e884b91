#include "cli/review/InputReview.h"

#include <utility>

#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/SourceValidation.h"

namespace swcli {

namespace {

std::string Utf8(const wxString& text) { return text.utf8_string(); }

ReviewNote NoteOf(const swsvg::SvgSourceDiagnostic& finding, const std::filesystem::path& path)
{
    ReviewNote note;
    const bool warning = finding.severity == swsvg::SvgSourceSeverity::Warning;
    note.diagnostic.code = Utf8(finding.code);
    note.diagnostic.message = Utf8(finding.message);
    note.diagnostic.severity = warning ? "warning" : "error";
    note.diagnostic.path = path;
    note.diagnostic.exitCode = note.diagnostic.code == "svg.source.cancelled" ? 8 : 1;
    note.line = finding.line;
    note.column = finding.column;
    note.failsOnWarning = warning;
    return note;
}

}  // namespace

ReviewNote CancelledSourceNote(const std::filesystem::path& path)
{
    return NoteOf(swsvg::MakeCancelledResult().diagnostic, path);
}

bool CheckSource(const std::string& content, const std::filesystem::path& path, bool semanticChecks,
                 const std::function<bool()>& cancelRequested, SourceCheckResult& result)
{
    result = SourceCheckResult{};
    swsvg::SvgSourceDiagnostic decodeFailure;
    if (!swsvg::DecodeSourceBytes(content, result.text, decodeFailure)) {
        ReviewNote note = NoteOf(decodeFailure, path);
        note.diagnostic.severity = "error";
        note.diagnostic.exitCode = 1;
        note.failsOnWarning = false;
        result.notes.push_back(std::move(note));
        return false;
    }

    swsvg::SvgSourceValidationOptions options;
    options.checkSemantics = semanticChecks;
    options.maxDiagnostics = kMaxSourceFindings;
    swsvg::CancelCallback cancel;
    if (cancelRequested)
        cancel = [&cancelRequested]() { return cancelRequested(); };
    const swsvg::SvgSourceValidationResult checked = swsvg::ValidateSvgSource(result.text, cancel, options);
    for (const swsvg::SvgSourceDiagnostic& finding : checked.diagnostics)
        result.notes.push_back(NoteOf(finding, path));
    result.truncated = checked.truncated;
    if (!checked.valid && checked.diagnostics.empty()) {
        ReviewNote note = NoteOf(checked.diagnostic, path);
        note.diagnostic.severity = "error";
        note.failsOnWarning = false;
        result.notes.push_back(std::move(note));
    }
    if (!checked.valid)
        return false;
    result.validated = swsvg::DecodeSourceAsUtf8(result.text);
    // Each conversion of a large text takes a noticeable moment: an
    // interrupt between them ends the check as the source checks end it.
    if (cancelRequested && cancelRequested()) {
        result.notes.push_back(CancelledSourceNote(path));
        result.validated.clear();
        return false;
    }
    result.utf8 = Utf8(result.validated);
    return true;
}

}  // namespace swcli
