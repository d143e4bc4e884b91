#include "svg/model/LayoutState.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "graphics/Parsers.h"
#include "svg/model/Canvas.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace wxlunasvg {

namespace {

struct Keyword {
    std::string_view name;
    std::uint8_t code;
};

template <std::size_t N> std::uint8_t keywordCode(const Keyword (&table)[N], std::string_view text)
{
    for (const Keyword& k : table)
        if (k.name == text)
            return k.code;
    return 0;
}

constexpr Keyword kFillRules[] = {{"nonzero", 0}, {"evenodd", 1}};
constexpr Keyword kDirections[] = {{"ltr", 0}, {"rtl", 1}};
constexpr Keyword kDisplays[] = {{"inline", 0}, {"none", 1}};
constexpr Keyword kFontStyles[] = {{"normal", 0}, {"italic", 1}, {"oblique", 1}};
constexpr Keyword kFontWeights[] = {{"normal", 0}, {"bold", 1}, {"100", 0}, {"200", 0}, {"300", 0}, {"400", 0},
                                    {"500", 0},    {"600", 1},  {"700", 1}, {"800", 1}, {"900", 1}};
constexpr Keyword kMaskTypes[] = {{"luminance", 0}, {"alpha", 1}};
constexpr Keyword kOverflows[] = {{"visible", 0}, {"hidden", 1}};
constexpr Keyword kLineCaps[] = {{"butt", 0}, {"round", 1}, {"square", 2}};
constexpr Keyword kLineJoins[] = {{"miter", 0}, {"round", 1}, {"bevel", 2}};
constexpr Keyword kTextAnchors[] = {{"start", 0}, {"middle", 1}, {"end", 2}};
constexpr Keyword kVisibilities[] = {{"visible", 0}, {"hidden", 1}, {"collapse", 2}};
constexpr Keyword kWhiteSpaces[] = {{"default", 0},  {"preserve", 1}, {"normal", 0}, {"nowrap", 0},
                                    {"pre-line", 0}, {"pre-wrap", 1}, {"pre", 1}};

std::uint32_t toByte(float c)
{
    const float v = std::round(std::clamp(c, 0.f, 1.f) * 255.f);
    return static_cast<std::uint32_t>(v);
}

// A number, "%" allowed directly behind, nothing else; clamped to 0..1.
float readOpacity(std::string_view text)
{
    float v = 0.f;
    if (!scanNumber(text, v))
        return 1.f;
    if (skipDelimiter(text, '%'))
        v /= 100.f;
    if (!text.empty())
        return 1.f;
    return std::clamp(v, 0.f, 1.f);
}

// The whole text as one reference; empty otherwise (also for "none").
std::string readReferenceOnly(std::string_view text)
{
    std::string_view id;
    if (readUrlReference(text, id) && text.empty())
        return std::string(id);
    return std::string();
}

}  // namespace

namespace {

constexpr std::uint8_t kNotAHexDigit = 0x80;

constexpr std::array<std::uint8_t, 256> kHexDigitValues = [] {
    std::array<std::uint8_t, 256> values{};
    for (unsigned c = 0; c < 256; ++c) {
        if (c >= '0' && c <= '9')
            values[c] = std::uint8_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            values[c] = std::uint8_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            values[c] = std::uint8_t(c - 'A' + 10);
        else
            values[c] = kNotAHexDigit;
    }
    return values;
}();

// A text that is exactly "#" and 3, 4, 6 or 8 hex digits, read straight to
// bytes: what the general reader gives for it (a digit pair, or a digit
// doubled, as a fraction of 255 and back) is the same byte, at a fraction of
// the cost. A paint layout reads one of these for nearly every element.
bool readHexColorText(std::string_view text, std::uint32_t& argb)
{
    const std::size_t digits = text.size() - 1;
    if (text.empty() || text.front() != '#' || (digits != 3 && digits != 4 && digits != 6 && digits != 8))
        return false;
    // Digits by table: the branches of a comparison per character miss on
    // colours that mix digits and letters at random.
    std::uint32_t v[8];
    std::uint32_t bad = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const std::uint8_t d = kHexDigitValues[static_cast<unsigned char>(text[i + 1])];
        bad |= d;
        v[i] = d;
    }
    if (bad & kNotAHexDigit)
        return false;
    std::uint32_t r, g, b, a = 0xFF;
    if (digits <= 4) {
        r = v[0] * 17;
        g = v[1] * 17;
        b = v[2] * 17;
        if (digits == 4)
            a = v[3] * 17;
    } else {
        r = v[0] * 16 + v[1];
        g = v[2] * 16 + v[3];
        b = v[4] * 16 + v[5];
        if (digits == 8)
            a = v[6] * 16 + v[7];
    }
    argb = (a << 24) | (r << 16) | (g << 8) | b;
    return true;
}

}  // namespace

