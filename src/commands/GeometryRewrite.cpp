/*
 * Rewrites the numbers in a subtree's geometry attributes so that each coordinate v becomes s * v
 * plus an offset, and each size becomes s * v. ScaleAndOffsetGeometry walks the elements and hands
 * each one to RewriteOne, which picks the attributes by element kind. Single lengths pass through
 * RewriteReadLength, which turns them into user units, and are written back as plain numbers.
 * Point lists and path data are parsed whole, mapped and written as new text. Where a text cannot
 * be read, nothing is written for it.
 */
#include "commands/GeometryRewrite.h"

#include <charconv>
#include <cmath>
#include <string>

#include "commands/AttributeWrites.h"
#include "geometry/LivarotPathData.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "svg/model/GeometryElements.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace sw {

namespace {

// The leading number of a length and its unit; false when no number leads.
bool RewriteLeadingNumber(std::string_view text, double& value, std::string_view& unit)
{
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over
    // here.
    std::size_t start = 0;
    while (start < text.size() && wxlunasvg::isSpace(text[start]))
        ++start;
    if (start < text.size() && text[start] == '+')
        ++start;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    // from_chars also reads "inf" and "nan" as numbers, so the finite test is needed to keep them
    // out of the written attributes.
    if (error != std::errc() || !std::isfinite(value))
        return false;
    // The unit is what remains after the number. In "2em" the "e" has no exponent digits behind
    // it, so the number ends at 2 and the unit is "em".
    unit = wxlunasvg::trimSpaces(std::string_view(end, static_cast<std::size_t>(last - end)));
    return true;
}

// Chooses what a percentage is taken of: the viewport's width, its height, or a mix of both for
// lengths such as a radius that belong to neither axis. Other units ignore it.
enum class RewriteAxis { Horizontal, Vertical, Other };

// A length in user units; percentages of the viewport, em and ex of the font
// size. False when the text does not read.
bool RewriteReadLength(const SVGElement* element, std::string_view name, RewriteAxis axis, bool resolveUnits,
                       double& out)
{
    const std::string& text = element->getAttribute(name);
    // An empty attribute reads as 0 and counts as a success. A circle without cx, mapped with s =
    // 2 and ox = 10, therefore gets cx = 10.
    if (text.empty()) {
        out = 0;
        return true;
    }
    std::string_view unit;
    if (!RewriteLeadingNumber(text, out, unit))
        return false;
    // With resolveUnits off, the number counts as user units whatever unit follows it.
    if (!resolveUnits || unit.empty() || unit == "px")
        return true;
    if (unit == "%") {
        const wxlunasvg::Size viewport = element->currentViewportSize();
        // Lengths on neither axis use the viewport's diagonal divided by the square root of 2. For
        // a 100 by 100 viewport that is 141.42 / 1.4142 = 100, so 10% gives 10.
        const double base =
            axis == RewriteAxis::Horizontal ? viewport.w
            : axis == RewriteAxis::Vertical
                ? viewport.h
                : std::sqrt(double(viewport.w) * viewport.w + double(viewport.h) * viewport.h) / 1.4142135;
        out = out * base / 100.0;
        return true;
    }
    if (unit == "em") {
        out *= element->fontSize();
        return true;
    }
    // One ex counts as half the font size: at font size 16, 2ex gives 16.
    if (unit == "ex") {
        out *= element->fontSize() / 2.0;
        return true;
    }
    // User units per absolute unit, at 96 to the inch: 72pt, 6pc and 2.54cm each come to 96.
    static const std::pair<std::string_view, double> kAbsolute[] = {
        {"in", 96.0}, {"cm", 96.0 / 2.54}, {"mm", 96.0 / 25.4}, {"pt", 96.0 / 72.0}, {"pc", 16.0}};
    for (const auto& [name2, factor] : kAbsolute)
        if (unit == name2) {
            out *= factor;
            return true;
        }
    // For an unknown unit, out already holds the bare number, so callers must not use it after a
    // false return.
    return false;
}

void RewriteWrite(SVGElement* element, std::string_view name, double value)
{
    WriteAttribute(element, name, FormatCommandNumber(value));
}

// For positions, which take both scale and offset. A missing attribute is written too, since its
// implied 0 moves with the drawing.
void RewriteMapped(SVGElement* element, std::string_view name, RewriteAxis axis, double s, double offset,
                   const GeometryRewriteOptions& options)
{
    double value = 0;
    if (RewriteReadLength(element, name, axis, options.resolveUnits, value))
        RewriteWrite(element, name, s * value + offset);
}

// For sizes and distances, which scale but take no offset. With onlyWhenStored, a missing
// attribute stays missing; otherwise it would be read as 0 and written as "0".
void RewriteScaled(SVGElement* element, std::string_view name, RewriteAxis axis, double s,
                   const GeometryRewriteOptions& options, bool onlyWhenStored)
{
    if (onlyWhenStored && element->getAttribute(name).empty())
        return;
    double value = 0;
    if (RewriteReadLength(element, name, axis, options.resolveUnits, value))
        RewriteWrite(element, name, s * value);
}

// Maps the list pair by pair and writes it in one uniform form. With s = 2 and both offsets 1, "0
// 0 10 5" becomes "1,1 21,11".
void RewritePoints(SVGElement* element, double s, double ox, double oy)
{
    const std::string& text = element->getAttribute(PropertyID::Points);
    std::vector<double> numbers;
    // A list with one bad number or an odd count is left whole, never half mapped.
    if (text.empty() || !ReadPointList(text, numbers))
        return;
    std::string out;
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
        if (!out.empty())
            out += ' ';
        out += FormatCommandNumber(s * numbers[i] + ox) + "," + FormatCommandNumber(s * numbers[i + 1] + oy);
    }
    WriteAttribute(element, "points", out);
}

