#include "ui/LongPathPrefixes.h"

#include <string>

namespace sw {

namespace {

bool IsLongPathPrefixBoundary(wxUniChar c)
{
    switch (c.GetValue()) {
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '"':
    case '\'':
    case '(':
    case ':':
    case ';':
    case '<':
    case '=':
    case '[':
    case '{':
    case 0x202A:
        return true;
    default:
        return false;
    }
}

bool IsForbiddenInUncName(wxUniChar c)
{
    const auto v = c.GetValue();
    return v < 32 || v == '"' || v == '*' || v == '/' || v == ':' || v == '<' || v == '>' || v == '?' || v == '|';
}

bool EndsUncShare(wxUniChar c)
{
    const auto v = c.GetValue();
    return v == '\\' || v == '\t' || v == '\n' || v == '\r' || v == '"' || v == '\'';
}

bool StartsWithLongPathPrefix(const std::u32string& s, size_t i) { return s.compare(i, 4, U"\\\\?\\") == 0; }

bool IsAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The UNC form needs a server name ended by a backslash and a share name
// ended by a backslash, a quote, a line break, a tab or the end.
bool IsUncLongPathAt(const std::u32string& s, size_t i)
{
    if (s.size() - i < 8 || !StartsWithLongPathPrefix(s, i))
        return false;
    auto upper = [](char32_t c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; };
    if (upper(s[i + 4]) != 'U' || upper(s[i + 5]) != 'N' || upper(s[i + 6]) != 'C' || s[i + 7] != '\\')
        return false;
    size_t p = i + 8;
    const size_t serverStart = p;
    while (p < s.size() && s[p] != '\\') {
        if (IsForbiddenInUncName(wxUniChar(s[p])))
            return false;
        ++p;
    }
    if (p >= s.size() || p == serverStart)
        return false;
    ++p;
    const size_t shareStart = p;
    while (p < s.size() && !EndsUncShare(wxUniChar(s[p]))) {
        if (IsForbiddenInUncName(wxUniChar(s[p])))
            return false;
        ++p;
    }
    return p > shareStart;
}

}  // namespace

wxString StripLongPathPrefixes(const wxString& text)
{
    std::u32string s;
    s.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
        s += static_cast<char32_t>((*it).GetValue());
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const bool atBoundary = i == 0 || IsLongPathPrefixBoundary(wxUniChar(s[i - 1]));
        if (atBoundary && s.size() - i >= 7 && StartsWithLongPathPrefix(s, i) && IsAsciiLetter(s[i + 4]) &&
            s[i + 5] == ':' && s[i + 6] == '\\') {
            i += 4;
            continue;
        }
        if (atBoundary && IsUncLongPathAt(s, i)) {
            out += U"\\\\";
            i += 8;
            continue;
        }
        out += s[i];
        ++i;
    }
    wxString result;
    result.reserve(out.size());
    for (char32_t c : out)
        result += wxUniChar(static_cast<wxUint32>(c));
    return result;
}

}  // namespace sw
