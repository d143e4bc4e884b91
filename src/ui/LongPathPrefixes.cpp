/*
 * Recognises long-path prefixes and removes them for display. A single classifier decides whether
 * a prefix stands at a position and how long it is; one caller applies it to the start of a path,
 * the other scans a whole text and asks it at each boundary. Both put back two backslashes for the
 * network form.
 */
#include "ui/LongPathPrefixes.h"

#include <string>

namespace sw {

namespace {

bool IsLongPathPrefixBoundary(wchar_t c)
{
    switch (c) {
    case L'\t':
    case L'\n':
    case L'\r':
    case L' ':
    case L'"':
    case L'\'':
    case L'(':
    case L':':
    case L';':
    case L'<':
    case L'=':
    case L'[':
    case L'{':
    case 0x202A:
        return true;
    default:
        return false;
    }
}

bool IsInvalidInUncName(wchar_t c)
{
    // The test against zero matters where wchar_t is signed: a negative value is not a control
    // character.
    return (c >= 0 && c < 32) || c == L'"' || c == L'*' || c == L'/' || c == L':' || c == L'<' || c == L'>' ||
           c == L'?' || c == L'|';
}

bool EndsShareInText(wchar_t c) { return c == L'\t' || c == L'\n' || c == L'\r' || c == L'"' || c == L'\''; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

wchar_t AsciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }

}  // namespace

std::size_t ClassifyLongPathPrefix(std::wstring_view text, std::size_t start, bool inText)
{
    const std::size_t n = text.size();
    // Comparing `start` first keeps the unsigned subtraction from wrapping round.
    if (start > n || n - start < 4)
        return 0;
    const std::size_t p = start;
    if (text[p] != L'\\' || text[p + 1] != L'\\' || text[p + 2] != L'?' || text[p + 3] != L'\\')
        return 0;
    const std::size_t remaining = n - p;
    // The backslash after the colon is required: \\?\C:\a gives 4, but \\?\C: gives 0.
    if (remaining >= 7 && IsAsciiLetter(text[p + 4]) && text[p + 5] == L':' && text[p + 6] == L'\\')
        return 4;
    if (remaining < 8 || AsciiUpper(text[p + 4]) != L'U' || AsciiUpper(text[p + 5]) != L'N' ||
        AsciiUpper(text[p + 6]) != L'C' || text[p + 7] != L'\\')
        return 0;

    std::size_t s = p + 8;
    const std::size_t serverStart = s;
    if (s >= n)
        return 0;
    while (s < n && text[s] != L'\\') {
        if (IsInvalidInUncName(text[s]))
            return 0;
        ++s;
    }
    if (s >= n || s == serverStart)
        return 0;
    ++s;
    const std::size_t shareStart = s;
    while (s < n && text[s] != L'\\') {
        // Must come before the validity test, which would reject the whole prefix at a closing
        // quote or line break.
        if (inText && EndsShareInText(text[s]))
            break;
        if (IsInvalidInUncName(text[s]))
            return 0;
        ++s;
    }
    return s > shareStart ? 8 : 0;
}

wxString StripLongPathPrefix(const wxString& path)
{
    const std::wstring wide = path.ToStdWstring();
    switch (ClassifyLongPathPrefix(wide, 0, false)) {
    case 4:
        return wxString(wide.substr(4));
    case 8:
        return wxString(L"\\\\" + wide.substr(8));
    default:
        return path;
    }
}

wxString StripLongPathPrefixes(const wxString& text)
{
    const std::wstring s = text.ToStdWstring();
    std::wstring out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        // The boundary is looked up in the input, not the output. After a removed prefix the
        // previous character is a backslash, so a second prefix directly behind it stays.
        const bool atBoundary = i == 0 || IsLongPathPrefixBoundary(s[i - 1]);
        const std::size_t prefix = atBoundary ? ClassifyLongPathPrefix(s, i, true) : 0;
        if (prefix == 8)
            out += L"\\\\";
        if (prefix != 0) {
            i += prefix;
            continue;
        }
        out += s[i];
        ++i;
    }
    return wxString(out);
}

}  // namespace sw
