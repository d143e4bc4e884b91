// The SVG text of a document that carries an embedded-style model, in one
// fixed form (the sheet as the root's first child), so that saving an
// unedited document twice gives the same bytes; and whether the sheet still
// refers to an element id.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "styles/embedded/DocumentStyles.h"

class qvSvgDocument;

namespace swsvgstyles {

// `text` is UTF-8 and begins with the XML declaration line, which callers
// drop. `subset`, when given, writes only those elements with their
// ancestors and descendants.
bool WriteStyleSheet(const qvSvgDocument& document, const DocumentStyles& styles, std::string& text,
                     Diagnostic& diagnostic, const std::vector<std::uint32_t>* subset, int precision);
// Whether a write of the document projects each element on its own
// (ProjectsElementsAlone), deriving an automatic sheet again when no
// derivation has been proven for the tree as it is; false with `diagnostic`
// set when that derivation refuses, as the write would.
bool ProveElementsProjectAlone(const qvSvgDocument& document, const DocumentStyles& styles, bool& alone,
                               Diagnostic& diagnostic);
bool IsIdReferencedByStyles(const wxlunasvg::Document* document, std::string_view id);
// Whether one value refers to "#" + id through a url( ) reference.
bool ValueReferencesId(std::string_view value, std::string_view id);

}  // namespace swsvgstyles
