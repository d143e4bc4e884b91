// Text helpers of the main window, the source views, the export dialogs and
// the import commands: wrapping SVG content into a named group, the comment
// on a file's first line, XML re-indented for display, date-time stamps in
// the settings, export size lists, and whole text files with logged failures.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

class wxDateTime;

namespace sw {

class SettingsStore;

// Largest text the XML re-indenter and the text-file loader take on.
inline constexpr std::size_t kMaxIndentedXmlBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxTextFileBytes = 64 * 1024 * 1024;
// Longest first line ReadLeadingComment looks at.
inline constexpr std::size_t kMaxLeadingLineBytes = 64 * 1024;

// Deepest element nesting the XML readers accept: the toolkit's XML tree is
// freed and written recursively, so deeper text is refused before parsing.
inline constexpr std::size_t kMaxXmlNestingDepth = 256;

// True when no element of the XML text is nested deeper than maxDepth. A
// plain scan that skips comments, processing instructions, CDATA sections,
// declarations and quoted attribute values; it does not check well-formedness.
bool XmlNestingWithin(std::string_view xml, std::size_t maxDepth);

// The trimmed text with the content of its first `svg` element (up to the
// first "</svg>") wrapped in `<g id="...">`, the id escaped for an attribute;
// the text as given when it holds no complete `svg` element.
wxString ExtractSvgMarkup(const wxString& svgText, const wxString& groupId);

// The text of a comment that opens the file's first line (blanks around it
// and inside its markers dropped); empty when there is none or the path is
// not a regular file (a FIFO or device is never waited on).
wxString ReadLeadingComment(const wxString& path);

// The XML re-indented by `Options/SvgCodeIndentSpaces` spaces per level
// (default 2), with an XML declaration first; the input unchanged when it is
// not well-formed, larger than kMaxIndentedXmlBytes or nested deeper than
// kMaxXmlNestingDepth.
wxString FormatXmlIndented(const wxString& xml);
// The same on UTF-8 text, in one pass in linear time: false (and `out`
// empty) where FormatXmlIndented gives its input back. A text with a
// document type declaration or an encoding other than UTF-8 is not
// re-indented.
bool FormatXmlIndentedUtf8(std::string_view xml, std::string& out);

// Settings stamps: local time as YYYY-MM-DDTHH:MM:SS. The store is the
// installed one (CurrentSettingsStore) when none is given; without one
// nothing is written and nothing read.
void FormatDateTime(const wxString& key, const wxDateTime& when, SettingsStore* store = nullptr);
bool ReadStoredDateTime(const wxString& key, wxDateTime& when, SettingsStore* store = nullptr);

// "16;32;256".
wxString JoinSizeList(const std::vector<unsigned>& sizes);

// First minus second (limited to the int range), for sorting sizes.
int CompareSizes(int first, int second);

// The whole file decoded (a byte-order mark selects UTF-8, UTF-16 or UTF-32,
// else UTF-8); empty for an empty file. Failures are logged as errors
// ("Cannot open file '%s'.", "Failed to read file '%s'.") and give empty text.
wxString LoadTextFileToString(const wxString& path);

// Pasted or dropped text: whole SVG markup (an svg start and end tag), or
// a fragment holding at least one SVG content element (letter case ignored).
bool IsCompleteSvgMarkup(const wxString& text);
bool ContainsSvgContentTag(const wxString& text);
// A complete SVG document as it is, a fragment wrapped in an svg root of the
// size (24 for a side that is not positive), anything else empty text.
wxString WrapFragmentInSvg(const wxString& text, float width, float height);

}  // namespace sw
