/*
 * Turns raw file bytes into strict UTF-8 by picking a decoder from the leading bytes, then holding
 * the XML declaration against what those bytes showed. DecodeSourceBytesToUtf8 is the hub: it
 * refuses oversized files, known picture formats and UTF-32, then sends the rest to the UTF-16 or
 * the eight-bit decoder, and DecodeSourceBytes wraps it for callers that want toolkit text.
 * Refusals there go through Fail, which fills the diagnostic and returns false. The declaration
 * scanner also serves the rename helpers, which rewrite the encoding name once text is held as
 * UTF-8.
 */
#include "svg/validation/SourceDecoding.h"

#include <cstdint>
#include <cstring>
#include <new>

#include <wx/translation.h>

#include "common/text/TextConversion.h"
#include "common/text/XmlText.h"

namespace swsvg {
namespace {

// Expects a valid code point: surrogates and values beyond U+10FFFF are not tested here, so
// callers join or refuse surrogates first. The first byte tells the length and each following byte
// carries six bits. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 0x02, 0x80 | 0x2C, giving
// E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Code points of bytes 0x80..0x9F; 0 marks the five undefined bytes.
constexpr std::uint16_t kWindows1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Returns false so that a caller can refuse in one statement. The diagnostic is rebuilt from
// scratch, so nothing of an earlier state stays in it, and the message is stored untranslated, as
// a format without arguments.
bool Fail(SvgSourceDiagnostic& diagnostic, const char* code, const char* message, bool unsupported = false)
{
    diagnostic = SvgSourceDiagnostic();
    diagnostic.code = wxString::FromUTF8(code);
    SetDiagnosticMessage(diagnostic, wxString::FromUTF8(message));
    diagnostic.unsupportedEncoding = unsupported;
    return false;
}

const char* const kTooLarge = wxTRANSLATE("Source checks are limited to 16 MiB of decoded UTF-8 text.");

// Works on the bytes after any mark; the caller has settled the byte order. The declaration is
// checked after the loop because FindDeclaredEncoding reads eight-bit text.
bool DecodeUtf16(std::string_view body, bool littleEndian, std::string& out, SvgSourceDiagnostic& diagnostic)
{
    // An even length is what lets unitAt read i + 1 without a bounds test of its own.
    if (body.size() % 2 != 0)
        return Fail(diagnostic, "svg.source.encoding",
                    wxTRANSLATE("The UTF-16 SVG source ends with an incomplete code unit."));
    // The bytes 3C 00 give 0x003C when little-endian and 0x3C00 when big-endian.
    auto unitAt = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(body[i]);
        const auto b = static_cast<unsigned char>(body[i + 1]);
        return littleEndian ? (a | (b << 8)) : ((a << 8) | b);
    };
    out.reserve(body.size() / 2 + body.size() / 8);
    for (std::size_t i = 0; i < body.size(); i += 2) {
        std::uint32_t cp = unitAt(i);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate needs a whole second unit, hence four bytes counted from i.
            if (i + 4 > body.size())
                return Fail(diagnostic, "svg.source.encoding",
                            wxTRANSLATE("The UTF-16 SVG source contains an incomplete surrogate pair."));
            const std::uint32_t low = unitAt(i + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return Fail(diagnostic, "svg.source.encoding",
                            wxTRANSLATE("The UTF-16 SVG source contains an invalid surrogate pair."));
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra step of i skips the low half, which would otherwise be met next
            // and refused as unpaired.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return Fail(diagnostic, "svg.source.encoding",
                        wxTRANSLATE("The UTF-16 SVG source contains an unpaired surrogate."));
        }
        if (cp == 0)
            return Fail(diagnostic, "svg.source.encoding",
                        wxTRANSLATE("The SVG source contains a null character and cannot be edited as text."));
        AppendUtf8(out, cp);
        // Tested after each character, so the output passes the limit by at most the four bytes of
        // one character before decoding stops.
        if (out.size() > kMaxSourceTextBytes)
            return Fail(diagnostic, "svg.source.resource_limit", kTooLarge);
    }
    // A missing declaration or an empty name is accepted, since the bytes have already shown the
    // encoding. Plain UTF-16 fits either byte order, but a name that states an order must agree:
    // utf-16be over little-endian bytes is refused, and so is utf-8.
    const std::string declaredName = FindDeclaredEncoding(out).value;
    if (!declaredName.empty()) {
        const SourceEncoding declared = NormalizeEncodingName(declaredName);
        const bool ok = declared == SourceEncoding::Utf16 ||
                        declared == (littleEndian ? SourceEncoding::Utf16Le : SourceEncoding::Utf16Be);
        if (!ok)
            return Fail(diagnostic, "svg.source.encoding",
                        wxTRANSLATE("The XML encoding declaration does not match the UTF-16 source bytes."));
    }
    return true;
}

