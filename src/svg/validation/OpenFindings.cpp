/*
 * Runs the source checks on a file being opened and turns their findings into wrapped message
 * text. Bytes are decoded first, then the decoded text or the decoding failure goes to one shared
 * check step, which callers holding decoded text can enter directly. The summary takes the
 * findings from that result, shortens each one and wraps it.
 */
#include "svg/validation/OpenFindings.h"

#include <wx/arrstr.h>
#include <wx/intl.h>

#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceValidation.h"

namespace swsvg {

wxString WrapMessageText(const wxString& text)
{
    constexpr size_t kWidth = 72;
    constexpr size_t kEarliestBreak = 36;
    wxString out;
    auto flush = [&](const wxString& rest) {
        wxString remaining = rest;
        while (remaining.length() > kWidth) {
            size_t cut = remaining.rfind(' ', kWidth);
            // A blank before position 36 would leave a very short line, so the text is cut
            // mid-word instead: with its only blank at 20, a 100-character line splits into 72 and
            // 28. The cut is never below 36, so the loop always ends.
            if (cut == wxString::npos || cut < kEarliestBreak)
                cut = kWidth;
            out += remaining.Left(cut) + wxS("\n");
            // Drops the blank at the break, which would otherwise indent the next line.
            remaining = remaining.Mid(cut).Trim(false);
        }
        out += remaining;
    };
    // The '\0' escape character turns off wxSplit's backslash handling, so a backslash before a
    // line feed stays in the text.
    const wxArrayString lines = wxSplit(text, '\n', '\0');
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += wxS("\n");
        flush(lines[i]);
    }
    return out;
}

SvgSourceValidationOptions OpenCheckOptions(bool strict)
{
    SvgSourceValidationOptions options;
    options.checkSemantics = strict;
    options.maxDiagnostics = kOpenFindingLimit;
    return options;
}

SvgSourceValidationResult RunOpenSourceChecks(const std::string& bytes, bool& decodable, bool strict,
                                              std::string& decoded)
{
    SvgSourceDiagnostic failure;
    decodable = DecodeSourceBytesToUtf8(bytes, decoded, failure);
    return CheckDecodedSource(decodable, decoded, failure, strict);
}

SvgSourceValidationResult CheckDecodedSource(bool decodable, const std::string& decoded,
                                             const SvgSourceDiagnostic& failure, bool strict,
                                             LoadedXmlTree* checkedTree)
{
    // Cleared before any branch, so a failed decoding cannot leave an earlier text's tree with the
    // caller.
    if (checkedTree)
        checkedTree->Clear();
    if (decodable)
        return ValidateSvgSourceUtf8(decoded, {}, OpenCheckOptions(strict), checkedTree);
    SvgSourceValidationResult result;
    if (failure.unsupportedEncoding) {
        SvgSourceDiagnostic warning;
        warning.code = wxS("svg.source.check_unavailable");
        warning.severity = SvgSourceSeverity::Warning;
        SetDiagnosticMessage(warning, wxString(wxTRANSLATE("Additional SVG checks cannot inspect this encoding. "
                                                           "The normal importer will still be used.")));
        result.diagnostics.push_back(warning);
        return result;
    }
    return SvgSourceValidationResult::FromDiagnostic(failure);
}

std::vector<SvgSourceDiagnostic> CollectSourceFindings(const SvgSourceValidationResult& result)
{
    if (!result.diagnostics.empty())
        return result.diagnostics;
    // Either field counts, since a diagnostic may carry only its format.
    if (!result.diagnostic.message.empty() || !result.diagnostic.messageFormat.empty())
        return {result.diagnostic};
    return {};
}

wxString FormatSourceFindingsSummary(const SvgSourceValidationResult& result)
{
    const std::vector<SvgSourceDiagnostic> findings = CollectSourceFindings(result);
    wxString text;
    for (std::size_t i = 0; i < findings.size() && i < kSummaryFindings; ++i) {
        wxString line = FormatDiagnosticLine(findings[i], true);
        // Shortened before wrapping, so inserted line feeds don't count: 241 characters become 237
        // plus three dots, 240 in all.
        if (line.length() > kSummaryLineLength)
            line = line.Left(kSummaryLineKept) + wxS("...");
        if (i)
            text += wxS("\n\n");
        text += WrapMessageText(line);
    }
    if (findings.size() > kSummaryFindings || result.truncated)
        text += wxS("\n\n") + wxString(_("More diagnostics are available in Edit SVG Source."));
    return text;
}

}  // namespace swsvg
