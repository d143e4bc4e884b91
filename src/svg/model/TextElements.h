// Text and tspan: characters laid out into runs along the baseline.
#pragma once

#include <string>
#include <vector>

#include "svg/model/StructureElements.h"

namespace wxlunasvg {

// Holds the position lists and the resolved text style of one element. It places nothing itself:
// SVGTextElement reads these values for itself and its spans.
class SVGTextPositioningElement : public SVGGraphicsElement {
public:
    SVGTextPositioningElement(Document* document, ElementID id);
    bool isTextPositioningElement() const override { return true; }
    void layoutElement(const InheritedStyleState& state) override;
    void layoutPaint(const InheritedPaint& paint, PaintServerLookups* servers) override;

    const SVGLengthList& x() const { return m_x; }
    const SVGLengthList& y() const { return m_y; }
    const SVGLengthList& dx() const { return m_dx; }
    const SVGLengthList& dy() const { return m_dy; }
    const SVGNumberList& rotate() const { return m_rotate; }
    const TextFont& font() const { return m_font; }
    // A paint-only edit may leave its paint unresolved until someone reads it, so the pending work
    // is done here before the member is returned. Reading m_fill directly could give the old
    // paint.
    const PaintSource& fillSource() const
    {
        resolvePendingPaint();
        return m_fill;
    }
    const PaintSource& strokeSource() const
    {
        resolvePendingPaint();
        return m_stroke;
    }
    // Already resolved from percent, em or ex by layoutElement.
    float strokeWidth() const { return m_strokeWidth; }
    std::uint8_t textAnchor() const { return m_textAnchor; }
    std::uint8_t whiteSpace() const { return m_whiteSpace; }
    std::uint8_t direction() const { return m_direction; }

private:
    SVGLengthList m_x;
    SVGLengthList m_y;
    SVGLengthList m_dx;
    SVGLengthList m_dy;
    SVGNumberList m_rotate;
    TextFont m_font;
    PaintSource m_fill;
    PaintSource m_stroke;
    float m_strokeWidth = 1.f;
    std::uint8_t m_textAnchor = 0;
    std::uint8_t m_whiteSpace = 0;
    std::uint8_t m_direction = 0;
};

class SVGTSpanElement final : public SVGTextPositioningElement {
public:
    explicit SVGTSpanElement(Document* document) : SVGTextPositioningElement(document, ElementID::Tspan) {}
};

// A stretch of characters from one text node, drawn with one font, paint and angle. The offset and
// length index the owning SVGTextElement's text, x and y are the start on the baseline, and the
// element is not owned.
struct TextRun {
    const SVGTextPositioningElement* element = nullptr;
    std::size_t offset = 0;
    std::size_t length = 0;
    float x = 0.f;
    float y = 0.f;
    float angle = 0.f;
    float width = 0.f;
    bool startsChunk = false;
};

// Keeps the runs for its whole subtree, nested spans included.
class SVGTextElement final : public SVGTextPositioningElement {
public:
    explicit SVGTextElement(Document* document) : SVGTextPositioningElement(document, ElementID::Text) {}
    Rect fillBoundingBox() const override { return textBox(false); }
    Rect strokeBoundingBox() const override { return textBox(true); }
    void layout(const InheritedStyleState& state) override;
    void render(const DrawContext& context) const override;

    const std::u32string& text() const { return m_text; }
    // Offsets match text() of the same layout only; both are rebuilt together.
    const std::vector<TextRun>& runs() const { return m_runs; }

private:
    Rect textBox(bool stroke) const;

    std::u32string m_text;
    std::vector<TextRun> m_runs;
};

}  // namespace wxlunasvg
