// The tokens of SVG path data: command letters, numbers and arc flags, and
// the white space and commas between them. Every reader of path data (the
// renderer, the editors, the validator, the optimiser, the writers) takes
// its tokens from here and keeps only what it does with them: which
// command comes next, how a number's text becomes a value, what an error
// says.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/text/NumberText.h"
#include "common/text/XmlText.h"

namespace sw {

enum class PathSyntax {
    // The grammar as written: XML white space, at most one comma between
    // two tokens, and an exponent letter must have digits ("1e" is no
    // number).
    Strict,
    // What the editing readers accept from hand-written data: any run of
    // classic white space (vertical tab and form feed too) and commas
    // between tokens, and a number ends before an exponent letter without
    // digits ("1e" reads as 1 followed by "e").
    Lenient,
};

// One of the twenty command letters.
constexpr bool IsPathCommand(char c)
{
    switch (c | 0x20) {
    case 'm':
    case 'z':
    case 'l':
    case 'h':
    case 'v':
    case 'c':
    case 's':
    case 'q':
    case 't':
    case 'a':
        return true;
    default:
        return false;
    }
}

// The numbers a command takes (an arc's two flags among its seven), 0 for a
// close, -1 for anything that is no command letter.
constexpr int PathOperandCount(char command)
{
    if (!IsPathCommand(command))
        return -1;
    switch (command | 0x20) {
    case 'm':
    case 'l':
    case 't':
        return 2;
    case 'h':
    case 'v':
        return 1;
    case 'c':
        return 6;
    case 's':
    case 'q':
        return 4;
    case 'a':
        return 7;
    default:
        return 0;
    }
}

// The upper-case letter of a command (relative commands are lower case).
constexpr char PathCommandUpper(char command)
{
    return command >= 'a' && command <= 'z' ? static_cast<char>(command - 'a' + 'A') : command;
}

// A cursor over path data. Char is char for UTF-8 text and wchar_t for the
// toolkit's wide text; every character of the grammar is ASCII, and any
// other stops the token it meets.
template <class Char> class BasicPathDataLexer {
public:
    using View = std::basic_string_view<Char>;

    explicit BasicPathDataLexer(View text, PathSyntax syntax = PathSyntax::Strict) : m_text(text), m_syntax(syntax) {}

    View Text() const { return m_text; }
    std::size_t Position() const { return m_pos; }
    void SetPosition(std::size_t pos) { m_pos = pos; }
    bool AtEnd() const { return m_pos >= m_text.size(); }
    // The next character; only when not at the end.
    Char Peek() const { return m_text[m_pos]; }
    void Advance() { ++m_pos; }

    bool IsSpace(Char c) const
    {
        // Every space of either syntax lies at or below ' ': the bytes of
        // numbers and letters are told apart by one comparison.
        if (c > Char(' ') || !IsAscii(c))
            return false;
        const char narrow = static_cast<char>(c);
        return m_syntax == PathSyntax::Strict ? IsXmlSpace(narrow) : IsClassicSpace(narrow);
    }
    static bool IsCommand(Char c) { return IsAscii(c) && IsPathCommand(static_cast<char>(c)); }
    bool AtCommand() const { return !AtEnd() && IsCommand(Peek()); }

    // White space only.
    void SkipSpace()
    {
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos]))
            ++m_pos;
    }

    // What may stand between two tokens: white space with at most one comma
    // in it (strict), any run of white space and commas (lenient). True
    // when a comma was among it.
    [[gnu::always_inline]] bool SkipSeparators()
    {
        // Most tokens follow one another directly or after one space: the
        // usual answer without a call (readers ask before and after every
        // number of a path of many megabytes).
        if (m_pos >= m_text.size() || (m_text[m_pos] > Char(' ') && m_text[m_pos] != Char(',')))
            return false;
        // One space before the next token, in either syntax.
        if (m_text[m_pos] == Char(' ') &&
            (m_pos + 1 >= m_text.size() || (m_text[m_pos + 1] > Char(' ') && m_text[m_pos + 1] != Char(',')))) {
            ++m_pos;
            return false;
        }
        return SkipSeparatorRun();
    }

    // A command letter where the cursor stands: taken and stored.
    bool ReadCommand(char& letter)
    {
        if (!AtCommand())
            return false;
        letter = static_cast<char>(m_text[m_pos++]);
        return true;
    }

    // A number where the cursor stands (nothing skipped before it): its
    // exact text, sign included, is taken. An empty view when none starts
    // here; the cursor then stays.
    View ReadNumber()
    {
        const std::size_t length = NumberLength(m_text, m_pos, m_syntax);
        const View number = m_text.substr(m_pos, length);
        m_pos += length;
        return number;
    }

    // An arc flag: one character, "0" or "1", so "01" is two flags.
    bool ReadFlag(bool& set)
    {
        if (m_pos >= m_text.size() || (m_text[m_pos] != Char('0') && m_text[m_pos] != Char('1')))
            return false;
        set = m_text[m_pos++] == Char('1');
        return true;
    }

    // The length of the number that starts at `from` (0 for none): optional
    // sign, digits with at most one point and at least one digit, optional
    // exponent.
    static std::size_t NumberLength(View text, std::size_t from, PathSyntax syntax)
    {
        const std::size_t n = text.size();
        std::size_t p = from;
        if (p < n && (text[p] == Char('+') || text[p] == Char('-')))
            ++p;
        bool digits = false;
        while (p < n && IsDigitChar(text[p])) {
            ++p;
            digits = true;
        }
        if (p < n && text[p] == Char('.')) {
            std::size_t q = p + 1;
            while (q < n && IsDigitChar(text[q])) {
                ++q;
                digits = true;
            }
            if (digits)
                p = q;
        }
        if (!digits)
            return 0;
        if (p < n && (text[p] == Char('e') || text[p] == Char('E'))) {
            std::size_t q = p + 1;
            if (q < n && (text[q] == Char('+') || text[q] == Char('-')))
                ++q;
            if (q < n && IsDigitChar(text[q])) {
                while (q < n && IsDigitChar(text[q]))
                    ++q;
                p = q;
            } else if (syntax == PathSyntax::Strict) {
                return 0;
            }
        }
        return p - from;
    }

private:
    // SkipSeparators from a space or a comma on.
    bool SkipSeparatorRun()
    {
        SkipSpace();
        bool comma = false;
        if (m_syntax == PathSyntax::Strict) {
            if (m_pos < m_text.size() && m_text[m_pos] == Char(',')) {
                comma = true;
                ++m_pos;
                SkipSpace();
            }
            return comma;
        }
        while (m_pos < m_text.size() && (m_text[m_pos] == Char(',') || IsSpace(m_text[m_pos]))) {
            comma = comma || m_text[m_pos] == Char(',');
            ++m_pos;
        }
        return comma;
    }

    static bool IsAscii(Char c) { return static_cast<unsigned long>(c) < 0x80; }
    static bool IsDigitChar(Char c) { return c >= Char('0') && c <= Char('9'); }

    View m_text;
    PathSyntax m_syntax;
    std::size_t m_pos = 0;
};

using PathDataLexer = BasicPathDataLexer<char>;

}  // namespace sw
