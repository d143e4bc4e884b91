/*
 * Bakes a resize or a mirror into the attributes of the shapes themselves, working from captured
 * before-states. Both commands describe the change as a pair of rectangles, map each target's box
 * from the first onto the second, and let one shared routine turn the old and mapped boxes into
 * attribute writes per element kind. Those writes gather in a batch that is committed at the end
 * of a run. Because the inputs are the snapshots and not the last result, undo followed by another
 * execute gives the same geometry. Targets, snapshots and boxes are parallel lists matched by
 * index.
 */
#include "commands/ResizeCommands.h"

#include <algorithm>
#include <cmath>

#include "commands/GeometryRefresh.h"
#include "graphics/Matrix.h"
#include "graphics/Path.h"
#include "svg/model/Element.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

// Only paths consult this. The mirror values give fixed factors of -1 and 1, so a path with an
// empty extent is still mirrored, where Resize would use a factor of 0 for that axis.
enum class MappedPathScale { Resize, MirrorX, MirrorY };

// One target written from its old box and its mapped box.
void CollectMappedWrites(GeometryWriteBatch& batch, wxlunasvg::SVGElement* element,
                         const ElementAttributeSnapshot& before, const GeometryBox& box, const GeometryBox& mapped,
                         MappedPathScale pathScale, bool circular = false)
{
    // A null target is skipped here, so the caller's index stays aligned across the parallel
    // lists.
    if (!element)
        return;
    // Two views of the mapped box: x0 to y1 keep the corner order and so carry the mirroring,
    // while left to bottom are sorted for attributes that need a non-negative size. A box 10..30
    // mapped to 30..10 has left 10 and width 20, but fx is (10 - 30) / 20 = -1.
    const double x0 = mapped.left, y0 = mapped.top, x1 = mapped.right, y1 = mapped.bottom;
    const double left = std::min(x0, x1), right = std::max(x0, x1);
    const double top = std::min(y0, y1), bottom = std::max(y0, y1);
    const double width = right - left, height = bottom - top;
    const double centerX = (left + right) * 0.5, centerY = (top + bottom) * 0.5;
    const double oldWidth = double(box.right) - double(box.left);
    const double oldHeight = double(box.bottom) - double(box.top);
    // Signed factors, so a mirrored box flips the shape.
    const double fx = oldWidth != 0.0 ? (x1 - x0) / oldWidth : 1.0;
    const double fy = oldHeight != 0.0 ? (y1 - y0) / oldHeight : 1.0;

    using wxlunasvg::ElementID;
    switch (element->id()) {
    case ElementID::Circle:
        batch.Number(element, "cx", centerX);
        batch.Number(element, "cy", centerY);
        // The circle is fitted inside the mapped box by its smaller side and centred there: a 40
        // by 20 box gives r = 10.
        batch.Number(element, "r", std::min(width, height) * 0.5);
        break;
    case ElementID::Ellipse:
        batch.Number(element, "cx", centerX);
        batch.Number(element, "cy", centerY);
        // An ellipse that stands for a circle stays one, as a circle does.
        batch.Number(element, "rx", (circular ? std::min(width, height) : width) * 0.5);
        batch.Number(element, "ry", (circular ? std::min(width, height) : height) * 0.5);
        break;
    case ElementID::Line:
        // Offsets are taken from the old box's corner, scaled and added to the mapped corner. With
        // box 10..30 mapped to 50..90, fx is 2, so x1 = 10 becomes 50 and x2 = 30 becomes 90.
        // Under a mirror the negative factor swaps the two ends.
        batch.Number(element, "x1", (before.x1 - box.left) * fx + x0);
        batch.Number(element, "y1", (before.y1 - box.top) * fy + y0);
        batch.Number(element, "x2", (before.x2 - box.left) * fx + x0);
        batch.Number(element, "y2", (before.y2 - box.top) * fy + y0);
        break;
    case ElementID::Path: {
        float sx = -1.f, sy = 1.f;
        if (pathScale == MappedPathScale::MirrorY) {
            sx = 1.f;
            sy = -1.f;
        } else if (pathScale == MappedPathScale::Resize) {
            // Unlike fx and fy, an empty extent gives 0 here, which puts every coordinate of that
            // axis on the mapped corner.
            sx = oldWidth != 0.0 ? static_cast<float>((x1 - x0) / oldWidth) : 0.f;
            sy = oldHeight != 0.0 ? static_cast<float>((y1 - y0) / oldHeight) : 0.f;
        }
        const float fromX = box.left, fromY = box.top;
        const float toX = static_cast<float>(x0), toY = static_cast<float>(y0);
        batch.PathData(element, before.d, [=](swgfx::Path& path) {
            // The order matters: the old corner goes to the origin first, so scaling leaves it in
            // place, and only then does the path move to the mapped corner. With fromX 10, sx 2
            // and toX 50, x = 15 goes to 5, then 10, then 60.
            path.transform(swgfx::Matrix::makeTranslate(-fromX, -fromY));
            path.transform(swgfx::Matrix::makeScale(sx, sy));
            path.transform(swgfx::Matrix::makeTranslate(toX, toY));
        });
        break;
    }
    case ElementID::Polygon:
    case ElementID::Polyline: {
        const float fromX = box.left, fromY = box.top;
        const float toX = static_cast<float>(x0), toY = static_cast<float>(y0);
        const float factorX = static_cast<float>(fx), factorY = static_cast<float>(fy);
        batch.PointList(element, before.points, [=](float& x, float& y) {
            x = (x - fromX) * factorX + toX;
            y = (y - fromY) * factorY + toY;
        });
        break;
    }
    case ElementID::Rect:
        // The sorted edges are used because a rect cannot have a negative width or height. An
        // unrotated rect looks the same when mirrored, so only its position has to change.
        batch.Number(element, "x", left);
        batch.Number(element, "y", top);
        batch.Number(element, "width", width);
        batch.Number(element, "height", height);
        break;
    // Other kinds, groups among them, get no writes; nothing here descends into children.
    default:
        break;
    }
}

}  // namespace

