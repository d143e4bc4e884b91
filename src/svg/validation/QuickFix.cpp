/*
 * Turns the suggestion of a close-name warning into byte edits on the source, and later proves
 * such edits against the text as it stands before handing them out. BuildFindingEdits stores the
 * edits in the diagnostic; PrepareDiagnosticFix takes that diagnostic back, validates the text
 * again and tries the edits on a copy. Both keep the edits highest offset first, and their offsets
 * count UTF-8 bytes, not characters.
 */
#include "svg/validation/QuickFix.h"

#include <algorithm>

#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceValidation.h"
#include "common/text/XmlDocumentLoad.h"

namespace swsvg {

// Working from the end of the text backwards keeps the lower offsets true, since a replacement may
// be longer or shorter than what it replaces.
void SortEditsDescending(std::vector<SvgSourceEdit>& edits)
{
    std::stable_sort(edits.begin(), edits.end(),
                     [](const SvgSourceEdit& a, const SvgSourceEdit& b) { return a.byteOffset > b.byteOffset; });
}

void BuildFindingEdits(SvgSourceDiagnostic& diagnostic, const detail::SvgSemanticFinding& finding,
                       const wxXmlNode* element, const ScannedElement* record, const std::string& source)
{
    if (!record || diagnostic.severity != SvgSourceSeverity::Warning || diagnostic.suggestion.empty())
        return;
    const std::string replacement = sw::ToUtf8(diagnostic.suggestion);
    std::vector<SvgSourceEdit> edits;
    if (diagnostic.code == wxS("svg.semantic.attribute")) {
        const ScannedAttribute* attribute = record->FindAttribute(finding.attribute);
        // Renaming to a name the element already carries would give it the same attribute twice,
        // which XML forbids.
        if (!attribute || (element && element->HasAttribute(diagnostic.suggestion)))
            return;
        edits.push_back({attribute->nameOffset, attribute->name, replacement});
    } else if (diagnostic.code == wxS("svg.semantic.element")) {
        // The prefix stays and the local name is replaced: for "svg:rec" the prefix takes 4 bytes,
        // so the start tag edit lands at the record's offset plus 5, one of them for the '<'.
        const std::size_t colon = record->name.rfind(':');
        const std::size_t prefixLength = colon == std::string::npos ? 0 : colon + 1;
        const std::string local = record->name.substr(prefixLength);
        // Without a recorded end tag there is no edit, as renaming the start tag alone would leave
        // the pair unmatched.
        if (!record->selfClosing && record->endTagNameOffset < 0)
            return;
        edits.push_back({record->offset + 1 + prefixLength, local, replacement});
        if (!record->selfClosing)
            edits.push_back({static_cast<std::uint64_t>(record->endTagNameOffset) + prefixLength, local, replacement});
    } else if (diagnostic.code == wxS("svg.semantic.css_property")) {
        const ScannedAttribute* style = record->FindAttribute(wxS("style"));
        if (!style || !element || finding.valueOffset < 0 || finding.valueLength == 0)
            return;
        const std::string parsed = sw::ToUtf8(element->GetAttribute(wxS("style"), wxString()));
        // The finding's offset counts in the parsed value, so it fits the source just when both
        // hold the same bytes. A value with "&amp;" is 4 bytes longer in the source than parsed,
        // and gets no edit.
        const std::size_t rawLength = style->valueEndOffset - style->valueOffset;
        if (parsed.size() != rawLength || source.compare(style->valueOffset, rawLength, parsed) != 0)
            return;
        const auto offset = static_cast<std::size_t>(finding.valueOffset);
        if (offset + finding.valueLength > rawLength)
            return;
        edits.push_back({style->valueOffset + offset, parsed.substr(offset, finding.valueLength), replacement});
    }
    SortEditsDescending(edits);
    for (SvgSourceEdit& edit : edits)
        diagnostic.edits.push_back(std::move(edit));
}

bool SameEdits(const std::vector<SvgSourceEdit>& reference, std::vector<SvgSourceEdit> other)
{
    SortEditsDescending(other);
    if (reference.size() != other.size())
        return false;
    for (std::size_t i = 0; i < other.size(); ++i)
        if (reference[i].byteOffset != other[i].byteOffset || reference[i].expected != other[i].expected ||
            reference[i].replacement != other[i].replacement)
            return false;
    return true;
}

bool PrepareDiagnosticFix(const wxString& source, const SvgSourceDiagnostic& diagnostic,
                          std::vector<SvgSourceEdit>& edits)
{
    edits.clear();
    try {
        const wxString& code = diagnostic.code;
        if (diagnostic.severity != SvgSourceSeverity::Warning || diagnostic.suggestion.empty() ||
            diagnostic.edits.empty() || diagnostic.edits.size() > 2 ||
            (code != wxS("svg.semantic.attribute") && code != wxS("svg.semantic.element") &&
             code != wxS("svg.semantic.css_property")))
            return false;
        // A character takes at least one byte in UTF-8, so this turns away an oversized text
        // before the conversion.
        if (source.length() > kMaxSourceTextBytes)
            return false;
        std::string text;
        bool tooLong = false;
        if (!TextToStrictUtf8(source, text, kMaxSourceTextBytes, tooLong) || !IsStrictUtf8(text))
            return false;
        std::vector<SvgSourceEdit> sorted = diagnostic.edits;
        SortEditsDescending(sorted);
        // bound is the end of the text, then the start of the edit just checked, so edits can't
        // overlap. With edits at 40 and 10, the second must end by 40. Testing the offset against
        // bound first keeps the subtraction below from wrapping round.
        std::uint64_t bound = text.size();
        for (const SvgSourceEdit& edit : sorted) {
            const auto okPart = [](const std::string& part) {
                return !part.empty() && part.size() <= 256 && IsStrictUtf8(part);
            };
            if (!okPart(edit.expected) || !okPart(edit.replacement) || edit.byteOffset > bound ||
                edit.expected.size() > bound - edit.byteOffset ||
                text.compare(edit.byteOffset, edit.expected.size(), edit.expected) != 0)
                return false;
            bound = edit.byteOffset;
        }
        // The same edits must come out of a fresh run; a finding missing from its result is
        // refused.
        SvgSourceValidationOptions options;
        options.checkSemantics = true;
        options.maxDiagnostics = 500;
        const SvgSourceValidationResult result = ValidateSvgSource(source, {}, options);
        bool reported = false;
        for (const SvgSourceDiagnostic& found : result.diagnostics) {
            if (found.severity == SvgSourceSeverity::Warning && found.code == code &&
                found.suggestion == diagnostic.suggestion && SameEdits(sorted, found.edits)) {
                reported = true;
                break;
            }
        }
        if (!reported)
            return false;
        std::string edited = text;
        for (const SvgSourceEdit& edit : sorted)
            edited.replace(edit.byteOffset, edit.expected.size(), edit.replacement);
        if (edited.size() > kMaxSourceTextBytes || !IsStrictUtf8(edited))
            return false;
        std::vector<ScannedElement> scanned;
        SvgSourceDiagnostic tokenDiagnostic;
        if (!TokenizeXmlForChecks(edited, scanned, tokenDiagnostic, {}))
            return false;
        // edited is UTF-8 whatever its declaration says, so the trial parse gets a matching one.
        // This change stays in the copy and isn't among the edits returned.
        const DeclaredEncoding declared = FindDeclaredEncoding(edited);
        if (!declared.value.empty())
            edited.replace(declared.valueOffset, declared.valueLength, "UTF-8");
        {
            wxXmlDocument document;
            if (!sw::LoadXmlDocument(edited, document, wxXMLDOC_NONE) || !document.GetRoot())
                return false;
        }
        edits = std::move(sorted);
        return true;
    } catch (...) {
        edits.clear();
        return false;
    }
}

}  // namespace swsvg
