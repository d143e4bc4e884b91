/*
 * Builds the concrete element object for a kind, so that code holding only an ElementID gets an
 * object with the right overrides. The caller owns the result, which has no parent yet and only
 * carries the document pointer it was given. A new kind needs its own case here, because an
 * unlisted one yields null rather than a plain element.
 */
#include "svg/model/Element.h"
#include "svg/model/GeometryElements.h"
#include "svg/model/PaintElements.h"
#include "svg/model/StructureElements.h"
#include "svg/model/TextElements.h"

namespace wxlunasvg {

std::unique_ptr<SVGElement> SVGElement::create(Document* document, ElementID id)
{
    switch (id) {
    case ElementID::Circle:
        return std::make_unique<SVGCircleElement>(document);
    case ElementID::ClipPath:
        return std::make_unique<SVGClipPathElement>(document);
    case ElementID::Defs:
        return std::make_unique<SVGDefsElement>(document);
    case ElementID::Ellipse:
        return std::make_unique<SVGEllipseElement>(document);
    case ElementID::G:
        return std::make_unique<SVGGElement>(document);
    case ElementID::Image:
        return std::make_unique<SVGImageElement>(document);
    case ElementID::Line:
        return std::make_unique<SVGLineElement>(document);
    case ElementID::LinearGradient:
        return std::make_unique<SVGLinearGradientElement>(document);
    case ElementID::Marker:
        return std::make_unique<SVGMarkerElement>(document);
    case ElementID::Mask:
        return std::make_unique<SVGMaskElement>(document);
    case ElementID::Path:
        return std::make_unique<SVGPathElement>(document);
    case ElementID::Pattern:
        return std::make_unique<SVGPatternElement>(document);
    // Both kinds share one class, so the kind is passed along; SVGPolyElement::updateShape reads
    // it back through id() to decide whether the outline is closed.
    case ElementID::Polygon:
    case ElementID::Polyline:
        return std::make_unique<SVGPolyElement>(document, id);
    case ElementID::RadialGradient:
        return std::make_unique<SVGRadialGradientElement>(document);
    case ElementID::Rect:
        return std::make_unique<SVGRectElement>(document);
    case ElementID::Stop:
        return std::make_unique<SVGStopElement>(document);
    case ElementID::Style:
        return std::make_unique<SVGStyleElement>(document);
    case ElementID::Svg:
        return std::make_unique<SVGSVGElement>(document);
    case ElementID::Symbol:
        return std::make_unique<SVGSymbolElement>(document);
    case ElementID::Text:
        return std::make_unique<SVGTextElement>(document);
    case ElementID::Tspan:
        return std::make_unique<SVGTSpanElement>(document);
    case ElementID::Use:
        return std::make_unique<SVGUseElement>(document);
    // Held markup needs no behaviour of its own, so the base class serves, with the kind passed in
    // because no subclass supplies it.
    case ElementID::Opaque:
        return std::make_unique<SVGElement>(document, id);
    // Unknown and Star end here: neither names an element that can stand in a tree, so callers
    // must test for null before using the result.
    default:
        return nullptr;
    }
}

}  // namespace wxlunasvg
