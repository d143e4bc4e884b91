/*
 * Turns basic shapes into SVG path text and rewrites point lists and stroke widths in place of
 * such a conversion. Path building picks a builder by element id, reads the element's attributes
 * as numbers and joins them into a string; an empty string is the signal for "no path", which the
 * element-creating function turns into a logged warning and a null result. Point lists take a
 * second route: the text is parsed to floats, a caller's mapping changes each pair, and the pairs
 * are printed again. Shape paths use fixed decimals, while rewritten points and stroke widths
 * follow the precision setting.
 */
#include "geometry/ShapeAttributes.h"

#include "common/settings/Settings.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include <wx/log.h>

namespace sw {

namespace {

// The shape writers use two fixed decimals whatever the precision setting.
constexpr int kShapeDecimals = 2;

double ReadNumberAttribute(const wxlunasvg::SVGElement* element, std::string_view name)
{
    return swsvg::AtofClassic(element->getAttribute(name));
}

std::string Fixed(double v) { return swsvg::FormatFixedNumber(v, kShapeDecimals); }

std::string Pair(double x, double y) { return Fixed(x) + "," + Fixed(y); }

// Four cubic curves, one per quarter, start at the leftmost point and pass the top, the right and
// the bottom before closing. For cx = cy = 10 and both radii 10 the first curve leaves 0,10 and
// ends at 10,0. Circles pass the same radius twice.
std::string CirclePath(double cx, double cy, double rx, double ry)
{
    // The length of a control handle as a fraction of the radius, which brings each cubic close to
    // a quarter ellipse. A radius of 10 gives handles of about 5.52, so the first control point
    // above lies at y = 10 - 5.52 = 4.48.
    constexpr double k = 0.5522847498;
    const double a = rx * k;
    const double b = ry * k;
    return "M" + Pair(cx - rx, cy) + " C" + Pair(cx - rx, cy - b) + "," + Pair(cx - a, cy - ry) + "," +
           Pair(cx, cy - ry) + " C" + Pair(cx + a, cy - ry) + "," + Pair(cx + rx, cy - b) + "," + Pair(cx + rx, cy) +
           " C" + Pair(cx + rx, cy + b) + "," + Pair(cx + a, cy + ry) + "," + Pair(cx, cy + ry) + " C" +
           Pair(cx - a, cy + ry) + "," + Pair(cx - rx, cy + b) + "," + Pair(cx - rx, cy) + "z";
}

// The outline an ellipse draws its stroke along: from its rightmost point
// towards increasing y, so that dashes and markers fall where they fall on
// the shape itself.
std::string EllipseOutlinePath(double cx, double cy, double rx, double ry)
{
    // Turns the same way round as CirclePath with the same handle length; only the starting point
    // differs, by half a turn. A change to the curve shape has to be made in both functions to
    // keep them congruent.
    constexpr double k = 0.5522847498;
    const double a = rx * k;
    const double b = ry * k;
    return "M" + Pair(cx + rx, cy) + " C" + Pair(cx + rx, cy + b) + "," + Pair(cx + a, cy + ry) + "," +
           Pair(cx, cy + ry) + " C" + Pair(cx - a, cy + ry) + "," + Pair(cx - rx, cy + b) + "," + Pair(cx - rx, cy) +
           " C" + Pair(cx - rx, cy - b) + "," + Pair(cx - a, cy - ry) + "," + Pair(cx, cy - ry) + " C" +
           Pair(cx + a, cy - ry) + "," + Pair(cx + rx, cy - b) + "," + Pair(cx + rx, cy) + "z";
}

// Runs clockwise on screen from the top edge: right, down, left, up. Without radii it needs only
// straight commands; otherwise each corner becomes an arc between two shortened sides.
std::string RectPath(const wxlunasvg::SVGElement* element)
{
    const double x = ReadNumberAttribute(element, "x");
    const double y = ReadNumberAttribute(element, "y");
    const double w = ReadNumberAttribute(element, "width");
    const double h = ReadNumberAttribute(element, "height");
    // Presence is tested, not value: an rx or ry that is present but reads as 0 still goes through
    // the arc branch below.
    if (!element->hasAttribute("rx") && !element->hasAttribute("ry"))
        return "M" + Pair(x, y) + "H" + Fixed(x + w) + "V" + Fixed(y + h) + "H" + Fixed(x) + "z";
    // A negative radius is an error in SVG and counts as not given.
    double rx = std::max(0.0, ReadNumberAttribute(element, "rx"));
    double ry = std::max(0.0, ReadNumberAttribute(element, "ry"));
    // A radius that is absent takes the value of the other one. This has to come before the
    // clamping, so that each radius is then limited by its own side only: rx = 5 alone on an 8 by
    // 20 rect gives rx = 4 and ry = 5, whereas copying after the clamp would give ry = 4.
    if (rx == 0)
        rx = ry;
    if (ry == 0)
        ry = rx;
    // Radii beyond half the side would make the edges run backwards; SVG
    // clamps them, and so must the outline.
    rx = std::min(rx, std::max(0.0, w / 2));
    // The inner maximum keeps the limit at 0 for a negative side, so the radius itself can't turn
    // negative.
    ry = std::min(ry, std::max(0.0, h / 2));
    const std::string radii = Pair(rx, ry);
    // The arc flags are 0,0,1: no rotation, the small arc, and the sweep that matches the
    // clockwise run. At full clamping the straight parts shrink to nothing: x = 0, w = 8 and rx =
    // 4 give "M4,..." followed by "H4".
    return "M" + Pair(x + rx, y) + "H" + Fixed(x + w - rx) + "A" + radii + ",0,0,1," + Pair(x + w, y + ry) + "V" +
           Fixed(y + h - ry) + "A" + radii + ",0,0,1," + Pair(x + w - rx, y + h) + "H" + Fixed(x + rx) + "A" + radii +
           ",0,0,1," + Pair(x, y + h - ry) + "V" + Fixed(y + ry) + "A" + radii + ",0,0,1," + Pair(x + rx, y) + "z";
}

// Copies the coordinates as text without parsing them, so they keep their own precision and are
// not rounded to two decimals. "0,0 10,0 10,5" becomes "M0,0L10,0L10,5", with a "Z" after it when
// closed.
std::string PolyPath(const wxlunasvg::SVGElement* element, bool closed)
{
    const std::string& points = element->getAttribute("points");
    // The tokens are views into the attribute's own string, so the element must not be changed
    // until the output is built.
    std::vector<std::string_view> tokens;
    auto separator = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t pos = 0;
    while (pos < points.size()) {
        while (pos < points.size() && separator(points[pos]))
            ++pos;
        const std::size_t start = pos;
        while (pos < points.size() && !separator(points[pos]))
            ++pos;
        // Trailing separators leave start at the end of the text; the test keeps that from adding
        // an empty token.
        if (pos > start)
            tokens.emplace_back(points.data() + start, pos - start);
    }
    if (tokens.size() < 2)
        return std::string();
    std::string out = "M" + std::string(tokens[0]) + "," + std::string(tokens[1]);
    // Goes on only while a full pair is left, so an unpaired last token is dropped here.
    // RewritePoints, by contrast, throws for an odd count.
    for (std::size_t i = 2; i + 1 < tokens.size(); i += 2)
        out += "L" + std::string(tokens[i]) + "," + std::string(tokens[i + 1]);
    if (closed)
        out += "Z";
    return out;
}

// The numbers of a points text: every match of an optional sign, digits and
// an optional fraction, left to right; anything else separates them (so
// "1e-5" reads as 1 and -5). False when a number is out of float range.
bool ReadPointNumbers(const std::string& text, std::vector<float>& out)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        std::size_t j = i;
        if (text[j] == '+' || text[j] == '-')
            ++j;
        std::size_t k = j;
        while (k < n && digit(text[k]))
            ++k;
        std::size_t end = 0;
        // A dot counts only with a digit behind it: ".5" is a number, while "5." yields 5 and the
        // dot is then skipped as a separator.
        if (k < n && text[k] == '.' && k + 1 < n && digit(text[k + 1])) {
            end = k + 1;
            while (end < n && digit(text[end]))
                ++end;
        } else if (k > j) {
            end = k;
        }
        // A match is at least one character long, so 0 can stand for "no number starts here". A
        // lone sign or letter is stepped over by one character.
        if (end == 0) {
            ++i;
            continue;
        }
        // std::from_chars accepts a leading minus but not a plus, so a plus is cut off before the
        // conversion.
        std::string number(text.data() + (text[i] == '+' ? i + 1 : i), text.data() + end);
        float value = 0.f;
        auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (ec != std::errc() || ptr != number.data() + number.size())
            return false;
        out.push_back(value);
        i = end;
    }
    return true;
}

