#include "svg/document/ElementCopy.h"

#include <utility>
#include <vector>

#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace swsvg {

using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

std::unique_ptr<SVGElement> CopyElementIntoDocument(const SVGElement* source, wxlunasvg::Document* target)
{
    if (!source)
        return nullptr;
    std::unique_ptr<SVGElement> copy = SVGElement::create(target, source->id());
    if (!copy)
        return nullptr;
    copy->setAttributes(source->attributes());
    std::vector<std::pair<const SVGElement*, SVGElement*>> work{{source, copy.get()}};
    while (!work.empty()) {
        auto [from, into] = work.back();
        work.pop_back();
        for (SVGNode* child = from->firstChild(); child; child = child->nextSibling()) {
            if (child->isTextNode()) {
                into->appendChild(std::make_unique<wxlunasvg::SVGTextNode>(
                    target, static_cast<const wxlunasvg::SVGTextNode*>(child)->data()));
                continue;
            }
            if (!child->isElement())
                continue;
            const auto* element = static_cast<const SVGElement*>(child);
            std::unique_ptr<SVGElement> made = SVGElement::create(target, element->id());
            if (!made)
                continue;
            made->setAttributes(element->attributes());
            SVGNode* placed = into->appendChild(std::move(made));
            work.emplace_back(element, static_cast<SVGElement*>(placed));
        }
    }
    return copy;
}

}  // namespace swsvg