// UTF-8 needs no transcoding: `asIs` is then set and `out` left empty, so
// the bytes are copied once, by the caller, after the size check.
bool DecodeEightBit(std::string_view body, bool hasMark, std::string& out, SvgSourceDiagnostic& diagnostic, bool& asIs)
{
    asIs = false;
    // A missing declaration gives an empty name, which NormalizeEncodingName maps to UTF-8, the
    // XML default.
    const SourceEncoding declared = NormalizeEncodingName(FindDeclaredEncoding(body).value);
    // Comes before the switch, so a marked file that declares an unknown name is reported as a
    // mismatch and not as an unsupported encoding.
    if (hasMark && declared != SourceEncoding::Utf8)
        return Fail(diagnostic, "svg.source.encoding",
                    wxTRANSLATE("The XML encoding declaration does not match the UTF-8 byte-order mark."));
    switch (declared) {
    case SourceEncoding::Unknown:
        return Fail(diagnostic, "svg.source.encoding",
                    wxTRANSLATE("The XML encoding declaration is not supported by the source repair editor."), true);
    case SourceEncoding::Utf16:
    case SourceEncoding::Utf16Le:
    case SourceEncoding::Utf16Be:
        return Fail(
            diagnostic, "svg.source.encoding",
            wxTRANSLATE(
                "The XML declares UTF-16 but its bytes do not have a UTF-16 byte-order mark or XML signature."));
    case SourceEncoding::Ascii:
    case SourceEncoding::Latin1:
    case SourceEncoding::Windows1252:
        // One byte per input byte is exact for ASCII; bytes from 0x80 up grow to two or three.
        out.reserve(body.size());
        for (char ch : body) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == 0 || (c >= 0x80 && declared == SourceEncoding::Ascii))
                return Fail(diagnostic, "svg.source.encoding",
                            wxTRANSLATE("The SVG source contains bytes invalid for its declared encoding."));
            // For Latin-1 the byte value is the code point. Windows-1252 differs in 0x80..0x9F:
            // byte 0x80 reads index 0 and becomes U+20AC, while 0x81 meets a 0 in the table and is
            // refused.
            std::uint32_t cp = c;
            if (declared == SourceEncoding::Windows1252 && c >= 0x80 && c <= 0x9F) {
                cp = kWindows1252[c - 0x80];
                if (cp == 0)
                    return Fail(diagnostic, "svg.source.encoding",
                                wxTRANSLATE("The SVG source contains an undefined Windows-1252 byte."));
            }
            AppendUtf8(out, cp);
            if (out.size() > kMaxSourceTextBytes)
                return Fail(diagnostic, "svg.source.resource_limit", kTooLarge);
        }
        return true;
    // Reached for UTF-8 alone, as the other values have a case above. A value added to
    // SourceEncoding without its own case would be handled as UTF-8 here.
    default:
        if (!IsStrictUtf8(body))
            return Fail(diagnostic, "svg.source.encoding",
                        wxTRANSLATE("The SVG source is not valid UTF-8. Its bytes have not been replaced or guessed."));
        asIs = true;
        return true;
    }
}

}  // namespace

