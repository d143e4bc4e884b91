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
bool IsDocumentBlank(const qvSvgDocument& document);
bool HasStyleRules(const qvSvgDocument& document);
bool HasStyleSheet(const qvSvgDocument& document);

}  // namespace swsvgstyles
