/*
 * Maps attribute and CSS names to property ids and turns attribute text into typed values such as
 * lengths, angles, lists, rectangles and alignments. The readers work on a view of the text that
 * small scanning helpers advance past what they consumed; scanNumber sits under the numeric
 * readers written out here, while paths and transforms hand the text to the parser of their own
 * value type. Several readers store their result only once the whole text is accepted, but the
 * list readers clear the old values first. Lengths need a second step: LengthResolver turns
 * relative units into numbers with the element's font size or viewport. viewBoxTransform computes
 * the scale and offset that fit a view box into a viewport.
 */
#include "svg/model/Property.h"

#include <algorithm>
#include <cmath>

#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace wxlunasvg {

namespace {

// One row of a name table. The name views a string literal, so it stays valid for the whole run of
// the program.
struct PropertyName {
    std::string_view name;
    PropertyID id;
};

// Both tables are sorted by byte order for the binary search.
constexpr PropertyName kAttributeNames[] = {
    {"class", PropertyID::Class},
    {"clipPathUnits", PropertyID::ClipPathUnits},
    {"cx", PropertyID::Cx},
    {"cy", PropertyID::Cy},
    {"d", PropertyID::D},
    {"dx", PropertyID::Dx},
    {"dy", PropertyID::Dy},
    {"fr", PropertyID::Fr},
    {"fx", PropertyID::Fx},
    {"fy", PropertyID::Fy},
    {"gradientTransform", PropertyID::GradientTransform},
    {"gradientUnits", PropertyID::GradientUnits},
    {"height", PropertyID::Height},
    {"href", PropertyID::Href},
    {"id", PropertyID::Id},
    {"markerHeight", PropertyID::MarkerHeight},
    {"markerUnits", PropertyID::MarkerUnits},
    {"markerWidth", PropertyID::MarkerWidth},
    {"maskContentUnits", PropertyID::MaskContentUnits},
    {"maskUnits", PropertyID::MaskUnits},
    {"offset", PropertyID::Offset},
    {"orient", PropertyID::Orient},
    {"patternContentUnits", PropertyID::PatternContentUnits},
    {"patternTransform", PropertyID::PatternTransform},
    {"patternUnits", PropertyID::PatternUnits},
    {"points", PropertyID::Points},
    {"preserveAspectRatio", PropertyID::PreserveAspectRatio},
    {"r", PropertyID::R},
    {"refX", PropertyID::RefX},
    {"refY", PropertyID::RefY},
    {"rotate", PropertyID::Rotate},
    {"rx", PropertyID::Rx},
    {"ry", PropertyID::Ry},
    {"spreadMethod", PropertyID::SpreadMethod},
    {"style", PropertyID::Style},
    {"transform", PropertyID::Transform},
    {"viewBox", PropertyID::ViewBox},
    {"width", PropertyID::Width},
    {"x", PropertyID::X},
    {"x1", PropertyID::X1},
    {"x2", PropertyID::X2},
    {"xlink:href", PropertyID::Href},
    {"xml:space", PropertyID::White_Space},
    {"y", PropertyID::Y},
    {"y1", PropertyID::Y1},
    {"y2", PropertyID::Y2},
};

constexpr PropertyName kCssNames[] = {
    {"clip-path", PropertyID::Clip_Path},
    {"clip-rule", PropertyID::Clip_Rule},
    {"color", PropertyID::Color},
    {"color-interpolation", PropertyID::Color_Interpolation},
    {"color-interpolation-filters", PropertyID::Color_Interpolation_Filters},
    {"direction", PropertyID::Direction},
    {"display", PropertyID::Display},
    {"fill", PropertyID::Fill},
    {"fill-opacity", PropertyID::Fill_Opacity},
    {"fill-rule", PropertyID::Fill_Rule},
    {"filter", PropertyID::Filter},
    {"font-family", PropertyID::Font_Family},
    {"font-size", PropertyID::Font_Size},
    {"font-style", PropertyID::Font_Style},
    {"font-weight", PropertyID::Font_Weight},
    {"isolation", PropertyID::Isolation},
    {"marker-end", PropertyID::Marker_End},
    {"marker-mid", PropertyID::Marker_Mid},
    {"marker-start", PropertyID::Marker_Start},
    {"mask", PropertyID::Mask},
    {"mask-type", PropertyID::Mask_Type},
    {"mix-blend-mode", PropertyID::Mix_Blend_Mode},
    {"opacity", PropertyID::Opacity},
    {"overflow", PropertyID::Overflow},
    {"paint-order", PropertyID::Paint_Order},
    {"stop-color", PropertyID::Stop_Color},
    {"stop-opacity", PropertyID::Stop_Opacity},
    {"stroke", PropertyID::Stroke},
    {"stroke-dasharray", PropertyID::Stroke_Dasharray},
    {"stroke-dashoffset", PropertyID::Stroke_Dashoffset},
    {"stroke-linecap", PropertyID::Stroke_Linecap},
    {"stroke-linejoin", PropertyID::Stroke_Linejoin},
    {"stroke-miterlimit", PropertyID::Stroke_Miterlimit},
    {"stroke-opacity", PropertyID::Stroke_Opacity},
    {"stroke-width", PropertyID::Stroke_Width},
    {"text-anchor", PropertyID::Text_Anchor},
    {"vector-effect", PropertyID::Vector_Effect},
    {"visibility", PropertyID::Visibility},
    {"white-space", PropertyID::White_Space},
};

// Compares by character code, so capitals sort before lower-case letters and a name sorts before
// its own extensions: "x", "x1", "x2", "xlink:href".
constexpr bool byPropertyName(const PropertyName& a, const PropertyName& b) { return a.name < b.name; }
// A row added in the wrong place stops the build here; without this check the binary search in
// lookup could miss names that are in the table.
static_assert(std::is_sorted(std::begin(kAttributeNames), std::end(kAttributeNames), byPropertyName));
static_assert(std::is_sorted(std::begin(kCssNames), std::end(kCssNames), byPropertyName));
// The sizes are pinned, so adding or removing a name means changing the number here as well.
static_assert(std::size(kAttributeNames) == 46 && std::size(kCssNames) == 39);

// Finds a name by binary search in a sorted table; the match is exact and case-sensitive.
template <std::size_t N> PropertyID lookup(const PropertyName (&table)[N], std::string_view name)
{
    auto it = std::lower_bound(std::begin(table), std::end(table), name,
                               [](const PropertyName& e, std::string_view n) { return e.name < n; });
    // lower_bound gives the first entry not less than the name, which need not be equal to it. For
    // "font" it stops at "font-family", and only this comparison turns that into Unknown.
    if (it != std::end(table) && it->name == name)
        return it->id;
    return PropertyID::Unknown;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Held as a double so that scanNumber can compare its double result with the float range before
// narrowing it.
constexpr double kFloatMax = 3.4028235e38;

}  // namespace

bool isInheritedPresentationProperty(PropertyID id)
{
    // Properties such as Opacity, Mask and Clip_Path fall to the default because they act on an
    // element as a whole: half opacity on a group differs from half opacity on each child where
    // the children overlap.
    switch (id) {
    case PropertyID::Clip_Rule:
    case PropertyID::Color:
    case PropertyID::Direction:
    case PropertyID::Fill:
    case PropertyID::Fill_Opacity:
    case PropertyID::Fill_Rule:
    case PropertyID::Font_Family:
    case PropertyID::Font_Size:
    case PropertyID::Font_Style:
    case PropertyID::Font_Weight:
    case PropertyID::Stroke:
    case PropertyID::Stroke_Dasharray:
    case PropertyID::Stroke_Dashoffset:
    case PropertyID::Stroke_Linecap:
    case PropertyID::Stroke_Linejoin:
    case PropertyID::Stroke_Miterlimit:
    case PropertyID::Stroke_Opacity:
    case PropertyID::Stroke_Width:
    case PropertyID::Text_Anchor:
    case PropertyID::Visibility:
    case PropertyID::White_Space:
        return true;
    default:
        return false;
    }
}

PropertyID propertyIdFromName(std::string_view name)
{
    // No name stands in both tables, so the order of the two searches affects only the work done,
    // not the result.
    PropertyID id = lookup(kAttributeNames, name);
    if (id == PropertyID::Unknown)
        id = lookup(kCssNames, name);
    return id;
}

// Names that exist only as attributes, such as "viewBox" or "xlink:href", give Unknown here
// although propertyIdFromName knows them.
PropertyID cssPropertyIdFromName(std::string_view name) { return lookup(kCssNames, name); }

std::string_view trimSpaces(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool skipSpaces(std::string_view& text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    return !text.empty();
}

// Reads the gap between two list items. With " , 20" the view ends at "20" and the result is true.
// Only one delimiter is taken, so ",,5" leaves ",5" for the next reader to reject. List readers
// that ignore the result thereby accept a separator at the end of the text.
bool skipSeparator(std::string_view& text, char delimiter)
{
    if (text.empty() || (!isSpace(text.front()) && text.front() != delimiter))
        return false;
    skipSpaces(text);
    if (!text.empty() && text.front() == delimiter) {
        text.remove_prefix(1);
        skipSpaces(text);
    }
    return !text.empty();
}

bool skipString(std::string_view& text, std::string_view word)
{
    // substr shortens the count to what is left, so a text shorter than the word simply compares
    // unequal.
    if (text.substr(0, word.size()) != word)
        return false;
    text.remove_prefix(word.size());
    return true;
}

// Collects sign, integer part, fraction and exponent separately and joins them at the end. For
// "-1.5e2px" these are -1, 1, 5/10 and 2, which gives -150 and leaves "px" in the view for the
// caller to read as a unit.
bool scanNumber(std::string_view& text, float& value)
{
    // Scanning runs on a copy; text and value are written only at the end, so a failed call leaves
    // both as they were.
    std::string_view in = text;
    if (in.empty())
        return false;
    float sign = 1.f;
    if (in.front() == '+' || in.front() == '-') {
        if (in.front() == '-')
            sign = -1.f;
        in.remove_prefix(1);
        if (in.empty())
            return false;
    }
    // A number may start with the point, as in ".5", where the integer part stays 0.
    if (!isDigit(in.front()) && in.front() != '.')
        return false;

    float integer = 0.f;
    while (!in.empty() && isDigit(in.front())) {
        integer = integer * 10.f + float(in.front() - '0');
        in.remove_prefix(1);
    }
    float fraction = 0.f;
    if (!in.empty() && in.front() == '.') {
        in.remove_prefix(1);
        // A point must be followed by a digit, so "5." and "." are rejected as a whole rather than
        // read up to the point.
        if (in.empty() || !isDigit(in.front()))
            return false;
        float digits = 0.f;
        float divisor = 1.f;
        while (!in.empty() && isDigit(in.front())) {
            digits = digits * 10.f + float(in.front() - '0');
            divisor *= 10.f;
            in.remove_prefix(1);
        }
        fraction = digits / divisor;
    }
    int exponent = 0;
    // The letter after the "e" decides between exponent and unit: "2em" and "2ex" give 2 and leave
    // the unit in the view. A lone "e" at the end is left there too, since an exponent needs at
    // least one more character.
    if (in.size() >= 2 && (in[0] == 'e' || in[0] == 'E') && in[1] != 'x' && in[1] != 'm') {
        in.remove_prefix(1);
        int expSign = 1;
        // The size test above guarantees a character after the "e", so front() is valid here;
        // after a sign it has to be checked again.
        if (in.front() == '+' || in.front() == '-') {
            if (in.front() == '-')
                expSign = -1;
            in.remove_prefix(1);
        }
        if (in.empty() || !isDigit(in.front()))
            return false;
        while (!in.empty() && isDigit(in.front())) {
            // Past this any non-zero number is out of range or zero anyway.
            if (exponent < 100000)
                exponent = exponent * 10 + (in.front() - '0');
            // Digits beyond the limit are still consumed, so they don't remain as trailing text.
            // The largest exponent that can build up is 99999 * 10 + 9 = 999999, which fits an
            // int.
            in.remove_prefix(1);
        }
        exponent *= expSign;
    }
    double result = double(sign * (integer + fraction));
    if (exponent != 0)
        result *= std::pow(10.0, double(exponent));
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // rejected along with infinities. It has to come before the cast, because converting a double
    // outside the float range is undefined.
    if (!(result >= -kFloatMax && result <= kFloatMax))
        return false;
    value = float(result);
    text = in;
    return true;
}

// Reads one number and an optional unit that must follow directly: "5px" is accepted, "5 px" is
// not. Text without a known unit fails before anything is stored.
bool LengthValue::parse(std::string_view text, NegativeLengthRule rule)
{
    text = trimSpaces(text);
    float number = 0.f;
    if (!scanNumber(text, number))
        return false;
    // The rule applies to the number as written, before any unit factor; zero passes under both
    // rules.
    if (number < 0 && rule == NegativeLengthRule::Forbid)
        return false;
    if (text.empty()) {
        value = number;
        unit = LengthUnit::None;
        return true;
    }
    struct UnitEntry {
        std::string_view text;
        float factor;
        LengthUnit unit;
    };
    // Absolute units are converted at 96 px to the inch, so "72pt", "6pc" and "2.54cm" all become
    // 96 px. Percent, em and ex keep a factor of 1, because their size depends on the element and
    // is worked out in LengthResolver::resolve. No unit text is the beginning of another, so the
    // order of rows doesn't matter.
    static constexpr UnitEntry kUnits[] = {
        {"%", 1.f, LengthUnit::Percent},      {"px", 1.f, LengthUnit::Px},          {"in", 96.f, LengthUnit::Px},
        {"cm", 96.f / 2.54f, LengthUnit::Px}, {"mm", 96.f / 25.4f, LengthUnit::Px}, {"pt", 96.f / 72.f, LengthUnit::Px},
        {"pc", 96.f / 6.f, LengthUnit::Px},   {"em", 1.f, LengthUnit::Em},          {"ex", 1.f, LengthUnit::Ex},
    };
    for (const UnitEntry& u : kUnits) {
        if (skipString(text, u.text)) {
            value = number * u.factor;
            unit = u.unit;
            return text.empty();
        }
    }
    return false;
}

// Absolute lengths pass through, em and ex scale with the element's font size, and percentages
// refer to the bounding box or to the viewport. The element pointer is dereferenced for em, ex and
// viewport percentages, so it must not be null for those.
float LengthResolver::resolve(const LengthValue& length, LengthAxis axis) const
{
    switch (length.unit) {
    case LengthUnit::None:
    case LengthUnit::Px:
        return length.value;
    case LengthUnit::Em:
        return length.value * m_element->fontSize();
    case LengthUnit::Ex:
        // One ex is taken as half the font size, without looking at the font itself.
        return length.value * m_element->fontSize() * 0.5f;
    case LengthUnit::Percent:
        break;
    }
    // In bounding-box units a percentage is just a fraction of the box: 50% gives 0.5, and the
    // viewport is neither read nor noted as used.
    if (m_units == Units::ObjectBoundingBox)
        return length.value / 100.f;
    // Reached only by percentages that refer to the viewport, so the document is told exactly when
    // a result depends on the viewport's size.
    if (const Document* document = m_element->document())
        document->noteViewportLengthUsed();
    const Size vp = m_element->currentViewportSize();
    float reference;
    if (axis == LengthAxis::Horizontal)
        reference = vp.w;
    else if (axis == LengthAxis::Vertical)
        reference = vp.h;
    else
        reference = std::sqrt(vp.w * vp.w + vp.h * vp.h) / 1.4142135f;
    // For the diagonal axis the reference is the diagonal divided by the square root of 2. A
    // viewport of 300 by 400 has a diagonal of 500 and a reference of about 353.6, so 10% gives
    // about 35.4.
    return length.value * reference / 100.f;
}

bool SVGString::parse(std::string_view text)
{
    // The text is copied, so the value doesn't depend on the caller's buffer. Any text is
    // accepted, including an empty one.
    m_value.assign(trimSpaces(text));
    return true;
}

namespace {

template <typename Enum> struct EnumKeyword {
    std::string_view name;
    Enum value;
};

constexpr EnumKeyword<SpreadMethod> kSpreadMethods[] = {
    {"pad", SpreadMethod::Pad}, {"reflect", SpreadMethod::Reflect}, {"repeat", SpreadMethod::Repeat}};
constexpr EnumKeyword<Units> kUnitsKeywords[] = {{"userSpaceOnUse", Units::UserSpaceOnUse},
                                                 {"objectBoundingBox", Units::ObjectBoundingBox}};
constexpr EnumKeyword<MarkerUnits> kMarkerUnits[] = {{"strokeWidth", MarkerUnits::StrokeWidth},
                                                     {"userSpaceOnUse", MarkerUnits::UserSpaceOnUse}};

// Looks for the whole trimmed text in the table, with case respected. On failure `out` is not
// written, so an enumeration property keeps its previous value.
template <typename Enum, std::size_t N>
bool matchKeyword(const EnumKeyword<Enum> (&table)[N], std::string_view text, Enum& out)
{
    text = trimSpaces(text);
    for (const auto& entry : table) {
        if (entry.name == text) {
            out = entry.value;
            return true;
        }
    }
    return false;
}

}  // namespace

template <> bool SVGEnumeration<SpreadMethod>::parse(std::string_view text)
{
    return matchKeyword(kSpreadMethods, text, m_value);
}
template <> bool SVGEnumeration<Units>::parse(std::string_view text)
{
    return matchKeyword(kUnitsKeywords, text, m_value);
}
template <> bool SVGEnumeration<MarkerUnits>::parse(std::string_view text)
{
    return matchKeyword(kMarkerUnits, text, m_value);
}

bool SVGAngle::parse(std::string_view text)
{
    text = trimSpaces(text);
    // Both keywords store 0 as the value, so a reader of the property has to look at kind() before
    // using value().
    if (text == "auto") {
        m_value = 0.f;
        m_kind = AngleKind::Auto;
        return true;
    }
    if (text == "auto-start-reverse") {
        m_value = 0.f;
        m_kind = AngleKind::AutoStartReverse;
        return true;
    }
    float number = 0.f;
    if (!scanNumber(text, number))
        return false;
    // A bare number counts as degrees, and the other units are converted to degrees: "100grad" and
    // "0.25turn" both give 90. White space before the unit is not skipped, so it makes the text
    // fail.
    if (text.empty() || text == "deg") {
    } else if (text == "grad") {
        number *= 0.9f;
    } else if (text == "rad") {
        number *= 57.2957763671875f;
    } else if (text == "turn") {
        number *= 360.f;
    } else {
        return false;
    }
    m_value = number;
    m_kind = AngleKind::Angle;
    return true;
}

// The sign rule was fixed when the property was constructed, so the same text can pass for one
// property and fail for another.
bool SVGLength::parse(std::string_view text) { return m_value.parse(text, m_rule); }

bool SVGLengthList::parse(std::string_view text)
{
    m_values.clear();
    while (!text.empty()) {
        std::size_t n = 0;
        while (n < text.size() && !isSpace(text[n]) && text[n] != ',')
            ++n;
        if (n == 0)
            return true;
        LengthValue item;
        // Each item is cut out up to the next white space or comma and must be a complete length
        // in itself. Items read before a failing one stay in the list, so a false result doesn't
        // mean that the list is empty.
        if (!item.parse(text.substr(0, n), m_rule))
            return false;
        m_values.push_back(item);
        text.remove_prefix(n);
        skipSeparator(text, ',');
    }
    return true;
}

bool SVGNumberPercentage::parse(std::string_view text)
{
    text = trimSpaces(text);
    float number = 0.f;
    if (!scanNumber(text, number))
        return false;
    if (skipDelimiter(text, '%'))
        number /= 100.f;
    if (!text.empty())
        return false;
    // Values out of range are limited instead of rejected: "150%" becomes 1.5 and is stored as 1,
    // and "-0.2" is stored as 0.
    m_value = std::clamp(number, 0.f, 1.f);
    return true;
}

bool SVGNumberList::parse(std::string_view text)
{
    m_values.clear();
    skipSpaces(text);
    while (!text.empty()) {
        float number = 0.f;
        if (!scanNumber(text, number))
            return false;
        m_values.push_back(number);
        // The separator is optional, since its result is ignored: "1-2" gives 1 and -2, because
        // the sign ends the first number.
        skipSeparator(text, ',');
    }
    return true;
}

bool SVGPath::parse(std::string_view text)
{
    // The view carries its length separately because it need not end in a null character. The
    // parser's result is kept so that parsed() can report it later.
    m_parsed = m_value.parse(text.data(), text.size());
    return m_parsed;
}

bool SVGPointList::parse(std::string_view text)
{
    m_values.clear();
    skipSpaces(text);
    while (!text.empty()) {
        Point p;
        // A point is stored only when both coordinates were read, so an odd number of coordinates
        // makes the text fail while the complete pairs before it stay in the list.
        if (!scanNumber(text, p.x) || !skipSeparator(text, ',') || !scanNumber(text, p.y))
            return false;
        m_values.push_back(p);
        skipSeparator(text, ',');
    }
    return true;
}

bool SVGRect::parse(std::string_view text)
{
    text = trimSpaces(text);
    float x, y, w, h;
    // The chain stops at the first part that fails, so the four locals are read only after all of
    // them have been set.
    if (!scanNumber(text, x) || !skipSeparator(text, ',') || !scanNumber(text, y) || !skipSeparator(text, ',') ||
        !scanNumber(text, w) || !skipSeparator(text, ',') || !scanNumber(text, h))
        return false;
    // Anything after the fourth number and any negative size reject the text and leave the old
    // rectangle in place; a zero width or height is accepted.
    if (!text.empty() || w < 0 || h < 0)
        return false;
    m_value = Rect(x, y, w, h);
    return true;
}

bool SVGTransform::parse(std::string_view text) { return m_value.parse(text.data(), text.size()); }

bool SVGPreserveAspectRatio::parse(std::string_view text)
{
    // The order must match AlignType, because the position in this table is turned into the
    // enumerator below. All nine names are eight characters long, which is why a fixed-length head
    // is compared.
    static constexpr std::string_view kAligns[] = {"xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid", "xMidYMid",
                                                   "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax"};
    skipSpaces(text);
    AlignType align = AlignType::None;
    if (!skipString(text, "none")) {
        if (text.size() < 8)
            return false;
        const std::string_view head = text.substr(0, 8);
        int found = -1;
        for (int i = 0; i < 9; ++i)
            if (kAligns[i] == head)
                found = i;
        if (found < 0)
            return false;
        // The enumerators start with None at 0, hence the added 1: "xMidYMid" is at index 4 and
        // becomes 5.
        align = static_cast<AlignType>(found + 1);
        text.remove_prefix(8);
    }
    skipSpaces(text);
    MeetOrSlice scale = MeetOrSlice::Meet;
    if (skipString(text, "meet"))
        scale = MeetOrSlice::Meet;
    else if (skipString(text, "slice"))
        scale = MeetOrSlice::Slice;
    skipSpaces(text);
    if (!text.empty())
        return false;
    m_align = align;
    // "none" scales each axis on its own, so meet or slice has no effect there; Meet is stored
    // whatever the text said, which gives such values one common form.
    m_meetOrSlice = align == AlignType::None ? MeetOrSlice::Meet : scale;
    return true;
}

// Scales the view box and shifts it so that its chosen edge or centre meets that of the viewport.
// Its width and height must not be zero, as both are divisors. For a view box "0 0 100 50" in 200
// by 200, sx is 2 and sy is 4. Meet takes 2, and xMidYMid centres the height of 100 with ty = 50.
// Slice takes 4, and the width of 400 overhangs by 100 on each side with tx = -100.
Transform viewBoxTransform(const Rect& viewBox, float width, float height, AlignType align, MeetOrSlice meetOrSlice)
{
    const float sx = width / viewBox.w;
    const float sy = height / viewBox.h;
    if (align == AlignType::None)
        return Transform(sx, 0, 0, sy, -viewBox.x * sx, -viewBox.y * sy);
    const float s = meetOrSlice == MeetOrSlice::Meet ? std::min(sx, sy) : std::max(sx, sy);
    // Moves the view box's own origin to the viewport's origin first; the alignment then adds its
    // share of the space left over, which is negative where a slice overhangs.
    float tx = -viewBox.x * s;
    float ty = -viewBox.y * s;
    const float vw = viewBox.w * s;
    const float vh = viewBox.h * s;
    switch (align) {
    case AlignType::xMidYMin:
    case AlignType::xMidYMid:
    case AlignType::xMidYMax:
        tx += (width - vw) * 0.5f;
        break;
    case AlignType::xMaxYMin:
    case AlignType::xMaxYMid:
    case AlignType::xMaxYMax:
        tx += width - vw;
        break;
    // The xMin alignments need no horizontal shift, as the left edges already meet.
    default:
        break;
    }
    switch (align) {
    case AlignType::xMinYMid:
    case AlignType::xMidYMid:
    case AlignType::xMaxYMid:
        ty += (height - vh) * 0.5f;
        break;
    case AlignType::xMinYMax:
    case AlignType::xMidYMax:
    case AlignType::xMaxYMax:
        ty += height - vh;
        break;
    default:
        break;
    }
    return Transform(s, 0, 0, s, tx, ty);
}

Transform SVGPreserveAspectRatio::viewBoxTransform(const Rect& viewBox, float width, float height) const
{
    // The qualified name is needed: inside the class the plain name finds this three-argument
    // member and hides the free function.
    return wxlunasvg::viewBoxTransform(viewBox, width, height, m_align, m_meetOrSlice);
}

}  // namespace wxlunasvg
