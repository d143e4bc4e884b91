#include "commands/ConvertToPathCommands.h"

#include <wx/log.h>

#include <algorithm>
#include <cmath>

#include "commands/EditorHost.h"
#include "commands/GeometryEdits.h"
#include "commands/RotateCommands.h"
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
    keptSerials_.clear();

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
            keptSerials_.push_back(static_cast<std::uint32_t>(target->serial()));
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
    // Targets that were paths already are part of the result as before.
    selectionSerials_ = keptSerials_;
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

RotateWithConvertCommand::RotateWithConvertCommand(wxlunasvg::Document* document, std::vector<SVGElement*> targets,
                                                   double degrees, bool pivotGiven, float pivotX, float pivotY)
    : document_(document), targets_(std::move(targets)), degrees_(degrees), pivotGiven_(pivotGiven), pivotX_(pivotX),
      pivotY_(pivotY)
{
    for (SVGElement* target : targets_)
        if (target)
            targetSerials_.push_back(static_cast<std::uint32_t>(target->serial()));
}

RotateWithConvertCommand::~RotateWithConvertCommand() = default;

void RotateWithConvertCommand::execute()
{
    if (!document_ || targets_.empty())
        return;
    if (!conversion_)
        conversion_ = std::make_unique<ConvertToPathCommand>(document_, targets_);
    conversion_->execute();
    resultSerials_ = conversion_->SelectionSerials();

    std::vector<SVGElement*> found;
    for (std::uint32_t serial : resultSerials_)
        if (SVGElement* element = FindElementBySerial(document_, serial))
            found.push_back(element);
    if (found.empty())
        return;
    std::vector<ElementAttributeSnapshot> snapshots;
    std::vector<GeometryBox> boxes;
    GeometryBox all;
    for (std::size_t i = 0; i < found.size(); ++i) {
        ElementAttributeSnapshot snapshot;
        snapshot.Capture(found[i]);
        snapshots.push_back(snapshot);
        const wxlunasvg::Box box = wxlunasvg::Element(found[i]).computeBoundingBox();
        const GeometryBox b{box.x, box.y, box.x + box.w, box.y + box.h};
        boxes.push_back(b);
        if (i == 0) {
            all = b;
        } else {
            all.left = std::min(all.left, b.left), all.top = std::min(all.top, b.top);
            all.right = std::max(all.right, b.right), all.bottom = std::max(all.bottom, b.bottom);
        }
    }
    const double px = pivotGiven_ ? pivotX_ : (double(all.right) - all.left) * 0.5 + all.left;
    const double py = pivotGiven_ ? pivotY_ : (double(all.bottom) - all.top) * 0.5 + all.top;
    const double theta = degrees_ * 3.141592653589793 / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    rotation_ = std::make_unique<MatrixTransformCommand>(found, std::move(snapshots), std::move(boxes), c, s, -s, c,
                                                         px - px * c + py * s, py - px * s - py * c);
    rotation_->execute();
}

void RotateWithConvertCommand::undo()
{
    if (rotation_)
        rotation_->undo();
    if (conversion_)
        conversion_->undo();
}

void RotateWithConvertCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* active = host.ActiveDocument();
    host.PopulateLayers(active ? active->GetElementModel() : document_);
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    if (host.HasLayersList()) {
        host.ClearLayerSelection();
        ElementSerials collected;
        auto add = [&collected](std::uint32_t serial) {
            if (std::find(collected.begin(), collected.end(), serial) == collected.end())
                collected.push_back(serial);
        };
        for (std::uint32_t serial : resultSerials_)
            add(serial);
        for (std::uint32_t serial : targetSerials_)
            if (!document_ || FindElementBySerial(document_, serial))
                add(serial);
        if (!collected.empty())
            host.SelectElementIds(collected);
        host.CollectSelection();
    }
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
}

}  // namespace sw
