/*
 * Turns the characters of a text element and its nested spans into positioned runs, then measures
 * and paints those runs. Layout first lets the elements take their font, paints, stroke width and
 * anchoring from the inherited style, then gathers one flat string, gives each character a
 * placement, cuts runs and shifts them for anchoring. The bounding boxes and render only read the
 * stored string and runs, so they depend on a finished layout. Paint can be refreshed separately,
 * without rebuilding the runs.
 */
#include "svg/model/TextElements.h"

#include <algorithm>
#include <cmath>

#include "graphics/FontFace.h"
#include "graphics/Utf8.h"
#include "svg/model/LayoutState.h"
#include "svg/model/wxlunasvg.h"

namespace wxlunasvg {

// Negative lengths are allowed in all four lists, since a position or shift may point left of or
// above the origin.
SVGTextPositioningElement::SVGTextPositioningElement(Document* document, ElementID id)
    : SVGGraphicsElement(document, id), m_x(PropertyID::X, LengthAxis::Horizontal, NegativeLengthRule::Allow),
      m_y(PropertyID::Y, LengthAxis::Vertical, NegativeLengthRule::Allow),
      m_dx(PropertyID::Dx, LengthAxis::Horizontal, NegativeLengthRule::Allow),
      m_dy(PropertyID::Dy, LengthAxis::Vertical, NegativeLengthRule::Allow), m_rotate(PropertyID::Rotate)
{
    addProperty(m_x);
    addProperty(m_y);
    addProperty(m_dx);
    addProperty(m_dy);
    addProperty(m_rotate);
}

void SVGTextPositioningElement::layoutElement(const InheritedStyleState& state)
{
    m_font = state.selectFont();
    m_fill = resolvePaint(state.fill(), state.fillOpacity());
    m_stroke = resolvePaint(state.stroke(), state.strokeOpacity());
    SVGElement::layoutElement(state);
    const LengthValue& sw = state.strokeWidth();
    switch (sw.unit) {
    case LengthUnit::Percent: {
        // Tells the document that this layout depends on a viewport size, so that a later change
        // of the root's size lays out the whole tree again.
        if (document())
            document()->noteViewportLengthUsed();
        const Size vp = currentViewportSize();
        // A percentage refers to the viewport diagonal divided by the square root of 2. For a 300
        // by 400 viewport that is 500 / 1.4142 = 353.55, so 10% gives about 35.36.
        m_strokeWidth = sw.value * (std::sqrt(vp.w * vp.w + vp.h * vp.h) / 1.4142135f) / 100.f;
        break;
    }
    case LengthUnit::Em:
        m_strokeWidth = sw.value * fontSize();
        break;
    // One ex counts as half the font size: 2ex at size 16 gives 16.
    case LengthUnit::Ex:
        m_strokeWidth = sw.value * fontSize() * 0.5f;
        break;
    default:
        m_strokeWidth = sw.value;
        break;
    }
    m_textAnchor = state.textAnchor();
    m_whiteSpace = state.whiteSpace();
    m_direction = state.direction();
}

// Replaces the two paints only; font, stroke width and runs keep the values of the last full
// layout.
void SVGTextPositioningElement::layoutPaint(const InheritedPaint& paint, PaintServerLookups* servers)
{
    m_fill = resolvePaint(paint.fill(), paint.fillOpacity(), servers);
    m_stroke = resolvePaint(paint.stroke(), paint.strokeOpacity(), servers);
    SVGElement::layoutPaint(paint, servers);
}

namespace {

// A half-open range [start, end) of character indexes in the collected text. An element's range
// also covers the text of the spans nested in it.
struct SpanRange {
    const SVGNode* node;
    std::size_t start;
    std::size_t end;
};

// What the position lists say about one character. The flags for x, y and rotate tell a given 0
// from a missing value; a missing dx or dy just adds 0.
struct Placement {
    float x = 0, y = 0, dx = 0, dy = 0, rotate = 0;
    bool hasX = false, hasY = false, hasDx = false, hasDy = false, hasRotate = false;
};

class TextCollector {
public:
    TextCollector(std::u32string& text, std::vector<SpanRange>& ranges) : m_text(text), m_ranges(ranges) {}

