// The visible-pixels pick: asks the renderer rather than the geometry, so
// that everything that changes what the user sees (paint opacity, a
// transparent colour, dashes, clips, markers, transforms) changes what a
// click takes.
#include "geometry/HitTest.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "svg/model/Element.h"
#include "svg/model/Graphics.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

// Past this many buffer pixels per document unit the element's far
// geometry would leave the range the rasteriser's fixed-point coordinates
// hold; a finer tolerance then simply samples fewer pixels.
constexpr float kPixelHitMaxScale = 1024.f;
constexpr float kPixelHitMinTolerance = 1e-4f;

// Whether the element or an ancestor keeps it off screen, and otherwise the
// transform from the element's parent coordinates to the document.
bool PixelHitShownAndPlaced(const wxlunasvg::SVGElement* element, wxlunasvg::Transform& parentToDocument)
{
    if (element->isDisplayNone() || element->isVisibilityHidden() || element->opacity() <= 0.f)
        return false;
    parentToDocument = wxlunasvg::Transform();
    // The parser bounds the depth, so this walk is bounded too.
    for (const wxlunasvg::SVGElement* p = element->parentElement(); p; p = p->parentElement()) {
        if (p->isDisplayNone() || p->opacity() <= 0.f || p->isHiddenKind())
            return false;
        parentToDocument = parentToDocument.then(p->localTransform());
    }
    return true;
}

}  // namespace

bool HitTestElementPixels(const wxlunasvg::SVGElement* element, swgfx::Point point, float tolerance)
{
    if (!element || !element->parentElement() || element->id() == wxlunasvg::ElementID::G || element->isHiddenKind())
        return false;
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    wxlunasvg::Transform parentToDocument;
    if (!PixelHitShownAndPlaced(element, parentToDocument))
        return false;
    const float t = std::isfinite(tolerance) ? std::max(tolerance, kPixelHitMinTolerance) : kPixelHitMinTolerance;

    // Most elements are far from the point: their painted box, grown by the
    // tolerance, settles it without drawing.
    const wxlunasvg::Rect local = element->paintBoundingBox();
    if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.w) || !std::isfinite(local.h) ||
        local.w < 0.f || local.h < 0.f || (local.w == 0.f && local.h == 0.f))
        return false;
    const wxlunasvg::Rect box = element->localTransform().then(parentToDocument).transformRect(local);
    if (point.x < box.x - t || point.x > box.x + box.w + t || point.y < box.y - t || point.y > box.y + box.h + t)
        return false;

    const float scale = std::min(static_cast<float>(kPixelHitRadius) / t, kPixelHitMaxScale);
    const float radius = t * scale;
    const int centre = static_cast<int>(std::ceil(radius));
    const int side = 2 * centre + 1;
    wxlunasvg::Bitmap buffer(side, side);
    if (buffer.isNull())
        return false;
    // The point lands on the centre of the middle pixel.
    const wxlunasvg::Transform toBuffer =
        parentToDocument.then(wxlunasvg::Transform::makeTranslation(-point.x, -point.y))
            .then(wxlunasvg::Transform::makeScale(scale, scale))
            .then(wxlunasvg::Transform::makeTranslation(centre + 0.5f, centre + 0.5f));
    wxlunasvg::Element(const_cast<wxlunasvg::SVGElement*>(element)).render(buffer, wxlunasvg::Matrix(toBuffer));

    const std::uint8_t* data = buffer.data();
    if (!data)
        return false;
    const float limit = radius * radius;
    for (int y = 0; y < side; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * buffer.stride());
        const float dy = static_cast<float>(y - centre);
        for (int x = 0; x < side; ++x) {
            const float dx = static_cast<float>(x - centre);
            if (dx * dx + dy * dy <= limit && (row[x] >> 24) != 0)
                return true;
        }
    }
    return false;
}

}  // namespace sw
