// Colour text: the forms a user types, an SVG attribute holds or an MCP
// client sends, read into red, green, blue and alpha bytes.
//
// Every reader reports failure by its result and leaves its output as it
// was. Numbers are read without the C locale.
#pragma once

#include <string>
#include <string_view>

namespace sw {

// A colour of four bytes and a validity flag; a default colour is invalid
// (no parse has set it). Two colours are equal when all four bytes and the
// validity agree.
class Colour {
public:
    constexpr Colour() = default;
    constexpr Colour(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha = 255)
        : m_red(red), m_green(green), m_blue(blue), m_alpha(alpha), m_ok(true)
    {
    }

    constexpr unsigned char Red() const { return m_red; }
    constexpr unsigned char Green() const { return m_green; }
    constexpr unsigned char Blue() const { return m_blue; }
    constexpr unsigned char Alpha() const { return m_alpha; }
    constexpr bool IsOk() const { return m_ok; }

    constexpr bool operator==(const Colour&) const = default;

private:
    unsigned char m_red = 0;
    unsigned char m_green = 0;
    unsigned char m_blue = 0;
    unsigned char m_alpha = 255;
    bool m_ok = false;
};

// Reserved colours that stand for kinds of paint rather than colours; a
// colour equals a marker only when all four bytes are equal.
inline constexpr sw::Colour kNoPaintColour{0, 0, 0, 0};
inline constexpr sw::Colour kCurrentColorMarker{1, 0, 1, 0};
inline constexpr sw::Colour kGradientMarker{1, 2, 0, 0};

inline constexpr bool IsPaintMarker(const sw::Colour& c)
{
    return c == sw::kNoPaintColour || c == sw::kCurrentColorMarker || c == sw::kGradientMarker;
}

// Longest colour text any reader looks at; longer text is not a colour.
inline constexpr std::size_t kMaxColourTextLength = 4096;

// The general colour-string reader (the toolkit's forms): "#" and exactly six
// hexadecimal digits; "rgb(r, g, b)" and "rgba(r, g, b, a)" in any letter
// case with whole numbers 0 to 255 and an alpha from 0 to 1; or a CSS colour
// name in any letter case. Nothing is trimmed.
bool ParseColourString(std::string_view text, sw::Colour& out);

// Reads colour text of every supported form: "#" with 3, 4, 6 or 8 digits
// (RGBA order), "rgb(...)"/"rgba(...)" with numbers or percentages, then the
// general reader above. "none", "currentColor" (any case) and url(...)
// references are not colours.
bool ParseCssColor(std::string_view text, sw::Colour& out);

// One red, green or blue component: a number or a percentage, clamped to 0
// to 255 and rounded half away from zero.
bool ParseRgbChannel(std::string_view text, int& out);

// The alpha component: a percentage, a fraction up to 1, or a value above 1
// taken as 0 to 255 directly; clamped and rounded like the channels.
bool ParseAlphaChannel(std::string_view text, int& out);

// The id named by a url(#id) reference, quotes removed.
bool ParseUrlReferenceId(std::string_view text, std::string& id);

// Paint text as a colour (case-sensitive keywords): "none" gives transparent
// black, "currentColor" the currentColor marker, empty text opaque black;
// anything else goes to ParseColourString (an invalid colour when it fails).
sw::Colour ParseSvgPaintColor(std::string_view text);

// As ParseSvgPaintColor, except that empty text gives transparent black.
sw::Colour ParseSvgPaintColorWithCurrentMarker(std::string_view text);

// "#abc" becomes "#aabbcc"; any other text comes back unchanged.
std::string ExpandShortHexColour(const std::string& text);

}  // namespace sw