void RewritePathData(SVGElement* element, double s, double ox, double oy)
{
    const std::string& text = element->getAttribute(PropertyID::D);
    if (text.empty())
        return;
    swgfx::Path path;
    // Path data that fails to parse keeps its text; a partly read path must not replace it.
    if (!swgfx::parsePathData(path, text, swgfx::PathParseFailure::AddNothing))
        return;
    path.transform(swgfx::Matrix(float(s), 0.f, 0.f, float(s), float(ox), float(oy)));
    WriteAttribute(element, "d", PathToSvgData(&path));
}

void RewriteOne(SVGElement* element, double s, double ox, double oy, const GeometryRewriteOptions& options)
{
    // With sizesOnlyWhenScaled and s exactly 1, sizes keep their stored text and units, while
    // positions are still rewritten because the offset applies to them.
    const bool sizes = !options.sizesOnlyWhenScaled || s != 1.0;
    switch (element->id()) {
    case ElementID::Circle:
        RewriteMapped(element, "cx", RewriteAxis::Horizontal, s, ox, options);
        RewriteMapped(element, "cy", RewriteAxis::Vertical, s, oy, options);
        if (sizes)
            RewriteScaled(element, "r", RewriteAxis::Other, s, options, false);
        break;
    case ElementID::Ellipse: {
        RewriteMapped(element, "cx", RewriteAxis::Horizontal, s, ox, options);
        RewriteMapped(element, "cy", RewriteAxis::Vertical, s, oy, options);
        if (!sizes)
            break;
        double r = 0, rx = 0, ry = 0;
        const bool radiusRead = RewriteReadLength(element, "r", RewriteAxis::Other, options.resolveUnits, r);
        const bool rxRead = RewriteReadLength(element, "rx", RewriteAxis::Other, options.resolveUnits, rx);
        const bool ryRead = RewriteReadLength(element, "ry", RewriteAxis::Other, options.resolveUnits, ry);
        // r stands in for a radius that is missing or 0: with r = 5, no rx and s = 2, rx becomes
        // 10. Since r may be needed, both radii are written only when r reads too.
        if (rxRead && radiusRead)
            RewriteWrite(element, "rx", s * (rx == 0 ? r : rx));
        if (ryRead && radiusRead)
            RewriteWrite(element, "ry", s * (ry == 0 ? r : ry));
        if (options.sizesOnlyWhenScaled && radiusRead && !element->getAttribute("r").empty())
            RewriteWrite(element, "r", s * r);
        break;
    }
    case ElementID::Line:
        RewriteMapped(element, "x1", RewriteAxis::Horizontal, s, ox, options);
        RewriteMapped(element, "x2", RewriteAxis::Horizontal, s, ox, options);
        RewriteMapped(element, "y1", RewriteAxis::Vertical, s, oy, options);
        RewriteMapped(element, "y2", RewriteAxis::Vertical, s, oy, options);
        break;
    case ElementID::Path:
        RewritePathData(element, s, ox, oy);
        break;
    case ElementID::Polygon:
    case ElementID::Polyline:
        RewritePoints(element, s, ox, oy);
        break;
    case ElementID::Rect:
        RewriteMapped(element, "x", RewriteAxis::Horizontal, s, ox, options);
        RewriteMapped(element, "y", RewriteAxis::Vertical, s, oy, options);
        if (sizes) {
            RewriteScaled(element, "width", RewriteAxis::Horizontal, s, options, false);
            RewriteScaled(element, "height", RewriteAxis::Vertical, s, options, false);
            if (options.sizesOnlyWhenScaled) {
                // Only stored corner radii are scaled. In SVG a missing rx takes its value from
                // ry, whereas a written rx of 0 would make the corners square.
                RewriteScaled(element, "rx", RewriteAxis::Horizontal, s, options, true);
                RewriteScaled(element, "ry", RewriteAxis::Vertical, s, options, true);
            }
        }
        break;
    case ElementID::Image:
        RewriteMapped(element, "x", RewriteAxis::Horizontal, s, ox, options);
        RewriteMapped(element, "y", RewriteAxis::Vertical, s, oy, options);
        if (sizes) {
            // An image without a stored width or height is sized from its picture, and a written 0
            // would stop it from being drawn.
            RewriteScaled(element, "width", RewriteAxis::Horizontal, s, options, true);
            RewriteScaled(element, "height", RewriteAxis::Vertical, s, options, true);
        }
        break;
    case ElementID::Text:
    case ElementID::Tspan: {
        // Text moves and scales with the drawing around it; a span placed
        // by the flow of its text keeps that flow.
        const bool span = element->id() == ElementID::Tspan;
        if (!span || !element->getAttribute("x").empty())
            RewriteMapped(element, "x", RewriteAxis::Horizontal, s, ox, options);
        if (!span || !element->getAttribute("y").empty())
            RewriteMapped(element, "y", RewriteAxis::Vertical, s, oy, options);
        if (sizes) {
            RewriteScaled(element, "dx", RewriteAxis::Horizontal, s, options, true);
            RewriteScaled(element, "dy", RewriteAxis::Vertical, s, options, true);
            RewriteScaled(element, "font-size", RewriteAxis::Other, s, options, true);
        }
        break;
    }
    default:
        break;
    }
    // A width that does not begin with a number is left as written.
    if (options.scaleStroke && (!options.sizesOnlyWhenScaled || s != 1.0))
        RewriteScaled(element, "stroke-width", RewriteAxis::Other, s, options, true);
}

}  // namespace

