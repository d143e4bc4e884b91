/*
 * Reads swatch palettes from XML and binary swatch files and keeps the process-wide list of those
 * that loaded. LoadColorPalettes walks the folder held by SetPalettesFolder and picks a reader by
 * file extension; both readers first pull the whole file into memory through ReadSmallFile. The
 * XML path checks the bytes, then PaletteXmlReader reports elements and text to callbacks that
 * gather swatches in local lists, merged into the palette once the document has proved
 * well-formed. The binary path decodes big-endian numbers and appends to the palette as it goes.
 * Set the folder before the first load, which runs once.
 */
#include "common/palette/ColorPalette.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>

#include <wx/string.h>

#include "common/text/NumberText.h"
#include "common/text/Utf8Text.h"
#include "common/text/XmlText.h"

namespace sw {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultPaletteFile = "_default.qvpal";
// A palette needs three levels (root, swatch, name); a little room is left
// for elements that readers skip.
constexpr std::size_t kMaxPaletteNestingDepth = 16;

// Reads a whole regular file of at most kMaxPaletteFileBytes.
std::optional<std::string> ReadSmallFile(const std::string& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxPaletteFileBytes)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string data;
    // One byte more than the reported size is asked for, so a file that was exactly at the limit
    // and has grown yields limit + 1 bytes and is refused below. Reading into the end of the file
    // sets the fail flag, which is why bad() is tested instead.
    data.resize(static_cast<std::size_t>(size) + 1);
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    if (in.bad())
        return std::nullopt;
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > kMaxPaletteFileBytes)
        return std::nullopt;  // grew while being read
    data.resize(got);
    return data;
}

// True when the bytes are well-formed UTF-8 of characters XML allows (no
// control characters other than tab, line feed and carriage return).
bool IsXmlUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            if (b0 < 0x20 && b0 != '\t' && b0 != '\n' && b0 != '\r')
                return false;
            ++i;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        // The lead byte gives the number of continuation bytes and the first bits of the
        // character: 0xC3 0xA9 has extra 1, starts cp at 3 and ends at 3 * 64 + 41 = 233. A stray
        // continuation byte such as 0x80 matches none of the patterns and is refused.
        if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            cp = b0 & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // kMin is indexed by extra and refuses overlong forms: 0xC0 0x80 decodes to 0, below the
        // 0x80 that two bytes must reach. Entry 0 is a filler, as extra is at least 1 here.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

bool IsNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || u >= 0x80;
}

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// What the palette reader is told as it walks the document: element starts
// and ends with their depth (the root is 1), and text with the depth of the
// element that holds it.
struct PaletteEvents {
    std::function<void(std::string_view name, std::size_t depth)> start;
    std::function<void(std::string_view name, std::size_t depth)> end;
    // One element's text can arrive in several pieces, so a receiver appends. The view may point
    // into a buffer that the reader reuses for the next piece, so it has to be copied during the
    // call.
    std::function<void(std::string_view text, std::size_t depth)> text;
};

// A small XML reader, enough for the palettes our writers make, in one pass
// over the text: time and memory grow with the file, whatever its shape.
// It refuses what is not well-formed, any document type declaration, and an
// encoding other than UTF-8 (the caller has checked the bytes). Entities are
// the five predefined ones and character references.
class PaletteXmlReader {
public:
    PaletteXmlReader(std::string_view text, std::size_t maxDepth) : m_s(text), m_maxDepth(maxDepth) {}

    // Events fire while the text is still being read, so a false result can follow many callbacks,
    // and the receiver has to be able to discard what it gathered.
    bool Read(const PaletteEvents& events)
    {
        if (m_s.substr(0, 3) == "\xEF\xBB\xBF")
            m_i = 3;
        // The blank after "<?xml" tells the declaration from an instruction whose name merely
        // starts that way, such as "<?xml-stylesheet", which ReadMisc then skips.
        if (Starts("<?xml") && m_i + 5 < m_s.size() && sw::IsXmlSpace(m_s[m_i + 5]) && !ReadDeclaration())
            return false;
        if (!ReadMisc())
            return false;
        if (!Starts("<") || !ReadElement(events))
            return false;
        return ReadMisc() && m_i == m_s.size();
    }

private:
    bool Starts(std::string_view what) const { return m_s.substr(m_i, what.size()) == what; }

