/*
 * Turns SVG attribute text into numbers, ARGB colours, gradient descriptions and path data,
 * keeping no state between calls. The text readers trim their input, try to parse it and fall back
 * to a default instead of reporting an error. A gradient is gathered by following its references
 * to the far end and then laying the attributes of the elements over one another on the way back,
 * so nearer elements win. Inherited paint and currentColor share one walk up the ancestors. The
 * outline builders do plain arithmetic on the numbers they are given and format them to the asked
 * precision.
 */
#include "svg/export/ExportAttributes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/text/NumberText.h"
#include "common/text/XmlText.h"
#include "common/text/Utf8Validation.h"
#include "graphics/Parsers.h"
#include "svg/writer/NumberFormat.h"
#include "svg/writer/SvgDomSerializer.h"

namespace swsvg {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

namespace {

std::string_view TrimView(std::string_view t)
{
    while (!t.empty() && sw::IsXmlSpace(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && sw::IsXmlSpace(t.back()))
        t.remove_suffix(1);
    return t;
}

// Changes A to Z and nothing else, whatever the locale, so the bytes of multi-byte UTF-8
// characters pass through untouched.
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerChar(a[i]) != LowerChar(b[i]))
            return false;
    return true;
}

// Rounds to the nearest step, so 0.5 gives 127.5 and then 128. The clamp keeps the result within
// eight bits, which ParseColor needs when it shifts the channels together.
std::uint32_t ToByte(float channel)
{
    const long v = std::lround(double(channel) * 255.0);
    return static_cast<std::uint32_t>(std::clamp(v, 0L, 255L));
}

std::string F(float v, int precision) { return FormatTrimmedNumber(v, precision); }

// Writes the starting values that hold where no element of the chain sets its own, as fractions of
// the bounding box: a linear gradient runs from (0,0) to (1,0), a radial one has centre and radius
// 0.5. The fields of the other kind are left as they were.
void ResetGradient(GradientInfo& info)
{
    info.stops.clear();
    info.spread = "clamp";
    info.userSpaceOnUse = false;
    if (info.isLinear) {
        info.x1 = 0.f;
        info.y1 = 0.f;
        info.x2 = 1.f;
        info.y2 = 0.f;
    } else {
        info.cx = 0.5f;
        info.cy = 0.5f;
        info.r = 0.5f;
    }
}

// Replaces the inherited stops as a whole when the element has at least one stop child; the two
// lists are not merged. Without a stop child, the stops collected from further along the chain
// stay.
void ReadStops(const SVGElement* element, GradientInfo& info)
{
    std::vector<GradientStopInfo> stops;
    for (const wxlunasvg::SVGNode* node : element->children()) {
        if (!node->isElement())
            continue;
        const auto* stop = static_cast<const SVGElement*>(node);
        if (stop->id() != ElementID::Stop)
            continue;
        GradientStopInfo s;
        const std::string* offset =
            stop->hasAttribute(PropertyID::Offset) ? &stop->getAttribute(PropertyID::Offset) : nullptr;
        // A missing offset counts as 0, and values outside the range are clamped, so "150%"
        // becomes 1. Offsets are kept in document order and are not forced to rise.
        s.offset = ParseUnitInterval(offset ? std::string_view(*offset) : std::string_view("0"), 0.f);
        ArgbColor colour = ParseColor(stop->hasAttribute(PropertyID::Stop_Color)
                                          ? std::string_view(stop->getAttribute(PropertyID::Stop_Color))
                                          : std::string_view("#000000"));
        // An unreadable colour becomes opaque black. The text "none" does not come here, because
        // ParseColor reports it as present with alpha 0.
        if (!colour.present)
            colour = ArgbColor{255, 0, 0, 0, true};
        float opacity = 1.f;
        if (stop->hasAttribute(PropertyID::Stop_Opacity))
            opacity = std::clamp(ParseUnitInterval(stop->getAttribute(PropertyID::Stop_Opacity), 1.f), 0.f, 1.f);
        // The opacity scales the alpha the colour already has: a colour alpha of 128 with
        // stop-opacity 0.5 gives 64.
        const long a = std::lround(double(float(colour.A) * opacity));
        s.A = static_cast<std::uint32_t>(std::clamp(a, 0L, 255L));
        s.R = colour.R;
        s.G = colour.G;
        s.B = colour.B;
        stops.push_back(s);
    }
    if (!stops.empty())
        info.stops = std::move(stops);
}

// Recurses to the end of the reference chain before it reads anything, so the defaults are set
// once, at the far end, and the elements are applied from there back to the starting one. If A
// refers to B and both set x1, B writes first and A overwrites it. The kind was fixed by the
// starting element: a linear gradient that refers to a radial one takes its stops, units and
// spread but ignores its cx, cy and r.
void CollectChain(const wxlunasvg::Document& document, const SVGElement* element, GradientInfo& info,
                  std::vector<const SVGElement*>& chain)
{
    chain.push_back(element);
    const SVGElement* next = ResolveHref(document, element);
    // The element is already in the chain at this point, so a gradient that refers to itself is
    // caught as well as a longer loop. The size test bounds the depth of the recursion.
    const bool follow = next && static_cast<int>(chain.size()) < kMaxGradientChain &&
                        std::find(chain.begin(), chain.end(), next) == chain.end();
    if (follow)
        CollectChain(document, next, info, chain);
    else
        ResetGradient(info);

    // The units must be settled before the coordinates below, because ReadGradientCoordinate looks
    // at them to decide how a percentage is read.
    if (element->hasAttribute(PropertyID::GradientUnits))
        info.userSpaceOnUse = EqualsNoCase(element->getAttribute(PropertyID::GradientUnits), "userSpaceOnUse");
    if (element->hasAttribute(PropertyID::SpreadMethod)) {
        const std::string spread = ToLowerAscii(element->getAttribute(PropertyID::SpreadMethod));
        // The SVG word "reflect" is stored as "mirror"; "pad" and unknown words become "clamp".
        info.spread = spread == "repeat" ? "repeat" : spread == "reflect" ? "mirror" : "clamp";
    }
    // The field is passed as the fallback too, so an absent or unreadable coordinate leaves the
    // value gathered so far.
    auto read = [&](std::string_view name, float& field) {
        if (std::optional<float> v = ReadGradientCoordinate(element, info, name, field))
            field = *v;
    };
    if (info.isLinear) {
        read("x1", info.x1);
        read("y1", info.y1);
        read("x2", info.x2);
        read("y2", info.y2);
    } else {
        read("cx", info.cx);
        read("cy", info.cy);
        read("r", info.r);
    }
    ReadStops(element, info);
}

}  // namespace

