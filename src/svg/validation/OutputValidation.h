// The final check of SVG text the program produced, before it is written or
// handed on.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "svg/validation/SourceDiagnostics.h"

namespace swsvg {

// True when the text parses as XML, has a root whose local name is exactly
// "svg", and holds only finite, in-range numbers.
bool ValidateSvgOutput(const wxString& svgText, wxString* error = nullptr);
// The same check on UTF-8 text (invalid UTF-8 is not a valid document). One
// streaming pass in linear time; text nested deeper than kMaxXmlDepth or
// holding more than kMaxXmlElements elements is refused with a message.
bool ValidateSvgOutputUtf8(std::string_view svgText, wxString* error = nullptr);

// The limits every XML text must pass before a toolkit XML tree is built over
// it: that tree is freed recursively, so depth is what keeps it safe.
inline constexpr int kMaxXmlDepth = 256;
inline constexpr std::size_t kMaxXmlElements = 100000;

bool CheckXmlLimits(std::string_view text, wxString* error = nullptr);

// A refusal of the checks above or of the number checks as a finding: its
// English message, with the marked format and arguments it was filled from
// when it is one of their own texts, so that a window can show it in the
// interface language. Any other text is kept as the message alone.
SvgSourceDiagnostic OutputRefusalFinding(const wxString& message);

// What a reader of a plain text is shown: each start tag with its
// attributes (values as an XML parser hands them over: references replaced,
// white space made spaces), an empty element's as a start and an end.
// Names and values view the text or the reader's own buffers, valid during
// the call. A false answer ends the reading.
class PlainSvgVisitor {
public:
    using Attributes = std::vector<std::pair<std::string_view, std::string_view>>;
    virtual ~PlainSvgVisitor() = default;
    virtual bool OnStartTag(std::string_view name, const Attributes& attributes) = 0;
    virtual void OnEndTag() = 0;
};

// Reads a text of the form the program writes (no byte-order mark, an XML
// declaration of its own kind, elements with at most 64 attributes, the five
// named references and character references, comments, CDATA; no document
// type, no processing instruction, ASCII names, an svg root, within the
// limits above) in place, in one pass, showing its tags (not text, comments
// or CDATA). False when the text is not of that form or the visitor stopped
// (the visitor may have seen part of it): a general XML parser then reads it.
// What it reads to the end an XML parser reads as well-formed. Numbers are not
// checked.
bool VisitPlainSvgText(std::string_view text, PlainSvgVisitor& visitor);

}  // namespace swsvg
