/*
 * Cuts the text of a `style` attribute into declarations and picks the value that wins for one
 * property. FindInlineStyleValue converts the text to UTF-8, lets SplitCssDeclarations find the
 * cuts, and turns each piece back into a wxString. The pieces are views, so the UTF-8 copy has to
 * outlive the loop over them.
 */
#include "common/text/InlineStyleText.h"

#include <string>

namespace sw {

namespace {

// Unlike IsCssSpace, this one counts the vertical tab too.
bool IsAsciiSpace(wxUniChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Only ASCII white space is trimmed; characters above code 126 never are.
wxString TrimmedCopy(const wxString& text)
{
    size_t begin = 0;
    size_t end = text.length();
    while (begin < end && IsAsciiSpace(text[begin]))
        ++begin;
    while (end > begin && IsAsciiSpace(text[end - 1]))
        --end;
    return text.Mid(begin, end - begin);
}

}  // namespace

std::vector<std::string_view> SplitCssDeclarations(std::string_view css)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    std::size_t depth = 0;
    char quote = 0;
    auto cut = [&](std::size_t end) {
        if (end > start)
            pieces.push_back(css.substr(start, end - start));
        start = end + 1;
    };
    for (std::size_t i = 0; i < css.size(); ++i) {
        const char c = css[i];
        // Comes before the quote test, so an escaped quote neither opens nor closes a string.
        if (c == '\\') {
            ++i;
        } else if (quote) {
            // A line break ends an unclosed string as the tokenizer ends it.
            if (c == quote || c == '\n')
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            const std::size_t close = css.find("*/", i + 2);
            // Leaves i on the comment's closing '/', which the loop then steps over; an unclosed
            // comment swallows the rest of the text.
            i = close == std::string_view::npos ? css.size() : close + 1;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // A stray ')' stays at depth 0; the unsigned count would otherwise wrap and no later
            // ';' would cut.
            depth = depth > 0 ? depth - 1 : 0;
        } else if (c == ';' && depth == 0) {
            cut(i);
        }
    }
    cut(css.size());
    return pieces;
}

wxString FindInlineStyleValue(const wxString& styleText, const wxString& propertyName)
{
    static const wxString kImportant = "!important";
    const wxString name = propertyName.Lower();
    wxString result;
    bool haveImportant = false;

    const std::string text = styleText.utf8_string();
    for (const std::string_view declaration : SplitCssDeclarations(text)) {
        const wxString piece = wxString::FromUTF8(declaration.data(), declaration.size());
        // Only the first colon divides: "fill:url(a:b)" has the value "url(a:b)".
        const size_t colon = piece.find(':');
        if (colon == wxString::npos)
            continue;
        if (TrimmedCopy(piece.Left(colon)).Lower() != name)
            continue;
        wxString value = TrimmedCopy(piece.Mid(colon + 1));
        bool important = false;
        if (value.Lower().EndsWith(kImportant)) {
            value = TrimmedCopy(value.Left(value.length() - kImportant.length()));
            important = true;
        }
        // "fill:red !important;fill:blue" gives "red", while a later important declaration still
        // replaces an earlier one.
        if (!haveImportant || important) {
            result = value;
            haveImportant = haveImportant || important;
        }
    }
    return result;
}

bool IsValidFillRule(const wxString& text)
{
    const wxString rule = TrimmedCopy(text).Lower();
    return rule == "nonzero" || rule == "evenodd";
}

}  // namespace sw
