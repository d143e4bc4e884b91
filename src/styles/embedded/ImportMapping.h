// Binds an opened icon's authored styling to its element tree: the sheet
// becomes the document's style model and every class-capable element gets
// the authored form it had in the source, paired by position; and the small
// services around the model's life.
#pragma once

#include "styles/embedded/DocumentStyles.h"

class qvSvgDocument;

namespace swsvgstyles {

// Refuses when the tree and the source do not line up, so that no binding
// is attached to the wrong artwork; the document then keeps its model.
bool MapImportedStyles(qvSvgDocument& document, const ImportSource& source, Diagnostic& diagnostic);
void SyncStyleBindings(qvSvgDocument& document);
// Elements of the tree without a binding of their own take over the binding
// of an element no longer in the tree with the same serial: the history
// puts back copies that keep their originals' serials. Bindings of elements
// out of the tree stay, for a later undo may bring them back.
void RebindRestoredElements(qvSvgDocument& document);
bool IsDocumentBlank(const qvSvgDocument& document);
bool HasStyleRules(const qvSvgDocument& document);
bool HasStyleSheet(const qvSvgDocument& document);

}  // namespace swsvgstyles
