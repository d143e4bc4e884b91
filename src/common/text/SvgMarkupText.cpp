/*
 * Recognises SVG markup by searching its text for tags, without parsing it, and puts a group
 * inside a document or an svg root around a fragment. The two wrapping functions trim first, pass
 * text with both svg tags through, require a content tag of the rest and only then build a root.
 * The wide and UTF-8 versions share the tag table and the number formatting and take the same
 * steps in the same order, so a change to one belongs in the other too.
 */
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
    // The escaper works on UTF-8 bytes, so the id goes there and back; the lengths are passed
    // along so that no terminator is relied on.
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
    // Searched from behind the start tag, so that `close` is at least tagEnd + 1 and the length
    // taken below cannot wrap around.
    const size_t close = text.find("</svg>", tagEnd + 1);
    if (close == wxString::npos)
        return svgText;
    // For "<svg><path/></svg>" tagEnd is 4 and close is 12, so the 7 characters of "<path/>" land
    // inside the group.
    return text.substr(0, tagEnd + 1) + "<g id=\"" + EscapeAttribute(groupId) + "\">" +
           text.substr(tagEnd + 1, close - tagEnd - 1) + "</g>" + text.substr(close);
}

namespace {

// Lower-case tag prefixes that mark SVG content in pasted text.
const char* const kSvgContentTags[] = {
    "<path", "<g",    "<rect",           "<circle",         "<ellipse", "<line", "<polyline", "<polygon",
    "<text", "<defs", "<lineargradient", "<radialgradient", "<symbol",  "<use",  "<clippath", "<mask"};

// "%g" in the C locale whatever the process locale.
std::string WrapSizeUtf8(double value)
{
    std::ostringstream s;
    // A process locale with a decimal comma would write 1.5 as "1,5", which a viewBox reads as two
    // numbers.
    s.imbue(std::locale::classic());
    s << value;
    return s.str();
}

wxString WrapSizeText(double value) { return wxString::FromUTF8(WrapSizeUtf8(value)); }

// The blanks the toolkit's Trim takes off.
bool IsTrimmedBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Only the text's letters are folded, so `tag` must be lower case already: a capital in it would
// never match.
bool ContainsTagAnyCaseUtf8(std::string_view text, std::string_view tag)
{
    const auto same = [](char c, char t) { return (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) == t; };
    return std::search(text.begin(), text.end(), tag.begin(), tag.end(), same) != text.end();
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
    // Asks only whether both tags occur, not in which order or how they nest.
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
    // NaN compares false with 0, so it gets 24 just as zero and negative sizes do.
    const wxString w = WrapSizeText(width > 0 ? width : 24.f);
    const wxString h = WrapSizeText(height > 0 ? height : 24.f);
    // The viewBox repeats the width and height, so the fragment's coordinates are not scaled.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w +
           " " + h + "\">" + trimmed + "</svg>";
}

std::string WrapFragmentInSvgUtf8(std::string_view text, float width, float height)
{
    // Trimming only narrows the view; the text itself is first copied into the result. The blanks
    // must stay those of the wide version's Trim, or the two would disagree on the same paste.
    while (!text.empty() && IsTrimmedBlank(text.back()))
        text.remove_suffix(1);
    while (!text.empty() && IsTrimmedBlank(text.front()))
        text.remove_prefix(1);
    if (text.empty())
        return std::string();
    if (ContainsTagAnyCaseUtf8(text, "<svg") && ContainsTagAnyCaseUtf8(text, "</svg>"))
        return std::string(text);
    bool content = false;
    // Once one tag is found, the short circuit spares the remaining searches through the text.
    for (const char* tag : kSvgContentTags)
        content = content || ContainsTagAnyCaseUtf8(text, tag);
    if (!content)
        return std::string();
    const std::string w = WrapSizeUtf8(width > 0 ? width : 24.f);
    const std::string h = WrapSizeUtf8(height > 0 ? height : 24.f);
    std::string wrapped = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
                          "\" viewBox=\"0 0 " + w + " " + h + "\">";
    wrapped.append(text);
    wrapped += "</svg>";
    return wrapped;
}

}  // namespace sw
