/*
 * Reads option values from text into typed results, with false as the only sign of bad input. The
 * two list readers share ForEachPiece, which splits at commas and trims each piece before their
 * own checks see it. The two colour readers share IsHexColorText, so they accept the same hex
 * spellings. The number and colour readers write their result only on success, whereas the list
 * readers clear theirs at the start.
 */
#include "cli/catalog/ValueParsers.h"

#include <algorithm>
#include <cmath>

#include "common/text/NumberText.h"
#include "common/text/Utf8Validation.h"

namespace swcli {

bool ParseFiniteNumber(std::string_view text, double& value)
{
    if (text.empty())
        return false;
    // The plus is taken off here, and a second sign behind it is refused so that "+-5" cannot pass
    // as -5.
    if (text.front() == '+') {
        if (text.size() == 1 || text[1] == '+' || text[1] == '-')
            return false;
        text.remove_prefix(1);
    }
    // The match has to cover the whole text, so "12px" is refused instead of being read as 12.
    if (sw::MatchDecimal(text) != text.size())
        return false;
    double parsed = 0;
    // Underflow is refused too: a value too small to represent would
    // otherwise reach an operation as a silent zero.
    if (sw::ReadDecimal(text, parsed) != sw::NumberRead::Ok || !std::isfinite(parsed))
        return false;
    // Negative zero compares equal to 0, so this test replaces it with positive zero.
    value = parsed == 0 ? 0.0 : parsed;
    return true;
}

bool ParseNonNegativeInteger(std::string_view text, std::int32_t& value)
{
    if (text.empty())
        return false;
    std::int64_t result = 0;
    for (char c : text) {
        if (!sw::IsDigit(c))
            return false;
        result = result * 10 + (c - '0');
        // Checking after each digit keeps the sum small: the largest value carried on is
        // 2147483647, and ten times that plus 9 fits easily in 64 bits, however long the text is.
        if (result > 2147483647)
            return false;
    }
    value = static_cast<std::int32_t>(result);
    return true;
}

namespace {

bool IsHexColorText(std::string_view text)
{
    return text.size() == 7 && text[0] == '#' &&
           std::all_of(text.begin() + 1, text.end(), [](char c) { return sw::HexDigitValue(c) >= 0; });
}

}  // namespace

bool ParseOpaqueRgb(std::string_view text, std::uint32_t& rgba)
{
    if (!IsHexColorText(text))
        return false;
    std::uint32_t rgb = 0;
    for (char c : text.substr(1))
        rgb = rgb * 16 + static_cast<std::uint32_t>(sw::HexDigitValue(c));
    // Six hex digits fill 24 bits, so the shift loses nothing: "#1A2B3C" gives 0x1A2B3C, then
    // 0x1A2B3CFF with full alpha.
    rgba = (rgb << 8) | 0xFFu;
    return true;
}

bool NormalizeColorValue(std::string_view text, bool allowCurrentColor, std::string& normalized)
{
    if (allowCurrentColor && text == "currentColor") {
        normalized = "currentColor";
        return true;
    }
    if (!IsHexColorText(text))
        return false;
    normalized.assign(text);
    // Only a to f are changed, so "#1a2b3c" and "#1A2B3C" give the same text.
    for (char& c : normalized) {
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return true;
}

namespace {

// Calls `piece` for every comma-separated piece, leading, trailing and
// doubled commas giving empty pieces; stops at the first false.
template <typename Piece> bool ForEachPiece(std::string_view text, Piece piece)
{
    for (;;) {
        const std::size_t comma = text.find(',');
        // Without a comma the substr takes all that is left. An empty text thus gives one empty
        // piece, which both list readers refuse.
        if (!piece(TrimAsciiWhitespace(text.substr(0, comma))))
            return false;
        if (comma == std::string_view::npos)
            return true;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

bool ParseSizeList(std::string_view text, std::vector<std::int32_t>& sizes)
{
    // The sizes are added as they are read, so "16,x" returns false with 16 still in the vector;
    // the contents count only when the result is true.
    sizes.clear();
    const bool ok = ForEachPiece(text, [&](std::string_view piece) {
        std::int32_t size = 0;
        if (!ParseNonNegativeInteger(piece, size) || size < 1 || size > kMaxSizeValue)
            return false;
        if (sizes.size() >= kMaxSizeCount || std::find(sizes.begin(), sizes.end(), size) != sizes.end())
            return false;
        sizes.push_back(size);
        return true;
    });
    if (!ok)
        return false;
    std::sort(sizes.begin(), sizes.end());
    return true;
}

bool ParseVersionList(std::string_view text, std::vector<VersionEntry>& versions)
{
    versions.clear();
    bool hot = false, disabled = false, dark = false;
    const bool ok = ForEachPiece(text, [&](std::string_view piece) {
        // Picks the flag that belongs to the word; null means an unknown word, and a flag already
        // set means a repeated one.
        bool* seen = piece == "hot" ? &hot : piece == "disabled" ? &disabled : piece == "dark" ? &dark : nullptr;
        if (!seen || *seen)
            return false;
        *seen = true;
        return true;
    });
    // The vector is filled only after every piece has passed, so it is empty whenever this returns
    // false.
    if (!ok)
        return false;
    // Outputs are always made in one order, whatever order was typed.
    if (hot)
        versions.push_back({sw::IconExplorerExportFormat::SvgHot, "-hot"});
    if (disabled)
        versions.push_back({sw::IconExplorerExportFormat::SvgDisabled, "-disabled"});
    if (dark)
        versions.push_back({sw::IconExplorerExportFormat::SvgDark, "-dark"});
    return !versions.empty();
}

// Returns a view into the caller's bytes, empty if the text is all blanks.
std::string_view TrimAsciiWhitespace(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    return text;
}

bool IsValidUtf8(std::string_view bytes, std::string& message) { return sw::ValidateUtf8(bytes, message); }

}  // namespace swcli