std::size_t readColor(std::string_view text, std::uint32_t currentColor, std::uint32_t& argb)
{
    if (readHexColorText(text, argb))
        return text.size();
    if (text.substr(0, 12) == "currentColor") {
        argb = currentColor;
        return 12;
    }
    swgfx::Color c;
    const int n = swgfx::parseColor(c, text);
    if (n <= 0)
        return 0;
    argb = (toByte(c.a) << 24) | (toByte(c.r) << 16) | (toByte(c.g) << 8) | toByte(c.b);
    return std::size_t(n);
}

bool readUrlReference(std::string_view& text, std::string_view& id)
{
    // Most paint texts are colours: told apart by their first character
    // before the word is compared.
    if (text.empty() || text.front() != 'u')
        return false;
    std::string_view in = text;
    if (!skipString(in, "url"))
        return false;
    skipSpaces(in);
    if (!skipDelimiter(in, '('))
        return false;
    skipSpaces(in);
    std::string_view found;
    if (!in.empty() && (in.front() == '"' || in.front() == '\'')) {
        const char quote = in.front();
        in.remove_prefix(1);
        skipSpaces(in);
        if (!skipDelimiter(in, '#'))
            return false;
        const std::size_t end = in.find(quote);
        if (end == std::string_view::npos)
            return false;
        found = in.substr(0, end);
        in.remove_prefix(end + 1);
    } else {
        if (!skipDelimiter(in, '#'))
            return false;
        const std::size_t end = in.find(')');
        if (end == std::string_view::npos)
            return false;
        found = in.substr(0, end);
        in.remove_prefix(end);
    }
    skipSpaces(in);
    // Only a whole reference names a server: a text that stops being one
    // after the quoted id is no reference at all.
    if (!skipDelimiter(in, ')'))
        return false;
    id = found;
    text = in;
    return true;
}

Paint readPaint(std::string_view text, std::uint32_t currentColor, std::uint32_t defaultColor, bool& usesCurrentColor)
{
    Paint paint;
    usesCurrentColor = false;
    std::string_view rest = text;
    if (readUrlReference(rest, paint.id)) {
        skipSpaces(rest);
        if (rest.empty()) {
            paint.color = 0;
            return paint;
        }
        text = rest;
    }
    // Keywords are told apart by their first character before they are
    // compared: most paint texts are "#" colours.
    if (!text.empty() && text.front() == 'n' && text == "none") {
        paint.color = 0;
        return paint;
    }
    usesCurrentColor = !text.empty() && text.front() == 'c' && text == "currentColor";
    std::uint32_t color = 0;
    const std::size_t n = readColor(text, currentColor, color);
    paint.color = (n > 0 && n == text.size()) ? color : defaultColor;
    return paint;
}

std::vector<LengthValue> readDashArray(std::string_view text)
{
    std::vector<LengthValue> dashes;
    if (text == "none")
        return dashes;
    while (true) {
        std::size_t n = 0;
        while (n < text.size() && !isSpace(text[n]) && text[n] != ',')
            ++n;
        LengthValue item;
        if (!item.parse(text.substr(0, n), NegativeLengthRule::Forbid))
            return {};
        dashes.push_back(item);
        text.remove_prefix(n);
        if (!skipSeparator(text, ','))
            break;
    }
    return dashes;
}

void InheritedPaint::startElement()
{
    m_stopColor = 0xFF000000u;
    m_opacity = 1.f;
    m_stopOpacity = 1.f;
}

namespace {

// The paint properties in the order of their ids, each with its place in
// that order: what one element gives for each is kept in one small table.
constexpr unsigned kPaintSlotCount = unsigned(std::popcount(kPaintOnlyPropertyBits));

// A table, not a bit count: the build targets processors without a
// population-count instruction, where std::popcount is a library call.
constexpr std::array<std::uint8_t, 64> kPaintSlots = [] {
    std::array<std::uint8_t, 64> slots{};
    for (unsigned id = 0, slot = 0; id < 64; ++id)
        slots[id] = std::uint8_t((kPaintOnlyPropertyBits >> id) & 1u ? slot++ : 0);
    return slots;
}();

// The slot of a paint property (isPaintOnlyProperty holds for `id`).
constexpr unsigned paintSlotOf(PropertyID id) { return kPaintSlots[unsigned(id)]; }

constexpr std::array<PropertyID, kPaintSlotCount> kPaintSlotIds = [] {
    std::array<PropertyID, kPaintSlotCount> ids{};
    for (unsigned id = 0, slot = 0; id < 64; ++id)
        if ((kPaintOnlyPropertyBits >> id) & 1u)
            ids[slot++] = PropertyID(id);
    return ids;
}();

constexpr unsigned kColorSlot = paintSlotOf(PropertyID::Color);
static_assert(kPaintSlotCount <= 32, "one bit per slot in a 32-bit mask");

bool isInheritKeyword(std::string_view text) { return text.size() == 7 && text.front() == 'i' && text == "inherit"; }

}  // namespace

