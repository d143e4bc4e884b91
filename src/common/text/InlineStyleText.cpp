#include "common/text/InlineStyleText.h"

namespace sw {

namespace {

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

wxString FindInlineStyleValue(const wxString& styleText, const wxString& propertyName)
{
    static const wxString kImportant = "!important";
    const wxString name = propertyName.Lower();
    wxString result;
    bool haveImportant = false;

    size_t start = 0;
    const size_t length = styleText.length();
    while (start <= length) {
        size_t end = styleText.find(';', start);
        if (end == wxString::npos)
            end = length;
        const wxString piece = styleText.Mid(start, end - start);
        start = end + 1;
        if (piece.empty())
            continue;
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
