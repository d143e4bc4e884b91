// Paint servers: linear and radial gradients, their stops, and patterns.
#pragma once

#include <vector>

#include "graphics/Paint.h"
#include "svg/model/StructureElements.h"

namespace wxlunasvg {

// Common base for the servers in the header. It adds no state: a caller holding a plain SVGElement
// can test isPaintElement() before using it as a server, and setCanvasPaint, being pure virtual,
// must be supplied by each concrete server.
class SVGPaintElement : public SVGElement {
public:
    SVGPaintElement(Document* document, ElementID id) : SVGElement(document, id) {}
    bool isPaintElement() const override { return true; }
    // Sets this server's paint on the context's canvas for drawing the
    // context's element; false when nothing should be drawn.
    virtual bool setCanvasPaint(const DrawContext& context, float opacity) const = 0;
};

// One colour stop of a gradient. Its offset comes straight from the parsed attribute, while colour
// and opacity are kept in plain members that may only be read once pending paint is settled.
class SVGStopElement final : public SVGElement {
public:
    explicit SVGStopElement(Document* document);
    void layoutElement(const InheritedStyleState& state) override;
    void layoutPaint(const InheritedPaint& paint, PaintServerLookups* servers) override;
    float offset() const { return m_offset.value(); }
    // The pending paint is resolved before the member is read; without that call the getter could
    // return the initial colour or an earlier one. stopOpacity() keeps the same order.
    std::uint32_t stopColor() const
    {
        resolvePendingPaint();
        return m_stopColor;
    }
    float stopOpacity() const
    {
        resolvePendingPaint();
        return m_stopOpacity;
    }

private:
    SVGNumberPercentage m_offset;
    std::uint32_t m_stopColor = 0xFF000000u;
    float m_stopOpacity = 1.f;
};

class SVGGradientElement;

// Which element of an href chain supplies each attribute.
struct GradientCommonSources {
    // A null pointer means that no element has been recorded for that attribute. The pointers own
    // nothing, so they are of use only while the elements they name are alive.
    const SVGGradientElement* gradientTransform = nullptr;
    const SVGGradientElement* spreadMethod = nullptr;
    const SVGGradientElement* gradientUnits = nullptr;
    // One holder stands for the whole stop list: stops are taken from a single element, not merged
    // along the chain.
    const SVGGradientElement* stopHolder = nullptr;
};

// Holds what both gradient kinds share. The reference it inherits from SVGURIReference lets one
// gradient take attributes from another.
class SVGGradientElement : public SVGPaintElement, public SVGURIReference {
public:
    SVGGradientElement(Document* document, ElementID id);
    const Transform& gradientTransform() const { return m_gradientTransform.value(); }
    Units gradientUnits() const { return m_gradientUnits.value(); }
    SpreadMethod spreadMethod() const { return m_spreadMethod.value(); }

    // Both functions write into the caller's struct instead of returning one, so a
    // LinearGradientSources or RadialGradientSources can be passed through its
    // GradientCommonSources base.
    void gatherCommonAttributes(GradientCommonSources& sources) const;
    void fillCommonSourcesFromSelf(GradientCommonSources& sources) const;
    // Static because the holder may be a different gradient from the one being painted; the
    // opacity belongs to the drawing, not to the holder.
    static std::vector<swgfx::GradientStop> buildStopList(const SVGGradientElement* holder, float opacity);

private:
    SVGTransform m_gradientTransform;
    SVGEnumeration<Units> m_gradientUnits;
    SVGEnumeration<SpreadMethod> m_spreadMethod;
};

class SVGLinearGradientElement;
class SVGRadialGradientElement;

// Values are read through the recorded element. If gradient B refers to A and only A gives x1,
// then x1 can point to A while x2 points to B. The pointer type also means that a radial gradient
// in the chain can supply common attributes but no end points.
struct LinearGradientSources : GradientCommonSources {
    const SVGLinearGradientElement* x1 = nullptr;
    const SVGLinearGradientElement* y1 = nullptr;
    const SVGLinearGradientElement* x2 = nullptr;
    const SVGLinearGradientElement* y2 = nullptr;
};

// In SVG a focal point given nowhere follows the centre, so fx and fy need sources apart from cx
// and cy: whether one was found matters as well as its value.
struct RadialGradientSources : GradientCommonSources {
    const SVGRadialGradientElement* cx = nullptr;
    const SVGRadialGradientElement* cy = nullptr;
    const SVGRadialGradientElement* r = nullptr;
    const SVGRadialGradientElement* fx = nullptr;
    const SVGRadialGradientElement* fy = nullptr;
    const SVGRadialGradientElement* fr = nullptr;
};

class SVGLinearGradientElement final : public SVGGradientElement {
public:
    explicit SVGLinearGradientElement(Document* document);
    bool setCanvasPaint(const DrawContext& context, float opacity) const override;
    LinearGradientSources gatherAttributes() const;

