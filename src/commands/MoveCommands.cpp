/*
 * Moves, aligns and distributes elements by rewriting their geometry attributes, not their
 * transforms. Each command works out an offset per target, adds it to the values in that target's
 * snapshot and gathers the writes in one batch, committed at the end. Because the snapshot and not
 * the live element is the starting point, running a command again gives the same result. Undo
 * writes the snapshots back and clears the selection. Targets, snapshots and boxes are parallel
 * lists, matched by index.
 */
#include "commands/MoveCommands.h"

#include <algorithm>
#include <numeric>

#include "commands/EditorHost.h"
#include "commands/GeometryRefresh.h"
#include "graphics/Matrix.h"
#include "graphics/Path.h"
#include "svg/model/Element.h"

namespace sw {

namespace {

// One target moved by (dx, dy) into the batch.
void CollectOffsetWrites(GeometryWriteBatch& batch, wxlunasvg::SVGElement* element,
                         const ElementAttributeSnapshot& before, float dx, float dy)
{
    // A null target is passed over, so the other targets in the batch still move.
    if (!element)
        return;
    using wxlunasvg::ElementID;
    // Only the position attributes of each shape are queued; radii, widths and heights stay as
    // they are. Element kinds not listed, such as groups, get no writes and stay in place.
    switch (element->id()) {
    case ElementID::Circle:
    case ElementID::Ellipse:
        batch.Number(element, "cx", before.cx + dx);
        batch.Number(element, "cy", before.cy + dy);
        break;
    case ElementID::Line:
        batch.Number(element, "x1", before.x1 + dx);
        batch.Number(element, "y1", before.y1 + dy);
        batch.Number(element, "x2", before.x2 + dx);
        batch.Number(element, "y2", before.y2 + dy);
        break;
    case ElementID::Path:
        // The whole path is translated from the snapshot's data, so earlier moves of the live
        // element do not add up.
        batch.PathData(element, before.d,
                       [dx, dy](swgfx::Path& path) { path.transform(swgfx::Matrix::makeTranslate(dx, dy)); });
        break;
    case ElementID::Polygon:
    case ElementID::Polyline:
        batch.PointList(element, before.points, [dx, dy](float& x, float& y) {
            x = x + dx;
            y = y + dy;
        });
        break;
    case ElementID::Rect:
        batch.Number(element, "x", before.x + dx);
        batch.Number(element, "y", before.y + dy);
        break;
    default:
        break;
    }
}

// Position restore of the three commands: captured texts back, then no
// selection.
void RestoreMovedTargets(const std::vector<wxlunasvg::SVGElement*>& targets,
                         const std::vector<ElementAttributeSnapshot>& before)
{
    // With lists of unequal length nothing is restored and the selection is kept too, as snapshots
    // could not be matched to their targets.
    if (targets.size() != before.size())
        return;
    RestoreGeometryBeforeStates(targets, before);
    CurrentEditorHost().ClearSelection();
}

}  // namespace

// Offsets count from the snapshot, not from the last call. With a snapshot x of 10, a call with dx
// 3 and then one with dx 5 leave x at 15, not 18, so a caller can pass the total distance each
// time.
void OffsetElementFromSnapshot(wxlunasvg::SVGElement* element, ElementAttributeSnapshot before, float dx, float dy)
{
    GeometryWriteBatch batch;
    CollectOffsetWrites(batch, element, before, dx, dy);
    batch.Commit();
}

MoveCommand::MoveCommand(std::vector<wxlunasvg::SVGElement*> targets, std::vector<ElementAttributeSnapshot> before,
                         float dx, float dy)
    : m_targets(std::move(targets)), m_before(std::move(before)), m_dx(dx), m_dy(dy)
{
}

// Takes the snapshots at construction, so build the command before the targets are changed. The
// list is copied here and not moved, because CaptureBeforeStates reads it in the same argument
// list and the order of evaluation is not fixed.
MoveCommand::MoveCommand(std::vector<wxlunasvg::SVGElement*> targets, float dx, float dy)
    : MoveCommand(targets, CaptureBeforeStates(targets), dx, dy)
{
}

void MoveCommand::execute()
{
    // The lists are indexed together below, so a mismatch makes the whole move do nothing.
    if (m_targets.size() != m_before.size())
        return;
    GeometryWriteBatch batch;
    for (std::size_t i = 0; i < m_targets.size(); ++i)
        CollectOffsetWrites(batch, m_targets[i], m_before[i], m_dx, m_dy);
    batch.Commit();
}

void MoveCommand::undo() { RestoreMovedTargets(m_targets, m_before); }

void MoveCommand::refresh() { RefreshAfterGeometryEdit(); }

// The boxes give the distances and the snapshots give the values to shift, so both must describe
// the targets in the same state and order.
AlignCommand::AlignCommand(std::vector<wxlunasvg::SVGElement*> targets, std::vector<ElementAttributeSnapshot> before,
                           std::vector<GeometryBox> boxes, AlignReference reference, int mode)
    : m_targets(std::move(targets)), m_before(std::move(before)), m_boxes(std::move(boxes)), m_reference(reference),
      m_mode(mode)
{
}

void AlignCommand::execute()
{
    if (m_targets.empty() || m_targets.size() != m_before.size() || m_targets.size() != m_boxes.size())
        return;
    GeometryWriteBatch batch;
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        const GeometryBox& box = m_boxes[i];
        // Distance from the box centre to the reference centre. A box from 10 to 30 has its centre
        // at 20; with a reference centre of 50 it moves by 30.
        const float alignX = m_reference.centerX - (box.left + box.right) * 0.5f;
        const float alignY = m_reference.centerY - (box.top + box.bottom) * 0.5f;
        float dx = 0.f;
        float dy = 0.f;
        // Modes 0 to 2 align left edges, centres and right edges horizontally; 3 to 5 do the same
        // for top, centre and bottom; 6 centres on both axes. Another value leaves both offsets at
        // zero, so nothing moves.
        switch (m_mode) {
        case 0:
            dx = m_reference.left - box.left;
            break;
        case 1:
            dx = alignX;
            break;
        case 2:
            dx = m_reference.right - box.right;
            break;
        case 3:
            dy = m_reference.top - box.top;
            break;
        case 4:
            dy = alignY;
            break;
        case 5:
            dy = m_reference.bottom - box.bottom;
            break;
        case 6:
            dx = alignX;
            dy = alignY;
            break;
        default:
            break;
        }
        // A target already in line gets no write, so its attributes are not rewritten for nothing.
        if (dx != 0.f || dy != 0.f)
            CollectOffsetWrites(batch, m_targets[i], m_before[i], dx, dy);
    }
    batch.Commit();
}

