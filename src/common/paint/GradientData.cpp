/*
 * Converts a gradient between its value form and one SVG element. Writing derives a linear
 * gradient's end points from the angle; reading goes the other way, taking the angle from the end
 * points after any transform. ParseGradientData builds a separate result from the opening tag and
 * then the stops, and hands it over only when everything has been read. The round trip is not
 * exact, because ToSvg rounds its numbers.
 */
#include "common/paint/GradientData.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/text/NumberText.h"
#include "graphics/Matrix.h"
#include "graphics/Parsers.h"

namespace sw {

namespace {

constexpr double kPi = 3.141592653589793;

// printf's "%.Nf" in the classic locale.
std::string Fixed(double value, int decimals)
{
    // The largest double has 309 digits before the point, so sign, point and the few decimals used
    // here still fit.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return "0";
    return std::string(buffer, end);
}

std::string Hex2(unsigned value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string{kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
}

// The text between `name="` and the next double quote.
bool FindQuotedValue(std::string_view tag, std::string_view name, std::string_view& value)
{
    // The value is a view into the tag, so the tag's text must outlive it. On failure the caller's
    // value stays as it was, which the stop-color default in ParseGradientData depends on.
    const std::string key = std::string(name) + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos)
        return false;
    const std::size_t start = at + key.size();
    const std::size_t end = tag.find('"', start);
    if (end == std::string_view::npos)
        return false;
    value = tag.substr(start, end - start);
    return true;
}

double WrappedAngle(double dx, double dy)
{
    // atan2 gives -180 to 180 degrees; negative results move up a turn, so a direction of (0, -1)
    // gives 270 rather than -90.
    double degrees = std::atan2(dy, dx) * 180.0 / kPi;
    if (degrees < 0)
        degrees += 360.0;
    return degrees;
}

}  // namespace

// Two stops, the fewest ParseGradientData accepts, so a default gradient can be written and read
// back.
GradientData::GradientData()
    : stops{GradientStop{0.0, 1.0, sw::Colour(0, 0, 0, 255)}, GradientStop{1.0, 1.0, sw::Colour(255, 255, 255, 255)}}
{
}

std::string GradientData::ToSvg() const
{
    std::string out;
    if (kind == 0) {
        // The axis passes through the centre of the box and reaches 50 % to each side. Angle 90
        // gives (50, 0) to (50, 100); angle 45 gives 14.64 to 85.36 on both axes.
        const double a = angle * kPi / 180.0;
        out = "<linearGradient id=\"" + id + "\" gradientUnits=\"objectBoundingBox\" x1=\"" +
              Fixed(50 - 50 * std::cos(a), 2) + "%\" y1=\"" + Fixed(50 - 50 * std::sin(a), 2) + "%\" x2=\"" +
              Fixed(50 + 50 * std::cos(a), 2) + "%\" y2=\"" + Fixed(50 + 50 * std::sin(a), 2) + "%\">";
    } else {
        out = "<radialGradient id=\"" + id + "\" gradientUnits=\"objectBoundingBox\" cx=\"" + Fixed(cx, 2) +
              "%\" cy=\"" + Fixed(cy, 2) + "%\" r=\"" + Fixed(r, 2) + "%\">";
    }
    for (const GradientStop& stop : stops) {
        // Transparency is written from the stop's opacity; the alpha byte of its colour is not
        // written. Offsets are rounded to whole percents, so 0.333 is stored as 33%.
        const std::string opacityText = stop.opacity != 1.0 ? " stop-opacity=\"" + Fixed(stop.opacity, 2) + "\"" : "";
        out += "<stop offset=\"" + Fixed(stop.offset * 100.0, 0) + "%\" stop-color=\"#" + Hex2(stop.colour.Red()) +
               Hex2(stop.colour.Green()) + Hex2(stop.colour.Blue()) + "\"" + opacityText + "/>";
    }
    out += kind == 0 ? "</linearGradient>" : "</radialGradient>";
    return out;
}

bool ReadPercentAttribute(std::string_view tag, std::string_view name, double& percent, bool* hadPercentSign)
{
    std::string_view raw;
    if (!FindQuotedValue(tag, name, raw))
        return false;
    // "50%" and "0.5" both give 50, while a bare "1" gives 100.
    const bool hasPercent = raw.find('%') != std::string_view::npos;
    std::string value;
    for (const char c : raw) {
        if (c != '%')
            value.push_back(c);
    }
    std::string_view number(value);
    // from_chars takes neither leading space nor a plus sign, so both are skipped by hand; a
    // second plus is refused.
    while (!number.empty() && sw::IsClassicSpace(number.front()))
        number.remove_prefix(1);
    if (!number.empty() && number.front() == '+')
        number.remove_prefix(1);
    if (number.empty() || number.front() == '+')
        return false;
    double parsed = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    // The number must fill the rest of the value, so "5px" and trailing spaces fail. from_chars
    // also reads "inf" and "nan", which the last test turns away. The outputs are written only
    // after this point.
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(parsed))
        return false;
    percent = hasPercent ? parsed : parsed * 100.0;
    if (hadPercentSign != nullptr)
        *hadPercentSign = hasPercent;
    return true;
}

