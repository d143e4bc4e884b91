/*
 * Gives paints and styles their starting values and reads numbers out of style text. A new style
 * already carries a value for each property listed in its constructor, and both parsers turn
 * unreadable text into 0 instead of failing.
 */
#include "styles/library/ElementStyle.h"

#include <locale>
#include <sstream>

namespace swstyles {

Paint::Paint() : color("#000000"), units("objectBoundingBox"), spread("pad"), interpolation("sRGB")
{
}

ElementStyle::ElementStyle()
    : properties{{"opacity", "1"},
                 {"fill-opacity", "1"},
                 {"stroke-opacity", "1"},
                 {"fill-rule", "nonzero"},
                 {"stroke-width", "1"},
                 {"stroke-linecap", "butt"},
                 {"stroke-linejoin", "miter"},
                 {"stroke-miterlimit", "4"},
                 {"stroke-dasharray", "none"},
                 {"stroke-dashoffset", "0"}}
{
}

// A missing property and an empty one look alike here, so callers that must tell them apart look
// in the map first.
std::string ElementStyle::Property(const std::string& property) const
{
    const auto found = properties.find(property);
    return found == properties.end() ? std::string() : found->second;
}

double ParseDecimalText(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0.0;
    // A number too large for a double also fails the read and gives 0. Text after the number is
    // ignored, so "50%" gives 50.
    if (!(in >> value))
        return 0.0;
    return value;
}

// "50%" and "0.5" both give 0.5. Nothing is clamped, so "150%" gives 1.5.
double ParseFractionText(const std::string& text)
{
    const double value = ParseDecimalText(text);
    return text.find('%') != std::string::npos ? value / 100.0 : value;
}

}  // namespace swstyles
