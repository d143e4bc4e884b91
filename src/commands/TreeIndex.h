// Which elements belong to the live document, in which order, and which of
// them are rendered; and the embedded-style vetoes on structural edits and
// on pasting SVG text with its own style sheet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/text/Diagnostic.h"

class qvSvgDocument;

namespace wxlunasvg {
class Document;
class SVGElement;
class SVGNode;
}  // namespace wxlunasvg


namespace sw {

// One walk over the tree, made for one call and discarded: the index is
// never cached, because commands change the tree between calls.
struct DocumentTreeIndex {
    // Every element reachable from the root once, an element before its
    // children, children in document order.
    std::vector<wxlunasvg::SVGElement*> order;
    // Membership in the live tree (each element maps to itself).
    std::unordered_map<const wxlunasvg::SVGElement*, wxlunasvg::SVGElement*> reachable;
    // Elements in the rendered part of the tree: not inside definitions,
    // gradients, clip paths, masks, markers, patterns, symbols or below a
    // `use`.
    std::unordered_set<const wxlunasvg::SVGElement*> rendered;
    // Every reachable element and every text child of one.
    std::unordered_set<const wxlunasvg::SVGNode*> nodes;
};

DocumentTreeIndex IndexDocumentTree(const wxlunasvg::Document* document);

// Which of `wanted` are in the document's tree (its elements and their text
// children), found in one walk that stops once all are found and never reads
// through the wanted pointers: they may name nodes that are gone. Costs far
// less than the index where only a few nodes are asked about.
std::unordered_set<const wxlunasvg::SVGNode*> FindInDocumentTree(const wxlunasvg::Document* document,
                                                                 const std::vector<const wxlunasvg::SVGNode*>& wanted);

// The serials of the given elements still in the document, in input order,
// each once.
std::vector<std::uint32_t> CollectLiveElementSerials(const wxlunasvg::Document* document,
                                                     const std::vector<wxlunasvg::SVGElement*>& elements);

// Throws the preservation error when the style engine refuses the named edit
// ("resize", "compound", "ungroup", "release", "outline", "union",
// "difference", "intersection", "exclusion") on the elements. Only the
// active document's element model is checked; others pass.
void GuardStructuralEditStyles(const wxlunasvg::Document* document, const std::string& editName,
                               const std::vector<wxlunasvg::SVGElement*>& elements);

// Whether the SVG text holds a `style` element (in any namespace prefix),
// outside comments, character data and processing instructions.
bool SvgTextHasStyleElement(std::string_view svgText);
// Throws the preservation error for SVG text to be pasted or inserted that
// brings its own style sheet.
void GuardPastedEmbeddedStyles(std::string_view svgText);

}  // namespace sw
