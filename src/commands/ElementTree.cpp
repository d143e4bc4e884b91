/*
 * Counts, finds, inserts and removes nodes among a parent's children, where a position counts
 * elements only and text nodes are stepped over. Ownership travels in the unique_ptr, into the
 * tree on insertion and back to the caller on removal. Detach and Restore build on these steps:
 * the first records what preceded each element, the second walks the records backwards.
 */
#include "commands/ElementTree.h"

#include <algorithm>
#include <utility>

#include "commands/CopiedSubtrees.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace sw {

int CountElementChildren(const SVGElement* element)
{
    int count = 0;
    if (element)
        for (SVGNode* c = element->firstChild(); c; c = c->nextSibling())
            count += c->isElement() ? 1 : 0;
    return count;
}

int IndexOfChildElementWithSerial(const SVGElement* element, std::uint32_t serial)
{
    if (!element)
        return -1;
    int index = 0;
    for (SVGNode* c = element->firstChild(); c; c = c->nextSibling()) {
        if (!c->isElement())
            continue;
        if (static_cast<std::uint32_t>(c->serial()) == serial)
            return index;
        ++index;
    }
    return -1;
}

void InsertChildElementAt(SVGElement* parent, std::unique_ptr<SVGNode> node, int index)
{
    if (!node || !parent)
        return;
    if (index <= 0) {
        // A null reference stands for the front here, not for the end as in the DOM's
        // insertBefore.
        parent->insertChildBefore(nullptr, std::move(node));
        return;
    }
    int position = 0;
    // With children text, A, text, B and index 1, A takes position 0 and the node goes directly
    // before B, behind the second text. Index 2 finds no match and appends.
    for (SVGNode* c = parent->firstChild(); c; c = c->nextSibling()) {
        if (!c->isElement())
            continue;
        if (position == index) {
            parent->insertChildBefore(c, std::move(node));
            return;
        }
        ++position;
    }
    parent->appendChild(std::move(node));
}

SVGElement* PreviousElementSibling(const SVGNode* node) { return node ? node->previousSiblingElement() : nullptr; }

SVGNode* InsertAfterAnchor(SVGElement* parent, SVGElement* anchor, std::unique_ptr<SVGNode> node)
{
    if (!parent || !node)
        return nullptr;
    if (anchor)
        return parent->insertChildAfter(anchor, std::move(node));
    return parent->insertChildBefore(nullptr, std::move(node));
}

std::unique_ptr<SVGNode> DetachFromParent(SVGNode* node)
{
    if (!node || !node->parentElement())
        return nullptr;
    return node->parentElement()->removeChild(node);
}

void DetachedOperands::clear()
{
    nodes.clear();
    elements.clear();
    anchors.clear();
}

void DetachedOperands::Detach(SVGElement* element)
{
    // The anchor is read before the removal, while the element still has siblings. The three lists
    // grow together, so one index describes one operand.
    anchors.push_back(PreviousElementSibling(element));
    elements.push_back(element);
    nodes.push_back(DetachFromParent(element));
}

void DetachedOperands::Restore(SVGElement* parent, std::vector<std::uint32_t>& selection)
{
    // With children R, A, B and A then B detached, both anchors are R. B returns first, then A
    // directly after R, which gives R, A, B again; the serials are appended as B, A.
    for (std::size_t i = nodes.size(); i-- > 0;) {
        InsertAfterAnchor(parent, anchors[i], std::move(nodes[i]));
        RegisterSubtreeIds(elements[i]);
        selection.push_back(static_cast<std::uint32_t>(elements[i]->serial()));
    }
    clear();
}

bool IsSameOrDescendant(const SVGElement* element, const SVGElement* ancestor)
{
    // The walk starts at the element itself, so an element counts as its own ancestor. A null on
    // either side gives false.
    for (const SVGElement* e = element; e; e = e->parentElement())
        if (e == ancestor)
            return true;
    return false;
}

}  // namespace sw
