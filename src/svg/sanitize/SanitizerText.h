// Text helpers the sanitiser's stages share: conversions, trimming, number
// scanning and attribute access on toolkit XML nodes. Internal to the
// sanitiser.
#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>
#include <wx/xml/xml.h>

#include "common/text/NumberText.h"
#include "common/text/TextConversion.h"
#include "common/text/XmlText.h"

namespace swsvg::sanitize_text {

inline std::string Utf8(const wxString& text) { return sw::ToUtf8(text); }
inline wxString Wide(std::string_view utf8) { return sw::FromUtf8(utf8); }

using sw::IsXmlSpace;

inline std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

inline std::string Trimmed(std::string_view text) { return std::string(sw::TrimClassicSpace(text)); }

inline bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

inline bool IsElement(const wxXmlNode* node) { return node && node->GetType() == wxXML_ELEMENT_NODE; }

inline std::string NameOf(const wxXmlNode* node) { return Utf8(node->GetName()); }
inline std::string LowerNameOf(const wxXmlNode* node) { return LowerAscii(Utf8(node->GetName())); }

// An attribute name given as UTF-8 (mostly an ASCII literal). ASCII is
// widened directly: the locale's converter costs more than the lookup.
inline wxString AsciiName(const char* name)
{
    for (const char* c = name; *c; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80)
            return wxString::FromUTF8(name);
    }
    return wxString::FromAscii(name);
}

inline bool HasAttr(const wxXmlNode* node, const char* name) { return node->HasAttribute(AsciiName(name)); }

// The attribute as UTF-8; empty when absent.
inline std::string Attr(const wxXmlNode* node, const char* name)
{
    wxString value;
    if (!node->GetAttribute(AsciiName(name), &value))
        return {};
    return Utf8(value);
}

inline void DeleteAllAttributes(wxXmlNode* node, const char* name)
{
    const wxString wide = AsciiName(name);
    while (node->DeleteAttribute(wide)) {
    }
}

// The runs of text between separators; empty runs are dropped.
template <typename IsSeparator> std::vector<std::string_view> SplitFields(std::string_view text, IsSeparator separator)
{
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && separator(text[i]))
            ++i;
        std::size_t j = i;
        while (j < text.size() && !separator(text[j]))
            ++j;
        if (j > i)
            fields.push_back(text.substr(i, j - i));
        i = j;
    }
    return fields;
}

// Views into a temporary would dangle.
template <typename IsSeparator> std::vector<std::string_view> SplitFields(std::string&&, IsSeparator) = delete;

// Every number the pattern [+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)? finds,
// left to right, without separators needed between them.
inline std::vector<std::string_view> ScanNumberTokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = sw::MatchDecimal(text.substr(i));
        if (length == 0) {
            ++i;
            continue;
        }
        tokens.push_back(text.substr(i, length));
        i += length;
    }
    return tokens;
}

std::vector<std::string_view> ScanNumberTokens(std::string&&) = delete;

// The longest decimal prefix of the text as a number, `fallback` when there
// is none. An overflowing prefix reads as the signed infinity.
inline double NumericPrefix(std::string_view text, double fallback)
{
    const std::size_t length = sw::MatchDecimal(text);
    if (length == 0)
        return fallback;
    double value = fallback;
    sw::ReadDecimal(text.substr(0, length), value);
    return value;
}

// A text that is one whole decimal number, finite, in range.
inline bool ReadWholeNumber(std::string_view text, double& value)
{
    if (text.empty() || sw::MatchDecimal(text) != text.size())
        return false;
    double v = 0;
    if (sw::ReadDecimal(text, v) != sw::NumberRead::Ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Fixed point with the given number of decimals, classic locale.
inline std::string FixedDecimals(double value, int decimals)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}

}  // namespace swsvg::sanitize_text

namespace swsvg {

// At `at`, a reference url( [space] [quote] #id [same quote] [space] ) with
// "url" in any case; on success the identifier and the end of the match.
bool MatchUrlReference(std::string_view text, std::size_t at, std::string_view& id, std::size_t& end);

}  // namespace swsvg
