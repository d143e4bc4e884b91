// Attribute edits the element model does not offer as operations of its own:
// taking an attribute off an element, and replacing an element's whole
// attribute list (for restoring a captured state on undo).
#pragma once

#include <string_view>

#include "svg/model/Element.h"

namespace swsvg {

// Removes every entry of the property and resets the parsed value to what an
// element without the attribute has. False when there was none.
bool RemoveAttribute(wxlunasvg::SVGElement* element, wxlunasvg::PropertyID id);

// Makes the element's list exactly `attributes` (same order, same
// specificities) and re-reads every property it names or named before.
void ReplaceAttributeList(wxlunasvg::SVGElement* element, const wxlunasvg::AttributeList& attributes);

// Registers the ids of the element and its subtree in the document's id map
// (the first registration of an id wins).
void RegisterSubtreeIds(wxlunasvg::SVGElement* element);

}  // namespace swsvg