    void SkipSpace()
    {
        while (m_i < m_s.size() && sw::IsXmlSpace(m_s[m_i]))
            ++m_i;
    }

    bool ReadName(std::string_view& name)
    {
        const std::size_t begin = m_i;
        if (m_i >= m_s.size() || !IsNameStart(m_s[m_i]))
            return false;
        while (m_i < m_s.size() && IsNameChar(m_s[m_i]))
            ++m_i;
        name = m_s.substr(begin, m_i - begin);
        return true;
    }

    // Skips to just past `terminator`; false when it never comes.
    bool SkipPast(std::string_view terminator)
    {
        const std::size_t at = m_s.find(terminator, m_i);
        if (at == std::string_view::npos)
            return false;
        m_i = at + terminator.size();
        return true;
    }

    // name="value" pairs up to the end of a tag; values are checked, not kept
    // (only the declaration's encoding is looked at).
    bool ReadAttributes(std::string_view* encoding)
    {
        // Each name needs a blank before it, while the end of the tag may follow directly. m_i is
        // left on the '>', '/' or '?', and the caller decides whether that character is right
        // there.
        for (;;) {
            const std::size_t before = m_i;
            SkipSpace();
            if (m_i >= m_s.size())
                return false;
            if (m_s[m_i] == '>' || m_s[m_i] == '/' || m_s[m_i] == '?')
                return true;
            if (m_i == before)
                return false;  // attributes are separated by blanks
            std::string_view name;
            if (!ReadName(name))
                return false;
            SkipSpace();
            if (m_i >= m_s.size() || m_s[m_i] != '=')
                return false;
            ++m_i;
            SkipSpace();
            if (m_i >= m_s.size() || (m_s[m_i] != '"' && m_s[m_i] != '\''))
                return false;
            const char quote = m_s[m_i++];
            const std::size_t close = m_s.find(quote, m_i);
            if (close == std::string_view::npos)
                return false;
            const std::string_view value = m_s.substr(m_i, close - m_i);
            if (value.find('<') != std::string_view::npos)
                return false;
            std::string decoded;
            if (!Decode(value, decoded))
                return false;
            if (encoding != nullptr && name == "encoding")
                *encoding = value;
            m_i = close + 1;
        }
    }

    bool ReadDeclaration()
    {
        // Only five characters are skipped, so that m_i stands on the blank that ReadAttributes
        // needs before the first name. Without an encoding attribute the preset UTF-8 stays.
        m_i += 5;
        std::string_view encoding = "UTF-8";
        if (!ReadAttributes(&encoding) || !Starts("?>"))
            return false;
        m_i += 2;
        // Our writers write UTF-8 only; a file that says otherwise is not one
        // of our palettes, and reading it as UTF-8 would misread it.
        std::string lower(encoding);
        for (char& c : lower)
            c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        return lower == "utf-8" || lower == "utf8" || lower == "us-ascii";
    }

    // Blanks, comments and processing instructions outside the root.
    bool ReadMisc()
    {
        for (;;) {
            SkipSpace();
            if (Starts("<!--")) {
                m_i += 4;
                if (!SkipPast("-->"))
                    return false;
            } else if (Starts("<?")) {
                m_i += 2;
                if (!SkipPast("?>"))
                    return false;
            } else {
                return true;  // a DOCTYPE is refused by the element reader
            }
        }
    }

