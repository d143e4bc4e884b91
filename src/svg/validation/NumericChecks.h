// Checks that every number in SVG (or XAML) text is finite and fits a
// single-precision float, so that a value such as 1e39, NaN or -1.#IND never
// reaches the element model or leaves the program in written output. The
// checks do not parse the grammar of each attribute: they find the numbers in
// the text and read them.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include <wx/string.h>
#include <wx/translation.h>

class wxXmlNode;

namespace swsvg {

// The number checks' refusals, marked for the catalogues: the element and
// attribute, or the style property, fill them.
inline constexpr const char* kBadNumberInAttribute =
    wxTRANSLATE("SVG contains a non-finite or out-of-range number in %s @%s.");
inline constexpr const char* kBadNumberInStyle =
    wxTRANSLATE("SVG contains a non-finite or out-of-range number in style property %s.");

// The 81 attribute (and CSS property) names whose values are numeric.
// Membership is exact and case-sensitive.
const std::unordered_set<std::string>& NumericAttributeNames();
bool IsNumericAttribute(const wxString& name);

// The text and CDATA children of an element, joined.
wxString ElementText(const wxXmlNode* element);

// The XAML attribute names whose values are numeric.
const std::unordered_set<std::string>& XamlNumericAttributeNames();

// False when the text holds "nan", "inf" or "#ind" in any letter case, or a
// number that is not finite or larger in magnitude than the largest float.
// Units, keywords and punctuation around numbers are skipped.
bool HasOnlyFiniteNumbers(const wxString& value);
// The same for UTF-8 text, without a round trip through the toolkit string.
bool HasOnlyFiniteNumbersUtf8(std::string_view value);

// The text with comments, quoted strings and var()/url() calls each replaced by
// one blank, so that their contents are never read as numbers.
std::string BlankCssNonNumericParts(const std::string& text);

// Checks every numeric declaration of a style attribute or a whole style
// sheet. On failure `message` (when given) names the property.
bool CheckStyleNumbers(const wxString& declarations, wxString* message = nullptr);

// Checks the numeric attributes, style attributes and style elements of an
// element and its descendants (metadata, title, desc and foreignObject are
// skipped whole). With `xaml`, XAML's numeric attributes are checked too. On
// the first bad value returns false with a message naming element and
// attribute. Walks without recursion, so any depth is safe.
bool CheckTreeNumbers(const wxXmlNode* node, wxString* message = nullptr, bool xaml = false);

// Throws SvgNumericError when produced vector text (SVG or XAML) is empty, is
// not XML, or holds a bad number.
void CheckVectorOutput(const wxString& text);

}  // namespace swsvg
