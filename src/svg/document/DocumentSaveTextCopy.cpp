// The copy another thread writes the save text from.
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "svg/document/ElementCopy.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"

namespace {

// The circles the source remembers, on the copy's elements: the copy has
// the same tree with fresh serials, so both are walked in step. False when
// the two trees do not match node for node.
bool RememberCirclesOfCopy(const wxlunasvg::SVGNode* source, const wxlunasvg::SVGNode* copy,
                           const swsvg::RememberedCircleMap& remembered, swsvg::RememberedCircleMap& into)
{
    // Explicit stacks: the tree's depth is bounded, not this thread's stack.
    std::vector<std::pair<const wxlunasvg::SVGNode*, const wxlunasvg::SVGNode*>> pending{{source, copy}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        if (from->isElement() != to->isElement())
            return false;
        if (!from->isElement())
            continue;
        const auto* fromElement = static_cast<const wxlunasvg::SVGElement*>(from);
        const auto* toElement = static_cast<const wxlunasvg::SVGElement*>(to);
        if (fromElement->id() != toElement->id())
            return false;
        if (remembered.Contains(fromElement))
            into.Remember(toElement);
        const wxlunasvg::SVGNode* a = fromElement->firstChild();
        const wxlunasvg::SVGNode* b = toElement->firstChild();
        for (; a && b; a = a->nextSibling(), b = b->nextSibling())
            pending.emplace_back(a, b);
        if (a || b)
            return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<qvSvgDocument> qvSvgDocument::CopyForSaveText() const
{
    // The copy is not laid out (that would cost its writer as much as the
    // text), so its canvas size is checked here, on the laid-out tree.
    if (!document || !document->rootElement() || GetSpriteSession() || embeddedStyles || rewriteGeometryNumbers ||
        !std::isfinite(GetWidth()) || !std::isfinite(GetHeight()))
        return nullptr;
    auto copy = std::make_unique<qvSvgDocument>();
    // Building the copy counts as changes to the copy's tree; this one's
    // stays as it was, and what the index and the editor's checks know of
    // it still holds (a copy is made after every step on a large icon).
    const std::uint64_t countBefore = wxlunasvg::modelChangeCount();
    copy->document = swsvg::CopyDocumentModel(*document);
    NoteCountMovedAside(countBefore, wxlunasvg::modelChangeCount());
    if (!copy->document || !copy->document->rootElement())
        return nullptr;
    if (!circleOrigins.empty() && !RememberCirclesOfCopy(document->rootElement(), copy->document->rootElement(),
                                                         circleOrigins, copy->circleOrigins))
        return nullptr;
    copy->documentGeneration = documentGeneration;
    copy->unpublishedCopy = true;
    copy->fileName = fileName;
    copy->filePath = filePath;
    copy->folder = folder;
    copy->markedModified = markedModified;
    copy->prologComments = prologComments;
    copy->widthText = widthText;
    copy->heightText = heightText;
    copy->lastWidthText = lastWidthText;
    copy->lastHeightText = lastHeightText;
    copy->title = title;
    copy->description = description;
    copy->changeCount = changeCount;
    copy->editStamp = editStamp;
    copy->sourceRootColor = sourceRootColor;
    copy->rootColorText = rootColorText;
    return copy;
}