void AlignCommand::undo()
{
    // With no targets the current selection is kept; the shared restore would clear it.
    if (m_targets.empty())
        return;
    RestoreMovedTargets(m_targets, m_before);
}

void AlignCommand::refresh() { RefreshAfterGeometryEdit(); }

DistributeCommand::DistributeCommand(std::vector<wxlunasvg::SVGElement*> targets,
                                     std::vector<ElementAttributeSnapshot> before, std::vector<GeometryBox> boxes,
                                     bool vertical)
    : m_targets(std::move(targets)), m_before(std::move(before)), m_boxes(std::move(boxes)), m_vertical(vertical)
{
}

// Spaces the centres evenly between the two outermost ones, which stay put. Centres at 0, 10 and
// 100 give a span of 100 and a step of 50, so the middle target moves by 40. Gaps between edges
// are not evened out when sizes differ.
void DistributeCommand::execute()
{
    const std::size_t n = m_targets.size();
    // The two outermost targets are the fixed ends, so fewer than three leave nothing to move.
    if (n < 3 || n != m_before.size() || n != m_boxes.size())
        return;
    std::vector<float> centres(n);
    for (std::size_t i = 0; i < n; ++i) {
        const GeometryBox& box = m_boxes[i];
        centres[i] = m_vertical ? (box.top + box.bottom) * 0.5f : (box.left + box.right) * 0.5f;
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Sorts indices and not the targets, so the parallel lists stay matched. Targets with equal
    // centres keep their given order, which decides where each one lands.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return centres[a] < centres[b]; });
    const float first = centres[order.front()];
    const float span = centres[order.back()] - first;
    // All centres coincide, so there is no distance to share out.
    if (span == 0.f)
        return;
    const float step = span / static_cast<float>(n - 1);
    GeometryWriteBatch batch;
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t i = order[j];
        // The slot's position minus the present centre. For j = 0 this is exactly zero, so the
        // first target is never written.
        const float offset = static_cast<float>(j) * step + first - centres[i];
        if (offset == 0.f)
            continue;
        if (m_vertical)
            CollectOffsetWrites(batch, m_targets[i], m_before[i], 0.f, offset);
        else
            CollectOffsetWrites(batch, m_targets[i], m_before[i], offset, 0.f);
    }
    batch.Commit();
}

void DistributeCommand::undo() { RestoreMovedTargets(m_targets, m_before); }

void DistributeCommand::refresh() { RefreshAfterGeometryEdit(); }

AlignReference BoxReference(const GeometryBox& box)
{
    // The values are matched by position: left, centre and right, then top, centre and bottom.
    return {box.left, (box.left + box.right) * 0.5f, box.right, box.top, (box.top + box.bottom) * 0.5f, box.bottom};
}

// Picks the box with the largest area; on equal area the larger width plus height wins, and on a
// full tie the earlier box. Flat shapes need the second test: boxes of 100 by 0 and 20 by 0 both
// have area 0, and the first is chosen by its sum. An empty list gives a default reference.
AlignReference LargestBoxReference(const std::vector<GeometryBox>& boxes)
{
    if (boxes.empty())
        return {};
    std::size_t best = 0;
    // Starts below zero so that even a first box of zero area is taken.
    float bestArea = -1.f;
    float bestSum = -1.f;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Inverted sides count as zero; otherwise two negative sides would multiply to a positive
        // area.
        const float w = std::max(boxes[i].right - boxes[i].left, 0.f);
        const float h = std::max(boxes[i].bottom - boxes[i].top, 0.f);
        const float area = w * h;
        const float sum = w + h;
        if (area > bestArea || (area == bestArea && sum > bestSum)) {
            best = i;
            bestArea = area;
            bestSum = sum;
        }
    }
    return BoxReference(boxes[best]);
}

}  // namespace sw
