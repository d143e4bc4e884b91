/*
 * Turns elements about a fixed centre or maps them through an affine matrix, writing the result as
 * new attribute values. Both commands read coordinates from the captured before-states, send each
 * defining point through a point-mapping helper, and gather the writes in a batch committed after
 * the loop. Boxes are handled by mapping four corners and enclosing them again, which is how rects
 * are treated in either command. The same helpers serve the box and point-text functions, which
 * return values and touch no element. Undo restores the snapshots and never applies an inverse.
 */
#include "commands/RotateCommands.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "commands/GeometryRefresh.h"
#include "common/settings/Settings.h"
#include "graphics/Matrix.h"
#include "graphics/Path.h"
#include "svg/model/Element.h"
#include "svg/writer/ValueText.h"

namespace sw {

namespace {

constexpr double kRotationPi = 3.141592653589793;

// Held in double so that narrowing to float happens once, when a result is stored or formatted,
// and not between the steps.
struct TurnedPoint {
    double x;
    double y;
};

// SVG's y axis points down, which makes a positive angle clockwise on screen. About (10, 10) by 90
// degrees, the point (20, 10) goes to (10, 20), from the right of the centre to below it.
TurnedPoint TurnPoint(double x, double y, double centerX, double centerY, double radians)
{
    const double cosine = std::cos(radians), sine = std::sin(radians);
    return {(x - centerX) * cosine - (y - centerY) * sine + centerX,
            (x - centerX) * sine + (y - centerY) * cosine + centerY};
}

// The offsets e and f are added after the linear part: with a = 2, d = 3, e = 5, f = 7 and b = c =
// 0, the point (1, 1) goes to (7, 10).
TurnedPoint MapThrough(const AffineCoefficients& m, double x, double y)
{
    return {m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f};
}

// All four corners are mapped because, after a turn or shear, any of them may be an extreme. The
// box (0, 0, 10, 4) turned 90 degrees about its centre (5, 2) gives (3, -3, 7, 7). Taking minima
// and maxima also puts the edges back in order when the mapping mirrors.
template <typename MapCorner> GeometryBox BoxOfMappedCorners(const GeometryBox& box, MapCorner map)
{
    const TurnedPoint corners[] = {map(box.left, box.top), map(box.right, box.top), map(box.right, box.bottom),
                                   map(box.left, box.bottom)};
    double minX = corners[0].x, minY = corners[0].y, maxX = corners[0].x, maxY = corners[0].y;
    for (const TurnedPoint& p : corners) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return {static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX), static_cast<float>(maxY)};
}

// The point list mapped pair by pair; for the free text functions, which
// have no batch to report to.
template <typename MapPoint> std::string MapPointListText(const std::string& points, MapPoint map)
{
    std::vector<float> numbers;
    if (points.empty() || !ReadSvgPointList(points, numbers))
        return points;
    // Must come before the loop, which reads numbers[i + 1] for every even i and would run past
    // the end on an odd count.
    if (numbers.size() % 2 != 0)
        throw std::runtime_error("Invalid points attribute: unmatched coordinate pair.");
    // Read once per call, so every pair in the list is written with the same precision.
    const int decimals = sw::CurrentSettings().decimalPrecision;
    std::string out;
    for (std::size_t i = 0; i < numbers.size(); i += 2) {
        const TurnedPoint p = map(numbers[i], numbers[i + 1]);
        if (i > 0)
            out += ' ';
        out += swsvg::FormatCompactNumber(static_cast<float>(p.x), decimals) + "," +
               swsvg::FormatCompactNumber(static_cast<float>(p.y), decimals);
    }
    return out;
}

// Expects ordered edges, since width and height are plain differences. The boxes passed in come
// from BoxOfMappedCorners, which orders them.
void CollectBoxWrites(GeometryWriteBatch& batch, wxlunasvg::SVGElement* element, const GeometryBox& box)
{
    batch.Number(element, "x", box.left);
    batch.Number(element, "y", box.top);
    batch.Number(element, "width", double(box.right) - box.left);
    batch.Number(element, "height", double(box.bottom) - box.top);
}

// Built from the captured attributes, not from the measured boxes the command was given, so the
// rect's own x, y, width and height are what gets mapped.
GeometryBox RectBoxOf(const ElementAttributeSnapshot& before)
{
    return {before.x, before.y, before.x + before.width, before.y + before.height};
}

}  // namespace

GeometryBox RotateBox(const GeometryBox& box, double centerX, double centerY, double degrees)
{
    const double radians = degrees * kRotationPi / 180.0;
    return BoxOfMappedCorners(box, [&](double x, double y) { return TurnPoint(x, y, centerX, centerY, radians); });
}

std::string RotatePointsText(const std::string& points, double centerX, double centerY, double degrees)
{
    const double radians = degrees * kRotationPi / 180.0;
    return MapPointListText(points, [&](float x, float y) { return TurnPoint(x, y, centerX, centerY, radians); });
}

