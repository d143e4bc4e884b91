#include "mcp/protocol/JsonSyntax.h"

#include <algorithm>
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

    JsonSyntaxFault Diagnose()
    {
        JsonSyntaxFault fault;
        fault.syntax = Run();
        // A number out of range ahead of a syntax fault is what a reader in
        // order meets first.
        if (fault.syntax == JsonSyntax::Invalid && !(m_outOfRange && m_rangeStart < m_faultAt)) {
            fault.at = std::min(m_faultAt, m_text.size());
            fault.tokenStart = std::min(m_tokenStart, fault.at);
            // The faulty byte itself is quoted, when there is one.
            fault.tokenEnd = std::min(fault.at + 1, m_text.size());
            fault.reason = m_reason ? m_reason : "unexpected character";
        } else if (fault.syntax != JsonSyntax::Valid) {
            fault.at = m_rangeStart;
            fault.tokenStart = m_rangeStart;
            fault.tokenEnd = m_rangeEnd;
            fault.reason = "number out of range";
        }
        return fault;
    }

    // The length of the well-formed UTF-8 character the text starts with;
    // 1 when it starts with no such character.
    std::size_t Utf8LengthAtStart()
    {
        m_at = 0;
        return !m_text.empty() && Utf8Sequence() ? m_at : 1;
    }

private:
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
                m_tokenStart = m_at;
                if (AtEnd())
                    return Fail("unexpected end of input, a value expected");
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
            m_tokenStart = m_at;
            // The library takes a NUL byte after the value for the end of
            // the text, as a C string ends there.
            if (open.empty())
                return !AtEnd() && m_text[m_at] != '\0' ? Fail("text after the value")
                       : m_outOfRange ? JsonSyntax::NumberOutOfRange
                                      : JsonSyntax::Valid;
            if (AtEnd())
                return Fail(open.back() == '{' ? "unexpected end of input, ',' or '}' expected"
                                               : "unexpected end of input, ',' or ']' expected");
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
                return Fail(open.back() == '{' ? "',' or '}' expected" : "',' or ']' expected");
            ++m_at;
            open.pop_back();
        }
    }

    // Records why the text is not JSON, at the byte being read.
    JsonSyntax Fail(const char* reason)
    {
        if (!m_reason) {
            m_reason = reason;
            m_faultAt = m_at;
        }
        return JsonSyntax::Invalid;
    }
    bool FailHere(const char* reason, std::size_t at)
    {
        if (!m_reason) {
            m_reason = reason;
            m_faultAt = at;
        }
        return false;
    }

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
        m_tokenStart = m_at;
        if (AtEnd())
            return FailHere("unexpected end of input, a member name expected", m_at);
        if (m_text[m_at] != '"')
            return FailHere("a member name expected", m_at);
        if (!String())
            return false;
        SkipBlanks();
        if (AtEnd() || m_text[m_at] != ':')
            return FailHere(AtEnd() ? "unexpected end of input, ':' expected" : "':' expected", m_at);
        ++m_at;
        return true;
    }

    bool Literal(std::string_view word)
    {
        if (m_text.substr(m_at, word.size()) != word) {
            std::size_t at = m_at;
            while (at < m_text.size() && at - m_at < word.size() && m_text[at] == word[at - m_at])
                ++at;
            return FailHere(at == m_text.size() ? "unexpected end of input in a literal" : "invalid literal", at);
        }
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
            return FailHere("unexpected end of input in a number", m_at);
        if (m_text[m_at] == '0')
            ++m_at;
        else if (!Digits())
            return FailHere(m_at == from ? "unexpected character, a value expected" : "a digit expected", m_at);
        bool integer = true;
        if (!AtEnd() && m_text[m_at] == '.') {
            ++m_at;
            integer = false;
            if (!Digits())
                return FailHere("a digit expected after '.'", m_at);
        }
        if (!AtEnd() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            ++m_at;
            integer = false;
            if (!AtEnd() && (m_text[m_at] == '+' || m_text[m_at] == '-'))
                ++m_at;
            if (!Digits())
                return FailHere("a digit expected in the exponent", m_at);
        }
        // Integers past 64 bits are read as doubles, as are fractions and
        // exponents: a value past a double's range is refused there.
        if (!integer || m_at - from > 19) {
            double value = 0;
            const char* begin = m_text.data() + from;
            const auto result = std::from_chars(begin, m_text.data() + m_at, value);
            if (result.ec == std::errc::result_out_of_range && !m_outOfRange) {
                m_outOfRange = true;
                m_rangeStart = from;
                m_rangeEnd = m_at;
            }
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
                return FailHere("unexpected end of input in a string", m_at);
            const unsigned char c = Byte(m_at);
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c < 0x20)
                return FailHere("control character in a string", m_at);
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
                return FailHere("ill-formed UTF-8 in a string", m_at);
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
            return FailHere("invalid escape in a string", m_at);
        }
        const int unit = Hex(m_at + 2);
        if (unit < 0)
            return FailHere("invalid \\u escape in a string", m_at);
        const std::size_t escape = m_at;
        m_at += 6;
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return FailHere("unpaired surrogate escape in a string", escape);
        if (unit < 0xD800 || unit > 0xDBFF)
            return true;
        // A high surrogate takes a low one at once.
        if (Byte(m_at) != '\\' || Byte(m_at + 1) != 'u')
            return FailHere("unpaired surrogate escape in a string", escape);
        const int low = Hex(m_at + 2);
        if (low < 0xDC00 || low > 0xDFFF)
            return FailHere("unpaired surrogate escape in a string", escape);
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
    // The first number out of range.
    std::size_t m_rangeStart = 0;
    std::size_t m_rangeEnd = 0;
    // Where the token being read began, and the first fault found.
    std::size_t m_tokenStart = 0;
    std::size_t m_faultAt = 0;
    const char* m_reason = nullptr;
};

}  // namespace