// The cast is unchecked, so the handle must stand for an element and not for a text node.
wxlunasvg::SVGElement* RawElement(wxlunasvg::Element element)
{
    return static_cast<wxlunasvg::SVGElement*>(element.node());
}

// Sums the values without the attribute names; a null element counts as 0.
std::size_t AttributeTextBytes(const wxlunasvg::SVGElement* element)
{
    std::size_t bytes = 0;
    if (element)
        for (const wxlunasvg::AttributeEntry& a : element->attributes())
            bytes += a.value.size();
    return bytes;
}

// Drops const because the handle is built from a mutable pointer. Leaving the document unchanged
// is then up to whoever holds the handle.
wxlunasvg::Element ElementHandle(const wxlunasvg::SVGElement* element)
{
    return wxlunasvg::Element(const_cast<wxlunasvg::SVGElement*>(element));
}

// The element must not be null. The pointer leads into the element's own attribute entry, so it
// must not be kept beyond a change to those attributes.
const std::string* FindAttribute(const wxlunasvg::SVGElement* element, wxlunasvg::PropertyID id)
{
    const wxlunasvg::AttributeEntry* entry = element->findAttribute(id);
    return entry ? &entry->value : nullptr;
}

float AttributeLength(const wxlunasvg::SVGElement* element, wxlunasvg::PropertyID id)
{
    const std::string* v = FindAttribute(element, id);
    return ParseLength(v ? std::string_view(*v) : std::string_view("0"), 0.f);
}