// The union is taken from the member m_boxes, because the parameter has already been moved from.
// This relies on m_boxes being declared before m_rotationBox, as members are initialised in
// declaration order.
RotateCommand::RotateCommand(std::vector<wxlunasvg::SVGElement*> targets, std::vector<ElementAttributeSnapshot> before,
                             std::vector<GeometryBox> boxes, double degrees)
    : m_targets(std::move(targets)), m_before(std::move(before)), m_boxes(std::move(boxes)), m_degrees(degrees),
      m_rotationBox(UnionOfBoxes(m_boxes))
{
}

RotateCommand::RotateCommand(std::vector<wxlunasvg::SVGElement*> targets, double degrees)
    : RotateCommand(targets, CaptureBeforeStates(targets), MeasureGeometryBoxes(targets), degrees)
{
}

void RotateCommand::execute()
{
    // The count of boxes is not checked: they matter only through the union taken at construction.
    if (m_targets.empty() || m_targets.size() != m_before.size())
        return;
    // The centre comes from the box stored at construction and is not measured again, so a redo
    // turns about the same point. All targets share it, which makes a selection turn as one piece
    // and not each element about itself.
    const double centerX = (m_rotationBox.left + m_rotationBox.right) * 0.5;
    const double centerY = (m_rotationBox.top + m_rotationBox.bottom) * 0.5;
    const double radians = m_degrees * kRotationPi / 180.0;
    auto turn = [&](float x, float y) { return TurnPoint(x, y, centerX, centerY, radians); };

    GeometryWriteBatch batch;
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        wxlunasvg::SVGElement* element = m_targets[i];
        const ElementAttributeSnapshot& before = m_before[i];
        if (!element)
            continue;
        using wxlunasvg::ElementID;
        switch (element->id()) {
        case ElementID::Circle:
        // Only the centre moves; the radii are left alone. For a circle that is the complete
        // rotation, while an ellipse travels round the centre with its axes still horizontal and
        // vertical.
        case ElementID::Ellipse: {
            const TurnedPoint c = turn(before.cx, before.cy);
            batch.Number(element, "cx", static_cast<float>(c.x));
            batch.Number(element, "cy", static_cast<float>(c.y));
            break;
        }
        case ElementID::Line: {
            const TurnedPoint p1 = turn(before.x1, before.y1);
            const TurnedPoint p2 = turn(before.x2, before.y2);
            batch.Number(element, "x1", p1.x);
            batch.Number(element, "y1", p1.y);
            batch.Number(element, "x2", p2.x);
            batch.Number(element, "y2", p2.y);
            break;
        }
        case ElementID::Path: {
            const float cx = static_cast<float>(centerX), cy = static_cast<float>(centerY);
            const float cosine = static_cast<float>(std::cos(radians));
            const float sine = static_cast<float>(std::sin(radians));
            batch.PathData(element, before.d, [=](swgfx::Path& path) {
                // The centre is moved to the origin, the path turned there, and then moved back;
                // turning first would swing it about the document origin. The signs of the two
                // sines must agree with TurnPoint, or paths would turn against the other elements.
                path.transform(swgfx::Matrix::makeTranslate(-cx, -cy));
                path.transform(swgfx::Matrix(cosine, sine, -sine, cosine, 0.f, 0.f));
                path.transform(swgfx::Matrix::makeTranslate(cx, cy));
            });
            break;
        }
        case ElementID::Polygon:
        case ElementID::Polyline:
            batch.PointList(element, before.points, [&](float& x, float& y) {
                // Both results are computed before either reference is assigned, because the new y
                // still depends on the old x.
                const TurnedPoint p = turn(x, y);
                x = static_cast<float>(p.x);
                y = static_cast<float>(p.y);
            });
            break;
        case ElementID::Rect:
            // The rect becomes the upright box around its turned corners: 20 by 10 turned 90
            // degrees becomes 10 by 20, but at 45 degrees it grows to about 21.2 on each side.
            // Starting from the snapshot keeps that growth from adding up over repeated runs.
            CollectBoxWrites(batch, element, RotateBox(RectBoxOf(before), centerX, centerY, m_degrees));
            break;
        default:
            break;
        }
    }
    batch.Commit();
}

void RotateCommand::undo()
{
    if (m_targets.size() != m_before.size())
        return;
    RestoreGeometryBeforeStates(m_targets, m_before);
}

void RotateCommand::refresh() { RefreshAfterGeometryEdit(); }

MatrixTransformCommand::MatrixTransformCommand(std::vector<wxlunasvg::SVGElement*> targets,
                                               std::vector<ElementAttributeSnapshot> before,
                                               std::vector<GeometryBox> boxes, double a, double b, double c, double d,
                                               double e, double f)
    : m_targets(std::move(targets)), m_before(std::move(before)), m_boxes(std::move(boxes)), m_matrix{a, b, c, d, e, f},
      m_unionBox(UnionOfBoxes(m_boxes))
{
}

MatrixTransformCommand::MatrixTransformCommand(std::vector<wxlunasvg::SVGElement*> targets, AffineCoefficients matrix)
    : MatrixTransformCommand(targets, CaptureBeforeStates(targets), MeasureGeometryBoxes(targets), matrix.a, matrix.b,
                             matrix.c, matrix.d, matrix.e, matrix.f)
{
}

