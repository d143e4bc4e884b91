/*
 * Decodes UTF-8 one sequence at a time, the lead byte giving the length, and returns an empty
 * string at the first malformed sequence, which a caller cannot tell from the result for empty
 * input.
 */
#include "svg/document/TextConversion.h"

#include <string>

namespace swdoc {

wxString FromUtf8(std::string_view utf8)
{
    // Each code point is stored as one wchar_t; a 16-bit type would need surrogate pairs above
    // 0xFFFF.
    static_assert(sizeof(wchar_t) == 4, "the toolkit string holds UTF-32 here");
    std::wstring wide;
    wide.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            wide.push_back(static_cast<wchar_t>(c));
            ++p;
            continue;
        }
        int extra = 0;
        char32_t code = 0;
        // The smallest code this length may carry; it refuses overlong forms such as C0 80, which
        // decodes to 0.
        char32_t minimum = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
            minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
            minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
            minimum = 0x10000;
        } else {
            return wxString();
        }
        // Tested before the loop, which would otherwise read past the end on a truncated sequence.
        if (end - p <= extra)
            return wxString();
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return wxString();
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (p[i] & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return wxString();
        wide.push_back(static_cast<wchar_t>(code));
        p += extra + 1;
    }
    return wxString(wide);
}

}  // namespace swdoc
