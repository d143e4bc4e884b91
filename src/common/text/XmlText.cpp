#include "common/text/XmlText.h"

#include <cstdint>
#include <cstring>

namespace sw {

namespace {

// Whether none of the eight bytes at `p` can be a character any escaper
// replaces: all of those (& < > " ' and CR, tab, LF) lie below 0x40 and
// outside 0x28..0x3B, where digits, '.', ',' and '-' lie, and none is a
// space, so a word of letters, spaces and path numbers passes this test
// whole.
bool SurelyPlainWord(const char* p)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    const std::uint64_t seven = x & ~kHigh;
    // The high bit of each byte of `seven` + (0x80 - k) is set exactly where
    // the byte is k or more (no carry leaves a byte).
    const std::uint64_t atLeast40 = (seven + kOnes * (0x80 - 0x40)) & kHigh;
    const std::uint64_t atLeast28 = (seven + kOnes * (0x80 - 0x28)) & kHigh;
    const std::uint64_t atLeast3C = (seven + kOnes * (0x80 - 0x3C)) & kHigh;
    // And spaces, exactly: the high bit of each zero byte of `seven ^ spaces`.
    const std::uint64_t notSpace = seven ^ (kOnes * 0x20);
    const std::uint64_t space = ~(((notSpace & ~kHigh) + ~kHigh) | notSpace) & kHigh;
    const std::uint64_t plain = (x & kHigh) | atLeast40 | (atLeast28 & ~atLeast3C) | space;
    return plain == kHigh;
}

// The same test on sixteen bytes at once, on the compiler's vectors.
bool SurelyPlainBlock(const char* p)
{
    using Block = std::uint8_t __attribute__((vector_size(16)));
    using Halves = std::uint64_t __attribute__((vector_size(16)));
    Block x;
    std::memcpy(&x, p, sizeof x);
    const Halves plain = reinterpret_cast<Halves>((x >= 0x40) | ((x >= 0x28) & (x < 0x3C)) | (x == ' '));
    return (plain[0] & plain[1]) == ~0ull;
}

}  // namespace

void XmlEscaper::Append(std::string& out, std::string_view text) const
{
    const char* p = text.data();
    const char* const end = p + text.size();
    const char* plain = p;
    for (;;) {
        // Whole words first (a path's data is megabytes of plain bytes),
        // then byte by byte up to the next character of the set.
        while (end - p >= 16 && SurelyPlainBlock(p))
            p += 16;
        while (end - p >= 8 && SurelyPlainWord(p))
            p += 8;
        while (p < end && !m_special[static_cast<unsigned char>(*p)])
            ++p;
        out.append(plain, static_cast<std::size_t>(p - plain));
        if (p == end)
            return;
        out += Reference(*p);
        plain = ++p;
    }
}

}  // namespace sw
