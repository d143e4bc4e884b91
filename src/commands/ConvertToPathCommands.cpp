/*
 * Replaces basic shapes by paths with the same outline, and rotates a selection after converting
 * it that way. The first conversion checks the units and makes every path before it touches the
 * tree, then swaps shape for path one by one. Undo and redo move the same shape and path objects
 * between the tree and the two removed lists, which share their index with the replaced shapes,
 * new paths and anchors. The rotating command owns one conversion, runs it first, measures the
 * result and applies a matrix to it; its undo goes the opposite way.
 */
#include "commands/ConvertToPathCommands.h"

#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <string_view>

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
#include "svg/writer/SvgNumericError.h"

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace sw {

namespace {

// Paths need no conversion, and a group is kept whole without looking at its children. Both still
// belong to the resulting selection.
bool ConvertKeepsAsIs(const SVGElement* element)
{
    return element->id() == ElementID::Path || element->id() == ElementID::G;
}

bool ConvertIsLive(const SVGElement* element) { return element && element->parentElement(); }

// The attributes that hold a shape's outline; the path's data replaces them.
const char* OutlineAttributeName(ElementID kind, PropertyID id)
{
    // The kind is part of the key because one attribute can mean different things: rx shapes a
    // rect or an ellipse, but on a circle it is no outline attribute and is carried over like any
    // other.
    static const struct {
        ElementID kind;
        PropertyID id;
        const char* name;
    } kOutline[] = {
        {ElementID::Rect, PropertyID::X, "x"},
        {ElementID::Rect, PropertyID::Y, "y"},
        {ElementID::Rect, PropertyID::Width, "width"},
        {ElementID::Rect, PropertyID::Height, "height"},
        {ElementID::Rect, PropertyID::Rx, "rx"},
        {ElementID::Rect, PropertyID::Ry, "ry"},
        {ElementID::Circle, PropertyID::Cx, "cx"},
        {ElementID::Circle, PropertyID::Cy, "cy"},
        {ElementID::Circle, PropertyID::R, "r"},
        {ElementID::Ellipse, PropertyID::Cx, "cx"},
        {ElementID::Ellipse, PropertyID::Cy, "cy"},
        {ElementID::Ellipse, PropertyID::Rx, "rx"},
        {ElementID::Ellipse, PropertyID::Ry, "ry"},
        {ElementID::Line, PropertyID::X1, "x1"},
        {ElementID::Line, PropertyID::Y1, "y1"},
        {ElementID::Line, PropertyID::X2, "x2"},
        {ElementID::Line, PropertyID::Y2, "y2"},
        {ElementID::Polyline, PropertyID::Points, "points"},
        {ElementID::Polygon, PropertyID::Points, "points"},
    };
    for (const auto& row : kOutline)
        if (row.kind == kind && row.id == id)
            return row.name;
    return nullptr;
}

bool IsOutlineAttribute(ElementID kind, PropertyID id) { return OutlineAttributeName(kind, id) != nullptr; }

// The path data is written from the outline's plain numbers: a length in
// another unit or a percentage of the viewport would come out as a number
// of user units and draw elsewhere.
void RefuseOutlineUnits(const SVGElement* shape)
{
    for (const wxlunasvg::AttributeEntry& entry : shape->attributes()) {
        const char* name = OutlineAttributeName(shape->id(), entry.id);
        // Points is a list with separators, not a single length, so the test below does not fit
        // it.
        if (!name || entry.id == PropertyID::Points)
            continue;
        std::string_view value = entry.value;
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\n'))
            value.remove_suffix(1);
        // A px length equals user units, so "10px" is tested as "10". The size check keeps a bare
        // "px" from being reduced to an empty value, which would pass.
        if (value.size() > 2 && value.substr(value.size() - 2) == "px")
            value.remove_suffix(2);
        // The letter e is allowed for exponents such as "1e3". "2em" still fails on its m, and
        // "50%" on the percent sign.
        const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E' || c == ' ' ||
                   c == '\t' || c == '\n' || c == '\r';
        });
        if (!plain)
            throw swsvg::SvgNumericError(
                wxString::FromUTF8("Unsupported SVG coordinate or length: " + std::string(name) + "."));
    }
}

// Everything the shape carries that draws (paint, clip, mask, filter,
// markers, id, class, transform, opacity, the style attribute and any other
// property) goes over to the path as stored, at the specificity it was
// stored with; only the outline attributes stay behind.
void CarryDrawingAttributes(const SVGElement* shape, SVGElement* path)
{
    const ElementID kind = shape->id();
    for (const wxlunasvg::AttributeEntry& entry : shape->attributes()) {
        // A stray `d` on the shape is skipped too, since it would replace the path data already
        // made from the outline.
        if (entry.id == PropertyID::Unknown || entry.id == PropertyID::D || IsOutlineAttribute(kind, entry.id))
            continue;
        path->setAttribute(entry.specificity, entry.id, entry.value);
    }
    // Circles and ellipses are drawn from their rightmost point: the path
    // starts there too, so that dashes and markers stay where they were.
    if (kind == ElementID::Circle || kind == ElementID::Ellipse)
        path->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::D, ShapeOutlinePathData(shape).utf8_string());
}

}  // namespace

ConvertToPathCommand::ConvertToPathCommand(wxlunasvg::Document* document, std::vector<SVGElement*> targets)
    : m_document(document), m_targets(std::move(targets))
{
}

ConvertToPathCommand::~ConvertToPathCommand() = default;

