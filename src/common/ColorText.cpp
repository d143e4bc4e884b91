/*
 * Turns colour text from SVG and CSS into sw::Colour values or channel bytes. ParseColourString is
 * the strict reader (#rrggbb, plain rgb()/rgba(), colour names), while ParseCssColor trims, also
 * takes short hex, percentages and spaces as separators, and falls back on the strict one. The
 * ParseSvgPaint functions put the special paint words first and return marker colours for them.
 * The bool readers write their output only when the whole text is accepted, so a caller's default
 * survives a failure. No state is kept between calls.
 */
#include "common/ColorText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "svg/writer/NumberText.h"

namespace {

// One table row: the name in lower case, since lookups use a lowered key, and the colour packed as
// 0xRRGGBB.
struct NamedColour {
    const char* name;
    std::uint32_t rgb;
};

// The CSS colour names, sorted for binary search.
constexpr NamedColour kNamedColours[] = {
    {"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF}, {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC}, {"bisque", 0xFFE4C4}, {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD}, {"blue", 0x0000FF}, {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887}, {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00}, {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50}, {"cornflowerblue", 0x6495ED}, {"cornsilk", 0xFFF8DC}, {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF}, {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B}, {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400}, {"darkgrey", 0xA9A9A9}, {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B}, {"darkolivegreen", 0x556B2F}, {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000}, {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8F}, {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F}, {"darkslategrey", 0x2F4F4F}, {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3}, {"deeppink", 0xFF1493}, {"deepskyblue", 0x00BFFF}, {"dimgray", 0x696969},
    {"dimgrey", 0x696969}, {"dodgerblue", 0x1E90FF}, {"firebrick", 0xB22222}, {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22}, {"fuchsia", 0xFF00FF}, {"gainsboro", 0xDCDCDC}, {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700}, {"goldenrod", 0xDAA520}, {"gray", 0x808080}, {"green", 0x008000},
    {"greenyellow", 0xADFF2F}, {"grey", 0x808080}, {"honeydew", 0xF0FFF0}, {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C}, {"indigo", 0x4B0082}, {"ivory", 0xFFFFF0}, {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA}, {"lavenderblush", 0xFFF0F5}, {"lawngreen", 0x7CFC00}, {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6}, {"lightcoral", 0xF08080}, {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2}, {"lightgray", 0xD3D3D3}, {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3}, {"lightpink", 0xFFB6C1}, {"lightsalmon", 0xFFA07A}, {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA}, {"lightslategray", 0x778899}, {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE}, {"lightyellow", 0xFFFFE0}, {"lime", 0x00FF00}, {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6}, {"magenta", 0xFF00FF}, {"maroon", 0x800000}, {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD}, {"mediumorchid", 0xBA55D3}, {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371}, {"mediumslateblue", 0x7B68EE}, {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC}, {"mediumvioletred", 0xC71585}, {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA}, {"mistyrose", 0xFFE4E1}, {"moccasin", 0xFFE4B5}, {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080}, {"oldlace", 0xFDF5E6}, {"olive", 0x808000}, {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500}, {"orangered", 0xFF4500}, {"orchid", 0xDA70D6}, {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98}, {"paleturquoise", 0xAFEEEE}, {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5}, {"peachpuff", 0xFFDAB9}, {"peru", 0xCD853F}, {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD}, {"powderblue", 0xB0E0E6}, {"purple", 0x800080}, {"rebeccapurple", 0x663399},
    {"red", 0xFF0000}, {"rosybrown", 0xBC8F8F}, {"royalblue", 0x4169E1}, {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072}, {"sandybrown", 0xF4A460}, {"seagreen", 0x2E8B57}, {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D}, {"silver", 0xC0C0C0}, {"skyblue", 0x87CEEB}, {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090}, {"slategrey", 0x708090}, {"snow", 0xFFFAFA}, {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4}, {"tan", 0xD2B48C}, {"teal", 0x008080}, {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347}, {"turquoise", 0x40E0D0}, {"violet", 0xEE82EE}, {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF}, {"whitesmoke", 0xF5F5F5}, {"yellow", 0xFFFF00}, {"yellowgreen", 0x9ACD32},
};

// Lowers ASCII letters only and so does not depend on the locale; other bytes, including UTF-8
// sequences, pass through unchanged.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit, which callers must test
// before doing arithmetic with it.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The whole text as a finite decimal number (an optional leading sign).
bool ReadWholeNumber(std::string_view text, double& out)
{
    // std::from_chars takes a minus sign but no plus, so a plus is removed here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return false;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "12px". The isfinite check is needed because
    // from_chars also reads "inf" and "nan".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// Clamping comes before rounding so that a huge value cannot overflow the integer conversion. 300
// gives 255, -4 gives 0 and 127.5 gives 128.
int ClampRound(double value)
{
    value = std::clamp(value, 0.0, 255.0);
    return static_cast<int>(std::lround(value)); // halves away from zero
}

// Reads a number, optionally followed by '%', as a byte value: a percentage
// of 255, else the number itself, or 255 times a fraction up to 1 when
// `fractionUpToOne` is set; clamped and rounded.
bool ReadComponent(std::string_view text, bool fractionUpToOne, int& out)
{
    if (text.size() > kMaxColourTextLength)
        return false;
    text = swnum::TrimClassicSpace(text);
    // The sign is cut off before the number is read, so a space between number and sign, as in "50
    // %", makes the read fail.
    const bool percent = !text.empty() && text.back() == '%';
    if (percent)
        text.remove_suffix(1);
    double value = 0;
    if (!ReadWholeNumber(text, value))
        return false;
    // "50%" becomes 127.5 and then 128. With `fractionUpToOne`, "0.5" also gives 128 and "1" gives
    // 255, but "2" is taken as the byte value 2. Without it, "1" stays 1.
    if (percent)
        value = value * 255.0 / 100.0;
    else if (fractionUpToOne && value <= 1.0)
        value *= 255.0;
    out = ClampRound(value);
    return true;
}

// Splits at commas and white space, dropping empty pieces.
std::vector<std::string_view> SplitComponents(std::string_view text)
{
    // The pieces are views into `text` and are valid only as long as its characters are.
    std::vector<std::string_view> pieces;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ',' || text[i] == ' ' || text[i] == '\t' || text[i] == '\r' ||
                                   text[i] == '\n'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !(text[i] == ',' || text[i] == ' ' || text[i] == '\t' || text[i] == '\r' ||
                                    text[i] == '\n'))
            ++i;
        if (i > start)
            pieces.push_back(text.substr(start, i - start));
        if (pieces.size() > 4)
            break; // more than four is already not a colour
    }
    return pieces;
}

// Reads "#" + 6 or 8 hexadecimal digits of the expanded rest.
bool ReadHexDigits(std::string_view digits, sw::Colour& out)
{
    if (digits.size() != 6 && digits.size() != 8)
        return false;
    // Red, green, blue, alpha; alpha starts at 255, so six digits give an opaque colour.
    std::array<int, 4> bytes{0, 0, 0, 255};
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int hi = HexValue(digits[i]);
        const int lo = HexValue(digits[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // Two digits make one byte: "8B" is 8 * 16 + 11 = 139.
        bytes[i / 2] = hi * 16 + lo;
    }
    out = sw::Colour(static_cast<unsigned char>(bytes[0]), static_cast<unsigned char>(bytes[1]),
                     static_cast<unsigned char>(bytes[2]), static_cast<unsigned char>(bytes[3]));
    return true;
}

// "rgb(" / "rgba(" with whole numbers 0-255 and an alpha 0-1, as the
// general reader accepts them.
bool ReadPlainFunctional(std::string_view text, sw::Colour& out)
{
    // Five characters are enough to tell both prefixes apart, so the rest is not copied.
    const std::string lower = Lower(text.substr(0, std::min<std::size_t>(text.size(), 5)));
    bool withAlpha = false;
    std::size_t open = 0;
    if (lower.starts_with("rgba(")) {
        withAlpha = true;
        open = 5;
    } else if (lower.starts_with("rgb(")) {
        open = 4;
    } else {
        return false;
    }
    // A prefix has matched, so `text` is not empty. Requiring the closing bracket also rules out a
    // bare "rgb(", which keeps the length computed below from wrapping.
    if (text.back() != ')')
        return false;
    const std::string_view inner = text.substr(open, text.size() - open - 1);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one step past the end so that the last part, which has no comma after it, is stored as
    // well. Unlike SplitComponents it keeps empty parts, so "1,,3" has three parts and fails at
    // the empty one.
    for (std::size_t i = 0; i <= inner.size(); ++i) {
        if (i == inner.size() || inner[i] == ',') {
            parts.push_back(swnum::TrimClassicSpace(inner.substr(start, i - start)));
            start = i + 1;
        }
    }
    if (parts.size() != (withAlpha ? 4u : 3u))
        return false;
    std::array<int, 3> channels{};
    for (std::size_t i = 0; i < 3; ++i) {
        int value = 0;
        // Reading into an int refuses fractions, percentages and a leading plus; out-of-range
        // channels are refused rather than clamped.
        const auto [end, ec] = std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), value);
        if (ec != std::errc() || end != parts[i].data() + parts[i].size() || value < 0 || value > 255)
            return false;
        channels[i] = value;
    }
    int alpha = 255;
    if (withAlpha) {
        double a = 0;
        if (!ReadWholeNumber(parts[3], a) || a < 0 || a > 1)
            return false;
        alpha = ClampRound(a * 255.0);
    }
    out = sw::Colour(static_cast<unsigned char>(channels[0]), static_cast<unsigned char>(channels[1]),
                     static_cast<unsigned char>(channels[2]), static_cast<unsigned char>(alpha));
    return true;
}

} // namespace