    // Records ranges in document order, an element before its content, so outer spans come before
    // inner ones. The depth test bounds the recursion.
    void collect(const SVGTextPositioningElement* element, int depth)
    {
        // Kept as an index because the recursive calls append to the vector, which may move its
        // entries.
        const std::size_t index = m_ranges.size();
        m_ranges.push_back({element, m_text.size(), m_text.size()});
        for (SVGNode* n = element->firstChild(); n; n = n->nextSibling()) {
            if (n->isTextNode()) {
                const std::size_t start = m_text.size();
                append(static_cast<const SVGTextNode*>(n), element->whiteSpace() == 1);
                // A node whose characters were all collapsed away gets no range, and so no run.
                if (m_text.size() > start)
                    m_ranges.push_back({n, start, m_text.size()});
            } else if (n->isTextPositioningElement() && depth < kMaxSvgDepth) {
                collect(static_cast<const SVGTextPositioningElement*>(n), depth + 1);
            }
        }
        m_ranges[index].end = m_text.size();
    }

private:
    // Tabs and line breaks become spaces. Unless preserved, a space is dropped at the start of the
    // text or after another space, even one from an earlier node: "a " followed by " b" gives "a
    // b".
    void append(const SVGTextNode* node, bool preserve)
    {
        const std::string& data = node->data();
        std::size_t pos = 0;
        char32_t c;
        while (swgfx::nextCodepoint(data, pos, c)) {
            if (c == U'\t' || c == U'\n' || c == U'\r' || c == U' ') {
                if (!preserve && (m_text.empty() || m_text.back() == U' '))
                    continue;
                c = U' ';
            }
            m_text.push_back(c);
        }
    }