    const LengthValue& x1() const { return m_x1.value(); }
    const LengthValue& y1() const { return m_y1.value(); }
    const LengthValue& x2() const { return m_x2.value(); }
    const LengthValue& y2() const { return m_y2.value(); }

private:
    SVGLength m_x1;
    SVGLength m_y1;
    SVGLength m_x2;
    SVGLength m_y2;
};

class SVGRadialGradientElement final : public SVGGradientElement {
public:
    explicit SVGRadialGradientElement(Document* document);
    bool setCanvasPaint(const DrawContext& context, float opacity) const override;
    RadialGradientSources gatherAttributes() const;

    const LengthValue& cx() const { return m_cx.value(); }
    const LengthValue& cy() const { return m_cy.value(); }
    const LengthValue& r() const { return m_r.value(); }
    const LengthValue& fx() const { return m_fx.value(); }
    const LengthValue& fy() const { return m_fy.value(); }
    const LengthValue& fr() const { return m_fr.value(); }

private:
    SVGLength m_cx;
    SVGLength m_cy;
    SVGLength m_r;
    SVGLength m_fx;
    SVGLength m_fy;
    SVGLength m_fr;
};

class SVGPatternElement;

// The counterpart of the gradient sources for patterns. It shares no base with them, since only
// patterns have a tile rectangle, a view box and drawn content. As with stops, the content comes
// from one holder.
struct PatternSources {
    const SVGPatternElement* x = nullptr;
    const SVGPatternElement* y = nullptr;
    const SVGPatternElement* width = nullptr;
    const SVGPatternElement* height = nullptr;
    const SVGPatternElement* patternTransform = nullptr;
    const SVGPatternElement* patternUnits = nullptr;
    const SVGPatternElement* patternContentUnits = nullptr;
    const SVGPatternElement* viewBox = nullptr;
    const SVGPatternElement* preserveAspectRatio = nullptr;
    const SVGPatternElement* contentHolder = nullptr;
};

// Largest pattern tile drawn, in pixels (area, not only per side): a small
// tile under a huge scale must not claim gigabytes.
constexpr float kMaxPatternTilePixels = 4.f * 1024.f * 1024.f;

// Draws its content as a repeated tile. The area limit above comes to 4194304 pixels, so a tile of
// 2048 by 2048 reaches it, and so does one of 8192 by 512.
class SVGPatternElement final : public SVGPaintElement, public SVGURIReference, public SVGFitToViewBox {
public:
    explicit SVGPatternElement(Document* document);
    bool setCanvasPaint(const DrawContext& context, float opacity) const override;
    PatternSources gatherAttributes() const;

    const LengthValue& x() const { return m_x.value(); }
    const LengthValue& y() const { return m_y.value(); }
    const LengthValue& width() const { return m_width.value(); }
    const LengthValue& height() const { return m_height.value(); }
    const Transform& patternTransform() const { return m_patternTransform.value(); }
    // The two units are separate: this one governs the tile rectangle, the next one the
    // coordinates of the content inside it.
    Units patternUnits() const { return m_patternUnits.value(); }
    Units patternContentUnits() const { return m_patternContentUnits.value(); }

private:
    SVGLength m_x;
    SVGLength m_y;
    SVGLength m_width;
    SVGLength m_height;
    SVGTransform m_patternTransform;
    SVGEnumeration<Units> m_patternUnits;
    SVGEnumeration<Units> m_patternContentUnits;
};

}  // namespace wxlunasvg