bool ParseColourString(std::string_view text, sw::Colour& out)
{
    // The length limit comes before any copying, so oversized input costs next to nothing.
    if (text.empty() || text.size() > kMaxColourTextLength)
        return false;
    // Only the seven-character form passes here. Short hex must be expanded first, and eight
    // digits are accepted by ParseCssColor but not by this function.
    if (text.front() == '#')
        return text.size() == 7 && ReadHexDigits(text.substr(1), out);
    if (ReadPlainFunctional(text, out))
        return true;
    const std::string lower = Lower(text);
    const auto* end = std::end(kNamedColours);
    // The order of kNamedColours matters here: a name added out of place could make itself or
    // others impossible to find.
    const auto* it = std::lower_bound(std::begin(kNamedColours), end, lower,
                                      [](const NamedColour& c, const std::string& key) { return key.compare(c.name) > 0; });
    // The search yields the first name not below the key, which need not be equal: "blu" lands on
    // "blue" and is refused.
    if (it == end || lower != it->name)
        return false;
    out = sw::Colour(static_cast<unsigned char>(it->rgb >> 16), static_cast<unsigned char>((it->rgb >> 8) & 0xFF),
                     static_cast<unsigned char>(it->rgb & 0xFF));
    return true;
}

bool ParseRgbChannel(std::string_view text, int& out)
{
    return ReadComponent(text, false, out);
}