    // Text with references decoded; false on a malformed reference.
    static bool Decode(std::string_view raw, std::string& out)
    {
        out.clear();
        out.reserve(raw.size());
        std::size_t k = 0;
        while (k < raw.size()) {
            // Copies the run up to the next '&', then resolves one reference. The output is not
            // scanned again, so "&amp;lt;" becomes the four characters "&lt;" and not '<'.
            const std::size_t amp = raw.find('&', k);
            if (amp == std::string_view::npos) {
                out.append(raw.substr(k));
                break;
            }
            out.append(raw.substr(k, amp - k));
            const std::size_t semi = raw.find(';', amp);
            // The limit stops a lone '&' from pairing with a ';' far away. The reference
            // "&#1114111;", for the highest character, has its ';' 9 places after the '&', which
            // leaves room for a few leading zeros.
            if (semi == std::string_view::npos || semi - amp > 12)
                return false;
            const std::string_view ref = raw.substr(amp + 1, semi - amp - 1);
            if (ref == "lt")
                out.push_back('<');
            else if (ref == "gt")
                out.push_back('>');
            else if (ref == "amp")
                out.push_back('&');
            else if (ref == "quot")
                out.push_back('"');
            else if (ref == "apos")
                out.push_back('\'');
            else if (ref.size() >= 2 && ref[0] == '#') {
                const bool hex = ref[1] == 'x';
                const std::string_view digits = ref.substr(hex ? 2 : 1);
                std::uint32_t cp = 0;
                // For an unsigned value from_chars takes no sign and no "0x", and it reports a
                // number past 32 bits as an error. Requiring end to reach the last digit refuses
                // anything trailing. "&#65;" and "&#x41;" both give 'A'.
                const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
                if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
                    return false;
                const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                                     (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
                if (!allowed)
                    return false;
                sw::AppendUtf8(out, cp);
            } else {
                return false;
            }
            k = semi + 1;
        }
        return true;
    }

    // The root element and everything in it, with an explicit stack.
    bool ReadElement(const PaletteEvents& events)
    {
        // Holds the names of the open elements as views into the document; its size is the depth
        // passed to the callbacks.
        std::vector<std::string_view> open;
        std::string decoded;
        for (;;) {
            if (m_i >= m_s.size())
                return false;
            if (m_s[m_i] != '<') {
                const std::size_t next = std::min(m_s.find('<', m_i), m_s.size());
                const std::string_view raw = m_s.substr(m_i, next - m_i);
                if (raw.find("]]>") != std::string_view::npos || !Decode(raw, decoded))
                    return false;
                // Blanks between tags are dropped here. Text with any other character in it is
                // passed on whole, its surrounding blanks included.
                bool blank = true;
                for (char c : decoded)
                    blank = blank && sw::IsXmlSpace(c);
                if (!blank && events.text)
                    events.text(decoded, open.size());
                m_i = next;
                continue;
            }
            if (Starts("<!--")) {
                m_i += 4;
                if (!SkipPast("-->"))
                    return false;
                continue;
            }
            if (Starts("<![CDATA[")) {
                if (open.empty())
                    return false;
                // The 9 is the length of the opening mark. The content is passed on undecoded, as
                // references have no meaning in CDATA, and m_i - 3 steps back over the "]]>" that
                // SkipPast has just passed.
                const std::size_t begin = m_i + 9;
                m_i = begin;
                if (!SkipPast("]]>"))
                    return false;
                if (events.text)
                    events.text(m_s.substr(begin, m_i - 3 - begin), open.size());
                continue;
            }
            if (Starts("<?")) {
                m_i += 2;
                if (!SkipPast("?>"))
                    return false;
                continue;
            }
            if (Starts("</")) {
                m_i += 2;
                std::string_view name;
                // The end tag must name the innermost open element, which refuses crossed tags
                // such as a Name closed after its Swatch. The end callback runs before the pop, so
                // it gets the same depth as the start callback did.
                if (open.empty() || !ReadName(name) || name != open.back())
                    return false;
                SkipSpace();
                if (m_i >= m_s.size() || m_s[m_i] != '>')
                    return false;
                ++m_i;
                if (events.end)
                    events.end(name, open.size());
                open.pop_back();
                if (open.empty())
                    return true;
                continue;
            }
            ++m_i;
            std::string_view name;
            if (!ReadName(name) || !ReadAttributes(nullptr))
                return false;
            // Checked before the push, so the depth never exceeds m_maxDepth; LoadFromXml sizes
            // its texts list by the same limit.
            if (open.size() >= m_maxDepth)
                return false;
            open.push_back(name);
            if (events.start)
                events.start(name, open.size());
            if (Starts("/>")) {
                m_i += 2;
                if (events.end)
                    events.end(name, open.size());
                open.pop_back();
                if (open.empty())
                    return true;
            } else if (Starts(">")) {
                ++m_i;
            } else {
                return false;
            }
        }
    }

    std::string_view m_s;
    std::size_t m_maxDepth;
    std::size_t m_i = 0;
};

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

// A bounded big-endian reader: every read fails past the end of the data.
class AcoReader {
public:
    explicit AcoReader(const std::string& data) : m_data(data) {}