std::vector<GeometryBox> MapBoxesBetweenRects(const std::vector<GeometryBox>& boxes, const GeometryBox& from,
                                              const GeometryBox& to)
{
    // Widened to double before subtracting, so the difference of two floats is not rounded to
    // float first.
    const double fromWidth = double(from.right) - double(from.left);
    const double fromHeight = double(from.bottom) - double(from.top);
    const double toWidth = double(to.right) - double(to.left);
    const double toHeight = double(to.bottom) - double(to.top);
    // Mapping 0..100 onto 50..250 sends x = 25 to 25 * 200 / 100 + 50 = 100. A reversed target
    // gives a negative toWidth, and that alone produces the mirroring.
    auto mapX = [&](float x) {
        return static_cast<float>(fromWidth != 0.0 ? (x - double(from.left)) * toWidth / fromWidth + to.left
                                                   : double(x) - from.left + to.left);
    };
    auto mapY = [&](float y) {
        return static_cast<float>(fromHeight != 0.0 ? (y - double(from.top)) * toHeight / fromHeight + to.top
                                                    : double(y) - from.top + to.top);
    };
    std::vector<GeometryBox> mapped;
    mapped.reserve(boxes.size());
    for (const GeometryBox& box : boxes)
        mapped.push_back({mapX(box.left), mapY(box.top), mapX(box.right), mapY(box.bottom)});
    return mapped;
}

ResizeCommand::ResizeCommand(std::vector<wxlunasvg::SVGElement*> targets, std::vector<ElementAttributeSnapshot> before,
                             std::vector<GeometryBox> boxes, GeometryBox oldRect, GeometryBox newRect,
                             bool scaleStrokes)
    : m_targets(std::move(targets)), m_before(std::move(before)), m_boxes(std::move(boxes)), m_oldRect(oldRect),
      m_newRect(newRect), m_scaleStrokes(scaleStrokes)
{
}

// The targets are copied, not moved, into the delegated call: the same list feeds the capture and
// the measuring, and the order in which arguments are evaluated is not fixed.
ResizeCommand::ResizeCommand(std::vector<wxlunasvg::SVGElement*> targets, GeometryBox oldRect, GeometryBox newRect,
                             bool scaleStrokes)
    : ResizeCommand(targets, CaptureBeforeStates(targets), MeasureGeometryBoxes(targets), oldRect, newRect,
                    scaleStrokes)
{
}

