// Elements that structure a drawing (svg and the document root, g, defs,
// symbol, use, image, marker, clipPath, mask, style) and the graphics element
// base that every drawn element shares.
#pragma once

#include <cstddef>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "svg/model/Element.h"
#include "svg/model/RenderState.h"
#include "svg/model/wxlunasvg.h"

namespace wxlunasvg {

class InheritedStyleState;
struct Paint;
class PaintServerLookups;

// The href of use, image, gradients and patterns.
class SVGURIReference {
public:
    explicit SVGURIReference(SVGElement* element);
    const std::string& href() const { return m_href.value(); }
    // The element named by an href of the form "#id", or null.
    SVGElement* resolveHref(const SVGElement* owner) const;

private:
    SVGString m_href;
};

// viewBox and preserveAspectRatio.
class SVGFitToViewBox {
public:
    explicit SVGFitToViewBox(SVGElement* element);
    const Rect& viewBox() const { return m_viewBox.value(); }
    const SVGPreserveAspectRatio& preserveAspectRatio() const { return m_preserveAspectRatio; }
    // Maps the viewBox into a viewport of that size; identity when either
    // has no area.
    Transform viewportTransform(float width, float height) const;
    // The visible part of the viewport, in viewBox coordinates.
    Rect viewportClipRect(float width, float height) const;

private:
    SVGRect m_viewBox;
    SVGPreserveAspectRatio m_preserveAspectRatio;
};

class SVGGraphicsElement : public SVGElement {
public:
    SVGGraphicsElement(Document* document, ElementID id);
    bool isGraphicsElement() const override { return true; }
    Transform localTransform() const override { return m_transform.value(); }
    const Transform& transform() const { return m_transform.value(); }

    // The paint server is looked up through `servers` when given (a paint
    // layout's lookups), else in the root.
    PaintSource resolvePaint(const Paint& paint, float opacity, PaintServerLookups* servers = nullptr) const;
    StrokeStyle resolveStroke(const InheritedStyleState& state) const;
    GroupEffects groupEffects() const { return GroupEffects{clipper(), masker(), opacity()}; }
    // Resolves a length of this element in user space.
    float resolveLength(const LengthValue& length, LengthAxis axis) const
    {
        return wxlunasvg::LengthResolver(this, wxlunasvg::Units::UserSpaceOnUse).resolve(length, axis);
    }

protected:
    // Draws this element's group: effects, then `content`, then the end.
    template <typename Content>
    void renderGroup(const DrawContext& parent, const Transform& local, Content&& content) const
    {
        wxlunasvg::DrawContext context(this, &parent, local.then(parent.transform()), parent.mode(), parent.canvasPtr());
        const GroupEffects effects = groupEffects();
        context.openGroup(effects);
        content(context);
        context.closeGroup(effects);
    }

private:
    SVGTransform m_transform;
};

class SVGSVGElement : public SVGGraphicsElement, public SVGFitToViewBox {
public:
    SVGSVGElement(Document* document, ElementID id = ElementID::Svg);
    Transform localTransform() const override;
    void render(const DrawContext& context) const override;

    const LengthValue& x() const { return m_x.value(); }
    const LengthValue& y() const { return m_y.value(); }
    const LengthValue& width() const { return m_width.value(); }
    const LengthValue& height() const { return m_height.value(); }

private:
    SVGLength m_x;
    SVGLength m_y;
    SVGLength m_width;
    SVGLength m_height;
};

class SVGRootElement final : public SVGSVGElement {
public:
    explicit SVGRootElement(Document* document);
    ~SVGRootElement() override;

    // Registers the element under the id unless the id is taken (the first
    // registration wins).
    void addElementById(std::string_view id, SVGElement* element);
    SVGElement* findElementById(std::string_view id) const;
    // The same search without its note to the document (noteIdLookedUp):
    // for a caller that makes the note itself (PaintServerLookups).
    SVGElement* findElementByIdUnnoted(std::string_view id) const;
    // Drops the entry when it names this element.
    void removeElementById(std::string_view id, const SVGElement* element);
    // Whether an id was ever registered for two elements; only then can an
    // element left in the tree take over the id of a removed one.
    bool hadDuplicateIds() const { return m_hadDuplicateIds; }
    // Makes the map what parsing the tree as it stands would give: every id
    // in document order, the first holder winning, nothing below a "use"
    // (its copy of the target is not the target).
    void rebuildIdMap();
    // The entries of `ids` made again as rebuildIdMap would make them, when
    // every element that may hold one of them is in `candidates` or is the
    // entry itself (what an edit wrote or inserted): without a walk of the
    // whole tree. False, with the map as it was, when the answer needs that
    // walk (an id ever held twice, or held twice now); the caller rebuilds.
    bool refreshIdEntries(const std::vector<std::string>& ids, const std::vector<SVGElement*>& candidates);

    void layout(const InheritedStyleState& state) override;
    // The root's own part of a layout, its descendants left as they are.
    void layOutAlone();
    float intrinsicWidth() const { return m_intrinsicWidth; }
    float intrinsicHeight() const { return m_intrinsicHeight; }