bool ParseAlphaChannel(std::string_view text, int& out)
{
    return ReadComponent(text, true, out);
}

bool ParseCssColor(std::string_view text, sw::Colour& out)
{
    if (text.size() > kMaxColourTextLength)
        return false;
    const std::string_view trimmed = swnum::TrimClassicSpace(text);
    if (trimmed.empty())
        return false;
    const std::string lower = Lower(trimmed);
    // These are valid paints but name no fixed colour, so the caller has to deal with them itself.
    if (lower == "none" || lower == "currentcolor" || lower.starts_with("url("))
        return false;
    if (trimmed.front() == '#') {
        std::string rest(trimmed.substr(1));
        // Each digit is doubled: "f80" becomes "ff8800", and "f808" becomes "ff880088" with alpha
        // 0x88.
        if (rest.size() == 3 || rest.size() == 4) {
            std::string doubled;
            for (const char c : rest) {
                doubled.push_back(c);
                doubled.push_back(c);
            }
            rest = doubled;
        }
        if (ReadHexDigits(rest, out))
            return true;
    }
    if (lower.starts_with("rgb(") || lower.starts_with("rgba(")) {
        const std::size_t open = trimmed.find('(');
        const std::size_t close = trimmed.rfind(')');
        if (close != std::string_view::npos && close > open) {
            const auto pieces = SplitComponents(trimmed.substr(open + 1, close - open - 1));
            if (pieces.size() == 3 || pieces.size() == 4) {
                int r = 0, g = 0, b = 0, a = 255;
                // With three pieces the alpha reader is skipped and `a` stays 255. The channels go
                // to locals first, so a bad later piece leaves `out` untouched.
                if (ParseRgbChannel(pieces[0], r) && ParseRgbChannel(pieces[1], g) && ParseRgbChannel(pieces[2], b) &&
                    (pieces.size() == 3 || ParseAlphaChannel(pieces[3], a))) {
                    out = sw::Colour(static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                     static_cast<unsigned char>(b), static_cast<unsigned char>(a));
                    return true;
                }
            }
        }
    }
    // Colour names are resolved here, after trimming.
    return ParseColourString(trimmed, out);
}

