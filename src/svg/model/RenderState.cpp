/*
 * Carries the drawing of one element through nested contexts and chooses between a cheap saved
 * canvas state and a separate layer. Contexts link upwards to their parents and share the budget
 * counters of the outermost one, which must therefore outlive the rest. openGroup and closeGroup
 * form a pair that takes the same effects. A paint source then puts a paint server or a plain
 * colour on a context's canvas.
 */
#include "svg/model/RenderState.h"

#include <algorithm>

#include "svg/model/PaintElements.h"
#include "svg/model/StructureElements.h"

namespace wxlunasvg {

DrawContext::DrawContext(const SVGElement* element, const DrawContext* parent, const Transform& transform,
                         RenderMode mode, std::shared_ptr<Canvas> canvas)
    : m_element(element), m_parent(parent), m_transform(transform), m_mode(mode),
      m_depth(parent ? parent->m_depth + 1 : 0), m_budget(parent ? parent->m_budget : &m_rendered),
      m_layerPixels(parent ? parent->m_layerPixels : &m_layerPixelsDrawn), m_canvas(canvas),
      m_parentCanvas(std::move(canvas))
{
    ++*m_budget;
}

bool DrawContext::chargeLayer(const Rect& box) const
{
    // A layer of 4096 by 4096 costs 16777216 pixels, so 16 of them use up the budget exactly and a
    // 17th is refused. The comparison runs in double because the area of a huge box could overflow
    // an integer.
    const double area = box.isValid() ? std::max(0.0, double(box.w)) * std::max(0.0, double(box.h)) : 0.0;
    if (*m_budget <= kMaxRenderedGroups && area <= double(kMaxLayerPixelsPerRender - *m_layerPixels)) {
        *m_layerPixels += std::int64_t(area);
        return true;
    }
    *m_budget = kMaxRenderedGroups + 1;
    return false;
}

bool DrawContext::isDrawing(const SVGElement* element) const
{
    for (const DrawContext* c = this; c; c = c->m_parent)
        if (c->m_element == element)
            return true;
    return false;
}

Rect DrawContext::deviceBox() const
{
    if (m_element == nullptr)
        return Rect::invalid();
    return m_transform.transformRect(m_element->paintBoundingBox());
}

Rect DrawContext::visibleDeviceBox() const
{
    const Canvas& current = *m_canvas;
    const Rect area(float(current.x()), float(current.y()), float(current.width()), float(current.height()));
    return deviceBox().intersection(area);
}

void DrawContext::openGroup(const GroupEffects& effects)
{
    const bool plainClip = effects.clipper == nullptr || effects.clipper->isPlain();
    // While clipping, opacity and masks ask for no layer; a clip path that is not plain still
    // does.
    if (plainClip && (m_mode == RenderMode::Clipping || (effects.masker == nullptr && !(effects.opacity < 1.f)))) {
        m_canvas->save();
        if (effects.clipper)
            effects.clipper->clipCanvasDirectly(*this);
        return;
    }
    const Rect box = visibleDeviceBox();
    if (!chargeLayer(box)) {
        // Out of budget: nothing more is drawn, and the group closes as a
        // plain saved state.
        m_canvas->save();
        return;
    }
    m_canvas = Canvas::create(box.x, box.y, box.w, box.h);
}

void DrawContext::closeGroup(const GroupEffects& effects)
{
    if (m_canvas == m_parentCanvas) {
        m_canvas->restore();
        return;
    }
    const float opacity = m_mode == RenderMode::Clipping ? 1.f : effects.opacity;
    // Clip path and mask cut the layer while it is still separate; after compositing they would
    // also cut what the parent had drawn before.
    if (effects.clipper)
        effects.clipper->clipByMask(*this);
    if (m_mode == RenderMode::Painting && effects.masker)
        effects.masker->maskLayer(*this);
    m_parentCanvas->composite(*m_canvas, swgfx::Operator::SrcOver, opacity);
}

bool PaintSource::isVisible() const { return m_opacity > 0 && (m_element != nullptr || (m_color >> 24) != 0); }

bool PaintSource::apply(const DrawContext& context) const
{
    if (!(m_opacity > 0))
        return false;
    if (m_element)
        return m_element->setCanvasPaint(context, m_opacity);
    const std::uint32_t alpha = m_color >> 24;
    if (alpha == 0)
        return false;
    const float o = std::clamp(m_opacity, 0.f, 1.f);
    // Alpha is cut to a whole step of 255: 128 at opacity 0.5 gives 64, passed on as about 0.251.
    const float a = float(static_cast<int>(float(alpha) * o)) / 255.f;
    context.canvas().setSolidColor(float((m_color >> 16) & 0xFF) / 255.f, float((m_color >> 8) & 0xFF) / 255.f,
                                   float(m_color & 0xFF) / 255.f, a);
    return true;
}

}  // namespace wxlunasvg