namespace {

// The one walk from an element up through its ancestors: the nearest own
// value of the property that is not "inherit" (nor, when asked, empty or
// currentColor). Without a colour to find, an "inherit" that no ancestor
// answers comes back as it stands, as the exporters read it before.
const std::string* NearestAncestorValue(const SVGElement* element, PropertyID id, bool colourOnly)
{
    const std::string* unanswered = nullptr;
    for (const SVGElement* at = element; at; at = at->parentElement()) {
        const std::string* v = FindAttribute(at, id);
        if (!v)
            continue;
        const std::string_view text = TrimView(*v);
        if (EqualsNoCase(text, "inherit")) {
            // Remembers the "inherit" nearest to the starting element, which is the one given back
            // if the walk reaches the root without an answer.
            if (!unanswered)
                unanswered = v;
            continue;
        }
        // Reached in colour searches: an empty or currentColor value says nothing about the actual
        // colour, so the walk goes on to the parent.
        if (colourOnly && (text.empty() || EqualsNoCase(text, "currentcolor")))
            continue;
        return v;
    }
    return colourOnly ? nullptr : unanswered;
}

}  // namespace

const std::string* InheritedAttribute(const wxlunasvg::SVGElement* element, wxlunasvg::PropertyID id)
{
    return element ? NearestAncestorValue(element, id, false) : nullptr;
}

std::string CurrentColourText(const wxlunasvg::SVGElement* element)
{
    if (const std::string* v = NearestAncestorValue(element, PropertyID::Color, true))
        return TrimWhitespace(*v);
    return "#000";
}

// A null selection and an empty one differ: null lets every element through, while an empty list
// leaves just the elements with serial 0.
bool Selected(const SVGElement* e, const std::vector<std::uint32_t>* selection)
{
    if (!selection)
        return true;
    const auto serial = static_cast<std::uint32_t>(e->serial());
    return serial == 0 || std::find(selection->begin(), selection->end(), serial) != selection->end();
}

// Starts with a blank, so calls can follow one another directly after a tag name. The value is
// escaped but the name is written as it stands, so it must already be a valid attribute name.
void AppendXmlAttribute(std::string& out, std::string_view name, std::string_view value)
{
    out += ' ';
    out += name;
    out += "=\"";
    out += sw::kXmlMarkupEscaper(value);
    out += '"';
}

std::string XamlLiteralValue(std::string_view value)
{
    std::size_t first = 0;
    while (first < value.size() && sw::IsXmlSpace(value[first]))
        ++first;
    if (first == value.size() || value[first] != '{')
        return std::string(value);
    // The escape goes before the leading white space as well, and the text itself is kept whole: "
    // {a}" becomes "{} {a}".
    std::string out = "{}";
    out.append(value);
    return out;
}

// The brace test runs on the raw value, and the XML escaping is applied to its result.
void AppendXamlValue(std::string& out, std::string_view name, std::string_view value)
{
    AppendXmlAttribute(out, name, XamlLiteralValue(value));
}

std::string ToLowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = LowerChar(c);
    return out;
}

std::string CollapseWhitespaceRuns(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool inRun = false;
    for (char c : text) {
        if (sw::IsClassicSpace(c)) {
            if (!inRun)
                out.push_back(' ');
            inRun = true;
        } else {
            out.push_back(c);
            inRun = false;
        }
    }
    return out;
}

std::string TrimWhitespace(std::string_view text) { return std::string(TrimView(text)); }

std::string DescribeUnwritableText(std::string_view text)
{
    std::string message;
    // This check must come first: the loop below takes sequence lengths from the lead bytes and
    // reads the following bytes without a bounds test, which holds for well-formed UTF-8.
    if (!sw::ValidateUtf8(text, message))
        return "bytes that are not UTF-8";
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t at = 0; at < text.size();) {
        const unsigned lead = bytes[at];
        std::uint32_t code = lead;
        std::size_t length = 1;
        if (lead >= 0xF0) {
            length = 4;
            code = lead & 0x07u;
        } else if (lead >= 0xE0) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xC0) {
            length = 2;
            code = lead & 0x1Fu;
        }
        // Each following byte adds six bits: C2 85 starts as 2 and becomes 2 * 64 + 5 = 0x85,
        // which is reported as the control character U+0085.
        for (std::size_t i = 1; i < length; ++i)
            code = (code << 6) | (bytes[at + i] & 0x3Fu);
        at += length;
        const bool control = (code < 0x20 && code != 0x09 && code != 0x0A && code != 0x0D) ||
                             (code >= 0x7F && code <= 0x9F);
        if (control || code == 0xFFFE || code == 0xFFFF) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
            return std::string(control ? "the control character " : "the non-character ") + name;
        }
    }
    return {};
}