bool ParseUrlReferenceId(std::string_view text, std::string& id)
{
    if (text.size() > kMaxColourTextLength)
        return false;
    const std::string_view trimmed = swnum::TrimClassicSpace(text);
    if (!trimmed.starts_with("url("))
        return false;
    const std::size_t hash = trimmed.find('#');
    const std::size_t close = trimmed.find(')');
    // Refuses "url(#)" and a '#' that comes only after the bracket; it also keeps the length below
    // positive.
    if (hash == std::string_view::npos || close == std::string_view::npos || hash + 1 >= close)
        return false;
    std::string result;
    // Quotes are dropped wherever they stand: in url("#g1") the text after '#' is g1", which
    // yields g1. Anything after the first closing bracket is ignored.
    for (const char c : swnum::TrimClassicSpace(trimmed.substr(hash + 1, close - hash - 1))) {
        if (c != '"' && c != '\'')
            result.push_back(c);
    }
    if (result.empty())
        return false;
    id = result;
    return true;
}

sw::Colour ParseSvgPaintColor(std::string_view text)
{
    // An absent value means opaque black, the initial SVG fill.
    if (text.empty())
        return sw::Colour(0, 0, 0, 255);
    if (text == "none")
        return kNoPaintColour;
    // Both words are matched exactly, with case and without trimming.
    if (text == "currentColor")
        return kCurrentColorMarker;
    sw::Colour colour;
    // The result is not checked: unreadable text yields a default-constructed sw::Colour.
    ParseColourString(text, colour);
    return colour;
}

// Differs from ParseSvgPaintColor only for empty text, which here means no paint instead of black.
sw::Colour ParseSvgPaintColorWithCurrentMarker(std::string_view text)
{
    if (text.empty())
        return kNoPaintColour;
    return ParseSvgPaintColor(text);
}

// "#f80" becomes "#ff8800". Text of any other shape, four-digit hex with alpha included, comes
// back unchanged. The digits are not checked here, so "#xyz" becomes "#xxyyzz" and is left for the
// parser to refuse.
std::string ExpandShortHexColour(const std::string& text)
{
    if (text.size() != 4 || text.front() != '#')
        return text;
    return std::string{'#', text[1], text[1], text[2], text[2], text[3], text[3]};
}