bool ParseGradientData(std::string_view text, GradientData& out)
{
    // Tested before any scanning, so the work done on one text is bounded.
    if (text.size() > kMaxGradientTextBytes)
        return false;
    const std::string_view trimmed = sw::TrimClassicSpace(text);
    GradientData result;
    if (trimmed.starts_with("<linearGradient"))
        result.kind = 0;
    else if (trimmed.starts_with("<radialGradient"))
        result.kind = 1;
    else
        return false;
    const std::size_t tagEnd = trimmed.find('>');
    const std::string_view tag = tagEnd == std::string_view::npos ? trimmed : trimmed.substr(0, tagEnd);

    if (result.kind == 0) {
        // All four end points must be present and readable; the defaults of GradientData do not
        // stand in for a missing one.
        if (!ReadPercentAttribute(tag, "x1", result.x1) || !ReadPercentAttribute(tag, "y1", result.y1) ||
            !ReadPercentAttribute(tag, "x2", result.x2) || !ReadPercentAttribute(tag, "y2", result.y2))
            return false;
        result.angle = WrappedAngle(result.x2 - result.x1, result.y2 - result.y1);
    } else {
        if (!ReadPercentAttribute(tag, "cx", result.cx) || !ReadPercentAttribute(tag, "cy", result.cy) ||
            !ReadPercentAttribute(tag, "r", result.r))
            return false;
    }

    // The id is optional: when it is absent or its quote is not closed, result.id stays empty.
    if (const std::size_t at = tag.find("id=");
        at != std::string_view::npos && at + 3 < tag.size() && tag[at + 3] == '"') {
        const std::size_t end = tag.find('"', at + 4);
        if (end != std::string_view::npos)
            result.id = std::string(tag.substr(at + 4, end - at - 4));
    }

    std::string_view transformText;
    if (result.kind == 0 && FindQuotedValue(tag, "gradientTransform", transformText)) {
        swgfx::Matrix m;
        if (!swgfx::parseTransform(m, transformText))
            m = swgfx::Matrix();
        // New values go to temporaries because each row needs both old coordinates; storing nx1 in
        // x1 at once would spoil ny1.
        const double nx1 = m.a * result.x1 + m.c * result.y1 + m.e;
        const double ny1 = m.b * result.x1 + m.d * result.y1 + m.f;
        const double nx2 = m.a * result.x2 + m.c * result.y2 + m.e;
        const double ny2 = m.b * result.x2 + m.d * result.y2 + m.f;
        result.x1 = nx1;
        result.y1 = ny1;
        result.x2 = nx2;
        result.y2 = ny2;
        // The same direction rule as without a transform, so that an
        // identity transform changes nothing.
        result.angle = WrappedAngle(nx2 - nx1, ny2 - ny1);
    }

    // Stops: every "<stop" followed by at least one character other than
    // '>' and then '>', anywhere in the text.
    result.stops.clear();
    std::size_t pos = 0;
    while (true) {
        const std::size_t at = trimmed.find("<stop", pos);
        if (at == std::string_view::npos)
            break;
        // The 5 is the length of "<stop", so the search starts just after the name.
        const std::size_t close = trimmed.find('>', at + 5);
        if (close == std::string_view::npos)
            break;
        if (close == at + 5) {
            pos = at + 1;  // "<stop>" is not a stop; look further on
            continue;
        }
        const std::string_view match = trimmed.substr(at, close - at + 1);
        pos = close + 1;
        GradientStop stop;
        double percent = 0;
        // A missing or unreadable offset counts as 0 and a missing or unreadable opacity as 1;
        // neither makes the read fail.
        stop.offset = ReadPercentAttribute(match, "offset", percent) ? percent / 100.0 : 0.0;
        stop.opacity = ReadPercentAttribute(match, "stop-opacity", percent) ? percent / 100.0 : 1.0;
        // Remains in place when the stop has no stop-color, making it black.
        std::string_view colourValue = "000000";
        FindQuotedValue(match, "stop-color", colourValue);
        // Any '#' in the value is dropped; six hexadecimal digits must remain,
        // or three: the element writer shortens "#aabbcc" to "#abc", and the
        // document's gradient texts come from it.
        std::string hex = "#";
        for (const char c : colourValue) {
            if (c != '#')
                hex.push_back(c);
        }
        hex = ExpandShortHexColour(hex);
        // One bad colour fails the whole gradient. A name such as "red" is refused too, because it
        // arrives here with '#' in front.
        if (!ParseColourString(hex, stop.colour))
            return false;
        result.stops.push_back(stop);
    }
    if (result.stops.size() < 2)
        return false;
    // Stops with equal offsets must keep their written order, since two stops at 0.5 form a hard
    // edge whose sides would otherwise swap.
    std::stable_sort(result.stops.begin(), result.stops.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.offset < b.offset; });
    out = std::move(result);
    return true;
}

}  // namespace sw