namespace {

// The colour the whole text gives (currentColor being `current`), else black.
std::uint32_t wholeColorOrBlack(std::string_view text, std::uint32_t current)
{
    std::uint32_t c = 0;
    const std::size_t n = readColor(text, current, c);
    return (n > 0 && n == text.size()) ? c : 0xFF000000u;
}

}  // namespace

void InheritedPaint::apply(PropertyID id, std::string_view text)
{
    switch (id) {
    case PropertyID::Fill:
        m_fill = readPaint(text, m_color, 0xFF000000u, m_fillCurrentColor);
        break;
    case PropertyID::Stroke:
        m_stroke = readPaint(text, m_color, 0u, m_strokeCurrentColor);
        break;
    case PropertyID::Stop_Color:
        m_stopColor = wholeColorOrBlack(text, m_color);
        break;
    case PropertyID::Opacity:
        m_opacity = readOpacity(text);
        break;
    case PropertyID::Fill_Opacity:
        m_fillOpacity = readOpacity(text);
        break;
    case PropertyID::Stroke_Opacity:
        m_strokeOpacity = readOpacity(text);
        break;
    case PropertyID::Stop_Opacity:
        m_stopOpacity = readOpacity(text);
        break;
    case PropertyID::Color:
        m_color = wholeColorOrBlack(text, m_color);
        break;
    default:
        break;
    }
}

InheritedPaint::InheritedPaint(const InheritedPaint& parent, const SVGElement& element) : InheritedPaint(parent)
{
    startElement();
    // One pass over the attributes in storage order. Of each property the
    // first entry with a value counts: the one a walk from the back that
    // lets each entry overwrite the last would leave. Of the colour the
    // first entry counts whatever it holds, as getAttribute finds it; it is
    // read before the others, whose currentColor and stop colour take it.
    //
    // Only the slots that `given` marks are read; the others are left unset
    // (clearing the table cost a noticeable share of the work per element).
    const AttributeEntry* entries[kPaintSlotCount];
    std::uint32_t given = 0;
    for (const AttributeEntry& entry : element.attributes()) {
        if (!isPaintOnlyProperty(entry.id))
            continue;
        const unsigned slot = paintSlotOf(entry.id);
        if (given & (1u << slot))
            continue;
        if (slot != kColorSlot) {
            const std::string_view text = trimSpaces(entry.value);
            if (text.empty() || isInheritKeyword(text))
                continue;
        }
        entries[slot] = &entry;
        given |= 1u << slot;
    }
    if (given & (1u << kColorSlot)) {
        given &= ~(1u << kColorSlot);
        const std::string_view text = trimSpaces(entries[kColorSlot]->value);
        if (!text.empty() && !isInheritKeyword(text))
            apply(PropertyID::Color, text);
    }
    for (; given != 0; given &= given - 1) {
        const unsigned slot = unsigned(std::countr_zero(given));
        apply(kPaintSlotIds[slot], trimSpaces(entries[slot]->value));
    }
    // currentColor stands for the element's colour, also where the keyword
    // came from an ancestor.
    if (m_fillCurrentColor)
        m_fill.color = m_color;
    if (m_strokeCurrentColor)
        m_stroke.color = m_color;
}

InheritedStyleState::InheritedStyleState(const InheritedStyleState* parent, const SVGElement* element)
{
    if (parent)
        *this = *parent;
    m_parent = parent;
    m_element = element;
    m_depth = parent ? parent->m_depth + 1 : 0;
    // Values that start over on every element.
    m_display = 0;
    m_overflow = (element && element->parentElement()) ? 1 : 0;
    m_maskType = 0;
    m_mask.clear();
    m_clipPath.clear();
    if (element == nullptr) {
        m_paint.startElement();
        return;
    }

    // The paint as a paint-only layout resolves it, by the same code.
    m_paint = InheritedPaint(m_paint, *element);
    const AttributeList& attributes = element->attributes();
    for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
        if (isPaintOnlyProperty(it->id))
            continue;
        const std::string_view text = trimSpaces(it->value);
        if (text.empty() || isInheritKeyword(text))
            continue;
        applyProperty(it->id, text);
    }
}

