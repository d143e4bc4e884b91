// The SVG vocabulary (element, attribute and CSS property names, named
// colours), close-name suggestions, the foreign-namespace test and the small
// value grammars of the semantic checks. Pure computation on UTF-8 text; the
// word sets are built once and only read afterwards.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <wx/string.h>

class wxXmlNode;

namespace swsvg {

// The namespace name of SVG elements.
inline const wxString kSvgNamespace = wxS("http://www.w3.org/2000/svg");

enum class ValueCheck { Valid = 0, Invalid = 1, Unchecked = 2 };

using WordSet = std::unordered_set<std::string>;

std::string_view TrimCssWhitespace(std::string_view text);
bool IsWordInList(std::string_view word, std::string_view list);
WordSet MakeWordSet(std::string_view list);
std::string AsciiLower(std::string_view text);

const WordSet& KnownElementNames();
const WordSet& KnownAttributeNames();
const WordSet& KnownCssProperties();
const WordSet& NamedColors();

std::string FindClosestName(std::string_view name, const WordSet& names);
bool IsForeignElement(const wxXmlNode* element);

bool IsCssWideKeyword(std::string_view value);
// Reads one number at the front of `view` and advances past it; with an
// output the number must convert to a finite double.
bool ReadCssNumber(std::string_view& view, double* value = nullptr);
bool HasBalancedQuotesAndParentheses(std::string_view value);
bool UsesUncheckedFunction(std::string_view value);
bool HasBalancedUncheckedFunction(const wxString& value);
ValueCheck CheckLength(std::string_view value, bool nonNegative, bool allowAuto);
ValueCheck CheckLengthList(std::string_view value, bool nonNegative, bool allowNone);
bool ReadNumberList(std::string_view value, std::vector<double>& numbers, std::size_t maxCount);
bool IsDimensionList(std::string_view value);
ValueCheck CheckTransformList(std::string_view value, bool cssSyntax);
ValueCheck CheckColor(std::string_view value);
ValueCheck CheckPaint(std::string_view value);

}  // namespace swsvg
