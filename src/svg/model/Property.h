// Typed property values of the element model and their readers.
//
// Readers work on a character view that they advance in place; white space
// is exactly space, tab, line feed and carriage return. Numbers are read
// without the C locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "svg/model/Graphics.h"

namespace wxlunasvg {

class SVGElement;

// Attribute and CSS property ids (1..85; 0 unknown). Two names share an id
// twice: "href"/"xlink:href" and "xml:space"/"white-space".
enum class PropertyID : std::uint8_t {
    Unknown = 0,
    Class,
    ClipPathUnits,
    Clip_Path,
    Clip_Rule,
    Color,
    Cx,
    Cy,
    D,
    Direction,
    Display,
    Dx,
    Dy,
    Fill,
    Fill_Opacity,
    Fill_Rule,
    Font_Family,
    Font_Size,
    Font_Style,
    Font_Weight,
    Fx,
    Fy,
    GradientTransform,
    GradientUnits,
    Height,
    Href,
    Id,
    MarkerHeight,
    MarkerUnits,
    MarkerWidth,
    Marker_End,
    Marker_Mid,
    Marker_Start,
    Mask,
    MaskContentUnits,
    MaskUnits,
    Mask_Type,
    Offset,
    Opacity,
    Orient,
    Overflow,
    PatternContentUnits,
    PatternTransform,
    PatternUnits,
    Points,
    PreserveAspectRatio,
    R,
    RefX,
    RefY,
    Rotate,
    Rx,
    Ry,
    SpreadMethod,
    Stop_Color,
    Stop_Opacity,
    Stroke,
    Stroke_Dasharray,
    Stroke_Dashoffset,
    Stroke_Linecap,
    Stroke_Linejoin,
    Stroke_Miterlimit,
    Stroke_Opacity,
    Stroke_Width,
    Style,
    Text_Anchor,
    Transform,
    ViewBox,
    Visibility,
    White_Space,
    Width,
    X,
    X1,
    X2,
    Y,
    Y1,
    Y2,
    // The markup of an Opaque element; no attribute name maps to it.
    Opaque_Markup,
    // Kept and written back so that a shape keeps its filter; the model
    // draws without it.
    Filter,
    // Kept and written back as they are for the same reason: other readers
    // draw them.
    Paint_Order,
    Mix_Blend_Mode,
    Isolation,
    Vector_Effect,
    Color_Interpolation,
    Color_Interpolation_Filters,
    // The focal radius of a radial gradient.
    Fr,
};
constexpr int kPropertyIdCount = 86;

// Attribute table first, then the CSS table; 0 when in neither.
PropertyID propertyIdFromName(std::string_view name);
// The 39 CSS property names only.
PropertyID cssPropertyIdFromName(std::string_view name);

// The inherited presentation properties of paint, text and visibility: a
// value set on a parent reaches every child that has none of its own, so it
// may sit on either without changing the drawing. The marker properties
// inherit too but are not listed; callers decide about them on their own.
bool isInheritedPresentationProperty(PropertyID id);

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Removes leading and trailing white space.
std::string_view trimSpaces(std::string_view text);
// Advances over leading white space; gives whether anything remains.
bool skipSpaces(std::string_view& text);
// False at once when the next character is neither white space nor the
// delimiter; otherwise skips white space, one delimiter with the white space
// after it, and gives whether input remains.
bool skipSeparator(std::string_view& text, char delimiter);
// Consumes `word` when the text starts with it.
bool skipString(std::string_view& text, std::string_view word);
inline bool skipDelimiter(std::string_view& text, char c)
{
    if (!text.empty() && text.front() == c) {
        text.remove_prefix(1);
        return true;
    }
    return false;
}

// Reads one number (optional sign, digits, optional fraction, optional
// exponent that is not the start of "em"/"ex"); fails outside the float
// range. On success the view stands behind the number.
bool scanNumber(std::string_view& text, float& value);

enum class LengthUnit : std::uint8_t { None = 0, Percent = 1, Px = 2, Em = 3, Ex = 4 };
enum class LengthAxis : std::uint8_t { Horizontal = 0, Vertical = 1, Diagonal = 2 };
enum class NegativeLengthRule : std::uint8_t { Allow = 0, Forbid = 1 };
enum class Units : std::uint8_t { UserSpaceOnUse = 0, ObjectBoundingBox = 1 };
enum class SpreadMethod : std::uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };
enum class MarkerUnits : std::uint8_t { StrokeWidth = 0, UserSpaceOnUse = 1 };

