/*
 * Appends SVG text pieces to the end of a string the caller owns, so writers build a document by
 * calling these functions in output order, and also makes potrace's parameter block.
 */
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "trace/TraceSteps.h"

namespace sw {

PotraceParams MakePotraceParams() { return PotraceParams(potrace_param_default()); }

void AppendSvgRoot(std::string& svg, int width, int height)
{
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    svg += w;
    svg += "\" height=\"";
    svg += h;
    svg += "\" viewBox=\"0 0 ";
    svg += w;
    svg += ' ';
    svg += h;
    svg += "\">";
}

void AppendHexColour(std::string& svg, unsigned char red, unsigned char green, unsigned char blue)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    svg += '#';
    for (const unsigned char channel : {red, green, blue}) {
        // High nibble first: a channel of 165 (0xA5) gives "A", then "5".
        svg += kDigits[channel >> 4];
        svg += kDigits[channel & 15];
    }
}

void AppendFixed3(std::string& text, double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    text.append(buffer, result.ptr);
}

void AppendCompactNumber(std::string& text, double value)
{
    // Thousandths rounded half to even (the default rounding mode).
    const long long n = static_cast<long long>(std::nearbyint(value * 1000.0));
    // The sign is taken after rounding, so a tiny negative value that rounds to 0 gets no minus.
    if (n < 0)
        text += '-';
    const long long magnitude = std::llabs(n);
    text += std::to_string(magnitude / 1000);
    long long rest = magnitude % 1000;
    if (rest == 0)
        return;
    text += '.';
    // Stops once nothing is left: 1.05 has rest 50, which writes "0", then "5", and no third
    // digit.
    for (long long unit = 100; unit > 0 && rest > 0; unit /= 10) {
        text += static_cast<char>('0' + rest / unit);
        rest %= unit;
    }
}

}  // namespace sw