SVGElement* PaintServerLookups::find(std::string_view id)
{
    if (!m_root)
        return nullptr;
    const Document* document = m_root->document();
    const auto known = m_found.find(id);
    if (known != m_found.end()) {
        if (document)
            document->noteIdLookedUpAgain(known->second.note);
        return known->second.element;
    }
    const std::uint32_t note = document ? document->noteIdLookedUp(id) : Document::kNoIdNote;
    SVGElement* element = m_root->findElementByIdUnnoted(id);
    m_found.emplace(id, Found{element, note});
    return element;
}

void InheritedStyleState::applyProperty(PropertyID id, std::string_view text)
{
    switch (id) {
    case PropertyID::Stroke_Miterlimit: {
        float v = 0.f;
        std::string_view in = text;
        m_strokeMiterlimit = (scanNumber(in, v) && in.empty()) ? v : 4.f;
        break;
    }
    case PropertyID::Stroke_Width: {
        LengthValue v;
        m_strokeWidth = v.parse(text, NegativeLengthRule::Forbid) ? v : LengthValue(1.f);
        break;
    }
    case PropertyID::Stroke_Dashoffset: {
        LengthValue v;
        m_strokeDashoffset = v.parse(text, NegativeLengthRule::Allow) ? v : LengthValue(0.f);
        break;
    }
    case PropertyID::Stroke_Dasharray:
        m_strokeDasharray = readDashArray(text);
        break;
    case PropertyID::Font_Size: {
        LengthValue v;
        if (!v.parse(text, NegativeLengthRule::Forbid)) {
            m_fontSize = 12.f;
            break;
        }
        const float inherited = m_fontSize;
        switch (v.unit) {
        case LengthUnit::Percent:
            m_fontSize = v.value * inherited / 100.f;
            break;
        case LengthUnit::Em:
            m_fontSize = v.value * inherited;
            break;
        case LengthUnit::Ex:
            m_fontSize = v.value * inherited * 0.5f;
            break;
        default:
            m_fontSize = v.value;
            break;
        }
        break;
    }
    case PropertyID::Font_Family:
        m_fontFamily.assign(text);
        break;
    case PropertyID::Clip_Path:
        m_clipPath = readReferenceOnly(text);
        break;
    case PropertyID::Mask:
        m_mask = readReferenceOnly(text);
        break;
    case PropertyID::Marker_Start:
        m_markerStart = readReferenceOnly(text);
        break;
    case PropertyID::Marker_Mid:
        m_markerMid = readReferenceOnly(text);
        break;
    case PropertyID::Marker_End:
        m_markerEnd = readReferenceOnly(text);
        break;
    case PropertyID::Clip_Rule:
        m_clipRule = keywordCode(kFillRules, text);
        break;
    case PropertyID::Fill_Rule:
        m_fillRule = keywordCode(kFillRules, text);
        break;
    case PropertyID::Direction:
        m_direction = keywordCode(kDirections, text);
        break;
    case PropertyID::Display:
        m_display = keywordCode(kDisplays, text);
        break;
    case PropertyID::Font_Style:
        m_fontStyle = keywordCode(kFontStyles, text);
        break;
    case PropertyID::Font_Weight:
        m_fontWeight = keywordCode(kFontWeights, text);
        break;
    case PropertyID::Mask_Type:
        m_maskType = keywordCode(kMaskTypes, text);
        break;
    case PropertyID::Overflow:
        m_overflow = keywordCode(kOverflows, text);
        break;
    case PropertyID::Stroke_Linecap:
        m_strokeLinecap = keywordCode(kLineCaps, text);
        break;
    case PropertyID::Stroke_Linejoin:
        m_strokeLinejoin = keywordCode(kLineJoins, text);
        break;
    case PropertyID::Text_Anchor:
        m_textAnchor = keywordCode(kTextAnchors, text);
        break;
    case PropertyID::Visibility:
        m_visibility = keywordCode(kVisibilities, text);
        break;
    case PropertyID::White_Space:
        m_whiteSpace = keywordCode(kWhiteSpaces, text);
        break;
    default:
        break;
    }
}

TextFont InheritedStyleState::selectFont() const
{
    return selectFontFace(m_fontFamily, m_fontWeight == 1, m_fontStyle == 1, m_fontSize);
}

}  // namespace wxlunasvg
