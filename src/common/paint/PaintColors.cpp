/*
 * Reduces an element's fill or stroke to one displayable colour and keeps the recently used
 * gradients and colours. GetElementPaintColor settles keywords and plain colours itself and passes
 * the text of a referenced gradient to ResolveGradientPaintColor. The two recent lists are shared
 * by the whole process, newest entry first, and the functions that return them hand out the live
 * list, not a copy.
 */
#include "common/paint/PaintColors.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

constexpr double kEpsilon = 0.000001;

bool Near(double a, double b) { return std::fabs(a - b) < kEpsilon; }

unsigned char ClampByte(double value)
{
    // Written as a negated test because NaN fails every comparison. The upper limit is applied
    // before rounding, so 300 gives 255 and 127.5 gives 128.
    if (!(value >= 0.0))  // also NaN
        return 0;
    return static_cast<unsigned char>(std::lround(std::min(value, 255.0)));
}

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\n\r\v\f";
    const std::size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos)
        return {};
    const std::size_t end = text.find_last_not_of(blanks);
    return text.substr(begin, end - begin + 1);
}

std::string Lower(std::string text)
{
    // Changes ASCII letters only, so the result does not depend on the locale.
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Matches exact lower-case names, so a group such as "g" has no paint of its own here.
bool HasPaint(const std::string& tag)
{
    static constexpr const char* kPainted[] = {"circle",  "ellipse",  "line", "path",
                                               "polygon", "polyline", "rect", "text"};
    return std::any_of(std::begin(kPainted), std::end(kPainted), [&tag](const char* name) { return tag == name; });
}

}  // namespace

bool ResolveGradientPaintColor(std::string_view gradientSvg, sw::Colour& out)
{
    GradientData gradient;
    if (!ParseGradientData(gradientSvg, gradient) || gradient.stops.empty())
        return false;
    // Stops arrive sorted by offset and the comparison is strict, so of two equally near the
    // middle the earlier one wins.
    const GradientStop* nearest = &gradient.stops.front();
    for (const GradientStop& stop : gradient.stops) {
        if (std::fabs(stop.offset - 0.5) < std::fabs(nearest->offset - 0.5))
            nearest = &stop;
    }
    // A stop within 0.05 of the middle represents the gradient alone. Alpha comes from the stop's
    // opacity: 0.5 gives 128.
    if (std::fabs(nearest->offset - 0.5) <= 0.05) {
        out = sw::Colour(nearest->colour.Red(), nearest->colour.Green(), nearest->colour.Blue(),
                         ClampByte(nearest->opacity * 255.0));
        return true;
    }
    // Otherwise all stops are averaged with equal weight, whatever their offsets: black at 0 and
    // white at 1 give 127.5, rounded to 128 in each channel.
    double red = 0, green = 0, blue = 0, opacity = 0;
    for (const GradientStop& stop : gradient.stops) {
        red += stop.colour.Red();
        green += stop.colour.Green();
        blue += stop.colour.Blue();
        opacity += stop.opacity;
    }
    const double n = static_cast<double>(gradient.stops.size());
    out = sw::Colour(ClampByte(red / n), ClampByte(green / n), ClampByte(blue / n), ClampByte(opacity / n * 255.0));
    return true;
}

bool GetElementPaintColor(const PaintElementSource* element, int channel, sw::Colour& out)
{
    if (element == nullptr || !HasPaint(element->TagName()))
        return false;
    const std::string value = Trim(element->PresentationValue(channel == kStrokeChannel ? "stroke" : "fill"));
    // An absent fill paints black in SVG, while an absent stroke paints nothing.
    if (value.empty()) {
        if (channel == kStrokeChannel)
            return false;
        out = sw::Colour(0, 0, 0, 255);
        return true;
    }
    const std::string lower = Lower(value);
    if (lower == "none")
        return false;
    // The keyword stands for the element's "color" value, so the result is false when that value
    // does not read as a colour.
    if (lower == "currentcolor")
        return ParseCssColor(element->PresentationValue("color"), out);
    std::string id;
    // Uses the original spelling rather than the lower-case copy, because ids are case-sensitive.
    // A reference that finds no gradient gives false.
    if (ParseUrlReferenceId(value, id)) {
        const std::string gradient = element->ElementSvgById(id);
        return !gradient.empty() && ResolveGradientPaintColor(gradient, out);
    }
    return ParseCssColor(value, out);
}

// Compares what is drawn: the id and the parsed end points are left out, so the same gradient
// under two ids is equal. Stops are compared in order, and angles 0 and 360 count as different.
bool GradientsEqual(const GradientData& a, const GradientData& b)
{
    if (a.kind != b.kind || !Near(a.angle, b.angle) || !Near(a.cx, b.cx) || !Near(a.cy, b.cy) || !Near(a.r, b.r) ||
        a.stops.size() != b.stops.size())
        return false;
    for (std::size_t i = 0; i < a.stops.size(); ++i) {
        if (!Near(a.stops[i].offset, b.stops[i].offset) || !Near(a.stops[i].opacity, b.stops[i].opacity) ||
            !(a.stops[i].colour == b.stops[i].colour))
            return false;
    }
    return true;
}

std::vector<GradientData>& RecentGradients()
{
    static std::vector<GradientData> recent;
    return recent;
}

void AddRecentGradient(const GradientData& gradient)
{
    std::vector<GradientData>& recent = RecentGradients();
    const GradientData copy = gradient;  // the argument may be an entry of the list
    const auto it =
        std::find_if(recent.begin(), recent.end(), [&copy](const GradientData& g) { return GradientsEqual(g, copy); });
    // An equal entry is replaced rather than kept, so the list holds the newest copy, with its id,
    // at the front.
    if (it != recent.end())
        recent.erase(it);
    recent.insert(recent.begin(), copy);
    if (recent.size() > kMaxRecentGradients)
        recent.resize(kMaxRecentGradients);
}

std::vector<sw::Colour>& RecentColours()
{
    static std::vector<sw::Colour> colours;
    return colours;
}

void AddRecentColour(std::vector<sw::Colour>& list, const sw::Colour& colour)
{
    // Plain black and white and the paint markers are not recorded. Black at half alpha is, since
    // the comparison includes alpha.
    if (colour == sw::Colour(0, 0, 0, 255) || colour == sw::Colour(255, 255, 255, 255) ||
        colour == sw::kNoPaintColour || colour == sw::kCurrentColorMarker || colour == sw::kGradientMarker)
        return;
    const auto found = std::find(list.begin(), list.end(), colour);
    if (found != list.end())
        list.erase(found);
    list.insert(list.begin(), colour);
    // One call adds at most one entry, so removing a single one restores the limit for a list that
    // started within it.
    if (list.size() > kMaxRecentColours)
        list.pop_back();
}

}  // namespace sw
