// Badge overlay composition merges two SVG files into one document, so ids
// must be unique within each input and the two inputs' ids must not meet.
// Repair renames the later occurrences of a duplicated id, but only when
// every way the document could refer to it is understood; the overlay then
// gets a private namespace of ids with its local references rewritten.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "batch/options/BatchDiagnostics.h"

class wxXmlNode;

namespace sw {

// True with `out` the input byte for byte when no id repeats, or the
// repaired document with one information diagnostic per renamed element;
// false with `refusal` set when a repair would be ambiguous (its English is
// EnglishNote(refusal)). Raises the errors of ParseOverlaySource and
// SerializeOverlayDocument.
bool RepairDuplicateIds(std::string_view input, const wxString& path, std::string& out,
                        std::vector<IconExplorerBatchDiagnostic>& information, TextNote& refusal);

// Gives every overlay id a fresh "sw-overlay-N" name the base does not use
// and rewrites the overlay's local references to match.
void RenameOverlayIds(const wxXmlNode* baseRoot, wxXmlNode* overlayRoot);

}  // namespace sw
