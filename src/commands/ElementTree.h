// Elements placed among their parent's children by element-only positions,
// taken out and put back, for the structure commands.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace wxlunasvg {
class Document;
class SVGElement;
class SVGNode;
}  // namespace wxlunasvg

namespace sw {

using ElementSerials = std::vector<std::uint32_t>;

int CountElementChildren(const wxlunasvg::SVGElement* element);
// Position among the element children, or -1.
int IndexOfChildElementWithSerial(const wxlunasvg::SVGElement* element, std::uint32_t serial);
// Before the element child at `index` (first for 0 or below, last past the
// end). A null parent destroys the node.
void InsertChildElementAt(wxlunasvg::SVGElement* parent, std::unique_ptr<wxlunasvg::SVGNode> node, int index);

// The element that precedes the node among its parent's children (text nodes
// skipped); null when it is the first element.
wxlunasvg::SVGElement* PreviousElementSibling(const wxlunasvg::SVGNode* node);
// Puts the node back after its anchor, or first without one.
wxlunasvg::SVGNode* InsertAfterAnchor(wxlunasvg::SVGElement* parent, wxlunasvg::SVGElement* anchor,
                                      std::unique_ptr<wxlunasvg::SVGNode> node);
// Takes a node out of its parent; null when it has none.
std::unique_ptr<wxlunasvg::SVGNode> DetachFromParent(wxlunasvg::SVGNode* node);

// Operands a command merged into one receiver: the detached nodes, the
// elements they are, and the element each followed.
struct DetachedOperands {
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> nodes;
    std::vector<wxlunasvg::SVGElement*> elements;
    std::vector<wxlunasvg::SVGElement*> anchors;

    bool empty() const { return nodes.empty(); }
    void clear();
    // Takes the element out of its parent, remembering where it was.
    void Detach(wxlunasvg::SVGElement* element);
    // Puts every operand back under `parent` after its anchor, last first so
    // that each anchor is in place again when its follower returns; their ids
    // are registered again and their serials appended to `selection`.
    void Restore(wxlunasvg::SVGElement* parent, std::vector<std::uint32_t>& selection);
};

// True when `element` is `ancestor` or lies below it.
bool IsSameOrDescendant(const wxlunasvg::SVGElement* element, const wxlunasvg::SVGElement* ancestor);

}  // namespace sw
