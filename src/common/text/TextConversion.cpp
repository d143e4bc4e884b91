#include "common/text/TextConversion.h"

#include <cstdint>
#include <string>

namespace sw {

wxString FromUtf8(std::string_view utf8)
{
    static_assert(sizeof(wchar_t) == 4, "the toolkit string holds UTF-32 here");
    wxString result;
    if (utf8.empty())
        return result;
    std::size_t length = 0;
    {
        // Decoded straight into the string's own storage: a text never has
        // more characters than bytes, and a second whole-text copy (or a
        // per-character append) is what made large documents slow.
        wxStringBufferLength buffer(result, utf8.size());
        wchar_t* out = buffer;
        const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
        const auto* const end = p + utf8.size();
        bool valid = true;
        while (p < end) {
            const unsigned char c = *p;
            if (c < 0x80) {
                out[length++] = static_cast<wchar_t>(c);
                ++p;
                continue;
            }
            int extra = 0;
            char32_t code = 0;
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
                valid = false;
                break;
            }
            if (end - p <= extra) {
                valid = false;
                break;
            }
            for (int i = 1; i <= extra; ++i) {
                if ((p[i] & 0xC0) != 0x80) {
                    valid = false;
                    break;
                }
                code = (code << 6) | (p[i] & 0x3F);
            }
            if (!valid || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                valid = false;
                break;
            }
            out[length++] = static_cast<wchar_t>(code);
            p += extra + 1;
        }
        if (!valid)
            length = 0;
        buffer.SetLength(length);
    }
    return result;
}

std::string ToUtf8(const wxString& text)
{
    const wchar_t* const wide = text.wc_str();
    const std::size_t count = text.length();
    // Mostly the text is ASCII (a document of many megabytes is): one look
    // at every character together, then a plain narrowing copy.
    std::uint32_t combined = 0;
    for (std::size_t i = 0; i < count; ++i)
        combined |= static_cast<std::uint32_t>(wide[i]);
    if (combined < 0x80) {
        std::string out(count, '\0');
        for (std::size_t i = 0; i < count; ++i)
            out[i] = static_cast<char>(wide[i]);
        return out;
    }
    // The exact length first, so that the text is allocated and written once.
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto code = static_cast<std::uint32_t>(wide[i]);
        if (code > 0x10FFFF)
            return std::string();
        bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    }
    std::string out;
    out.resize(bytes);
    char* q = out.data();
    for (std::size_t i = 0; i < count; ++i) {
        const auto code = static_cast<std::uint32_t>(wide[i]);
        if (code < 0x80) {
            *q++ = static_cast<char>(code);
        } else if (code < 0x800) {
            *q++ = static_cast<char>(0xC0 | (code >> 6));
            *q++ = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            // Surrogate code points are encoded as they are, as the toolkit's
            // converter does.
            *q++ = static_cast<char>(0xE0 | (code >> 12));
            *q++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *q++ = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *q++ = static_cast<char>(0xF0 | (code >> 18));
            *q++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *q++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *q++ = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

}  // namespace sw