void ConvertToPathCommand::execute()
{
    // Only undo fills m_removedPaths, and Reapply empties it again, so a non-empty list means this
    // run is a redo.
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

    // All targets are checked before the first change, because a refused unit throws and must
    // leave the tree as it was.
    for (const SVGElement* target : m_targets)
        if (ConvertIsLive(target) && !ConvertKeepsAsIs(target))
            RefuseOutlineUnits(target);
    // Every conversion is made before anything changes, so one shape that
    // cannot become a path leaves the whole selection as it was.
    std::vector<std::unique_ptr<SVGElement>> made(m_targets.size());
    // Slots of targets that are kept or no longer in the tree stay null; the swap loop passes over
    // them by the same tests.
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
        // The anchor must be read while the shape is still in the tree. Earlier targets are
        // already swapped by now: for adjacent shapes A and B, the anchor of B is the new path of
        // A, not A itself. Undo and redo depend on this order.
        SVGElement* anchor = PreviousElementSibling(target);
        std::unique_ptr<SVGElement> path = std::move(made[i]);
        CarryDrawingAttributes(target, path.get());

        m_anchors.push_back(anchor);
        m_replacedShapes.push_back(target);
        // The removed shape stays owned here, which keeps the plain pointer in m_replacedShapes
        // valid for undo and redo.
        m_removedShapes.push_back(parent->removeChild(target));

        if (active)
            swsvg::CurrentDocumentServices().TransferPreservedStyle(*active, target, path.get());
        // The serial is read first because the next statement gives the path away.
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
    // There is one slot per replaced shape, so the indexes still match when a shape is skipped and
    // its slot stays null.
    m_removedShapes.resize(m_replacedShapes.size());
    // This runs forward, as the first conversion did: the anchor of a later shape may be the path
    // of an earlier one, which has to be back in the tree by then.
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
    // Empty m_removedShapes means the shapes are in the tree already, so a second undo does
    // nothing.
    if (m_targets.empty() || m_replacedShapes.empty() || m_removedShapes.empty())
        return;
    m_selectionSerials.clear();
    m_removedPaths.resize(m_replacedShapes.size());
    // Backward, because a later shape's anchor may be an earlier shape's path. With adjacent A and
    // B, B is put back after the path of A while that path is still there; only then is A
    // restored.
    for (std::size_t i = m_replacedShapes.size(); i-- > 0;) {
        SVGElement* path = m_newPaths[i];
        SVGElement* parent = path ? path->parentElement() : nullptr;
        if (!parent || !m_removedShapes[i])
            continue;
        // The path is kept for redo, which inserts this very object again.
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
    // Serials are noted besides the pointers so that refresh can ask whether a target is in the
    // document at that moment.
    for (SVGElement* target : m_targets)
        if (target)
            m_targetSerials.push_back(static_cast<std::uint32_t>(target->serial()));
}

RotateWithConvertCommand::~RotateWithConvertCommand() = default;

void RotateWithConvertCommand::execute()
{
    if (!m_document || m_targets.empty())
        return;
    // The conversion is created once and kept, so executing again after an undo reuses its paths
    // instead of making new ones.
    if (!m_conversion)
        m_conversion = std::make_unique<ConvertToPathCommand>(m_document, m_targets);
    m_conversion->execute();
    // When a shape could not be converted, the conversion has cleared its serials and changed
    // nothing; the search below then finds no element and the rotation is not attempted.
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
        // The attributes are captured after the conversion and before the rotation, so they
        // describe the unrotated paths.
        snapshot.Capture(found[i]);
        snapshots.push_back(snapshot);
        const wxlunasvg::Box box = wxlunasvg::Element(found[i]).computeBoundingBox();
        const GeometryBox b{box.x, box.y, box.x + box.w, box.y + box.h};
        boxes.push_back(b);
        // The first box starts the union; starting from a default box could draw in a corner that
        // no element touches.
        if (i == 0) {
            all = b;
        } else {
            all.left = std::min(all.left, b.left), all.top = std::min(all.top, b.top);
            all.right = std::max(all.right, b.right), all.bottom = std::max(all.bottom, b.bottom);
        }
    }
    // Without a given pivot the selection turns about the centre of its joint box: edges at 10 and
    // 30 give 20.
    const double px = m_pivotGiven ? m_pivotX : (double(all.right) - all.left) * 0.5 + all.left;
    const double py = m_pivotGiven ? m_pivotY : (double(all.bottom) - all.top) * 0.5 + all.top;
    const double theta = m_degrees * 3.141592653589793 / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // The last two values are the pivot minus the rotated pivot, which keeps the pivot fixed. For
    // 90 degrees about (10,20), c is 0 and s is 1, so they are 30 and 10: the pivot maps to x =
    // -20 + 30 = 10 and y = 10 + 10 = 20.
    m_rotation = std::make_unique<MatrixTransformCommand>(found, std::move(snapshots), std::move(boxes), c, s, -s, c,
                                                         px - px * c + py * s, py - px * s - py * c);
    m_rotation->execute();
}

void RotateWithConvertCommand::undo()
{
    // The rotation goes first, since it changed the paths that undoing the conversion takes out of
    // the tree.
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
            // A target that was a path already is in both lists below, but must be selected once.
            if (std::find(collected.begin(), collected.end(), serial) == collected.end())
                collected.push_back(serial);
        };
        for (std::uint32_t serial : m_resultSerials)
            add(serial);
        // This serves both directions: after execute the replaced shapes are not found and drop
        // out, after undo they are back in the tree and get selected. Without a document there is
        // nothing to search, and every target is added.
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
