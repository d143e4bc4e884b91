// XML re-indented for display in the source views, and the nesting test the
// XML readers make before they build a tree.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <wx/string.h>

namespace sw {

// Largest text the XML re-indenter takes on.
inline constexpr std::size_t kMaxIndentedXmlBytes = 16 * 1024 * 1024;

// Deepest element nesting the XML readers accept: the toolkit's XML tree is
// freed and written recursively, so deeper text is refused before parsing.
inline constexpr std::size_t kMaxXmlNestingDepth = 256;

// True when no element of the XML text is nested deeper than maxDepth. A
// plain scan that skips comments, processing instructions, CDATA sections,
// declarations and quoted attribute values; it does not check well-formedness.
bool XmlNestingWithin(std::string_view xml, std::size_t maxDepth);

// The XML re-indented by `Options/SvgCodeIndentSpaces` spaces per level
// (default 2), with an XML declaration first. The content of text, tspan and
// textPath elements, and of any element holding character data beside its
// children, is written exactly as read: no line break or indent is added
// there and no whitespace dropped, since SVG draws it. The input unchanged
// when it is not well-formed, larger than kMaxIndentedXmlBytes or nested
// deeper than kMaxXmlNestingDepth.
wxString FormatXmlIndented(const wxString& xml);
// The same on UTF-8 text, in two passes in linear time: false (and `out`
// empty) where FormatXmlIndented gives its input back. A text with a
// document type declaration or an encoding other than UTF-8 is not
// re-indented.
bool FormatXmlIndentedUtf8(std::string_view xml, std::string& out);

}  // namespace sw
