/*
 * Converts colour text to an opaque toolkit colour through the graphics layer's parser and answers
 * with an invalid colour when the text is refused.
 */
#include "styles/ui/RenderedColour.h"

#include <cmath>

#include "common/paint/ColorText.h"
#include "graphics/Parsers.h"

namespace swstylesui {

namespace {

unsigned char RenderedChannel(float value)
{
    // fmax turns a NaN into 0, and lround rounds halves up here: 0.5 gives 127.5 and so 128.
    return static_cast<unsigned char>(std::lround(std::fmin(std::fmax(value, 0.f), 1.f) * 255.f));
}

}  // namespace

wxColour ParseRenderedColour(std::string_view text)
{
    if (text.size() > sw::kMaxColourTextLength)
        return wxColour();
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r' || text.front() == '\f'))
        text.remove_prefix(1);
    swgfx::Color colour;
    const int used = swgfx::parseColor(colour, text);
    // Text left over after the parsed colour makes the whole input invalid.
    if (used <= 0 || static_cast<std::size_t>(used) != text.size())
        return wxColour();
    return wxColour(RenderedChannel(colour.r), RenderedChannel(colour.g), RenderedChannel(colour.b));
}

}  // namespace swstylesui
