// The refresh steps that end most commands, and the active document a
// command's edit concerns.
#pragma once

#include "commands/ElementTree.h"

class qvSvgDocument;

namespace wxlunasvg {
class Document;
}

namespace sw {

// The active document when it edits `document`; null otherwise.
qvSvgDocument* ActiveDocumentFor(const wxlunasvg::Document* document);

// The refresh that rebuilds the index and the layers list and selects the
// serials (nothing is selected when the list is empty and `selectEmpty` is
// false).
void RefreshAndSelect(const ElementSerials& serials, bool updateDocument = true);

}  // namespace sw
