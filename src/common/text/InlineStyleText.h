// Small helpers over the text of an inline `style` attribute, shared by the
// transformation services, the commands and the value-text helpers.
#pragma once

#include <string_view>
#include <vector>

#include <wx/string.h>

namespace sw {

// White space as CSS defines it: blank, tab, line feed, form feed, carriage
// return (no vertical tab).
inline bool IsCssSpace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// The declarations of a CSS declaration list, as a CSS tokenizer reads
// them: a ";" ends one only outside quoted strings, parentheses and
// comments, and a backslash takes the character behind it along. Empty
// pieces are left out; the pieces point into `css`.
std::vector<std::string_view> SplitCssDeclarations(std::string_view css);
std::vector<std::string_view> SplitCssDeclarations(std::string&&) = delete;

// The value that the declarations of a `style` text give a property (names
// compared without case), or empty text. The last declaration wins, and an
// "!important" one beats every ordinary one. The value keeps its case.
wxString FindInlineStyleValue(const wxString& styleText, const wxString& propertyName);

// True when the text, trimmed and lower-cased, is "nonzero" or "evenodd".
bool IsValidFillRule(const wxString& text);

}  // namespace sw