    bool Read(std::uint16_t& out)
    {
        if (m_pos + 2 > m_data.size())
            return false;
        out = static_cast<std::uint16_t>((static_cast<unsigned char>(m_data[m_pos]) << 8) |
                                         static_cast<unsigned char>(m_data[m_pos + 1]));
        m_pos += 2;
        return true;
    }
    std::size_t Position() const { return m_pos; }
    // Clamped to the end of the data, so that the subtraction in Remaining() cannot wrap below
    // zero.
    void Seek(std::size_t pos) { m_pos = std::min(pos, m_data.size()); }
    std::size_t Remaining() const { return m_data.size() - m_pos; }

private:
    const std::string& m_data;
    std::size_t m_pos = 0;
};

unsigned char TruncatedByte(double channel)
{
    // Rounds toward zero, unlike the alpha in ReadColorObject: 0.5 gives 127.5 and becomes 127.
    // The negated test sends negative values and NaN to 0, because casting those to a byte could
    // be undefined.
    const double scaled = channel * 255.0;
    if (!(scaled > 0))
        return 0;
    return static_cast<unsigned char>(std::min(scaled, 255.0));
}

bool AcoColour(std::uint16_t space, std::uint16_t w, std::uint16_t x, std::uint16_t y, std::uint16_t z, sw::Colour& out)
{
    switch (space) {
    case 0:  // RGB: the high byte of each channel
        out = sw::Colour(static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(x >> 8),
                         static_cast<unsigned char>(y >> 8));
        return true;
    case 1: {  // HSB
        double h = w / 65535.0;
        // A hue of 65535 is the full circle, the same as 0; folding it back keeps i6 within 0 to
        // 5.
        if (h >= 1.0)
            h = 0.0;
        const double s = x / 65535.0;
        const double v = y / 65535.0;
        // i6 is the sixth of the colour circle and f the position inside it; p, q and t are the
        // lowest, the falling and the rising channel. With w = 21845 and x = y = 65535, h * 6 is
        // 2, f, p and t are 0, and case 2 gives pure green.
        const int i6 = static_cast<int>(h * 6.0);
        const double f = h * 6.0 - i6;
        const double p = v * (1 - s);
        const double q = v * (1 - s * f);
        const double t = v * (1 - s * (1 - f));
        double r = v, g = t, b = p;
        switch (i6) {
        case 0:
            r = v;
            g = t;
            b = p;
            break;
        case 1:
            r = q;
            g = v;
            b = p;
            break;
        case 2:
            r = p;
            g = v;
            b = t;
            break;
        case 3:
            r = p;
            g = q;
            b = v;
            break;
        case 4:
            r = t;
            g = p;
            b = v;
            break;
        default:
            r = v;
            g = p;
            b = q;
            break;
        }
        out = sw::Colour(TruncatedByte(r), TruncatedByte(g), TruncatedByte(b));
        return true;
    }
    case 2: {  // CMYK, stored inverted
        // A stored 0 means full ink and 65535 none. Black is mixed into each ink before the result
        // is turned into light: with c = 0 and k = 0.5, red is 1 - 0.5, which truncates to 127.
        auto ink = [](std::uint16_t value) { return std::clamp(1.0 - value / 65535.0, 0.0, 1.0); };
        const double c = ink(w), m = ink(x), yy = ink(y), k = ink(z);
        out = sw::Colour(TruncatedByte(1 - (c * (1 - k) + k)), TruncatedByte(1 - (m * (1 - k) + k)),
                         TruncatedByte(1 - (yy * (1 - k) + k)));
        return true;
    }
    case 8: {  // grayscale, 0 white to 10000 black
        const unsigned char level = TruncatedByte(1 - w / 10000.0);
        out = sw::Colour(level, level, level);
        return true;
    }
    default:
        return false;
    }
}

std::string Utf16ToUtf8(const std::vector<std::uint16_t>& units)
{
    wxString text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t cp = units[i];
        // A high and a low surrogate make one character and use up two units: 0xD83D 0xDE00 gives
        // 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner becomes U+FFFD,
        // since it has no UTF-8 form.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        text += wxUniChar(cp);
    }
    return Utf8(text);
}

