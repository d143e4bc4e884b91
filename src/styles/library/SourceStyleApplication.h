// Applying a saved style to the text of an SVG file without rewriting it:
// the few byte ranges a style changes are edited in place and everything
// else (formatting, comments, attribute order) stays byte for byte. A result
// is handed out only after it was loaded again and needed no further change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/TextNote.h"
#include "styles/library/ApplyStyle.h"

namespace swstyles {

struct StyleAttributeSpan {
    std::uint64_t valueStart = 0;
    std::uint64_t valueEnd = 0;  // the closing quote
    std::uint64_t insertOffset = 0;  // the '/' or '>' that ends the start tag
    char quote = '"';
    bool present = false;
};

struct SourceEdit {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::string replacement;
};

// `requestedIds` empty: every plain shape outside resources. `output` is the
// source unless a verified result replaces it.
bool MapStyleEditToSource(const ElementStyle& style, std::uint32_t mode, const std::vector<std::string>& requestedIds,
                          const std::string& source, std::string& output, Diagnostic& diagnostic,
                          std::uint64_t& targetCount);
// As above, keeping a refusal built from parts (an identifier, an element's
// name) as a note too, for a window to show in the interface language; the
// note stays empty where the message is one whole text.
bool MapStyleEditToSource(const ElementStyle& style, std::uint32_t mode, const std::vector<std::string>& requestedIds,
                          const std::string& source, std::string& output, Diagnostic& diagnostic, sw::TextNote& note,
                          std::uint64_t& targetCount);

bool IsStyleResourceElementName(std::string_view tag);
// Scans the start tag that opens at `start` (its '<') and ends before
// `startTagEnd`.
bool FindStyleAttribute(std::string_view text, std::uint64_t start, std::uint64_t startTagEnd,
                        StyleAttributeSpan& span);
std::string EscapeAttributeText(std::string_view text, char quote);
std::string WriteGradientSourceMarkup(const PendingGradient& gradient);

}  // namespace swstyles