void ResizeCommand::execute()
{
    // Any mismatch between the parallel lists makes the whole command do nothing. m_circular is
    // not part of this check; a short or empty one just means false for the remaining targets.
    if (m_targets.size() != m_before.size() || m_targets.size() != m_boxes.size())
        return;
    const std::vector<GeometryBox> mapped = MapBoxesBetweenRects(m_boxes, m_oldRect, m_newRect);
    GeometryWriteBatch batch;
    for (std::size_t i = 0; i < m_targets.size(); ++i)
        CollectMappedWrites(batch, m_targets[i], m_before[i], m_boxes[i], mapped[i], MappedPathScale::Resize,
                            i < m_circular.size() && m_circular[i]);
    if (m_scaleStrokes) {
        for (std::size_t i = 0; i < m_targets.size(); ++i) {
            if (!m_targets[i])
                continue;
            const GeometryBox& box = m_boxes[i];
            // Absolute extents, so a resize that flips the box still gives a positive stroke
            // factor.
            const double oldWidth = std::fabs(double(box.right) - double(box.left));
            const double oldHeight = std::fabs(double(box.bottom) - double(box.top));
            // An empty extent yields 0, which lets the other axis win in the max below. A
            // horizontal line stretched from 20 to 40 has kx = 2 and ky = 0, so a stroke width of
            // 3 becomes 6.
            const double kx = oldWidth != 0.0 ? std::fabs(double(mapped[i].right) - mapped[i].left) / oldWidth : 0.0;
            const double ky = oldHeight != 0.0 ? std::fabs(double(mapped[i].bottom) - mapped[i].top) / oldHeight : 0.0;
            // Scaled from the captured width, so a repeated run does not
            // compound; a missing or zero width stays as it was.
            const float strokeWidth = static_cast<float>(swsvg::AtofClassic(m_before[i].strokeWidth));
            if (!m_before[i].strokeWidth.empty() && strokeWidth != 0.f)
                batch.FixedNumber(m_targets[i], "stroke-width",
                                  static_cast<float>(std::max(kx, ky)) * static_cast<double>(strokeWidth));
        }
    }
    batch.Commit();
}

void ResizeCommand::undo()
{
    if (m_targets.size() != m_before.size())
        return;
    RestoreGeometryBeforeStates(m_targets, m_before);
    // Paint is put back only when the command was asked to scale strokes, matching the one case in
    // which execute writes stroke-width.
    if (m_scaleStrokes)
        for (std::size_t i = 0; i < m_targets.size(); ++i)
            m_before[i].RestorePaint(m_targets[i]);
}

void ResizeCommand::refresh() { RefreshAfterResize(); }

ReflectCommand::ReflectCommand(std::vector<wxlunasvg::SVGElement*> targets,
                               std::vector<ElementAttributeSnapshot> before, std::vector<GeometryBox> boxes,
                               bool vertical)
    : m_targets(std::move(targets)), m_before(std::move(before)), m_boxes(std::move(boxes)), m_vertical(vertical)
{
}

void ReflectCommand::execute()
{
    if (m_targets.size() != m_before.size())
        return;
    // The boxes come from the elements as they are now, while the coordinates come from the
    // snapshots, so the elements must be in their before-state when this runs. Undo restores that
    // state ahead of a redo.
    m_boxes = MeasureGeometryBoxes(m_targets);
    m_reflectionRect = UnionOfBoxes(m_boxes);
    m_mirroredRect = m_reflectionRect;
    // Swapping two edges of the union makes the mapping a reflection inside it. With a union of
    // 10..50, a box at 10..20 maps to 50..40: it moves to the far side and its corners change
    // order.
    if (m_vertical)
        std::swap(m_mirroredRect.top, m_mirroredRect.bottom);
    else
        std::swap(m_mirroredRect.left, m_mirroredRect.right);
    const std::vector<GeometryBox> mapped = MapBoxesBetweenRects(m_boxes, m_reflectionRect, m_mirroredRect);
    GeometryWriteBatch batch;
    // No circular flag is needed, since a mirror keeps both sides of the box and therefore both
    // radii.
    for (std::size_t i = 0; i < m_targets.size(); ++i)
        CollectMappedWrites(batch, m_targets[i], m_before[i], m_boxes[i], mapped[i],
                            m_vertical ? MappedPathScale::MirrorY : MappedPathScale::MirrorX);
    batch.Commit();
}

void ReflectCommand::undo()
{
    if (m_targets.size() != m_before.size())
        return;
    RestoreGeometryBeforeStates(m_targets, m_before);
}

void ReflectCommand::refresh() { RefreshAfterGeometryEdit(); }

std::unique_ptr<ResizeCommand> MakeResizeCommand(std::vector<wxlunasvg::SVGElement*> targets,
                                                 std::vector<ElementAttributeSnapshot> before,
                                                 std::vector<GeometryBox> boxes, GeometryBox oldRect,
                                                 GeometryBox newRect, bool scaleStrokes)
{
    return std::make_unique<ResizeCommand>(std::move(targets), std::move(before), std::move(boxes), oldRect, newRect,
                                           scaleStrokes);
}

}  // namespace sw