    std::u32string& m_text;
    std::vector<SpanRange>& m_ranges;
};

float runAdvance(const SVGTextPositioningElement* element, const char32_t* text, std::size_t count)
{
    const TextFont& font = element->font();
    // Written as a negation so that a NaN size also gives 0.
    if (!font.face || !(font.size > 0))
        return 0.f;
    return font.face->textAdvance(text, int(count), font.size);
}

}  // namespace

void SVGTextElement::layout(const InheritedStyleState& state)
{
    // Must come first: collecting and measuring below read the white-space mode and font that
    // layoutElement stores.
    SVGElement::layout(state);
    m_text.clear();
    m_runs.clear();

    std::vector<SpanRange> ranges;
    TextCollector(m_text, ranges).collect(this, nodeDepth(this));

    std::vector<Placement> placements(m_text.size());
    // Outer elements come first, so an inner span overwrites just the values it gives itself. With
    // x="10 20 30" around "abc" and a span with x="50" around "b", the characters get 10, 50 and
    // 30.
    for (const SpanRange& range : ranges) {
        if (!range.node->isElement())
            continue;
        auto* e = static_cast<const SVGTextPositioningElement*>(range.node);
        const auto& xs = e->x().values();
        const auto& ys = e->y().values();
        const auto& dxs = e->dx().values();
        const auto& dys = e->dy().values();
        const auto& rotates = e->rotate().values();
        if (xs.empty() && ys.empty() && dxs.empty() && dys.empty() && rotates.empty())
            continue;
        LengthResolver r(e, Units::UserSpaceOnUse);
        const std::size_t longest = std::max({xs.size(), ys.size(), dxs.size(), dys.size(), rotates.size()});
        // Values past the span's own characters have no character to place.
        for (std::size_t i = 0; i < longest && range.start + i < range.end; ++i) {
            Placement& p = placements[range.start + i];
            if (i < xs.size())
                p.x = r.resolve(xs[i], LengthAxis::Horizontal), p.hasX = true;
            if (i < ys.size())
                p.y = r.resolve(ys[i], LengthAxis::Vertical), p.hasY = true;
            if (i < dxs.size())
                p.dx = r.resolve(dxs[i], LengthAxis::Horizontal), p.hasDx = true;
            if (i < dys.size())
                p.dy = r.resolve(dys[i], LengthAxis::Vertical), p.hasDy = true;
            if (i < rotates.size())
                p.rotate = rotates[i], p.hasRotate = true;
        }
        // The last rotation holds for the rest of the range: "10 20" over four characters gives
        // 10, 20, 20, 20.
        if (!rotates.empty()) {
            for (std::size_t o = range.start + rotates.size(); o < range.end; ++o) {
                placements[o].rotate = rotates.back();
                placements[o].hasRotate = true;
            }
        }
    }

    float penX = 0.f, penY = 0.f, previousRotate = 0.f;
    TextRun open;
    bool hasOpen = false;
    // Measures the open run up to endOffset and moves the pen past it. Without an open run it does
    // nothing.
    auto closeRun = [&](std::size_t endOffset) {
        if (!hasOpen)
            return;
        open.length = endOffset - open.offset;
        open.width = runAdvance(open.element, m_text.data() + open.offset, open.length);
        penX += open.width;
        m_runs.push_back(open);
        hasOpen = false;
    };
    for (const SpanRange& range : ranges) {
        if (!range.node->isTextNode())
            continue;
        auto* owner = static_cast<const SVGTextPositioningElement*>(range.node->parentElement());
        for (std::size_t o = range.start; o < range.end; ++o) {
            const Placement& p = placements[o];
            const float rotate = p.hasRotate ? p.rotate : 0.f;
            // Each rotated character gets its own run, because a run turns as a whole about its
            // start. Rotations 0, 30, 0, 0 over "abcd" give the runs "a", "b" and "cd".
            const bool startsRun = p.hasX || p.hasY || p.dx != 0 || p.dy != 0 || rotate != 0 ||
                                   rotate != previousRotate || o == range.start;
            if (startsRun) {
                // Closing comes before the pen is read, as it adds the previous run's width. From
                // 10, a run 24 wide leaves the pen at 34, and a dx of 5 starts the next at 39.
                closeRun(o);
                penX = (p.hasX ? p.x : penX) + p.dx;
                penY = (p.hasY ? p.y : penY) + p.dy;
                open = TextRun();
                open.element = owner;
                open.offset = o;
                open.x = penX;
                open.y = penY;
                open.angle = rotate;
                // Only an absolute position begins a new anchoring chunk; a dx or dy shift stays
                // within the current one.
                open.startsChunk = p.hasX || p.hasY;
                hasOpen = true;
            }
            previousRotate = rotate;
        }
        // Runs never cross text nodes, since the next one may have another owner with its own font
        // and paint.
        closeRun(range.end);
    }

    // Anchoring needs finished widths, hence this second pass. Each chunk moves as one, by the
    // anchor and direction of its first run: at x 100 and 40 wide, anchor 1 starts it at 80, and
    // anchor 2 without right-to-left at 60.
    for (std::size_t i = 0; i < m_runs.size();) {
        std::size_t j = i + 1;
        while (j < m_runs.size() && !m_runs[j].startsChunk)
            ++j;
        const TextRun& first = m_runs[i];
        const TextRun& last = m_runs[j - 1];
        const float width = last.x + last.width - first.x;
        const std::uint8_t anchor = first.element->textAnchor();
        const bool rtl = first.element->direction() == 1;
        float shift = 0.f;
        if (anchor == 1)
            shift = -width / 2;
        else if ((anchor == 2 && !rtl) || (anchor == 0 && rtl))
            shift = -width;
        for (std::size_t k = i; k < j; ++k)
            m_runs[k].x += shift;
        i = j;
    }
}

Rect SVGTextElement::textBox(bool stroke) const
{
    // Starts invalid, so text without any valid run can be told apart and gives an empty box.
    Rect box = Rect::invalid();
    for (const TextRun& run : m_runs) {
        const TextFont& font = run.element->font();
        float ascent = 0.f;
        if (font.face && font.size > 0)
            ascent = float(font.face->ascent()) * font.face->scaleForPixelHeight(font.size);
        Rect r(run.x, run.y - ascent, run.width, font.size);
        if (stroke && run.element->strokeSource().isVisible()) {
            // Half the stroke lies outside the outline, so a width of 4 grows the box by 2 on each
            // side.
            const float e = run.element->strokeWidth() * 0.5f;
            r = Rect(r.x - e, r.y - e, r.w + 2 * e, r.h + 2 * e);
        }
        if (r.isValid())
            box.merge(Transform::makeRotation(run.angle, run.x, run.y).transformRect(r));
    }
    return box.isValid() ? box : Rect::empty();
}

void SVGTextElement::render(const DrawContext& parent) const
{
    if (m_text.empty() || isVisibilityHidden() || isDisplayNone())
        return;
    renderGroup(parent, transform(), [&](const DrawContext& context) {
        Canvas& canvas = context.canvas();
        const bool clipping = context.mode() == RenderMode::Clipping;
        // A clip needs only the glyph shapes, so they are filled in opaque white and the element's
        // own fill and stroke are ignored.
        if (clipping)
            canvas.setSolidColor(1, 1, 1, 1);
        for (const TextRun& run : m_runs) {
            // Turns the run about its own baseline start first, then maps it to the canvas.
            const Transform t = Transform::makeRotation(run.angle, run.x, run.y).then(context.transform());
            const char32_t* chars = m_text.data() + run.offset;
            const TextFont& font = run.element->font();
            if (clipping) {
                canvas.fillGlyphs(chars, run.length, font, run.x, run.y, t);
                continue;
            }
            if (run.element->fillSource().apply(context))
                canvas.fillGlyphs(chars, run.length, font, run.x, run.y, t);
            // Drawn after the fill, so the stroke lies on top of it.
            if (run.element->strokeSource().apply(context))
                canvas.strokeGlyphs(chars, run.length, run.element->strokeWidth(), font, run.x, run.y, t);
        }
    });
}

}  // namespace wxlunasvg
