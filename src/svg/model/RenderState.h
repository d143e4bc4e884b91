// The state of one element being drawn: its transform to device pixels, the
// canvas it draws on and the group effects (layers for opacity, masks and
// clip paths that are not plain).
#pragma once

#include <cstdint>
#include <memory>

#include "svg/model/Canvas.h"
#include "svg/model/Graphics.h"

namespace wxlunasvg {

class SVGElement;
class SVGClipPathElement;
class SVGMaskElement;
class SVGPaintElement;

// Nesting bound of a render pass: the tree depth plus the contexts that
// markers, clip paths, masks and pattern tiles add.
constexpr int kMaxRenderNesting = 512;
// Element groups one render pass may draw. Markers and pattern tiles draw
// their content once per use, so nesting them multiplies the work; past
// this budget the rest of the pass is skipped rather than running for hours.
constexpr int kMaxRenderedGroups = 200000;
// Layer pixels one render pass may allocate and composite (group layers,
// clip and mask canvases). Each costs a clear and a composite of its whole
// area, so a few thousand full-size layers ran for minutes; past this budget
// the rest of the pass is skipped like past the group budget.
constexpr std::int64_t kMaxLayerPixelsPerRender = std::int64_t(1) << 28;

enum class RenderMode : std::uint8_t { Painting = 0, Clipping = 1 };

struct GroupEffects {
    const SVGClipPathElement* clipper = nullptr;
    const SVGMaskElement* masker = nullptr;
    float opacity = 1.f;
};

class DrawContext {
public:
    DrawContext(const SVGElement* element, const DrawContext* parent, const Transform& transform, RenderMode mode,
                std::shared_ptr<Canvas> canvas);
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    const SVGElement* element() const { return m_element; }
    const DrawContext* parent() const { return m_parent; }
    const Transform& transform() const { return m_transform; }
    RenderMode mode() const { return m_mode; }
    Canvas& canvas() const { return *m_canvas; }
    const std::shared_ptr<Canvas>& canvasPtr() const { return m_canvas; }
    int depth() const { return m_depth; }
    // True when the pass has used up its budget of element groups, or this
    // context nests too deeply: drawing below it stops.
    bool exhausted() const { return *m_budget > wxlunasvg::kMaxRenderedGroups || m_depth >= wxlunasvg::kMaxRenderNesting; }

    // Counts a layer over `box` against the pass's layer-pixel budget; false
    // (and the pass exhausted) when the budget does not cover it.
    bool chargeLayer(const Rect& box) const;

    // True when this context or one above it draws `element`.
    bool isDrawing(const SVGElement* element) const;

    // Starts the element's group: either saves the canvas state (applying a
    // plain clip path directly) or moves this context onto a layer canvas
    // over the element's device box.
    void openGroup(const GroupEffects& effects);
    // Ends it: restores the state, or applies clip path and mask to the
    // layer and composites it onto the parent's canvas.
    void closeGroup(const GroupEffects& effects);

    // The element's paint box mapped to device pixels (invalid when the box
    // is invalid).
    Rect deviceBox() const;
    // The device box limited to this context's canvas: nothing outside it can
    // show, and an unbounded box must not size a mask canvas.
    Rect visibleDeviceBox() const;

private:
    const SVGElement* m_element;
    const DrawContext* m_parent;
    Transform m_transform;
    RenderMode m_mode;
    int m_depth;
    // Groups drawn so far in this pass; owned by the pass's first context.
    int m_rendered = 0;
    int* m_budget;
    // Layer pixels drawn so far in this pass; owned like the group count.
    std::int64_t m_layerPixelsDrawn = 0;
    std::int64_t* m_layerPixels;
    std::shared_ptr<Canvas> m_canvas;
    std::shared_ptr<Canvas> m_parentCanvas;
};

// A resolved fill or stroke: a paint server or a plain colour, and an
// opacity.
class PaintSource {
public:
    PaintSource() = default;
    PaintSource(const SVGPaintElement* element, std::uint32_t color, float opacity)
        : m_element(element), m_color(color), m_opacity(opacity)
    {
    }

    // Sets the paint on the context's canvas; false when nothing should be
    // drawn with it.
    bool apply(const DrawContext& context) const;
    // Whether apply could set a paint (stroke boxes use it).
    bool isVisible() const;

    const SVGPaintElement* element() const { return m_element; }
    std::uint32_t color() const { return m_color; }
    float opacity() const { return m_opacity; }

private:
    const SVGPaintElement* m_element = nullptr;
    std::uint32_t m_color = 0;
    float m_opacity = 0.f;
};

}  // namespace wxlunasvg
