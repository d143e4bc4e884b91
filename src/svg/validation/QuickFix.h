// Byte-level rename edits for close-name findings, and their verification
// against the current text before anything is applied.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/XmlTokenizer.h"

class wxXmlNode;

namespace swsvg {

// Appends the edits of a located Warning with a suggestion; nothing without
// a scanned record.
void BuildFindingEdits(SvgSourceDiagnostic& diagnostic, const detail::SvgSemanticFinding& finding,
                       const wxXmlNode* element, const ScannedElement* record, const std::string& source);
// `reference` sorted highest offset first; `other` is sorted the same way.
bool SameEdits(const std::vector<SvgSourceEdit>& reference, std::vector<SvgSourceEdit> other);
void SortEditsDescending(std::vector<SvgSourceEdit>& edits);
// True with the verified edits (highest offset first) when the finding is
// still reported with the same edits, the bytes are still there and the
// edited text still parses.
bool PrepareDiagnosticFix(const wxString& source, const SvgSourceDiagnostic& diagnostic,
                          std::vector<SvgSourceEdit>& edits);

}  // namespace swsvg