bool HasExtension(const fs::path& path, const char* extension)
{
    return path.extension().string() == extension;  // the file's own extension, letter case included
}

}  // namespace

ColorPalette::ColorPalette(const std::string& paletteName) : name(paletteName) {}

namespace {

// "#rrggbbaa": the form palette files take for a swatch that is not opaque.
bool ParsePaletteRgbaText(std::string_view text, sw::Colour& out)
{
    // The length is checked first, so the digit positions 1 to 8 are in range. "#a1b2c380" gives
    // 161, 178, 195 and alpha 128. out is written once the four pairs have parsed.
    if (text.size() != 9 || text[0] != '#')
        return false;
    unsigned char channel[4];
    for (int i = 0; i < 4; ++i) {
        const int high = sw::HexDigitValue(text[1 + 2 * i]);
        const int low = sw::HexDigitValue(text[2 + 2 * i]);
        if (high < 0 || low < 0)
            return false;
        channel[i] = static_cast<unsigned char>(high * 16 + low);
    }
    out = sw::Colour(channel[0], channel[1], channel[2], channel[3]);
    return true;
}

}  // namespace

bool ColorPalette::LoadFromXml(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    filePath = path;
    editable = true;
    const std::optional<std::string> data = ReadSmallFile(path);
    if (!data)
        return false;
    // The encoding is settled before anything else looks at the bytes: a
    // byte-order mark of UTF-16 or UTF-32 (or any NUL byte) is not one of
    // our UTF-8 files, and scanning it as UTF-8 would miss what it holds.
    const std::string_view bytes(*data);
    if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE") || bytes.find('\0') != std::string_view::npos ||
        !IsXmlUtf8(bytes))
        return false;
    // Our own writers never declare a DTD; refusing one keeps entity
    // expansion out of the reader.
    if (bytes.find("<!DOCTYPE") != std::string_view::npos || bytes.find("<!ENTITY") != std::string_view::npos)
        return false;

    // Read in full before anything is kept: a file that turns out malformed
    // adds nothing.
    std::optional<std::string> paletteName;
    std::vector<sw::Colour> readColours;
    std::vector<std::string> readNames;
    bool rootOk = false;
    bool inSwatch = false;
    // Depth counts from 1, so slot 0 stays unused and one extra slot is needed. A slot collects
    // the text of the element open at its depth, without that of its children.
    std::vector<std::string> texts(kMaxPaletteNestingDepth + 1);  // by depth: the open elements' text
    std::string swatchName;
    sw::Colour swatchColour;
    PaletteEvents events;
    events.start = [&](std::string_view tag, std::size_t depth) {
        texts[depth].clear();
        if (depth == 1) {
            rootOk = tag == "QuorvelPalette";
        } else if (depth == 2) {
            inSwatch = tag == "Swatch";
            if (inSwatch) {
                // Each swatch starts from a fresh name and colour, so one without a Name or Color
                // does not take over those of the swatch before it.
                swatchName.clear();
                swatchColour = sw::Colour();
            } else if (tag == "Break") {
                readColours.push_back(sw::Colour(0, 0, 0, 255));
                readNames.emplace_back();
            }
        }
    };
    // Appends, because a comment, a CDATA section or a child element splits an element's text into
    // several events.
    events.text = [&](std::string_view text, std::size_t depth) { texts[depth].append(text); };
    events.end = [&](std::string_view tag, std::size_t depth) {
        const std::string& current = texts[depth];
        // Depth tells the two uses of Name apart: at 2 it is the palette's, at 3 inside a swatch
        // it is the swatch's. Where one is repeated, the last wins.
        if (depth == 2 && tag == "Name") {
            paletteName = current;
        } else if (depth == 2 && tag == "Swatch") {
            readColours.push_back(swatchColour);
            readNames.push_back(swatchName);
            inSwatch = false;
        } else if (depth == 3 && inSwatch && tag == "Name") {
            swatchName = current;
        } else if (depth == 3 && inSwatch && tag == "Color") {
            // The eight-digit form is tried first and other text goes to ParseColourString. The
            // outcome is not tested: the swatch is added at its end tag either way.
            swatchColour = sw::Colour();
            if (!ParsePaletteRgbaText(current, swatchColour))
                ParseColourString(current, swatchColour);
        }
    };
    PaletteXmlReader reader(bytes, kMaxPaletteNestingDepth);
    if (!reader.Read(events) || !rootOk)
        return false;
    if (paletteName)
        name = *paletteName;
    // Both lists grow by the same number of entries, which keeps colors and swatchNames parallel.
    colors.insert(colors.end(), readColours.begin(), readColours.end());
    swatchNames.insert(swatchNames.end(), readNames.begin(), readNames.end());
    return true;
}

