// Resolved presentation values of one element during layout, derived from
// the parent's values and the element's own attribute texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "svg/model/Property.h"

namespace wxlunasvg {

class SVGElement;
class SVGRootElement;
struct TextFont;

// A fill or stroke: a paint-server id (empty for none) and a colour (ARGB),
// which is the fallback when the id is set. The id views the text of the
// attribute that gave it (a state is copied for every element of a layout,
// and a copy of the id text for each cost a noticeable share of a paint
// layout): it stays valid while that element's attributes are not written,
// which no layout does.
struct Paint {
    std::string_view id;
    std::uint32_t color = 0;
};

// The paint part of a layout's state: fill and stroke with their opacities,
// the colour currentColor stands for, stop colour and opacity, and the
// element's own opacity. An attribute write of one of these properties
// (isPaintOnlyProperty) changes nothing else a layout gives, so the layout
// after a paint edit resolves only these again (SVGElement::layoutPaint),
// the geometry staying as it was.
class InheritedPaint {
public:
    // The values of a layout's start (no parent).
    InheritedPaint() = default;
    // The values of `element` under `parent`'s, as the whole state gives them.
    InheritedPaint(const InheritedPaint& parent, const SVGElement& element);

    const Paint& fill() const { return m_fill; }
    const Paint& stroke() const { return m_stroke; }
    std::uint32_t color() const { return m_color; }
    std::uint32_t stopColor() const { return m_stopColor; }
    float opacity() const { return m_opacity; }
    float fillOpacity() const { return m_fillOpacity; }
    float strokeOpacity() const { return m_strokeOpacity; }
    float stopOpacity() const { return m_stopOpacity; }

private:
    friend class InheritedStyleState;
    // The values that start over on every element.
    void startElement();
    // One attribute text of a paint property (trimmed, not empty, not
    // "inherit"); the colour's before the others.
    void apply(PropertyID id, std::string_view text);

    Paint m_fill{std::string_view(), 0xFF000000u};
    Paint m_stroke{std::string_view(), 0u};
    bool m_fillCurrentColor = false;
    bool m_strokeCurrentColor = false;
    std::uint32_t m_color = 0xFF000000u;
    std::uint32_t m_stopColor = 0xFF000000u;
    float m_opacity = 1.f;
    float m_fillOpacity = 1.f;
    float m_strokeOpacity = 1.f;
    float m_stopOpacity = 1.f;
};

// The paint properties as bits of their ids: each is below 64.
constexpr std::uint64_t kPaintOnlyPropertyBits =
    (std::uint64_t(1) << unsigned(PropertyID::Color)) | (std::uint64_t(1) << unsigned(PropertyID::Fill)) |
    (std::uint64_t(1) << unsigned(PropertyID::Fill_Opacity)) | (std::uint64_t(1) << unsigned(PropertyID::Opacity)) |
    (std::uint64_t(1) << unsigned(PropertyID::Stop_Color)) | (std::uint64_t(1) << unsigned(PropertyID::Stop_Opacity)) |
    (std::uint64_t(1) << unsigned(PropertyID::Stroke)) | (std::uint64_t(1) << unsigned(PropertyID::Stroke_Opacity));

// Whether the property is one InheritedPaint holds (fill, stroke, their
// opacities, color, stop-color, stop-opacity, opacity). One test, made for
// every attribute of every element a layout reaches.
constexpr bool isPaintOnlyProperty(PropertyID id)
{
    return unsigned(id) < 64 && ((kPaintOnlyPropertyBits >> unsigned(id)) & 1u) != 0;
}

// The elements the ids of one paint-only layout's paints name: each
// distinct id is searched in the root once, however many elements of the
// pass name it (a whole-icon recolour may give thousands a gradient). Each
// element's lookup is noted for the document all the same
// (Document::noteIdLookedUp), as a search of its own would note it. The ids
// are views of attribute texts, so a set of lookups lives for one pass, in
// which nothing writes an attribute or an id.
class PaintServerLookups {
public:
    explicit PaintServerLookups(const SVGRootElement* root) : m_root(root) {}
    // What root->findElementById(id) gives (null without a root).
    SVGElement* find(std::string_view id);

private:
    struct Found {
        SVGElement* element;
        std::uint32_t note;
    };
    const SVGRootElement* m_root;
    std::unordered_map<std::string_view, Found> m_found;
};

class InheritedStyleState {
public:
    // The state of a layout's start (no parent).
    InheritedStyleState() = default;
    // The state of `element` under `parent`'s state.
    InheritedStyleState(const InheritedStyleState* parent, const SVGElement* element);