struct LengthValue {
    float value = 0.f;
    LengthUnit unit = LengthUnit::None;

    constexpr LengthValue() = default;
    constexpr LengthValue(float v, LengthUnit u = LengthUnit::None) : value(v), unit(u) {}

    // Reads a length; absolute units become px. May write value and unit and
    // still fail when characters follow a recognised unit.
    bool parse(std::string_view text, NegativeLengthRule rule);
    bool isPercent() const { return unit == LengthUnit::Percent; }
    bool operator==(const LengthValue&) const = default;
};

// Resolves lengths of one element to user units.
class LengthResolver {
public:
    LengthResolver(const SVGElement* element, Units units) : m_element(element), m_units(units) {}
    float resolve(const LengthValue& length, LengthAxis axis) const;

private:
    const SVGElement* m_element;
    Units m_units;
};

class SVGProperty {
public:
    explicit SVGProperty(PropertyID id) : m_id(id) {}
    virtual ~SVGProperty() = default;
    virtual bool parse(std::string_view text) = 0;
    // Back to the value the property has when its attribute is absent.
    virtual void reset() = 0;

    PropertyID id() const { return m_id; }
    // Elements keep their properties in an intrusive list, newest first.
    SVGProperty* nextProperty() const { return m_next; }
    void setNextProperty(SVGProperty* next) { m_next = next; }

    SVGProperty(const SVGProperty&) = delete;
    SVGProperty& operator=(const SVGProperty&) = delete;

private:
    SVGProperty* m_next = nullptr;
    PropertyID m_id;
};

class SVGString final : public SVGProperty {
public:
    explicit SVGString(PropertyID id) : SVGProperty(id) {}
    bool parse(std::string_view text) override;
    void reset() override { m_value.clear(); }
    const std::string& value() const { return m_value; }

private:
    std::string m_value;
};

// One keyword out of a table of the enumeration's codes.
template <typename Enum> class SVGEnumeration final : public SVGProperty {
public:
    SVGEnumeration(PropertyID id, Enum value) : SVGProperty(id), m_value(value), m_default(value) {}
    bool parse(std::string_view text) override;
    void reset() override { m_value = m_default; }
    Enum value() const { return m_value; }

private:
    Enum m_value;
    Enum m_default;
};

enum class AngleKind : std::uint8_t { Auto = 0, AutoStartReverse = 1, Angle = 2 };

class SVGAngle final : public SVGProperty {
public:
    explicit SVGAngle(PropertyID id) : SVGProperty(id) {}
    bool parse(std::string_view text) override;
    void reset() override
    {
        m_value = 0.f;
        m_kind = AngleKind::Angle;
    }
    float value() const { return m_value; }
    AngleKind kind() const { return m_kind; }

private:
    float m_value = 0.f;
    AngleKind m_kind = AngleKind::Angle;
};

class SVGLength final : public SVGProperty {
public:
    SVGLength(PropertyID id, LengthAxis axis, NegativeLengthRule rule, float value = 0.f,
              LengthUnit unit = LengthUnit::None)
        : SVGProperty(id), m_axis(axis), m_rule(rule), m_value(value, unit), m_default(value, unit)
    {
    }
    bool parse(std::string_view text) override;
    void reset() override { m_value = m_default; }
    const LengthValue& value() const { return m_value; }
    void setValue(const LengthValue& v) { m_value = v; }
    LengthAxis axis() const { return m_axis; }

private:
    LengthAxis m_axis;
    NegativeLengthRule m_rule;
    LengthValue m_value;
    LengthValue m_default;
};

