#include "common/text/TextConversion.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace sw {

namespace {

constexpr wchar_t kPathBytePlane = 0x100000;

// The length of the valid UTF-8 sequence at p (1 to 4) with the code point
// it encodes, or 0.
int DecodeSequenceAt(const unsigned char* p, const unsigned char* end, char32_t& code)
{
    const unsigned char c = *p;
    code = c;
    if (c < 0x80)
        return 1;
    int extra = 0;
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
        return 0;
    }
    if (end - p <= extra)
        return 0;
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return extra + 1;
}

}  // namespace

wxString PathBytesToWx(std::string_view bytes)
{
    std::wstring decoded;
    decoded.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        char32_t code = 0;
        const int length = DecodeSequenceAt(p, end, code);
        // A real character of the byte plane is carried as its four bytes,
        // so that the plane holds only bytes and no name is mistaken for
        // another whose stray byte it would otherwise spell.
        const bool onPlane = length == 4 && code >= static_cast<char32_t>(kPathBytePlane) &&
                             code < static_cast<char32_t>(kPathBytePlane) + 256u;
        if (length == 0 || onPlane) {
            const int bytesKept = length == 0 ? 1 : length;
            for (int i = 0; i < bytesKept; ++i)
                decoded.push_back(static_cast<wchar_t>(kPathBytePlane + p[i]));
            p += bytesKept;
            continue;
        }
        decoded.push_back(static_cast<wchar_t>(code));
        p += length;
    }
    return wxString(decoded);
}

std::string WxToPathBytes(const wxString& path)
{
    std::string bytes;
    bytes.reserve(path.length());
    for (const wxUniChar c : path) {
        const auto value = static_cast<std::uint32_t>(c.GetValue());
        if (value >= static_cast<std::uint32_t>(kPathBytePlane) && value < static_cast<std::uint32_t>(kPathBytePlane) + 256u) {
            bytes.push_back(static_cast<char>(value - static_cast<std::uint32_t>(kPathBytePlane)));
            continue;
        }
        if (!AppendStrictUtf8(bytes, wxString(c)))
            return std::string();
    }
    return bytes;
}

wxString PathForDisplay(const wxString& path)
{
    // Through the bytes, so that a real character whose bytes the string
    // carries one by one is shown as that character.
    std::string bytes;
    bytes.reserve(path.length());
    bool whole = true;
    for (const wxUniChar c : path) {
        const auto value = static_cast<std::uint32_t>(c.GetValue());
        if (value >= static_cast<std::uint32_t>(kPathBytePlane) && value < static_cast<std::uint32_t>(kPathBytePlane) + 256u)
            bytes.push_back(static_cast<char>(value - static_cast<std::uint32_t>(kPathBytePlane)));
        else if (!AppendStrictUtf8(bytes, wxString(c)))
            whole = false;
    }
    if (whole)
        return FromUtf8Marked(bytes);
    wxString shown;
    shown.reserve(path.length());
    for (const wxUniChar c : path) {
        const auto value = static_cast<std::uint32_t>(c.GetValue());
        const bool kept = value >= static_cast<std::uint32_t>(kPathBytePlane) &&
                          value < static_cast<std::uint32_t>(kPathBytePlane) + 256u;
        shown += kept ? wxUniChar(0xFFFD) : c;
    }
    return shown;
}

wxString FromUtf8Marked(std::string_view bytes)
{
    std::wstring decoded;
    decoded.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        char32_t code = 0;
        const int length = DecodeSequenceAt(p, end, code);
        decoded.push_back(static_cast<wchar_t>(length == 0 ? 0xFFFD : code));
        p += length == 0 ? 1 : length;
    }
    return wxString(decoded);
}

wxString FromUtf8(std::string_view utf8)
{
    static_assert(sizeof(wchar_t) == 4, "the toolkit string holds UTF-32 here");
    // Decoded straight into the string's own storage, sized once: a text
    // never has more characters than bytes. The toolkit's buffer helpers
    // would fill a buffer of their own and copy it over, and its strings do
    // not move, so the one string is returned by name.
    wxString result(utf8.size(), wxUniChar(0));
    wxString::iterator out = result.begin();
    auto put = [&out](char32_t code) {
        *out = wxUniChar(static_cast<wxUniChar::value_type>(code));
        ++out;
    };
    std::size_t length = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    bool valid = true;
    while (p < end) {
        // Eight ASCII bytes at a time: path data is megabytes of them.
        std::uint64_t word = 0;
        if (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080u) == 0)) {
            for (int i = 0; i < 8; ++i)
                put(p[i]);
            length += 8;
            p += 8;
            continue;
        }
        char32_t code = 0;
        const int sequence = DecodeSequenceAt(p, end, code);
        if (sequence == 0) {
            valid = false;
            break;
        }
        put(code);
        ++length;
        p += sequence;
    }
    if (valid)
        result.resize(length);
    else
        result.clear();
    return result;
}

namespace {

// Appends the UTF-8 of `count` characters; false when one is beyond
// U+10FFFF, or a surrogate code point unless `surrogates` lets them through
// (encoded as they are, as the toolkit's converter does). Mostly the text is
// ASCII (a document of many megabytes is): a plain narrowing copy that looks
// at every character on the way, undone otherwise for the exact length
// first, so that the text is allocated and written once.
bool AppendUtf8(std::string& out, const wchar_t* wide, std::size_t count, bool surrogates)
{
    const std::size_t at = out.size();
    out.resize(at + count);
    char* q = out.data() + at;
    std::uint32_t combined = 0;
    for (std::size_t i = 0; i < count; ++i) {
        combined |= static_cast<std::uint32_t>(wide[i]);
        q[i] = static_cast<char>(wide[i]);
    }
    if (combined < 0x80)
        return true;
    out.resize(at);
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto code = static_cast<std::uint32_t>(wide[i]);
        if (code > 0x10FFFF || (!surrogates && code >= 0xD800 && code <= 0xDFFF))
            return false;
        bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    }
    out.resize(at + bytes);
    q = out.data() + at;
    for (std::size_t i = 0; i < count; ++i) {
        const auto code = static_cast<std::uint32_t>(wide[i]);
        if (code < 0x80) {
            *q++ = static_cast<char>(code);
        } else if (code < 0x800) {
            *q++ = static_cast<char>(0xC0 | (code >> 6));
            *q++ = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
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
    return true;
}

}  // namespace

std::string ToUtf8(const wxString& text)
{
    std::string out;
    if (!AppendUtf8(out, text.wc_str(), text.length(), true))
        return std::string();
    return out;
}

bool AppendStrictUtf8(std::string& out, const wxString& text)
{
    return AppendUtf8(out, text.wc_str(), text.length(), false);
}

}  // namespace sw
