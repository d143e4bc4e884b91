#include "common/text/SvgMarkupText.h"

#include <algorithm>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>

#include "common/text/XmlText.h"

namespace sw {

namespace {

wxString EscapeAttribute(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const std::string escaped = kXmlAttributeEscaper(std::string_view(utf8.data(), utf8.length()));
    return wxString::FromUTF8(escaped.data(), escaped.size());
}

}  // namespace

wxString ExtractSvgMarkup(const wxString& svgText, const wxString& groupId)
{
    wxString text = svgText;
    text.Trim(true).Trim(false);
    const size_t open = text.find("<svg");
    if (open == wxString::npos)
        return svgText;
    const size_t tagEnd = text.find('>', open);
    if (tagEnd == wxString::npos)
        return svgText;
    const size_t close = text.find("</svg>", tagEnd + 1);
    if (close == wxString::npos)
        return svgText;
    return text.substr(0, tagEnd + 1) + "<g id=\"" + EscapeAttribute(groupId) + "\">" +
           text.substr(tagEnd + 1, close - tagEnd - 1) + "</g>" + text.substr(close);
}

namespace {

// Lower-case tag prefixes that mark SVG content in pasted text.
const char* const kSvgContentTags[] = {
    "<path", "<g",    "<rect",           "<circle",         "<ellipse", "<line", "<polyline", "<polygon",
    "<text", "<defs", "<lineargradient", "<radialgradient", "<symbol",  "<use",  "<clippath", "<mask"};

// "%g" in the C locale whatever the process locale.
wxString WrapSizeText(double value)
{
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << value;
    return wxString::FromUTF8(s.str());
}

}  // namespace

// Searched in place: a pasted icon of many megabytes is not copied to lower
// case for each question.
bool ContainsTagAnyCase(const wxString& text, std::string_view tag)
{
    const wchar_t* begin = text.wc_str();
    const wchar_t* end = begin + text.length();
    const auto same = [](wchar_t c, char t) {
        return (c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c) == static_cast<wchar_t>(t);
    };
    return std::search(begin, end, tag.begin(), tag.end(), same) != end;
}

bool IsCompleteSvgMarkup(const wxString& text)
{
    return ContainsTagAnyCase(text, "<svg") && ContainsTagAnyCase(text, "</svg>");
}

bool ContainsSvgContentTag(const wxString& text)
{
    for (const char* tag : kSvgContentTags)
        if (ContainsTagAnyCase(text, tag))
            return true;
    return false;
}

wxString WrapFragmentInSvg(const wxString& text, float width, float height)
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    if (trimmed.empty())
        return wxString();
    if (IsCompleteSvgMarkup(trimmed))
        return trimmed;
    if (!ContainsSvgContentTag(trimmed))
        return wxString();
    const wxString w = WrapSizeText(width > 0 ? width : 24.f);
    const wxString h = WrapSizeText(height > 0 ? height : 24.f);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w +
           " " + h + "\">" + trimmed + "</svg>";
}

}  // namespace sw
