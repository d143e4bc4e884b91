/*
 * Measures what an element covers in its parent's coordinates, and works out how to scale and
 * centre a rectangle on a canvas. Leaves are measured directly, while groups are walked depth
 * first, each one's children united in its own coordinates before its transform maps the union one
 * level up. Results carry a flag, valid or ok, that has to be checked before the numbers are used.
 */
#include "commands/RenderedBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "svg/model/GeometryElements.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

using wxlunasvg::ElementID;
using wxlunasvg::Rect;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace sw {

namespace {

// Groups nest, so the bounds of a group are found with an explicit stack of
// frames (group, running union) instead of recursion.
struct HelperBoundsFrame {
    const SVGElement* group;
    // The child to visit next, which lets the walk resume in this group after a nested one is
    // finished.
    const SVGNode* next;
    // While false, the four edges are placeholders and must not enter a union, or the origin would
    // be drawn into the box.
    bool has = false;
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
};

RenderedBounds HelperLeafBounds(const SVGElement* element)
{
    RenderedBounds none;
    if (element->isGeometryElement()) {
        // Geometry is rejected only for an empty path, so a horizontal line with zero height still
        // counts. Other graphics need a positive width and height, and the negated test below also
        // turns away NaN.
        if (static_cast<const wxlunasvg::SVGGeometryElement*>(element)->path().isEmpty())
            return none;
    } else {
        if (!element->isGraphicsElement())
            return none;
        const Rect fill = element->fillBoundingBox();
        if (!(fill.w > 0.f && fill.h > 0.f))
            return none;
    }
    // The box of "d" comes in the parent's coordinates already; every other
    // box is the element's fill box, in its own coordinates, which its
    // transform maps (a rotated rectangle, a use element's x and y).
    const wxlunasvg::AttributeEntry* d = element->findAttribute(wxlunasvg::PropertyID::D);
    const bool pathData = d && !d->value.empty();
    const Rect own =
        pathData ? element->pathDataBoundingBox() : element->localTransform().transformRect(element->fillBoundingBox());
    return RenderedBounds{own.x, own.y, own.w, own.h, true};
}

RenderedBounds HelperFinishGroup(const HelperBoundsFrame& frame)
{
    // A group with no measurable children gives an invalid result, which the enclosing group's
    // union then ignores.
    if (!frame.has)
        return {};
    const float width = frame.right - frame.left;
    const float height = frame.bottom - frame.top;
    if (width < 0.f || height < 0.f)
        return RenderedBounds{0.f, 0.f, -1.f, -1.f, true};
    // The union is mapped as one box, so under a rotation the result encloses the turned box and
    // can be larger than the shapes themselves.
    const Rect mapped = frame.group->localTransform().transformRect(Rect(frame.left, frame.top, width, height));
    return RenderedBounds{mapped.x, mapped.y, mapped.w, mapped.h, true};
}

void HelperUnite(HelperBoundsFrame& frame, const RenderedBounds& bounds)
{
    if (!bounds.valid)
        return;
    const float right = bounds.x + bounds.width;
    const float bottom = bounds.y + bounds.height;
    if (!frame.has) {
        frame.left = bounds.x;
        frame.top = bounds.y;
        frame.right = right;
        frame.bottom = bottom;
        frame.has = true;
        return;
    }
    frame.left = std::min(frame.left, bounds.x);
    frame.top = std::min(frame.top, bounds.y);
    frame.right = std::max(frame.right, right);
    frame.bottom = std::max(frame.bottom, bottom);
}

bool HelperSkipsBounds(const SVGElement* element)
{
    // Style sheets have no box either, though the model keeps them in place.
    return element->isDisplayNone() || element->isHiddenKind() || element->id() == ElementID::Style;
}

}  // namespace

RenderedBounds ComputeRenderedBounds(const SVGElement* element)
{
    if (!element || HelperSkipsBounds(element))
        return {};
    if (element->id() != ElementID::G)
        return HelperLeafBounds(element);

    // Each frame finishes only after all its children, so the group passed in is popped last and
    // its box is the one returned.
    std::vector<HelperBoundsFrame> stack;
    stack.push_back(HelperBoundsFrame{element, element->firstChild()});
    RenderedBounds result;
    while (!stack.empty()) {
        HelperBoundsFrame& top = stack.back();
        if (!top.next) {
            result = HelperFinishGroup(top);
            stack.pop_back();
            if (!stack.empty())
                HelperUnite(stack.back(), result);
            continue;
        }
        const SVGNode* node = top.next;
        // The step to the sibling must come before the push below, which may reallocate the stack
        // and leave `top` dangling.
        top.next = node->nextSibling();
        if (!node->isElement())
            continue;
        const auto* child = static_cast<const SVGElement*>(node);
        // Skipping a child drops its whole subtree, as no frame is pushed for it.
        if (HelperSkipsBounds(child))
            continue;
        if (child->id() == ElementID::G)
            stack.push_back(HelperBoundsFrame{child, child->firstChild()});
        else
            HelperUnite(top, HelperLeafBounds(child));
    }
    return result;
}

CanvasFit FitRectIntoCanvas(double x, double y, double width, double height, double canvasWidth, double canvasHeight,
                            bool force)
{
    CanvasFit fit;
    for (double v : {x, y, width, height, canvasWidth, canvasHeight})
        if (!std::isfinite(v))
            return fit;
    if (width < 0 || height < 0 || !(canvasWidth > 0) || !(canvasHeight > 0))
        return fit;
    // A rectangle that is small enough but lies partly outside goes on to the centring below,
    // where its scale stays 1 and only the offsets move it.
    if (!force && width <= canvasWidth && height <= canvasHeight && x >= 0 && y >= 0 && x <= canvasWidth - width &&
        y <= canvasHeight - height) {
        fit.scale = 1.f;
        fit.ok = true;
        return fit;
    }
    const double horizontal = width > canvasWidth ? canvasWidth / width : 1.0;
    // The smaller ratio wins, so both sides fit. A 200 by 50 rectangle at (10, 0) on a 100 by 100
    // canvas gets scale 0.5 and offsets -5 and 37.5, which puts it at x 0 to 100 and y 37.5 to
    // 62.5.
    const double scaleWide = height > canvasHeight ? std::min(canvasHeight / height, horizontal) : horizontal;
    const float scale = static_cast<float>(scaleWide);
    // A tiny ratio can become zero when narrowed to float, which would collapse the drawing.
    if (!std::isfinite(scale) || !(scale > 0.f))
        return fit;
    // The offsets are computed from the narrowed scale, so they match the value the caller
    // receives.
    const double s = scale;
    const double offsetX = (canvasWidth - s * width) * 0.5 - s * x;
    const double offsetY = (canvasHeight - s * height) * 0.5 - s * y;
    // This is the largest finite float; converting a double beyond it would be undefined
    // behaviour.
    constexpr double kFloatMax = 3.4028234663852886e38;
    if (!std::isfinite(offsetX) || !std::isfinite(offsetY) || std::fabs(offsetX) > kFloatMax ||
        std::fabs(offsetY) > kFloatMax)
        return fit;
    fit.scale = scale;
    fit.offsetX = static_cast<float>(offsetX);
    fit.offsetY = static_cast<float>(offsetY);
    fit.ok = true;
    return fit;
}

GeometryBox BoxFromRect(float x, float y, float width, float height)
{
    return GeometryBox{x, y, x + width, y + height};
}

void BoxCentre(const GeometryBox& box, float& x, float& y)
{
    x = box.left + (box.right - box.left) / 2;
    y = box.top + (box.bottom - box.top) / 2;
}

}  // namespace sw
