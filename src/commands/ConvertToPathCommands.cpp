#include "commands/ConvertToPathCommands.h"

#include <wx/log.h>

#include <algorithm>
#include <cmath>

#include "commands/CommandRefresh.h"
#include "commands/CopiedSubtrees.h"
#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/ElementTree.h"
#include "commands/GeometryEdits.h"
#include "commands/RotateCommands.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "geometry/ShapeAttributes.h"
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
    : m_document(document), m_targets(std::move(targets))
{
}

ConvertToPathCommand::~ConvertToPathCommand() = default;

void ConvertToPathCommand::execute()
{
    if (m_removedPaths.empty())
        ConvertFirstTime();
    else
        Reapply();
}

void ConvertToPathCommand::ConvertFirstTime()
{
    if (m_targets.empty())
        return;
    m_removedShapes.clear();
    m_replacedShapes.clear();
    m_newPaths.clear();
    m_anchors.clear();
    m_selectionSerials.clear();
    m_keptSerials.clear();

    // Every conversion is made before anything changes, so one shape that
    // cannot become a path leaves the whole selection as it was.
    std::vector<std::unique_ptr<SVGElement>> made(m_targets.size());
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        SVGElement* target = m_targets[i];
        if (!ConvertIsLive(target) || ConvertKeepsAsIs(target))
            continue;
        made[i] = createPathElementFromBasicElement(m_document, target);
        if (!made[i]) {
            wxLogWarning("%s", "Conversion to path failed; no elements were changed.");
            return;
        }
    }

    qvSvgDocument* active = ActiveDocumentFor(m_document);
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        SVGElement* target = m_targets[i];
        if (!ConvertIsLive(target))
            continue;
        if (ConvertKeepsAsIs(target)) {
            m_selectionSerials.push_back(static_cast<std::uint32_t>(target->serial()));
            m_keptSerials.push_back(static_cast<std::uint32_t>(target->serial()));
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

        m_anchors.push_back(anchor);
        m_replacedShapes.push_back(target);
        m_removedShapes.push_back(parent->removeChild(target));

        std::unique_ptr<SVGElement> path = std::move(made[i]);
        paint.ApplyPaint(path.get());
        path->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Id, id);
        if (hadTransform)
            path->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Transform, transform);
        if (active) {
            path->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Class, className);
            swsvg::CurrentDocumentServices().TransferPreservedStyle(*active, target, path.get());
        }
        m_selectionSerials.push_back(static_cast<std::uint32_t>(path->serial()));
        auto* placed = static_cast<SVGElement*>(InsertAfterAnchor(parent, anchor, std::move(path)));
        RegisterSubtreeIds(placed);
        m_newPaths.push_back(placed);
    }
    if (m_document)
        m_document->updateLayout();
}

void ConvertToPathCommand::Reapply()
{
    m_removedShapes.clear();
    // Targets that were paths already are part of the result as before.
    m_selectionSerials = m_keptSerials;
    m_removedShapes.resize(m_replacedShapes.size());
    for (std::size_t i = 0; i < m_replacedShapes.size(); ++i) {
        SVGElement* shape = m_replacedShapes[i];
        SVGElement* parent = shape->parentElement();
        if (!parent)
            continue;
        m_removedShapes[i] = parent->removeChild(shape);
        if (i < m_removedPaths.size() && m_removedPaths[i]) {
            auto* path = static_cast<SVGElement*>(InsertAfterAnchor(parent, m_anchors[i], std::move(m_removedPaths[i])));
            RegisterSubtreeIds(path);
            m_newPaths[i] = path;
            m_selectionSerials.push_back(static_cast<std::uint32_t>(path->serial()));
        }
    }
    m_removedPaths.clear();
    if (m_document)
        m_document->updateLayout();
}

void ConvertToPathCommand::undo()
{
    if (m_targets.empty() || m_replacedShapes.empty() || m_removedShapes.empty())
        return;
    m_selectionSerials.clear();
    m_removedPaths.resize(m_replacedShapes.size());
    for (std::size_t i = m_replacedShapes.size(); i-- > 0;) {
        SVGElement* path = m_newPaths[i];
        SVGElement* parent = path ? path->parentElement() : nullptr;
        if (!parent || !m_removedShapes[i])
            continue;
        m_removedPaths[i] = parent->removeChild(path);
        auto* shape = static_cast<SVGElement*>(InsertAfterAnchor(parent, m_anchors[i], std::move(m_removedShapes[i])));
        RegisterSubtreeIds(shape);
        m_selectionSerials.push_back(static_cast<std::uint32_t>(shape->serial()));
    }
    m_removedShapes.clear();
    CurrentEditorHost().ClearSelection();
    if (m_document)
        m_document->updateLayout();
}

void ConvertToPathCommand::refresh() { RefreshAndSelect(m_selectionSerials); }

RotateWithConvertCommand::RotateWithConvertCommand(wxlunasvg::Document* document, std::vector<SVGElement*> targets,
                                                   double degrees, bool pivotGiven, float pivotX, float pivotY)
    : m_document(document), m_targets(std::move(targets)), m_degrees(degrees), m_pivotGiven(pivotGiven), m_pivotX(pivotX),
      m_pivotY(pivotY)
{
    for (SVGElement* target : m_targets)
        if (target)
            m_targetSerials.push_back(static_cast<std::uint32_t>(target->serial()));
}

RotateWithConvertCommand::~RotateWithConvertCommand() = default;

void RotateWithConvertCommand::execute()
{
    if (!m_document || m_targets.empty())
        return;
    if (!m_conversion)
        m_conversion = std::make_unique<ConvertToPathCommand>(m_document, m_targets);
    m_conversion->execute();
    m_resultSerials = m_conversion->SelectionSerials();

    std::vector<SVGElement*> found;
    for (std::uint32_t serial : m_resultSerials)
        if (SVGElement* element = FindElementBySerial(m_document, serial))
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
    const double px = m_pivotGiven ? m_pivotX : (double(all.right) - all.left) * 0.5 + all.left;
    const double py = m_pivotGiven ? m_pivotY : (double(all.bottom) - all.top) * 0.5 + all.top;
    const double theta = m_degrees * 3.141592653589793 / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    m_rotation = std::make_unique<MatrixTransformCommand>(found, std::move(snapshots), std::move(boxes), c, s, -s, c,
                                                         px - px * c + py * s, py - px * s - py * c);
    m_rotation->execute();
}

void RotateWithConvertCommand::undo()
{
    if (m_rotation)
        m_rotation->undo();
    if (m_conversion)
        m_conversion->undo();
}

void RotateWithConvertCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* active = host.ActiveDocument();
    host.PopulateLayers(active ? active->GetElementModel() : m_document);
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    if (host.HasLayersList()) {
        host.ClearLayerSelection();
        ElementSerials collected;
        auto add = [&collected](std::uint32_t serial) {
            if (std::find(collected.begin(), collected.end(), serial) == collected.end())
                collected.push_back(serial);
        };
        for (std::uint32_t serial : m_resultSerials)
            add(serial);
        for (std::uint32_t serial : m_targetSerials)
            if (!m_document || FindElementBySerial(m_document, serial))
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
