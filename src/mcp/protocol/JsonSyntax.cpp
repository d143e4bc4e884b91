#include "mcp/protocol/JsonSyntax.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <system_error>
#include <vector>

namespace swmcp {

namespace {

class Scan {
public:
    explicit Scan(std::string_view text) : m_text(text) {}

    JsonSyntax Run()
    {
        if (m_text.substr(0, 3) == "\xEF\xBB\xBF")
            m_at = 3;
        // The open containers, innermost last: '{' or '['.
        std::vector<char> open;
        bool wantValue = true;
        for (;;) {
            SkipBlanks();
            if (wantValue) {
                if (AtEnd())
                    return JsonSyntax::Invalid;
                const char c = m_text[m_at];
                if (c == '{' || c == '[') {
                    ++m_at;
                    SkipBlanks();
                    if (!AtEnd() && m_text[m_at] == (c == '{' ? '}' : ']')) {
                        ++m_at;
                        wantValue = false;
                        continue;
                    }
                    open.push_back(c);
                    if (c == '{' && !Key())
                        return JsonSyntax::Invalid;
                    continue;
                }
                if (!Scalar())
                    return JsonSyntax::Invalid;
                wantValue = false;
                continue;
            }
            if (open.empty())
                return !AtEnd() ? JsonSyntax::Invalid : m_outOfRange ? JsonSyntax::NumberOutOfRange : JsonSyntax::Valid;
            if (AtEnd())
                return JsonSyntax::Invalid;
            const char c = m_text[m_at];
            if (c == ',') {
                ++m_at;
                SkipBlanks();
                if (open.back() == '{' && !Key())
                    return JsonSyntax::Invalid;
                wantValue = true;
                continue;
            }
            if (c != (open.back() == '{' ? '}' : ']'))
                return JsonSyntax::Invalid;
            ++m_at;
            open.pop_back();
        }
    }

private:
    bool AtEnd() const { return m_at >= m_text.size(); }
    unsigned char Byte(std::size_t at) const { return at < m_text.size() ? static_cast<unsigned char>(m_text[at]) : 0; }

    void SkipBlanks()
    {
        while (!AtEnd()) {
            const char c = m_text[m_at];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_at;
        }
    }

    // A member's name and its colon.
    bool Key()
    {
        if (AtEnd() || m_text[m_at] != '"' || !String())
            return false;
        SkipBlanks();
        if (AtEnd() || m_text[m_at] != ':')
            return false;
        ++m_at;
        return true;
    }

    bool Literal(std::string_view word)
    {
        if (m_text.substr(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    bool Scalar()
    {
        switch (m_text[m_at]) {
        case '"':
            return String();
        case 't':
            return Literal("true");
        case 'f':
            return Literal("false");
        case 'n':
            return Literal("null");
        default:
            return Number();
        }
    }

    bool Digits()
    {
        const std::size_t from = m_at;
        while (!AtEnd() && m_text[m_at] >= '0' && m_text[m_at] <= '9')
            ++m_at;
        return m_at > from;
    }

    bool Number()
    {
        const std::size_t from = m_at;
        if (m_text[m_at] == '-')
            ++m_at;
        if (AtEnd())
            return false;
        if (m_text[m_at] == '0')
            ++m_at;
        else if (!Digits())
            return false;
        bool integer = true;
        if (!AtEnd() && m_text[m_at] == '.') {
            ++m_at;
            integer = false;
            if (!Digits())
                return false;
        }
        if (!AtEnd() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            ++m_at;
            integer = false;
            if (!AtEnd() && (m_text[m_at] == '+' || m_text[m_at] == '-'))
                ++m_at;
            if (!Digits())
                return false;
        }
        // Integers past 64 bits are read as doubles, as are fractions and
        // exponents: a value past a double's range is refused there.
        if (!integer || m_at - from > 19) {
            double value = 0;
            const char* begin = m_text.data() + from;
            const auto result = std::from_chars(begin, m_text.data() + m_at, value);
            if (result.ec == std::errc::result_out_of_range)
                m_outOfRange = true;
        }
        return true;
    }

    int Hex(std::size_t at) const
    {
        int value = 0;
        for (std::size_t i = at; i < at + 4; ++i) {
            const unsigned char c = Byte(i);
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                return -1;
            value = value * 16 + digit;
        }
        return value;
    }

    // `m_at` on the opening quote; after the closing one on success.
    bool String()
    {
        ++m_at;
        for (;;) {
            if (AtEnd())
                return false;
            const unsigned char c = Byte(m_at);
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (!Escape())
                    return false;
                continue;
            }
            if (c < 0x80) {
                ++m_at;
                continue;
            }
            if (!Utf8Sequence())
                return false;
        }
    }

    bool Escape()
    {
        const unsigned char kind = Byte(m_at + 1);
        switch (kind) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            m_at += 2;
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        const int unit = Hex(m_at + 2);
        if (unit < 0)
            return false;
        m_at += 6;
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
        if (unit < 0xD800 || unit > 0xDBFF)
            return true;
        // A high surrogate takes a low one at once.
        if (Byte(m_at) != '\\' || Byte(m_at + 1) != 'u')
            return false;
        const int low = Hex(m_at + 2);
        if (low < 0xDC00 || low > 0xDFFF)
            return false;
        m_at += 6;
        return true;
    }

    // One character of two to four bytes, as RFC 3629 allows them.
    bool Utf8Sequence()
    {
        const unsigned char lead = Byte(m_at);
        auto within = [&](std::size_t at, unsigned char low, unsigned char high) {
            const unsigned char c = Byte(at);
            return c >= low && c <= high;
        };
        std::size_t length = 0;
        bool ok = false;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            ok = within(m_at + 1, 0x80, 0xBF);
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            ok = within(m_at + 1, low, high) && within(m_at + 2, 0x80, 0xBF);
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
            ok = within(m_at + 1, low, high) && within(m_at + 2, 0x80, 0xBF) && within(m_at + 3, 0x80, 0xBF);
        }
        if (!ok)
            return false;
        m_at += length;
        return true;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    bool m_outOfRange = false;
};

}  // namespace

JsonSyntax CheckJsonSyntax(std::string_view text) { return Scan(text).Run(); }

}  // namespace swmcp