// Parses the text, passes each pair to map by reference and prints the changed values as "x,y"
// pairs with a space between them. The range failure is tested before the odd count, so a text
// with both comes back unchanged instead of throwing. A text that holds characters but no number
// gives an empty string.
template <typename Map> std::string RewritePoints(const std::string& points, Map map)
{
    if (points.empty())
        return points;
    std::vector<float> numbers;
    if (!ReadPointNumbers(points, numbers))
        return points;
    if (numbers.size() % 2 != 0)
        throw std::runtime_error("Invalid points attribute: unmatched coordinate pair.");
    const int decimals = sw::CurrentSettings().decimalPrecision;
    std::string out;
    for (std::size_t i = 0; i < numbers.size(); i += 2) {
        float x = numbers[i];
        float y = numbers[i + 1];
        map(x, y);
        if (i > 0)
            out += ' ';
        out += swsvg::FormatCompactNumber(x, decimals) + "," + swsvg::FormatCompactNumber(y, decimals);
    }
    return out;
}

}  // namespace

// Dispatches on the element id; kinds without a case leave the string empty, and a null element
// gives the same empty result.
wxString BasicShapeToPathData(const wxlunasvg::SVGElement* element)
{
    if (!element)
        return wxString();
    using wxlunasvg::ElementID;
    std::string data;
    switch (element->id()) {
    case ElementID::Circle: {
        const double r = ReadNumberAttribute(element, "r");
        data = CirclePath(ReadNumberAttribute(element, "cx"), ReadNumberAttribute(element, "cy"), r, r);
        break;
    }
    case ElementID::Ellipse: {
        // A radius of "auto" is the other one, as the element draws it.
        const auto isAuto = [element](std::string_view name) {
            return wxlunasvg::trimSpaces(element->getAttribute(name)) == "auto";
        };
        // Both radii are read before either is replaced, so the copy takes the number of the other
        // attribute. With rx "auto" and ry "5" both end as 5; when both are "auto" neither is
        // copied.
        double rx = ReadNumberAttribute(element, "rx");
        double ry = ReadNumberAttribute(element, "ry");
        if (isAuto("rx") && !isAuto("ry"))
            rx = ry;
        else if (isAuto("ry") && !isAuto("rx"))
            ry = rx;
        data = CirclePath(ReadNumberAttribute(element, "cx"), ReadNumberAttribute(element, "cy"), rx, ry);
        break;
    }
    case ElementID::Line:
        data = "M" + Pair(ReadNumberAttribute(element, "x1"), ReadNumberAttribute(element, "y1")) + " L" +
               Pair(ReadNumberAttribute(element, "x2"), ReadNumberAttribute(element, "y2"));
        break;
    case ElementID::Rect:
        data = RectPath(element);
        break;
    case ElementID::Polyline:
        data = PolyPath(element, false);
        break;
    case ElementID::Polygon:
        data = PolyPath(element, true);
        break;
    default:
        break;
    }
    return wxString::FromUTF8(data.c_str());
}