bool ColorPalette::LoadFromAco(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    filePath = path;
    editable = false;
    const std::optional<std::string> data = ReadSmallFile(path);
    if (!data)
        return false;
    name = fs::path(path).stem().string();

    AcoReader reader(*data);
    std::uint16_t version = 0;
    std::uint16_t count = 0;
    if (!reader.Read(version) || !reader.Read(count) || count == 0)
        return false;
    constexpr std::size_t kEntryBytes = 10;
    // A version 1 section is 4 bytes of header and 10 per colour, so with 3 colours it ends at 34.
    // If the number 2 stands there, a named section follows and is read in place of the first one,
    // with its own count.
    const std::size_t afterVersion1 = static_cast<std::size_t>(count) * kEntryBytes + 4;
    bool named = false;
    if (data->size() > afterVersion1) {
        reader.Seek(afterVersion1);
        std::uint16_t marker = 0;
        if (reader.Read(marker) && marker == 2) {
            if (!reader.Read(count) || count == 0)
                return false;
            named = true;
        } else {
            reader.Seek(4);
        }
    }
    // When a second section was found, the version at the start of the file no longer matters;
    // otherwise it decides whether the entries carry names.
    if (!named) {
        if (version == 2)
            named = true;
        else if (version != 1)
            return false;
    }
    // Every entry needs at least its five numbers (and, named, the zero and
    // the length): a count the file cannot hold is refused before reading.
    const std::size_t minimumEntry = named ? kEntryBytes + 4 : kEntryBytes;
    if (static_cast<std::size_t>(count) * minimumEntry > reader.Remaining())
        return false;

    // i is wider than count, so the loop also ends when count is 65535. It starts at 1 because it
    // numbers the unnamed swatches, "Color 1" first.
    for (unsigned i = 1; i <= count; ++i) {
        std::uint16_t space = 0, w = 0, x = 0, y = 0, z = 0;
        if (!reader.Read(space) || !reader.Read(w) || !reader.Read(x) || !reader.Read(y) || !reader.Read(z))
            return false;
        sw::Colour colour;
        if (!AcoColour(space, w, x, y, z, colour))
            return false;
        std::string swatchName;
        if (named) {
            std::uint16_t zero = 0;
            std::uint16_t length = 0;
            if (!reader.Read(zero) || !reader.Read(length))
                return false;
            // length counts 16-bit units of two bytes each. Once this check has passed, the reads
            // in the loop below cannot fail, which is why their result is ignored there.
            if (static_cast<std::size_t>(length) * 2 > reader.Remaining())
                return false;
            std::vector<std::uint16_t> units;
            bool ended = false;
            for (unsigned k = 0; k < length; ++k) {
                std::uint16_t unit = 0;
                reader.Read(unit);
                // The name ends at the first zero, but the remaining units are still read so that
                // the next entry starts at the right position.
                if (unit == 0)
                    ended = true;
                // Longer names are cut to the room a name has; the rest of
                // their units is read and dropped.
                if (!ended && units.size() < kAcoNameRoom - 1)
                    units.push_back(unit);
            }
            swatchName = Utf16ToUtf8(units);
        } else {
            swatchName = "Color " + std::to_string(i);
        }
        colors.push_back(colour);
        swatchNames.push_back(swatchName);
    }
    return true;
}

