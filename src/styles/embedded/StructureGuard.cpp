/*
 * Keeps style bindings attached to the right elements when the structure of an icon changes. One
 * half copies a binding, and the circle mark, from an element to its replacement, singly or for a
 * whole subtree. The other half decides beforehand whether an operation may run, by looking for
 * bindings it would lose. Both read bindings through CurrentBindingOf, so an outdated entry is
 * treated as no binding at all.
 */
#include "styles/embedded/StructureGuard.h"

#include "styles/embedded/ClassStyles.h"
#include "svg/document/OutputSerialization.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

namespace swsvgstyles {

namespace {

using wxlunasvg::SVGElement;

// The map is keyed by address, which a newer element may have taken over, so the serial has to
// agree too. The pointer returned refers into the map and is not owned by the caller.
const StyleBinding* CurrentBindingOf(const DocumentStyles& styles, const SVGElement* element)
{
    const auto found = styles.bindings.find(element);
    if (found == styles.bindings.end() || found->second.serial != static_cast<std::uint32_t>(element->serial()))
        return nullptr;
    return &found->second;
}

}  // namespace

void TransferPreservedStyle(qvSvgDocument& document, const SVGElement* source, const SVGElement* replacement)
{
    if (!source || !replacement)
        return;
    // This step comes before the lookup of styles, so an icon without embedded styles keeps its
    // circles as well.
    const auto kind = replacement->id();
    if (kind == wxlunasvg::ElementID::Ellipse || kind == wxlunasvg::ElementID::Circle) {
        // The element model reads circles as ellipses; the mark travels with
        // the shape so that the copy is written as the circle it was.
        if (source->id() == wxlunasvg::ElementID::Circle || document.GetCircleOrigins().Contains(source))
            document.GetCircleOrigins().Remember(replacement);
    }
    const auto styles = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    if (!styles)
        return;
    const StyleBinding* binding = CurrentBindingOf(*styles, source);
    if (!binding)
        return;
    // The binding is refreshed from the source first, so the replacement starts from the element's
    // present state. The source keeps its own entry, which suits a copy as well as a replacement.
    StyleBinding moved = RefreshBinding(*binding, *source, false);
    // Without the replacement's own serial, CurrentBindingOf would reject the new entry as
    // outdated.
    moved.serial = static_cast<std::uint32_t>(replacement->serial());
    styles->canonical = {};
    styles->bindings[replacement] = std::move(moved);
}

// Walks both trees in step and expects the replacement to have the same shape as the source. An
// explicit stack is used, so deep nesting does not use up the call stack.
void TransferPreservedStyleTree(qvSvgDocument& document, const SVGElement* source, const SVGElement* replacement)
{
    if (!source || !replacement)
        return;
    std::vector<std::pair<const SVGElement*, const SVGElement*>> pending = {{source, replacement}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        TransferPreservedStyle(document, from, to);
        std::vector<std::pair<const SVGElement*, const SVGElement*>> children;
        const wxlunasvg::SVGNode* a = from->firstChild();
        const wxlunasvg::SVGNode* b = to->firstChild();
        // Children are paired by position, and other nodes count as positions too. A position
        // where only one side has an element is skipped, and surplus children of the longer list
        // get no transfer.
        for (; a && b; a = a->nextSibling(), b = b->nextSibling())
            if (a->isElement() && b->isElement())
                children.emplace_back(static_cast<const SVGElement*>(a), static_cast<const SVGElement*>(b));
        // Pairs are taken from the back, so they are pushed in reverse: for children A and B, B
        // goes in first and A is handled first, which gives document order.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

// Operations not named here fall through to the strictest test at the end, so a new operation name
// is checked for lost bindings until it is given a case of its own.
bool CheckStructuralEdit(const qvSvgDocument& document, const std::string& operation,
                         const std::vector<const SVGElement*>& targets, Diagnostic& diagnostic)
{
    const auto styles = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    if (!styles)
        return true;
    if (operation == "duplicate" || operation == "convert" || operation == "group" || operation == "delete")
        return true;
    if (operation == "ungroup") {
        for (const SVGElement* target : targets) {
            const StyleBinding* binding = target ? CurrentBindingOf(*styles, target) : nullptr;
            if (!binding)
                continue;
            // The decision rests on the group's present attributes, not on what was stored when it
            // was bound. Any class, preserved attribute or declaration left on it is enough to
            // refuse.
            const StyleBinding refreshed = RefreshBinding(*binding, *target, false);
            if (!refreshed.classText.empty() || !refreshed.preservedAttributes.empty() ||
                !refreshed.declarations.empty())
                return diagnostic.Fail(
                    "svg.styles.topology",
                    SW_TEXT("This group supplies inherited style context. Review the SVG source or use an "
                            "explicitly flattened copy before ungrouping it."));
        }
        diagnostic.Clear();
        return true;
    }
    const wxlunasvg::Document* model = document.GetElementModel();
    // Without a model the list is empty, and the operation passes.
    const std::vector<SVGElement*> elements = model ? CollectElements(*model) : std::vector<SVGElement*>();
    for (const SVGElement* target : targets) {
        if (!target)
            continue;
        for (const SVGElement* element : elements) {
            const StyleBinding* binding = CurrentBindingOf(*styles, element);
            // Only bindings with a class text count here; inline declarations alone do not hold up
            // the operation.
            if (!binding || binding->classText.empty())
                continue;
            // Descendants are included because an operation on a group also reaches the bound
            // elements inside it.
            if (element == target || IsDescendantOf(*element, *target))
                return diagnostic.Fail(
                    "svg.styles.topology",
                    SW_TEXT("This operation would discard embedded style bindings. Review the SVG source "
                            "or work on an explicitly flattened copy."));
        }
    }
    diagnostic.Clear();
    return true;
}

}  // namespace swsvgstyles
