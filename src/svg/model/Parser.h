// The SVG text parser: one pass over the source, elements built as their
// tags arrive; unknown elements are skipped with their content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wxlunasvg {

class Document;

// Fills the (empty) document from SVG source; false on a structural error,
// and also when the source holds more than kMaxSvgElements elements or
// nests deeper than kMaxSvgDepth.
bool parseSvgText(Document* document, const char* data, std::size_t length);

// Replaces `out` with the text, entity and character references decoded;
// false when it stopped at a reference it cannot read (`out` then holds what
// was decoded before).
bool decodeXmlText(std::string_view text, std::string& out);
// Reads an unsigned 32-bit integer in base 10 or 16.
bool scanUnsigned(std::string_view& text, std::uint32_t& value, int base);

}  // namespace wxlunasvg
