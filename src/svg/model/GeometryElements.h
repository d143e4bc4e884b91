// Drawn leaves: line, rect, circle, ellipse, polyline, polygon and path,
// with their marker positions.
#pragma once

#include <vector>

#include "svg/model/StructureElements.h"

namespace wxlunasvg {

class SVGMarkerElement;

struct MarkerPosition {
    const SVGMarkerElement* marker = nullptr;
    Point origin;
    float angle = 0.f;
};

class SVGGeometryElement : public SVGGraphicsElement {
public:
    SVGGeometryElement(Document* document, ElementID id) : SVGGraphicsElement(document, id) {}
    bool isGeometryElement() const override { return true; }

    Rect fillBoundingBox() const override { return m_fillBox; }
    Rect strokeBoundingBox() const override;
    void layoutElement(const InheritedStyleState& state) override;
    void layoutPaint(const InheritedPaint& paint, PaintServerLookups* servers) override;
    void render(const DrawContext& context) const override;

    // Makes `path` hold the element's shape; gives its box.
    virtual Rect updateShape(Path& path) = 0;

    // The shape built at the last layout (null for a degenerate shape).
    const Path& path() const { return m_path; }
    std::uint8_t fillRule() const { return m_fillRule; }
    std::uint8_t clipRule() const { return m_clipRule; }
    const StrokeStyle& strokeStyle() const { return m_strokeStyle; }
    const std::vector<MarkerPosition>& markerPositions() const { return m_markerPositions; }

    void collectMarkerPositions(const InheritedStyleState& state);

private:
    void resolveOwnPaint(const InheritedPaint& paint, PaintServerLookups* servers);

    Path m_path;
    Rect m_fillBox = Rect::empty();
    StrokeStyle m_strokeStyle;
    PaintSource m_fill;
    PaintSource m_stroke;
    std::vector<MarkerPosition> m_markerPositions;
    std::uint8_t m_fillRule = 0;
    std::uint8_t m_clipRule = 0;
};

class SVGLineElement final : public SVGGeometryElement {
public:
    explicit SVGLineElement(Document* document);
    Rect updateShape(Path& path) override;

private:
    SVGLength m_x1, m_y1, m_x2, m_y2;
};

class SVGRectElement final : public SVGGeometryElement {
public:
    explicit SVGRectElement(Document* document);
    Rect updateShape(Path& path) override;

private:
    SVGLength m_x, m_y, m_width, m_height, m_rx, m_ry;
};

class SVGCircleElement final : public SVGGeometryElement {
public:
    explicit SVGCircleElement(Document* document);
    Rect updateShape(Path& path) override;

private:
    SVGLength m_cx, m_cy, m_r;
};

class SVGEllipseElement final : public SVGGeometryElement {
public:
    explicit SVGEllipseElement(Document* document);
    Rect updateShape(Path& path) override;

private:
    SVGLength m_cx, m_cy, m_rx, m_ry, m_r;
};

class SVGPolyElement final : public SVGGeometryElement {
public:
    SVGPolyElement(Document* document, ElementID id);
    Rect updateShape(Path& path) override;

private:
    SVGPointList m_points;
};

class SVGPathElement final : public SVGGeometryElement {
public:
    explicit SVGPathElement(Document* document);
    Rect updateShape(Path& path) override;
    const Path& pathData() const { return m_d.value(); }
    // Whether the stored "d" text parsed whole.
    bool pathDataParsed() const { return m_d.parsed(); }
    // Stores "d" as setAttribute does, with its geometry already read from
    // that text by Path::parse (`parsed` being its result), so that a long
    // text is not read twice. False when refused.
    bool setPathData(int specificity, std::string_view text, Path geometry, bool parsed);
    // restoreAttribute of a "d" entry with the geometry (and parse result)
    // that its very text was read into before: an undo of thousands of
    // paths reads none of them again.
    void restorePathData(const AttributeEntry& entry, std::size_t index, Path geometry, bool parsed);

private:
    SVGPath m_d;
};

}  // namespace wxlunasvg
