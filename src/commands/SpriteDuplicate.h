// Copies of elements of a sprite entry whose ids are free in the whole
// sprite, with references between the copies following the new ids.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class qvSvgDocument;

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

// Old id to new id.
using SpriteRenameTable = std::map<std::string, std::string, std::less<>>;

// One copy per element, in order, not in any tree. Throws
// swsvg::PreservationError (nothing is changed) when the sprite's ids
// cannot be read, two copied elements share an id, or a url( reference
// has no closing parenthesis. The document must belong to a sprite session.
std::vector<std::unique_ptr<wxlunasvg::SVGElement>>
PrepareSpriteDuplicates(const std::vector<wxlunasvg::SVGElement*>& elements, qvSvgDocument& document);

// Gives every element of the copied trees (not yet in any tree) an id free
// in `inventory`, which receives the new ids ("id-copy", "id-copy-2", ...),
// and points the copies' references to copied elements (href="#id" and
// url(#id) in any attribute) at the new ids; references to elements outside
// the copies are kept. With `strict`, two copied elements sharing an id or
// a url( without ")" throw swsvg::PreservationError (the copies are then
// half renamed and to be dropped; no tree has changed); otherwise a
// repeated id's references follow its first copy and an unreadable
// reference is kept as it was.
void RenameCopiedIds(const std::vector<wxlunasvg::SVGElement*>& copies, std::set<std::string>& inventory,
                     bool strict);
// Adds the ids of `root` and all its descendants to `inventory`.
void CollectElementIds(const wxlunasvg::SVGElement* root, std::set<std::string>& inventory);
// Whether an element of the subtrees holds a non-empty id (the only ones
// RenameCopiedIds renames).
bool AnyElementHoldsId(const std::vector<wxlunasvg::SVGElement*>& tops);

// The url( references of a copied attribute text rewritten through the
// rename table (id to new id); the text as given when nothing changed.
// Throws swsvg::PreservationError for a url( without ")".
std::string RemapCopiedReferences(std::string_view text, const SpriteRenameTable& renames);

}  // namespace sw