float ParseLength(std::string_view text, float defaultValue)
{
    std::string_view t = TrimView(text);
    if (t.empty())
        return defaultValue;
    // Trimming again after the unit is cut lets "10 px" read as 10.
    if (t.size() >= 2 && EqualsNoCase(t.substr(t.size() - 2), "px"))
        t = TrimView(t.substr(0, t.size() - 2));
    double v = 0.0;
    if (TryParseSvgNumber(t, v))
        return static_cast<float>(v);
    return defaultValue;
}

// The sign is optional, so "50%" and "50" both give 0.5.
float ParsePercentage(std::string_view text)
{
    std::string_view t = TrimView(text);
    if (!t.empty() && t.back() == '%')
        t.remove_suffix(1);
    double v = 0.0;
    if (TryParseSvgNumber(t, v))
        return static_cast<float>(v / 100.0);
    return 0.f;
}

// Unreadable text ends differently by form: with a trailing "%" it gives 0 from ParsePercentage,
// without one it gives the default, which is then clamped like a parsed number.
float ParseUnitInterval(std::string_view text, float defaultValue)
{
    const std::string_view t = TrimView(text);
    if (t.empty())
        return defaultValue;
    const float v = t.back() == '%' ? ParsePercentage(t) : ParseLength(t, defaultValue);
    if (v < 0.f)
        return 0.f;
    if (v > 1.f)
        return 1.f;
    return v;
}

ArgbColor ParseColor(std::string_view text)
{
    const std::string_view t = TrimView(text);
    if (t.empty())
        return {};
    if (EqualsNoCase(t, "none"))
        return ArgbColor{0, 0, 0, 0, true};
    swgfx::Color c;
    const int used = swgfx::parseColor(c, t);
    if (used <= 0)
        return {};
    // The parser may stop before the end of the text, so what remains must be blank; a colour
    // followed by another word is treated as absent.
    if (!TrimView(t.substr(static_cast<std::size_t>(used))).empty())
        return {};
    const std::uint32_t packed = (ToByte(c.a) << 24) | (ToByte(c.r) << 16) | (ToByte(c.g) << 8) | ToByte(c.b);
    return ArgbColor{packed >> 24, (packed >> 16) & 0xFF, (packed >> 8) & 0xFF, packed & 0xFF, true};
}

// Writes the low eight bits of the channels, alpha first: A 255, R 255, G 128, B 0 gives
// "#FFFF8000".
std::string ArgbColorToHex(const ArgbColor& color)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out = "#";
    for (std::uint32_t channel : {color.A, color.R, color.G, color.B}) {
        out.push_back(kDigits[(channel >> 4) & 0xF]);
        out.push_back(kDigits[channel & 0xF]);
    }
    return out;
}

// Accepts the reference when it is the entire text, so "url(#a)" gives "a", while "url(#a) red",
// "url(#)" and a missing ")" give an empty string.
std::string ExtractUrlId(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skip = [&] {
        while (i < n && sw::IsClassicSpace(text[i]))
            ++i;
    };
    skip();
    if (n - i < 4 || !EqualsNoCase(text.substr(i, 4), "url("))
        return {};
    i += 4;
    skip();
    if (i >= n || text[i] != '#')
        return {};
    ++i;
    const std::size_t idStart = i;
    while (i < n && text[i] != ')')
        ++i;
    if (i == idStart || i >= n)
        return {};
    const std::size_t idEnd = i;
    ++i;
    skip();
    if (i != n)
        return {};
    return std::string(text.substr(idStart, idEnd - idStart));
}

// Both "#a" and "url(#a)" look up "a"; a bare "a" or a reference to another file gives null. The
// kind of the element found is not checked, so callers must test it where it matters.
SVGElement* ResolveHref(const wxlunasvg::Document& document, const SVGElement* element)
{
    if (!element)
        return nullptr;
    const std::string_view href = TrimView(element->getAttribute(PropertyID::Href));
    std::string id;
    if (!href.empty() && href.front() == '#')
        id.assign(href.substr(1));
    else
        id = ExtractUrlId(href);
    if (id.empty())
        return nullptr;
    return document.getElementById(id).element();
}