// Depends on the matrix alone, so it can be asked before or after execute with the same answer.
GeometryBox MatrixTransformCommand::TransformBox(const GeometryBox& box) const
{
    return BoxOfMappedCorners(box, [this](double x, double y) { return MapThrough(m_matrix, x, y); });
}

std::string MatrixTransformCommand::TransformPointsText(const std::string& points) const
{
    return MapPointListText(points, [this](float x, float y) { return MapThrough(m_matrix, x, y); });
}

void MatrixTransformCommand::execute()
{
    if (m_targets.size() != m_before.size())
        return;
    // The matrix acts on absolute coordinates, not about the selection's centre. A plain scale
    // with a = 2 therefore also moves things: x = 10 becomes 20.
    const AffineCoefficients& m = m_matrix;
    GeometryWriteBatch batch;
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        wxlunasvg::SVGElement* element = m_targets[i];
        const ElementAttributeSnapshot& before = m_before[i];
        if (!element)
            continue;
        using wxlunasvg::ElementID;
        switch (element->id()) {
        case ElementID::Circle: {
            const TurnedPoint c = MapThrough(m, before.cx, before.cy);
            // The radius is measured again as the distance from the mapped centre to the mapped
            // rightmost point, so it follows a and b only. With a = 3, b = 4 and r = 2 the new
            // radius is hypot(6, 8) = 10. The values of c and d do not affect it.
            const TurnedPoint edge = MapThrough(m, double(before.cx) + before.r, before.cy);
            batch.Number(element, "cx", c.x);
            batch.Number(element, "cy", c.y);
            batch.Number(element, "r", std::hypot(edge.x - c.x, edge.y - c.y));
            break;
        }
        case ElementID::Ellipse: {
            const TurnedPoint c = MapThrough(m, before.cx, before.cy);
            // Each radius follows its own axis: rx grows by hypot(a, b) and ry by hypot(c, d).
            // With a = 2, d = 3 and no shear, radii 5 and 4 become 10 and 12. Being distances,
            // they stay non-negative under a mirroring matrix.
            const TurnedPoint xEdge = MapThrough(m, double(before.cx) + before.rx, before.cy);
            const TurnedPoint yEdge = MapThrough(m, before.cx, double(before.cy) + before.ry);
            batch.Number(element, "cx", c.x);
            batch.Number(element, "cy", c.y);
            batch.Number(element, "rx", std::hypot(xEdge.x - c.x, xEdge.y - c.y));
            batch.Number(element, "ry", std::hypot(yEdge.x - c.x, yEdge.y - c.y));
            break;
        }
        case ElementID::Line: {
            const TurnedPoint p1 = MapThrough(m, before.x1, before.y1);
            const TurnedPoint p2 = MapThrough(m, before.x2, before.y2);
            batch.Number(element, "x1", p1.x);
            batch.Number(element, "y1", p1.y);
            batch.Number(element, "x2", p2.x);
            batch.Number(element, "y2", p2.y);
            break;
        }
        case ElementID::Path: {
            // One matrix is enough here, as there is no centre to move to and back from. The
            // coefficients are narrowed to float for the path, whereas the other kinds are mapped
            // in double.
            const swgfx::Matrix single(static_cast<float>(m.a), static_cast<float>(m.b), static_cast<float>(m.c),
                                       static_cast<float>(m.d), static_cast<float>(m.e), static_cast<float>(m.f));
            batch.PathData(element, before.d, [&](swgfx::Path& path) { path.transform(single); });
            break;
        }
        case ElementID::Polygon:
        case ElementID::Polyline:
            batch.PointList(element, before.points, [&](float& x, float& y) {
                const TurnedPoint p = MapThrough(m, x, y);
                x = static_cast<float>(p.x);
                y = static_cast<float>(p.y);
            });
            break;
        case ElementID::Rect:
            // Shear or rotation widens the rect to the upright box around the mapped corners. With
            // a = c = d = 1 and the rest 0, a 10 by 10 rect at the origin becomes 20 by 10.
            CollectBoxWrites(batch, element, TransformBox(RectBoxOf(before)));
            break;
        default:
            break;
        }
    }
    batch.Commit();
}

// Restoring snapshots works even for a matrix that has no inverse, such as one with a = 0 and b =
// 0.
void MatrixTransformCommand::undo()
{
    if (m_targets.size() != m_before.size())
        return;
    RestoreGeometryBeforeStates(m_targets, m_before);
}

void MatrixTransformCommand::refresh() { RefreshAfterGeometryEdit(); }

std::unique_ptr<MatrixTransformCommand> MakeMatrixTransformCommand(std::vector<wxlunasvg::SVGElement*> targets,
                                                                   std::vector<ElementAttributeSnapshot> before,
                                                                   std::vector<GeometryBox> boxes,
                                                                   AffineCoefficients matrix)
{
    return std::make_unique<MatrixTransformCommand>(std::move(targets), std::move(before), std::move(boxes), matrix.a,
                                                    matrix.b, matrix.c, matrix.d, matrix.e, matrix.f);
}

}  // namespace sw