bool IsStrictUtf8(std::string_view bytes)
{
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            if (c == 0)
                return false;
            ++i;
            // Runs of ASCII (most of an icon's text) are passed over eight
            // bytes at a time: a word without a high bit and without a zero
            // byte is eight accepted characters.
            constexpr std::uint64_t kOnes = 0x0101010101010101ull;
            constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
            // The last word starts at n - 8 at the latest, so memcpy stays inside the view, and it
            // copes with any alignment. Subtracting one from each byte sets the high bit of a zero
            // byte (0x00 becomes 0xFF), and ~word filters out bytes that had it already. A word
            // that fails goes back to the outer loop, which takes its first byte singly.
            while (n - i >= 8) {
                std::uint64_t word;
                std::memcpy(&word, bytes.data() + i, sizeof word);
                if ((word & kHighBits) || ((word - kOnes) & ~word & kHighBits))
                    break;
                i += 8;
            }
            continue;
        }
        std::size_t extra;
        std::uint32_t cp;
        // C0 and C1 could only start overlong two-byte forms, and F5 and above lead beyond
        // U+10FFFF, so they have no branch. Bytes 80..BF are refused too, as a sequence cannot
        // start with a continuation byte.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last byte of the sequence sits at i + extra and must lie before n: with n = 3, a
        // three-byte sequence fits at i = 0 but not at i = 1.
        if (i + extra >= n)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(bytes[i + k]);
            if (d < 0x80 || d > 0xBF)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // The lead byte alone does not rule out these forms: E0 80 80 decodes to 0, below 0x800,
        // ED A0 80 to the surrogate 0xD800, and F4 90 80 80 to 0x110000.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Walks the declaration's name and value pairs in order until it meets encoding, and gives up with
// an empty result at the first thing that does not fit. Offsets count bytes from the start of
// text, a leading mark included: with version="1.0" and then encoding="UTF-8", single spaces
// between, the value starts at 30 with length 5, or at 33 after a mark.
DeclaredEncoding FindDeclaredEncoding(std::string_view text)
{
    DeclaredEncoding none;
    std::size_t pos = 0;
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        pos = 3;
    // The sixth character must be white space, or a processing instruction such as xml-stylesheet
    // would pass for the declaration.
    if (text.size() < pos + 6 || text.compare(pos, 5, "<?xml") != 0 || !sw::IsXmlSpace(text[pos + 5]))
        return none;
    pos += 5;
    const std::size_t end = text.find("?>", pos);
    if (end == std::string_view::npos)
        return none;
    for (;;) {
        while (pos < end && sw::IsXmlSpace(text[pos]))
            ++pos;
        const std::size_t nameStart = pos;
        while (pos < end && !sw::IsXmlSpace(text[pos]) && text[pos] != '/' && text[pos] != '=' && text[pos] != '>' &&
               text[pos] != '?')
            ++pos;
        // Also the normal way out when the pairs ran out without an encoding: pos then stands at
        // end.
        if (pos == nameStart)
            return none;
        const std::string_view name = text.substr(nameStart, pos - nameStart);
        while (pos < end && sw::IsXmlSpace(text[pos]))
            ++pos;
        if (pos >= end || text[pos] != '=')
            return none;
        ++pos;
        while (pos < end && sw::IsXmlSpace(text[pos]))
            ++pos;
        if (pos >= end || (text[pos] != '"' && text[pos] != '\''))
            return none;
        const char quote = text[pos++];
        const std::size_t close = text.find(quote, pos);
        // A closing quote beyond the end of the declaration belongs to later text, so the value
        // counts as unfinished.
        if (close == std::string_view::npos || close >= end)
            return none;
        if (name == "encoding") {
            DeclaredEncoding found;
            found.value.assign(text.substr(pos, close - pos));
            found.valueOffset = pos;
            found.valueLength = close - pos;
            return found;
        }
        pos = close + 1;
    }
}

// Folds A to Z alone, whatever the locale, and then wants a listed spelling in full; surrounding
// spaces or an unlisted alias give Unknown.
SourceEncoding NormalizeEncodingName(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (lower.empty() || lower == "utf-8" || lower == "utf8")
        return SourceEncoding::Utf8;
    if (lower == "utf-16" || lower == "utf16")
        return SourceEncoding::Utf16;
    if (lower == "utf-16le")
        return SourceEncoding::Utf16Le;
    if (lower == "utf-16be")
        return SourceEncoding::Utf16Be;
    if (lower == "us-ascii" || lower == "ascii")
        return SourceEncoding::Ascii;
    if (lower == "iso-8859-1" || lower == "iso_8859-1" || lower == "latin1")
        return SourceEncoding::Latin1;
    if (lower == "windows-1252" || lower == "cp1252")
        return SourceEncoding::Windows1252;
    return SourceEncoding::Unknown;
}

