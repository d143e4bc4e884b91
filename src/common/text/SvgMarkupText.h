// SVG markup handled as text: pasted or dropped text told apart and wrapped
// into a document, and a document's content wrapped into a named group.
#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

namespace sw {

// The trimmed text with the content of its first `svg` element (up to the
// first "</svg>") wrapped in `<g id="...">`, the id escaped for an attribute;
// the text as given when it holds no complete `svg` element.
wxString ExtractSvgMarkup(const wxString& svgText, const wxString& groupId);

// Pasted or dropped text: whole SVG markup (an svg start and end tag), or
// a fragment holding at least one SVG content element (letter case ignored).
bool IsCompleteSvgMarkup(const wxString& text);
bool ContainsSvgContentTag(const wxString& text);
// Whether `text` holds the lower-case ASCII `tag` in any letter case.
bool ContainsTagAnyCase(const wxString& text, std::string_view tag);
// A complete SVG document as it is, a fragment wrapped in an svg root of the
// size (24 for a side that is not positive), anything else empty text.
wxString WrapFragmentInSvg(const wxString& text, float width, float height);
// The same on UTF-8 text, so that a large paste is not widened for it.
std::string WrapFragmentInSvgUtf8(std::string_view text, float width, float height);

}  // namespace sw