    const InheritedStyleState* parentState() const { return m_parent; }
    const SVGElement* element() const { return m_element; }
    int depth() const { return m_depth; }

    const InheritedPaint& paint() const { return m_paint; }
    const Paint& fill() const { return m_paint.fill(); }
    const Paint& stroke() const { return m_paint.stroke(); }
    std::uint32_t color() const { return m_paint.color(); }
    std::uint32_t stopColor() const { return m_paint.stopColor(); }
    float opacity() const { return m_paint.opacity(); }
    float fillOpacity() const { return m_paint.fillOpacity(); }
    float strokeOpacity() const { return m_paint.strokeOpacity(); }
    float stopOpacity() const { return m_paint.stopOpacity(); }
    float strokeMiterlimit() const { return m_strokeMiterlimit; }
    float fontSize() const { return m_fontSize; }
    const LengthValue& strokeWidth() const { return m_strokeWidth; }
    const LengthValue& strokeDashoffset() const { return m_strokeDashoffset; }
    const std::vector<LengthValue>& strokeDasharray() const { return m_strokeDasharray; }
    std::uint8_t strokeLinecap() const { return m_strokeLinecap; }
    std::uint8_t strokeLinejoin() const { return m_strokeLinejoin; }
    std::uint8_t fillRule() const { return m_fillRule; }
    std::uint8_t clipRule() const { return m_clipRule; }
    std::uint8_t fontWeight() const { return m_fontWeight; }
    std::uint8_t fontStyle() const { return m_fontStyle; }
    std::uint8_t textAnchor() const { return m_textAnchor; }
    std::uint8_t whiteSpace() const { return m_whiteSpace; }
    std::uint8_t direction() const { return m_direction; }
    std::uint8_t display() const { return m_display; }
    std::uint8_t visibility() const { return m_visibility; }
    std::uint8_t overflow() const { return m_overflow; }
    std::uint8_t maskType() const { return m_maskType; }
    const std::string& mask() const { return m_mask; }
    const std::string& clipPath() const { return m_clipPath; }
    const std::string& markerStart() const { return m_markerStart; }
    const std::string& markerMid() const { return m_markerMid; }
    const std::string& markerEnd() const { return m_markerEnd; }
    const std::string& fontFamily() const { return m_fontFamily; }

    // The face for this state's family list, weight and style, at its size.
    TextFont selectFont() const;

private:
    void applyProperty(PropertyID id, std::string_view text);

    const InheritedStyleState* m_parent = nullptr;
    const SVGElement* m_element = nullptr;
    int m_depth = 0;

    InheritedPaint m_paint;
    float m_strokeMiterlimit = 4.f;
    float m_fontSize = 12.f;
    LengthValue m_strokeWidth{1.f};
    LengthValue m_strokeDashoffset{0.f};
    std::vector<LengthValue> m_strokeDasharray;
    std::uint8_t m_strokeLinecap = 0;
    std::uint8_t m_strokeLinejoin = 0;
    std::uint8_t m_fillRule = 0;
    std::uint8_t m_clipRule = 0;
    std::uint8_t m_fontWeight = 0;
    std::uint8_t m_fontStyle = 0;
    std::uint8_t m_textAnchor = 0;
    std::uint8_t m_whiteSpace = 0;
    std::uint8_t m_direction = 0;
    std::uint8_t m_display = 0;
    std::uint8_t m_visibility = 0;
    std::uint8_t m_overflow = 0;
    std::uint8_t m_maskType = 0;
    std::string m_mask;
    std::string m_clipPath;
    std::string m_markerStart;
    std::string m_markerMid;
    std::string m_markerEnd;
    std::string m_fontFamily;
};

// url(#id) or url('#id'); false for anything else. `id` views `text`.
bool readUrlReference(std::string_view& text, std::string_view& id);
// A fill or stroke text; `currentColor` tells whether the text (or its
// fallback) was exactly "currentColor".
Paint readPaint(std::string_view text, std::uint32_t currentColor, std::uint32_t defaultColor, bool& usesCurrentColor);
// A dash array; empty for "none" and for any unreadable item.
std::vector<LengthValue> readDashArray(std::string_view text);
// One colour at the start of the text ("currentColor" gives `currentColor`);
// the number of characters read, 0 when none.
std::size_t readColor(std::string_view text, std::uint32_t currentColor, std::uint32_t& argb);

}  // namespace wxlunasvg
