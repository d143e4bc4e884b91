/*
 * Turns UTF-8 into code points, with decodeUtf8 calling nextCodepoint until it returns false. Each
 * true return moves pos forward by at least one byte, so the loop ends on malformed input too.
 */
#include "graphics/Utf8.h"

#include <cstdint>

namespace swgfx {

bool nextCodepoint(std::string_view s, std::size_t& pos, char32_t& out)
{
    if (pos >= s.size())
        return false;
    const auto byte = [&](std::size_t i) { return std::uint8_t(s[i]); };
    const std::uint8_t b0 = byte(pos);
    if (b0 < 0x80) {
        out = b0;
        ++pos;
        return true;
    }
    int len;
    char32_t cp;
    char32_t min;
    // The lead byte sets the length, the first payload bits and min, the smallest value that needs
    // this length. C0 80 decodes to 0, below 0x80, so it is refused as overlong.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        out = 0xFFFD;
        ++pos;
        return true;
    }
    // Must come before the loop, which reads len - 1 further bytes unchecked.
    if (pos + std::size_t(len) > s.size()) {
        out = 0xFFFD;
        ++pos;
        return true;
    }
    for (int i = 1; i < len; ++i) {
        const std::uint8_t b = byte(pos + std::size_t(i));
        if ((b & 0xC0) != 0x80) {
            out = 0xFFFD;
            ++pos;
            return true;
        }
        // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out = 0xFFFD;
        ++pos;
        return true;
    }
    out = cp;
    pos += std::size_t(len);
    return true;
}

void decodeUtf8(std::string_view text, std::vector<char32_t>& out)
{
    // A code point takes at least one byte, so the byte count is enough room.
    out.reserve(out.size() + text.size());
    std::size_t pos = 0;
    char32_t cp;
    while (nextCodepoint(text, pos, cp))
        out.push_back(cp);
}

}  // namespace swgfx
