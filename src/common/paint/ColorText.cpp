/*
 * Reads colour text into Colour values at several levels of tolerance. ParseColourString is the
 * strict reader: six-digit hex, plain rgb()/rgba() or a colour name, with no trimming.
 * ParseCssColor trims, accepts short and eight-digit hex, percentages and space-separated
 * components, and falls back to the strict reader for the rest. The SVG paint functions put
 * keyword and empty-text rules in front of the strict reader. The parsers that return bool write
 * their output only on success, so a caller's earlier value survives a failure.
 */
#include "common/paint/ColorText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/text/NumberText.h"
#include "graphics/Parsers.h"

namespace sw {

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The whole text as a finite decimal number (an optional leading sign).
bool ReadWholeNumber(std::string_view text, double& out)
{
    // from_chars does not accept a leading plus, so one is taken off first; a second one is
    // refused below.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return false;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "12px". from_chars also reads "inf" and "nan",
    // which the finite check turns away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

int ClampRound(double value)
{
    // Clamping comes first so that lround never sees a value too large for its result.
    value = std::clamp(value, 0.0, 255.0);
    return static_cast<int>(std::lround(value));  // halves away from zero
}

// Reads a number, optionally followed by '%', as a byte value: a percentage
// of 255, else the number itself, or 255 times a fraction up to 1 when
// `fractionUpToOne` is set; clamped and rounded.
bool ReadComponent(std::string_view text, bool fractionUpToOne, int& out)
{
    if (text.size() > kMaxColourTextLength)
        return false;
    text = sw::TrimClassicSpace(text);
    const bool percent = !text.empty() && text.back() == '%';
    // The text is not trimmed again after the sign is removed, so "50%" is read but "50 %" fails.
    if (percent)
        text.remove_suffix(1);
    double value = 0;
    if (!ReadWholeNumber(text, value))
        return false;
    // "50%" becomes 127.5 and rounds to 128. With fractions allowed, "0.5" gives 128 and "1" gives
    // 255, while "2" is above 1 and stays 2.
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
    // Since empty pieces vanish, "10, 20 30" and "10,,20,30" both give three components.
    std::vector<std::string_view> pieces;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() &&
               (text[i] == ',' || text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() &&
               !(text[i] == ',' || text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
        if (i > start)
            pieces.push_back(text.substr(start, i - start));
        if (pieces.size() > 4)
            break;  // more than four is already not a colour
    }
    return pieces;
}

// Reads "#" + 6 or 8 hexadecimal digits of the expanded rest.
bool ReadHexDigits(std::string_view digits, sw::Colour& out)
{
    if (digits.size() != 6 && digits.size() != 8)
        return false;
    // Six digits leave the fourth byte at 255, which makes the colour opaque; with eight, the last
    // pair is the alpha. The length check above guarantees an even count, so reading digits[i + 1]
    // stays in bounds.
    std::array<int, 4> bytes{0, 0, 0, 255};
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int hi = sw::HexDigitValue(digits[i]);
        const int lo = sw::HexDigitValue(digits[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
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
    // Five characters are enough to tell the two prefixes apart, so the rest is not copied.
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
    if (text.back() != ')')
        return false;
    // The text starts with the prefix, which ends in "(", and ends with ")", so it is at least one
    // character longer than `open` and the length cannot wrap below zero.
    const std::string_view inner = text.substr(open, text.size() - open - 1);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Running one step past the end pushes the last part. Unlike SplitComponents this keeps empty
    // parts, so "rgb(1,,2)" has three parts and fails on the middle one.
    for (std::size_t i = 0; i <= inner.size(); ++i) {
        if (i == inner.size() || inner[i] == ',') {
            parts.push_back(sw::TrimClassicSpace(inner.substr(start, i - start)));
            start = i + 1;
        }
    }
    if (parts.size() != (withAlpha ? 4u : 3u))
        return false;
    std::array<int, 3> channels{};
    for (std::size_t i = 0; i < 3; ++i) {
        int value = 0;
        const auto [end, ec] = std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), value);
        // Out-of-range channels are refused here, not clamped, and a fraction or percent sign
        // fails the end check.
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

}  // namespace

bool ParseColourString(std::string_view text, sw::Colour& out)
{
    if (text.empty() || text.size() > kMaxColourTextLength)
        return false;
    // Seven characters means "#" and six digits, so short hex and hex with alpha are refused at
    // this level.
    if (text.front() == '#')
        return text.size() == 7 && ReadHexDigits(text.substr(1), out);
    if (ReadPlainFunctional(text, out))
        return true;
    // The lookup gives the name's colour packed as 0xRRGGBB: 0xFF8000 unpacks to 255, 128, 0.
    std::uint32_t rgb = 0;
    if (!swgfx::lookupNamedColor(Lower(text), rgb))
        return false;
    out = sw::Colour(static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>((rgb >> 8) & 0xFF),
                     static_cast<unsigned char>(rgb & 0xFF));
    return true;
}

// A channel is taken literally, so "1" is 1 of 255, whereas ParseAlphaChannel reads "1" as fully
// opaque.
bool ParseRgbChannel(std::string_view text, int& out) { return ReadComponent(text, false, out); }

bool ParseAlphaChannel(std::string_view text, int& out) { return ReadComponent(text, true, out); }

bool ParseCssColor(std::string_view text, sw::Colour& out)
{
    if (text.size() > kMaxColourTextLength)
        return false;
    const std::string_view trimmed = sw::TrimClassicSpace(text);
    if (trimmed.empty())
        return false;
    const std::string lower = Lower(trimmed);
    // These are valid paints but name no colour of their own, so they count as a failure, in upper
    // or lower case.
    if (lower == "none" || lower == "currentcolor" || lower.starts_with("url("))
        return false;
    if (trimmed.front() == '#') {
        std::string rest(trimmed.substr(1));
        // Short forms double each digit: "f80c" becomes "ff8800cc", with the last pair as alpha.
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
    // This pass is looser than ReadPlainFunctional: out-of-range channels are clamped, so
    // "rgb(300, 0, 0)" gives red 255, and the number of components, not the prefix, decides
    // whether there is an alpha.
    if (lower.starts_with("rgb(") || lower.starts_with("rgba(")) {
        const std::size_t open = trimmed.find('(');
        const std::size_t close = trimmed.rfind(')');
        if (close != std::string_view::npos && close > open) {
            const auto pieces = SplitComponents(trimmed.substr(open + 1, close - open - 1));
            if (pieces.size() == 3 || pieces.size() == 4) {
                int r = 0, g = 0, b = 0, a = 255;
                if (ParseRgbChannel(pieces[0], r) && ParseRgbChannel(pieces[1], g) && ParseRgbChannel(pieces[2], b) &&
                    (pieces.size() == 3 || ParseAlphaChannel(pieces[3], a))) {
                    out = sw::Colour(static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                     static_cast<unsigned char>(b), static_cast<unsigned char>(a));
                    return true;
                }
            }
        }
    }
    // Colour names are resolved here, on text that is already trimmed.
    return ParseColourString(trimmed, out);
}

bool ParseUrlReferenceId(std::string_view text, std::string& id)
{
    if (text.size() > kMaxColourTextLength)
        return false;
    const std::string_view trimmed = sw::TrimClassicSpace(text);
    if (!trimmed.starts_with("url("))
        return false;
    const std::size_t hash = trimmed.find('#');
    const std::size_t close = trimmed.find(')');
    // The hash must come before the bracket with at least one character between them, so "url(#)"
    // gives no id.
    if (hash == std::string_view::npos || close == std::string_view::npos || hash + 1 >= close)
        return false;
    std::string result;
    // Quotes are dropped wherever they stand, because the cut after the hash leaves only the
    // closing one: url('#a') yields a' and then a. The id's letter case is kept.
    for (const char c : sw::TrimClassicSpace(trimmed.substr(hash + 1, close - hash - 1))) {
        if (c != '"' && c != '\'')
            result.push_back(c);
    }
    if (result.empty())
        return false;
    id = result;
    return true;
}

// Keywords are matched exactly, with no trimming and with letter case counting. Empty text means
// opaque black.
sw::Colour ParseSvgPaintColor(std::string_view text)
{
    if (text.empty())
        return sw::Colour(0, 0, 0, 255);
    if (text == "none")
        return kNoPaintColour;
    if (text == "currentColor")
        return kCurrentColorMarker;
    sw::Colour colour;
    // The result is not checked: text that cannot be parsed leaves the default-constructed colour
    // to be returned.
    ParseColourString(text, colour);
    return colour;
}

// Differs from ParseSvgPaintColor in one case: empty text means no paint instead of black.
sw::Colour ParseSvgPaintColorWithCurrentMarker(std::string_view text)
{
    if (text.empty())
        return kNoPaintColour;
    return ParseSvgPaintColor(text);
}

std::string ExpandShortHexColour(const std::string& text)
{
    // The digits are not checked: "#1aF" becomes "#11aaFF", and text of another length or without
    // the hash comes back unchanged.
    if (text.size() != 4 || text.front() != '#')
        return text;
    return std::string{'#', text[1], text[1], text[2], text[2], text[3], text[3]};
}

}  // namespace sw
