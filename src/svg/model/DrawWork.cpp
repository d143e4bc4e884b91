/*
 * Adds up drawing cost by a depth-first walk from the root element. Subtree adds an element's own
 * cost to that of its children, while Own follows an unbuilt use back into Subtree for its target,
 * so the two recurse into each other. Finished totals are remembered, and sums and products stop
 * at a ceiling.
 */
#include "svg/model/DrawWork.h"

#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graphics/Path.h"
#include "svg/model/Element.h"
#include "svg/model/GeometryElements.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace wxlunasvg {
namespace {

using wxlunasvg::ElementID;
using wxlunasvg::SVGElement;

// A quarter of the range: two values up to this ceiling can be added without wrapping.
constexpr std::uint64_t kSaturated = std::numeric_limits<std::uint64_t>::max() / 4;

std::uint64_t Add(std::uint64_t a, std::uint64_t b)
{
    // If b is above the ceiling the subtraction wraps, and the second test then catches it.
    return a >= kSaturated - b || b >= kSaturated ? kSaturated : a + b;
}

std::uint64_t Times(std::uint64_t a, std::uint64_t b)
{
    // Zero is answered first because the next step divides by b.
    if (a == 0 || b == 0)
        return 0;
    return a >= kSaturated / b ? kSaturated : a * b;
}

class WorkCounter {
public:
    explicit WorkCounter(const wxlunasvg::SVGRootElement* root) : m_root(root) {}

    // An svg holding a path of 5 commands and an unbuilt use of it costs 16 + 21 + (16 + 21) = 74.
    std::uint64_t Subtree(const SVGElement* element)
    {
        if (const auto known = m_subtrees.find(element); known != m_subtrees.end())
            return known->second;
        // A use that leads back to itself draws nothing more: the drawing
        // stops such a cycle too.
        for (const SVGElement* open : m_open)
            if (open == element)
                return 0;
        // Must precede Own, which may follow a use back to this element.
        m_open.push_back(element);
        std::uint64_t work = Own(element);
        for (const wxlunasvg::SVGNode* node : element->children()) {
            if (node->isTextNode())
                work = Add(work, Times(static_cast<const wxlunasvg::SVGTextNode*>(node)->data().size(),
                                       kCharacterDrawWork));
            else
                work = Add(work, Subtree(static_cast<const SVGElement*>(node)));
        }
        m_open.pop_back();
        m_subtrees.emplace(element, work);
        return work;
    }

private:
    std::uint64_t Own(const SVGElement* element)
    {
        std::uint64_t work = kElementDrawWork;
        if (element->id() == ElementID::Path) {
            const wxlunasvg::Path& path = static_cast<const wxlunasvg::SVGPathElement*>(element)->pathData();
            if (const swgfx::Path* data = path.data())
                work = Add(work, static_cast<std::uint64_t>(data->commandCount()));
        } else if (element->id() == ElementID::Use && m_root) {
            // What the use draws, before or after its copy is built (a built
            // copy is its child and is counted as one).
            if (!element->firstChild()) {
                const std::string& href = static_cast<const wxlunasvg::SVGUseElement*>(element)->href();
                std::string_view id(href);
                // A bare "#" leaves an empty id, so the use costs only its base 16, as with an id
                // not found.
                if (!id.empty() && id.front() == '#')
                    id.remove_prefix(1);
                if (const SVGElement* target = id.empty() ? nullptr : m_root->findElementByIdUnnoted(id))
                    work = Add(work, Subtree(target));
            }
        }
        return work;
    }

    const wxlunasvg::SVGRootElement* m_root;
    // Keyed by address, so the tree must not change during the counter's life.
    std::unordered_map<const SVGElement*, std::uint64_t> m_subtrees;
    std::vector<const SVGElement*> m_open;
};

}  // namespace

std::uint64_t PredictedDrawWork(const wxlunasvg::Document& document)
{
    const wxlunasvg::SVGRootElement* root = document.rootElement();
    if (!root)
        return 0;
    WorkCounter counter(root);
    return counter.Subtree(root);
}

}  // namespace wxlunasvg