bool CollectGradient(const wxlunasvg::Document& document, const SVGElement* element, GradientInfo& info)
{
    if (!element)
        return false;
    // Decided once, before the chain is walked, since it selects both the defaults and the
    // coordinates that are read. Any element other than a linearGradient is handled as radial.
    info.isLinear = element->id() == ElementID::LinearGradient;
    std::vector<const SVGElement*> chain;
    CollectChain(document, element, info, chain);
    return true;
}

// In bounding box units "50%" and "0.5" both give 0.5. Unreadable text without a percent sign
// gives back the current value.
std::optional<float> ReadGradientCoordinate(const SVGElement* element, const GradientInfo& info, std::string_view name,
                                            float current)
{
    if (!element || !element->hasAttribute(name))
        return std::nullopt;
    const std::string& text = element->getAttribute(name);
    if (info.userSpaceOnUse)
        return ParseLength(text, current);
    const std::string_view t = TrimView(text);
    if (!t.empty() && t.back() == '%')
        return ParsePercentage(text);
    return ParseLength(text, current);
}

std::string RectToPathData(float x, float y, float w, float h, float rx, float ry, int precision)
{
    // Limits the radii to half the side, so the two arcs on a side meet at most in its middle and
    // the straight part between them cannot turn negative.
    const float rxc = std::min(w * 0.5f, rx);
    const float ryc = std::min(h * 0.5f, ry);
    const int p = precision;
    std::string d;
    // Both radii must be negligible for the plain form. One radius is not filled in from the other
    // here, so a caller that wants equal corners passes both.
    if (rxc <= 0.00001f && ryc <= 0.00001f) {
        d = "M" + F(x, p) + "," + F(y, p) + "h" + F(w, p) + "v" + F(h, p) + "h" + F(-w, p) + "z";
        return d;
    }
    const std::string radii = F(rxc, p) + "," + F(ryc, p) + " 0 0 1 ";
    const float right = x + w;
    const float bottom = y + h;
    // Runs clockwise from the end of the top left corner. A 10 by 20 rectangle at 0,0 with radii 2
    // begins M2,0 H8, turns with an arc to 10,2 and goes on with V18.
    d = "M" + F(x + rxc, p) + "," + F(y, p);
    d += "H" + F(right - rxc, p) + "A" + radii + F(right, p) + "," + F(y + ryc, p);
    d += "V" + F(bottom - ryc, p) + "A" + radii + F(right - rxc, p) + "," + F(bottom, p);
    d += "H" + F(x + rxc, p) + "A" + radii + F(x, p) + "," + F(bottom - ryc, p);
    d += "V" + F(y + ryc, p) + "A" + radii + F(x + rxc, p) + "," + F(y, p) + "z";
    return d;
}

std::string EllipseToPathData(float cx, float cy, float rx, float ry, int precision)
{
    const int p = precision;
    const std::string radii = F(rx, p) + "," + F(ry, p) + " 0 1,0 ";
    // Two half arcs are needed because SVG draws nothing for an arc that ends where it starts.
    // With centre 5,5 and both radii 3 the path starts at 2,5, moves 6 to the right and then 6
    // back.
    return "M" + F(cx - rx, p) + "," + F(cy, p) + "a" + radii + F(rx + rx, p) + ",0" + "a" + radii + F(rx * -2.f, p) +
           ",0z";
}

std::string CircleToPathData(float cx, float cy, float r, int precision)
{
    return EllipseToPathData(cx, cy, r, r, precision);
}

std::string LineToPathData(float x1, float y1, float x2, float y2, int precision)
{
    const int p = precision;
    return "M" + F(x1, p) + "," + F(y1, p) + "L" + F(x2, p) + "," + F(y2, p);
}

std::string PointsToPathData(std::string_view points, bool closed, int precision)
{
    // One move command is enough, since SVG reads the further pairs after M as line-to points:
    // "0,0 10,0 10,10" closed becomes "M 0,0 10,0 10,10 Z". The points are not checked here.
    std::string d = "M " + CollapseWhitespaceRuns(points);
    if (closed)
        d += " Z";
    // A precision of 0 does not round to whole numbers here; the digits stay as they were written.
    if (precision >= 1)
        return wxlunasvg::minifyPathData(d, precision);
    return d;
}

}  // namespace swsvg