// Text that needs transcoding is built in utf8 by the decoders; text that is UTF-8 already is only
// viewed through asIsText until the size check has passed. On failure utf8 is empty and
// sameAsBytes, if given, stays false.
bool DecodeSourceBytesToUtf8(const std::string& bytes, std::string& utf8, SvgSourceDiagnostic& diagnostic,
                             bool* sameAsBytes)
{
    utf8.clear();
    if (sameAsBytes)
        *sameAsBytes = false;
    diagnostic = SvgSourceDiagnostic();
    try {
        // Twice the text limit: 16,777,216 ASCII characters take 33,554,432 bytes as UTF-16.
        if (bytes.size() > kMaxSourceFileBytes)
            return Fail(diagnostic, "svg.source.resource_limit",
                        wxTRANSLATE("SVG source files for repair are limited to 32 MiB."));
        // The length is passed along because several signatures contain zero bytes, at which a
        // plain C string would end.
        auto starts = [&](const char* sig, std::size_t len) {
            return bytes.size() >= len && bytes.compare(0, len, sig, len) == 0;
        };
        // A picture opened as an icon is named for what it is, not for the
        // encoding error its bytes would otherwise give.
        static const struct {
            const char* signature;
            std::size_t length;
            const char* message;
        } pictures[] = {
            {"\x89PNG\r\n\x1A\n", 8, wxTRANSLATE("The file is not an SVG file: it holds a PNG image.")},
            {"\xFF\xD8\xFF", 3, wxTRANSLATE("The file is not an SVG file: it holds a JPEG image.")},
            {"GIF87a", 6, wxTRANSLATE("The file is not an SVG file: it holds a GIF image.")},
            {"GIF89a", 6, wxTRANSLATE("The file is not an SVG file: it holds a GIF image.")},
            {"\x00\x00\x01\x00", 4, wxTRANSLATE("The file is not an SVG file: it holds an ICO image.")},
        };
        for (const auto& picture : pictures)
            if (starts(picture.signature, picture.length))
                return Fail(diagnostic, "svg.source.encoding", picture.message);
        // Has to come before the UTF-16 tests: FF FE 00 00 begins with the UTF-16 mark FF FE and
        // would otherwise be decoded as UTF-16 and refused for a null character.
        if (starts("\x00\x00\xFE\xFF", 4) || starts("\xFF\xFE\x00\x00", 4) || starts("\x00\x00\x00\x3C", 4) ||
            starts("\x3C\x00\x00\x00", 4) || starts("\x00\x00\x3C\x00", 4) || starts("\x00\x3C\x00\x00", 4))
            return Fail(diagnostic, "svg.source.encoding",
                        wxTRANSLATE("UTF-32 SVG source is not supported by the source repair editor."), true);
        const std::string_view all(bytes);
        bool ok;
        bool asIs = false;
        std::string_view asIsText;
        // Marks are cut off before decoding. Unmarked UTF-16 is recognised by the first two
        // characters of an XML declaration; other unmarked input goes to the eight-bit decoder,
        // where a zero byte is refused.
        if (starts("\xEF\xBB\xBF", 3)) {
            ok = DecodeEightBit(all.substr(3), true, utf8, diagnostic, asIs);
            asIsText = all.substr(3);
        } else if (starts("\xFF\xFE", 2))
            ok = DecodeUtf16(all.substr(2), true, utf8, diagnostic);
        else if (starts("\xFE\xFF", 2))
            ok = DecodeUtf16(all.substr(2), false, utf8, diagnostic);
        else if (starts("\x3C\x00\x3F\x00", 4))
            ok = DecodeUtf16(all, true, utf8, diagnostic);
        else if (starts("\x00\x3C\x00\x3F", 4))
            ok = DecodeUtf16(all, false, utf8, diagnostic);
        else {
            ok = DecodeEightBit(all, false, utf8, diagnostic, asIs);
            asIsText = all;
        }
        if (!ok) {
            utf8.clear();
            return false;
        }
        // The eight-bit decoder leaves utf8 empty for UTF-8 input, so the size to check is then
        // that of the view.
        if ((asIs ? asIsText.size() : utf8.size()) > kMaxSourceTextBytes) {
            utf8.clear();
            return Fail(diagnostic, "svg.source.resource_limit", kTooLarge);
        }
        // Equal sizes mean that no mark was cut off. A marked file is copied without its three
        // mark bytes even when the caller passed sameAsBytes, since bytes itself still begins with
        // the mark.
        if (asIs && sameAsBytes && asIsText.size() == bytes.size())
            *sameAsBytes = true;
        else if (asIs)
            utf8.assign(asIsText);
        return true;
    } catch (const std::bad_alloc&) {
        utf8.clear();
        return Fail(diagnostic, "svg.source.resource_limit",
                    wxTRANSLATE("There is not enough memory to inspect this SVG source."));
    } catch (...) {
        utf8.clear();
        return Fail(diagnostic, "svg.source.encoding", wxTRANSLATE("The SVG source could not be decoded safely."));
    }
}