JsonSyntax CheckJsonSyntax(std::string_view text) { return Scan(text).Diagnose().syntax; }

JsonSyntaxFault DiagnoseJsonSyntax(std::string_view text) { return Scan(text).Diagnose(); }

std::string QuotedTokenTail(std::string_view text, std::size_t from, std::size_t to)
{
    to = std::min(to, text.size());
    from = std::min(from, to);
    std::size_t start = to - from > kQuotedTokenBytes ? to - kQuotedTokenBytes : from;
    // A cut starts at the next character rather than inside one.
    for (int i = 0; i < 3 && start > from && start < to && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80; ++i)
        ++start;
    std::string quoted;
    if (start > from)
        quoted += "\u2026";
    for (std::size_t at = start; at < to;) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        std::size_t length = 1;
        if (c >= 0x80) {
            // A character kept whole when it is well formed and within the
            // quoted bytes; any other byte is shown by its value.
            Scan one(text.substr(at, std::min<std::size_t>(4, to - at)));
            length = one.Utf8LengthAtStart();
        }
        if (length > 1) {
            quoted.append(text.substr(at, length));
            at += length;
            continue;
        }
        if (c < 0x20 || c >= 0x7F) {
            static const char digits[] = "0123456789ABCDEF";
            quoted += "\\x";
            quoted += digits[c >> 4];
            quoted += digits[c & 15];
        } else {
            quoted += static_cast<char>(c);
        }
        ++at;
    }
    return quoted;
}

std::string JsonSyntaxMessage(std::string_view text, const JsonSyntaxFault& fault)
{
    const std::size_t end = std::min(fault.tokenEnd, text.size());
    const std::size_t start = std::min(fault.tokenStart, end);
    std::string message = "Parse error at byte " + std::to_string(fault.at) + ": " + fault.reason;
    if (end > start)
        message += "; read '" + QuotedTokenTail(text, start, end) + "'";
    if (end - start > kQuotedTokenBytes)
        message += " (the last " + std::to_string(kQuotedTokenBytes) + " of its " + std::to_string(end - start) +
                   " bytes)";
    return message + ".";
}

}  // namespace swmcp