    // Element count of the tree as parsed plus the copies "use" made; the
    // copies stop at kMaxSvgElements.
    int elementCount() const { return m_elementCount; }
    void setElementCount(int count) { m_elementCount = count; }
    // Attribute text held by those copies; long path data copied many times
    // costs every later layout and render pass, so it is capped as well.
    std::size_t copiedBytes() const { return m_copiedBytes; }
    void setCopiedBytes(std::size_t bytes) { m_copiedBytes = bytes; }

private:
    std::map<std::string, wxlunasvg::SVGElement*, std::less<>> m_idMap;
    bool m_hadDuplicateIds = false;
    void computeIntrinsicSize();
    float m_intrinsicWidth = 0.f;
    float m_intrinsicHeight = 0.f;
    int m_elementCount = 0;
    std::size_t m_copiedBytes = 0;
};

class SVGGElement final : public SVGGraphicsElement {
public:
    explicit SVGGElement(Document* document) : SVGGraphicsElement(document, ElementID::G) {}
    void render(const DrawContext& context) const override;
};

class SVGDefsElement final : public SVGGraphicsElement {
public:
    explicit SVGDefsElement(Document* document) : SVGGraphicsElement(document, ElementID::Defs) {}
};

class SVGSymbolElement final : public SVGGraphicsElement, public SVGFitToViewBox {
public:
    explicit SVGSymbolElement(Document* document)
        : SVGGraphicsElement(document, ElementID::Symbol), SVGFitToViewBox(this)
    {
    }
};

class SVGStyleElement final : public SVGElement {
public:
    explicit SVGStyleElement(Document* document) : SVGElement(document, ElementID::Style) {}
};

class SVGUseElement final : public SVGGraphicsElement, public SVGURIReference {
public:
    explicit SVGUseElement(Document* document);
    Transform localTransform() const override;
    void build() override;
    void render(const DrawContext& context) const override;

    const LengthValue& x() const { return m_x.value(); }
    const LengthValue& y() const { return m_y.value(); }
    const LengthValue& width() const { return m_width.value(); }
    const LengthValue& height() const { return m_height.value(); }

private:
    std::unique_ptr<wxlunasvg::SVGElement> makeCopy(const SVGElement* target) const;

    SVGLength m_x;
    SVGLength m_y;
    SVGLength m_width;
    SVGLength m_height;
};

class SVGImageElement final : public SVGGraphicsElement, public SVGURIReference {
public:
    explicit SVGImageElement(Document* document);
    Rect fillBoundingBox() const override;
    Rect strokeBoundingBox() const override { return fillBoundingBox(); }
    void layoutElement(const InheritedStyleState& state) override;
    void render(const DrawContext& context) const override;

    const Bitmap& image() const { return m_image; }

private:
    SVGLength m_x;
    SVGLength m_y;
    SVGLength m_width;
    SVGLength m_height;
    SVGPreserveAspectRatio m_preserveAspectRatio;
    Bitmap m_image;
    std::string m_loadedHref;
};

class SVGMarkerElement final : public SVGElement, public SVGFitToViewBox {
public:
    explicit SVGMarkerElement(Document* document);
    Transform localTransform() const override;
    Transform instanceTransform(const Point& origin, float angle, float strokeWidth) const;
    void drawInstance(const DrawContext& context, const Point& origin, float angle, float strokeWidth) const;

    const SVGAngle& orient() const { return m_orient; }

private:
    SVGLength m_refX;
    SVGLength m_refY;
    SVGLength m_markerWidth;
    SVGLength m_markerHeight;
    SVGEnumeration<MarkerUnits> m_markerUnits;
    SVGAngle m_orient;
};

class SVGClipPathElement final : public SVGGraphicsElement {
public:
    explicit SVGClipPathElement(Document* document);
    Units clipPathUnits() const { return m_clipPathUnits.value(); }
    // Whether the clip can be set on the canvas as one path.
    bool isPlain() const;
    void clipCanvasDirectly(const DrawContext& context) const;
    void clipByMask(const DrawContext& context) const;

private:
    Transform clipTransform(const DrawContext& context) const;
    SVGEnumeration<wxlunasvg::Units> m_clipPathUnits;
};

class SVGMaskElement final : public SVGElement {
public:
    explicit SVGMaskElement(Document* document);
    void layoutElement(const InheritedStyleState& state) override;
    Rect region(const SVGElement* element) const;
    void maskLayer(const DrawContext& context) const;
    Units maskUnits() const { return m_maskUnits.value(); }
    Units maskContentUnits() const { return m_maskContentUnits.value(); }

private:
    SVGLength m_x;
    SVGLength m_y;
    SVGLength m_width;
    SVGLength m_height;
    SVGEnumeration<wxlunasvg::Units> m_maskUnits;
    SVGEnumeration<wxlunasvg::Units> m_maskContentUnits;
    std::uint8_t m_maskType = 0;
};

// Maps a unit box into `box` (scale by its size, then move to its origin).
inline Transform boxMapping(const Rect& box) { return Transform(box.w, 0, 0, box.h, box.x, box.y); }

}  // namespace wxlunasvg