class SVGLengthList final : public SVGProperty {
public:
    SVGLengthList(PropertyID id, LengthAxis axis, NegativeLengthRule rule) : SVGProperty(id), m_axis(axis), m_rule(rule)
    {
    }
    bool parse(std::string_view text) override;
    void reset() override { m_values.clear(); }
    const std::vector<wxlunasvg::LengthValue>& values() const { return m_values; }
    LengthAxis axis() const { return m_axis; }

private:
    LengthAxis m_axis;
    NegativeLengthRule m_rule;
    std::vector<wxlunasvg::LengthValue> m_values;
};

class SVGNumberPercentage final : public SVGProperty {
public:
    SVGNumberPercentage(PropertyID id, float value) : SVGProperty(id), m_value(value), m_default(value) {}
    bool parse(std::string_view text) override;
    void reset() override { m_value = m_default; }
    float value() const { return m_value; }

private:
    float m_value;
    float m_default;
};

class SVGNumberList final : public SVGProperty {
public:
    explicit SVGNumberList(PropertyID id) : SVGProperty(id) {}
    bool parse(std::string_view text) override;
    void reset() override { m_values.clear(); }
    const std::vector<float>& values() const { return m_values; }

private:
    std::vector<float> m_values;
};

class SVGPath final : public SVGProperty {
public:
    explicit SVGPath(PropertyID id) : SVGProperty(id) {}
    bool parse(std::string_view text) override;
    void reset() override
    {
        m_value = Path();
        m_parsed = false;
    }
    const Path& value() const { return m_value; }
    // Whether the last text read parsed whole.
    bool parsed() const { return m_parsed; }
    // Takes a path already read from the text (with the parser's result).
    void assign(Path value, bool parsed)
    {
        m_value = std::move(value);
        m_parsed = parsed;
    }

private:
    Path m_value;
    bool m_parsed = false;
};

class SVGPointList final : public SVGProperty {
public:
    explicit SVGPointList(PropertyID id) : SVGProperty(id) {}
    bool parse(std::string_view text) override;
    void reset() override { m_values.clear(); }
    const std::vector<Point>& values() const { return m_values; }

private:
    std::vector<Point> m_values;
};

class SVGRect final : public SVGProperty {
public:
    SVGRect(PropertyID id, const Rect& value) : SVGProperty(id), m_value(value), m_default(value) {}
    bool parse(std::string_view text) override;
    void reset() override { m_value = m_default; }
    const Rect& value() const { return m_value; }

private:
    Rect m_value;
    Rect m_default;
};

class SVGTransform final : public SVGProperty {
public:
    explicit SVGTransform(PropertyID id) : SVGProperty(id) {}
    bool parse(std::string_view text) override;
    void reset() override { m_value = Transform(); }
    const Transform& value() const { return m_value; }

private:
    Transform m_value;
};

enum class AlignType : std::uint8_t {
    None = 0,
    xMinYMin,
    xMidYMin,
    xMaxYMin,
    xMinYMid,
    xMidYMid,
    xMaxYMid,
    xMinYMax,
    xMidYMax,
    xMaxYMax,
};
enum class MeetOrSlice : std::uint8_t { Meet = 0, Slice = 1 };

class SVGPreserveAspectRatio final : public SVGProperty {
public:
    explicit SVGPreserveAspectRatio(PropertyID id) : SVGProperty(id) {}
    bool parse(std::string_view text) override;
    void reset() override
    {
        m_align = AlignType::xMidYMid;
        m_meetOrSlice = MeetOrSlice::Meet;
    }
    AlignType align() const { return m_align; }
    MeetOrSlice meetOrSlice() const { return m_meetOrSlice; }
    // Maps the (valid) view box into a viewport of the given size.
    Transform viewBoxTransform(const Rect& viewBox, float width, float height) const;

private:
    AlignType m_align = AlignType::xMidYMid;
    MeetOrSlice m_meetOrSlice = MeetOrSlice::Meet;
};

// Shared by the pattern tile and the view-box users: maps a view box into a
// viewport under the given alignment.
Transform viewBoxTransform(const Rect& viewBox, float width, float height, AlignType align, MeetOrSlice meetOrSlice);

}  // namespace wxlunasvg