namespace {

std::string& PalettesFolder()
{
    static std::string folder;
    return folder;
}

}  // namespace

void SetPalettesFolder(const std::string& folder)
{
    std::string f = folder;
    // Stops at one character so that the root folder "/" stays as it is; "/a/b//" becomes "/a/b".
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    PalettesFolder() = f;
}

const std::string& GetPalettesFolder() { return PalettesFolder(); }

std::vector<ColorPalette>& LoadedColorPalettes()
{
    static std::vector<ColorPalette> palettes;
    return palettes;
}

void LoadColorPalettes()
{
    static bool loaded = false;
    if (loaded)
        return;
    // Set before the work starts, so an empty or unreadable folder also uses up the one load;
    // SetPalettesFolder has to be called first.
    loaded = true;
    std::vector<ColorPalette>& palettes = LoadedColorPalettes();
    palettes.clear();
    const std::string folder = GetPalettesFolder();
    if (folder.empty())
        return;
    ColorPalette standard;
    // Loaded apart from the loop to take first place in the list; the loop skips the same file
    // name so that it is not added twice.
    if (standard.LoadFromXml(folder + "/" + kDefaultPaletteFile))
        palettes.push_back(std::move(standard));

    // A palettes folder with more files than this is not read further.
    constexpr std::size_t kMaxPaletteFiles = 10000;
    std::size_t seen = 0;
    std::error_code ec;
    // With an error code, the constructor and increment report failure through ec instead of
    // throwing; the loop then ends and the palettes loaded so far stay.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (++seen > kMaxPaletteFiles)
            break;
        const fs::path& entry = it->path();
        const std::string fileName = entry.filename().string();
        if (fileName.empty() || fileName.front() == '.' || fileName.find('.') == std::string::npos ||
            fileName == kDefaultPaletteFile)
            continue;
        std::error_code typeError;
        // A separate error code is used so that an entry whose type cannot be read is skipped
        // without ending the loop, which tests ec.
        if (!it->is_regular_file(typeError))
            continue;
        const std::string full = folder + "/" + fileName;
        ColorPalette palette;
        bool ok = false;
        if (HasExtension(entry, ".aco"))
            ok = palette.LoadFromAco(full);
        else if (HasExtension(entry, ".qvpal"))
            ok = palette.LoadFromXml(full);
        else
            continue;
        // A reader that failed may already have set fields or appended swatches; they go away with
        // the local palette.
        if (ok)
            palettes.push_back(std::move(palette));
    }
}

}  // namespace sw