// Uses its own stack instead of recursion, so deep nesting does not use up the call stack. The
// same s, ox and oy apply at each depth, and siblings of the given element are not touched.
void ScaleAndOffsetGeometry(SVGElement* element, double s, double ox, double oy, const GeometryRewriteOptions& options)
{
    if (!element)
        return;
    std::vector<SVGElement*> stack{element};
    while (!stack.empty()) {
        SVGElement* e = stack.back();
        stack.pop_back();
        RewriteOne(e, s, ox, oy, options);
        // Children are pushed last to first, so the first child is popped next and elements are
        // handled in document order.
        for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
}

bool ReadPointList(std::string_view text, std::vector<double>& numbers)
{
    numbers.clear();
    std::size_t i = 0;
    // Skips blanks and at most one comma. A second comma stays in place and makes the next number
    // fail, so "1,,2" is refused; the first call allows no comma at all.
    auto skipSeparators = [&](bool allowComma) {
        bool comma = false;
        while (i < text.size()) {
            const char c = text[i];
            if (wxlunasvg::isSpace(c)) {
                ++i;
            } else if (c == ',' && allowComma && !comma) {
                comma = true;
                ++i;
            } else {
                break;
            }
        }
    };
    skipSeparators(false);
    while (i < text.size()) {
        std::size_t start = i;
        if (text[i] == '+')
            ++start;
        double value = 0;
        // Reading stops at the first character that cannot continue the number, so separators are
        // optional: "10-5" gives 10 and -5.
        auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
        // On failure, numbers still holds the values read so far, so callers must look at the
        // result before using it.
        if (error != std::errc() || !std::isfinite(value))
            return false;
        numbers.push_back(value);
        i = static_cast<std::size_t>(end - text.data());
        skipSeparators(true);
    }
    // Empty or blank text yields no numbers, which is an even count and so a success.
    return numbers.size() % 2 == 0;
}

}  // namespace sw
