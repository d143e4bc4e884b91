// The appearance of one element as the style library exchanges it: two
// paints, a table of appearance properties and an optional colour context.
// A freshly made style or paint already holds the values a complete
// appearance needs, so code that builds one only overwrites what it knows.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace swstyles {

inline constexpr int kPaintNone = 0;
inline constexpr int kPaintSolid = 1;
inline constexpr int kPaintCurrentColor = 2;
inline constexpr int kPaintLinearGradient = 3;
inline constexpr int kPaintRadialGradient = 4;

struct PaintStop {
    std::string offset;
    std::string colour;
    std::string opacity;

    friend bool operator==(const PaintStop&, const PaintStop&) = default;
};

class Paint {
public:
    Paint();

    int kind = kPaintNone;
    std::string colour;
    std::string gradientUnits;
    std::string spreadMethod;
    std::string colourInterpolation;
    std::string gradientTransform;
    // "x1", "y1", "x2", "y2" for a linear gradient, "cx", "cy", "r" (and
    // others) for a radial one.
    std::map<std::string, std::string> geometry;
    std::vector<PaintStop> stops;

    friend bool operator==(const Paint&, const Paint&) = default;
};

class ElementStyle {
public:
    ElementStyle();

    std::string key;
    std::string name;
    Paint fill;
    Paint stroke;
    // Appearance property name -> text, as written in SVG.
    std::map<std::string, std::string> properties;
    // The colour that stands for currentColor, when the style carries one.
    std::optional<std::string> colourContext;

    friend bool operator==(const ElementStyle&, const ElementStyle&) = default;

    // The property's text, or empty text when the style lacks it.
    std::string Property(const std::string& property) const;
};

// The leading decimal number of the text read without the C locale (leading
// blanks skipped); 0 when the text does not start with one.
double ParseStyleNumber(const std::string& text);
// ParseStyleNumber over 100 when the text holds '%', else unchanged.
double ParseStyleFraction(const std::string& text);

}  // namespace swstyles
