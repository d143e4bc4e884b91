// Keeps embedded-style bindings through edits that replace elements, and
// refuses the structural edits that would lose them.
#pragma once

#include <string>
#include <vector>

#include "styles/embedded/DocumentStyles.h"

class qvSvgDocument;

namespace swsvgstyles {

// The replacement takes over the source's binding (and the circle mark);
// the source keeps its own. Either element may be null.
void TransferPreservedStyle(qvSvgDocument& document, const wxlunasvg::SVGElement* source,
                            const wxlunasvg::SVGElement* replacement);
// The same for two matching subtrees, child by child.
void TransferPreservedStyleTree(qvSvgDocument& document, const wxlunasvg::SVGElement* source,
                                const wxlunasvg::SVGElement* replacement);
// True when the edit named `operation` may run on the targets.
bool CheckStructuralEdit(const qvSvgDocument& document, const std::string& operation,
                         const std::vector<const wxlunasvg::SVGElement*>& targets, Diagnostic& diagnostic);

}  // namespace swsvgstyles