bool DecodeSourceBytes(const std::string& bytes, wxString& text, SvgSourceDiagnostic& diagnostic)
{
    text.clear();
    std::string utf8;
    // No sameAsBytes is passed, so on success utf8 holds the text itself and never leaves it to be
    // read from bytes.
    if (!DecodeSourceBytesToUtf8(bytes, utf8, diagnostic))
        return false;
    try {
        // Swapped in: the toolkit's strings are copied on assignment.
        wxString decoded = sw::FromUtf8(utf8);
        text.swap(decoded);
        return true;
    } catch (const std::bad_alloc&) {
        text.clear();
        return Fail(diagnostic, "svg.source.resource_limit",
                    wxTRANSLATE("There is not enough memory to inspect this SVG source."));
    }
}

// A false result with tooLong unset means either text that cannot be encoded or a cancelled run,
// and out is empty in both cases.
bool TextToStrictUtf8(const wxString& text, std::string& out, std::size_t maxBytes, bool& tooLong,
                      const CancelCallback* cancel)
{
    out.clear();
    tooLong = false;
    const wchar_t* wide = text.wc_str();
    const std::size_t length = text.length();
    // Written through a raw pointer, one block at a time, into room reserved
    // for the worst case (capped just past the limit): appending byte by
    // byte costs several times more on texts of many megabytes, and growing
    // per block keeps the first touch of fresh memory between cancel checks.
    const std::size_t room = std::min(length > maxBytes ? maxBytes + 4 : length * 4, maxBytes + 4);
    out.reserve(room);
    constexpr std::size_t kBlock = 65536;
    std::size_t written = 0;
    for (std::size_t blockStart = 0; blockStart < length; blockStart += kBlock) {
        if (cancel && IsCancelRequested(*cancel)) {
            out.clear();
            return false;
        }
        const std::size_t blockEnd = std::min(length, blockStart + kBlock);
        // Four bytes per character cover the block's worst case. The cap at room still leaves four
        // bytes past the limit, enough for the one character that crosses it.
        out.resize(std::min(room, written + (blockEnd - blockStart) * 4));
        char* const begin = out.data();
        char* p = begin + written;
        char* const stop = begin + maxBytes;
        for (std::size_t i = blockStart; i < blockEnd; ++i) {
            const auto cp = static_cast<std::uint32_t>(wide[i]);
            // The subtraction wraps for 0, so one comparison accepts 1..0x7F and sends a NUL on to
            // the refusal below.
            if (cp - 1 < 0x7F) {
                *p++ = static_cast<char>(cp);
            } else if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
                out.clear();
                return false;
            } else if (cp < 0x800) {
                *p++ = static_cast<char>(0xC0 | (cp >> 6));
                *p++ = static_cast<char>(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                *p++ = static_cast<char>(0xE0 | (cp >> 12));
                *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                *p++ = static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                *p++ = static_cast<char>(0xF0 | (cp >> 18));
                *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                *p++ = static_cast<char>(0x80 | (cp & 0x3F));
            }
            // A result of exactly maxBytes passes. With a limit of 10 and 9 bytes written, a
            // three-byte character brings the count to 12 and the text is refused, still within
            // the 14 bytes of room.
            if (p > stop) {
                out.clear();
                tooLong = true;
                return false;
            }
        }
        written = static_cast<std::size_t>(p - begin);
    }
    // Cuts off the filler that resize added beyond the last character written.
    out.resize(written);
    return true;
}

// Text behind the name shifts when the lengths differ: windows-1252 has 12 bytes and UTF-8 has 5,
// so what follows moves forward by 7. Byte positions taken before the call no longer fit.
bool RenameDeclaredEncodingToUtf8(std::string& utf8)
{
    const DeclaredEncoding declared = FindDeclaredEncoding(utf8);
    if (declared.value.empty())
        return false;
    utf8.replace(declared.valueOffset, declared.valueLength, "UTF-8");
    return true;
}

wxString DecodeSourceAsUtf8(const wxString& text)
{
    std::string utf8 = sw::ToUtf8(text);
    if (!RenameDeclaredEncodingToUtf8(utf8))
        return text;
    return sw::FromUtf8(utf8);
}

}  // namespace swsvg