// The caller owns the returned element. A null element returns silently, while a polyline with too
// few coordinates gets the same warning as an unsupported kind, since both show only as empty path
// data.
std::unique_ptr<wxlunasvg::SVGElement> createPathElementFromBasicElement(wxlunasvg::Document* document,
                                                                         const wxlunasvg::SVGElement* element)
{
    if (!element)
        return nullptr;
    const wxString data = BasicShapeToPathData(element);
    if (data.empty()) {
        wxLogWarning("Element type not supported for conversion to path.");
        return nullptr;
    }
    std::unique_ptr<wxlunasvg::SVGElement> path = wxlunasvg::SVGElement::create(document, wxlunasvg::ElementID::Path);
    if (!path)
        return nullptr;
    path->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::propertyIdFromName("d"),
                       std::string(data.utf8_str()));
    return path;
}

// Only circles and ellipses need their own start; all other kinds are handed to
// BasicShapeToPathData.
wxString ShapeOutlinePathData(const wxlunasvg::SVGElement* element)
{
    if (!element)
        return wxString();
    using wxlunasvg::ElementID;
    if (element->id() == ElementID::Circle) {
        const double r = ReadNumberAttribute(element, "r");
        return wxString::FromUTF8(
            EllipseOutlinePath(ReadNumberAttribute(element, "cx"), ReadNumberAttribute(element, "cy"), r, r).c_str());
    }
    if (element->id() == ElementID::Ellipse)
        return wxString::FromUTF8(
            EllipseOutlinePath(ReadNumberAttribute(element, "cx"), ReadNumberAttribute(element, "cy"),
                               ReadNumberAttribute(element, "rx"), ReadNumberAttribute(element, "ry"))
                .c_str());
    return BasicShapeToPathData(element);
}

std::string TranslatePointsAttribute(const std::string& points, float dx, float dy)
{
    return RewritePoints(points, [dx, dy](float& x, float& y) {
        x = x + dx;
        y = y + dy;
    });
}

std::string MapPointsAttribute(const std::string& points, const PointsBox& source, const PointsBox& target)
{
    const float sourceWidth = source.right - source.left;
    const float sourceHeight = source.bottom - source.top;
    // A source box without extent on an axis would divide by zero; a scale of 1 leaves a plain
    // shift there. Otherwise a source of 0 to 10 and a target of 20 to 40 give sx = 2, and x = 5
    // maps to (5 - 0) * 2 + 20 = 30.
    const float sx = sourceWidth != 0.f ? (target.right - target.left) / sourceWidth : 1.f;
    const float sy = sourceHeight != 0.f ? (target.bottom - target.top) / sourceHeight : 1.f;
    return RewritePoints(points, [&](float& x, float& y) {
        x = (x - source.left) * sx + target.left;
        y = (y - source.top) * sy + target.top;
    });
}

void ScaleStrokeWidth(const wxlunasvg::Element& handle, float factor)
{
    wxlunasvg::SVGElement* element = handle.element();
    if (!element)
        return;
    const std::string& text = element->getAttribute("stroke-width");
    if (text.empty())
        return;
    // A text that reads as 0 is left exactly as written instead of being reprinted.
    const float width = static_cast<float>(swsvg::AtofClassic(text));
    if (width == 0.f)
        return;
    // The new text is complete before setAttribute runs, because text refers to the element's
    // stored value and is not used after that call.
    const std::string scaled =
        swsvg::FormatFixedNumber(static_cast<double>(factor * width), sw::CurrentSettings().decimalPrecision);
    element->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::propertyIdFromName("stroke-width"), scaled);
}

}  // namespace sw
