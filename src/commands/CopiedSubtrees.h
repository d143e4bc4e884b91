// What a subtree put into a document needs: its ids registered again (and
// the definitions' ids taken out), and the circle origins of its copies
// recorded.
#pragma once

namespace swsvg {
class CircleOriginSet;
class RememberedCircleMap;
}  // namespace swsvg

namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg

namespace sw {

// Registers the ids of the element and its descendants in the root's id map
// (an id already taken keeps its element). Removing an element from the tree
// drops its ids, so elements put back register them again.
void RegisterSubtreeIds(wxlunasvg::SVGElement* element);
// Takes the ids of every defs and gradient element out of the root's id map.
void UnregisterDefinitionIds(wxlunasvg::Document* document);

// Records in `target` every copy of an element that was a circle (a circle
// itself, or an ellipse in `converted`), walking both subtrees pairwise.
void MarkClonedCircleOrigins(const swsvg::CircleOriginSet& converted, swsvg::RememberedCircleMap& target,
                             const wxlunasvg::SVGElement* source, const wxlunasvg::SVGElement* clone);

}  // namespace sw
