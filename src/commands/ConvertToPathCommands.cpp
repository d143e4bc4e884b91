#include "commands/ConvertToPathCommands.h"

#include <wx/log.h>

#include "commands/EditorHost.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "geometry/VectorHelpers.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace sw {

namespace {

bool ConvertKeepsAsIs(const SVGElement* element)
{
    return element->id() == ElementID::Path || element->id() == ElementID::G;
}

bool ConvertIsLive(const SVGElement* element) { return element && element->parentElement(); }

}  // namespace

ConvertToPathCommand::ConvertToPathCommand(wxlunasvg::Document* document, std::vector<SVGElement*> targets)
    : document_(document), targets_(std::move(targets))
{
}

ConvertToPathCommand::~ConvertToPathCommand() = default;

void ConvertToPathCommand::execute()
{
    if (removedPaths_.empty())
        ConvertFirstTime();
    else
        Reapply();
}

void ConvertToPathCommand::ConvertFirstTime()
{
    if (targets_.empty())
        return;
    removedShapes_.clear();
    replacedShapes_.clear();
    newPaths_.clear();
    anchors_.clear();
    selectionSerials_.clear();

    // Every conversion is made before anything changes, so one shape that
    // cannot become a path leaves the whole selection as it was.
    std::vector<std::unique_ptr<SVGElement>> made(targets_.size());
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        SVGElement* target = targets_[i];
        if (!ConvertIsLive(target) || ConvertKeepsAsIs(target))
            continue;
        made[i] = createPathElementFromBasicElement(document_, target);
        if (!made[i]) {
            wxLogWarning("%s", "Conversion to path failed; no elements were changed.");
            return;
        }
    }

    qvSvgDocument* active = ActiveDocumentFor(document_);
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        SVGElement* target = targets_[i];
        if (!ConvertIsLive(target))
            continue;
        if (ConvertKeepsAsIs(target)) {
            selectionSerials_.push_back(static_cast<std::uint32_t>(target->serial()));
            continue;
        }
        SVGElement* parent = target->parentElement();
        SVGElement* anchor = PreviousElementSibling(target);
        ElementAttributeSnapshot paint;
        paint.CapturePaint(target);
        const std::string id = target->getAttribute(PropertyID::Id);
        const bool hadTransform = target->hasAttribute(PropertyID::Transform);
        const std::string transform = target->getAttribute(PropertyID::Transform);
        const std::string className = target->getAttribute(PropertyID::Class);

        anchors_.push_back(anchor);
        replacedShapes_.push_back(target);
        removedShapes_.push_back(parent->removeChild(target));

        std::unique_ptr<SVGElement> path = std::move(made[i]);
        paint.ApplyPaint(path.get());
        path->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Id, id);
        if (hadTransform)
            path->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Transform, transform);
        if (active) {
            path->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Class, className);
            swsvg::CurrentDocumentServices().TransferPreservedStyle(*active, target, path.get());
        }
        selectionSerials_.push_back(static_cast<std::uint32_t>(path->serial()));
        auto* placed = static_cast<SVGElement*>(InsertAfterAnchor(parent, anchor, std::move(path)));
        RegisterSubtreeIds(placed);
        newPaths_.push_back(placed);
    }
    if (document_)
        document_->updateLayout();
}

void ConvertToPathCommand::Reapply()
{
    removedShapes_.clear();
    selectionSerials_.clear();
    removedShapes_.resize(replacedShapes_.size());
    for (std::size_t i = 0; i < replacedShapes_.size(); ++i) {
        SVGElement* shape = replacedShapes_[i];
        SVGElement* parent = shape->parentElement();
        if (!parent)
            continue;
        removedShapes_[i] = parent->removeChild(shape);
        if (i < removedPaths_.size() && removedPaths_[i]) {
            auto* path = static_cast<SVGElement*>(InsertAfterAnchor(parent, anchors_[i], std::move(removedPaths_[i])));
            RegisterSubtreeIds(path);
            newPaths_[i] = path;
            selectionSerials_.push_back(static_cast<std::uint32_t>(path->serial()));
        }
    }
    removedPaths_.clear();
    if (document_)
        document_->updateLayout();
}

void ConvertToPathCommand::undo()
{
    if (targets_.empty() || replacedShapes_.empty() || removedShapes_.empty())
        return;
    selectionSerials_.clear();
    removedPaths_.resize(replacedShapes_.size());
    for (std::size_t i = replacedShapes_.size(); i-- > 0;) {
        SVGElement* path = newPaths_[i];
        SVGElement* parent = path ? path->parentElement() : nullptr;
        if (!parent || !removedShapes_[i])
            continue;
        removedPaths_[i] = parent->removeChild(path);
        auto* shape = static_cast<SVGElement*>(InsertAfterAnchor(parent, anchors_[i], std::move(removedShapes_[i])));
        RegisterSubtreeIds(shape);
        selectionSerials_.push_back(static_cast<std::uint32_t>(shape->serial()));
    }
    removedShapes_.clear();
    CurrentEditorHost().ClearSelection();
    if (document_)
        document_->updateLayout();
}

void ConvertToPathCommand::refresh() { RefreshAndSelect(selectionSerials_); }

}  // namespace sw
