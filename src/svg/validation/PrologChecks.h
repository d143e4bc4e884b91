// Light checks at the import boundary: the prolog of SVG text before an
// importer parses it (no processing instructions, no markup declarations but
// the SVG 1.1 document type, a supported encoding, bounded nesting), with the
// position of every element recorded. Plain scans: the text comes from
// outside and may be of any length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class wxXmlNode;

namespace swsvg {

struct ElementSpan {
    std::string name;
    std::uint64_t start = 0;
    std::uint64_t startTagEnd = 0;
    std::uint64_t end = 0;  // 0 until the end tag has been seen
    std::int64_t parent = -1;
    wxXmlNode* node = nullptr;
};

// `prepared` is a copy of `source` that the caller parses next on success:
// an accepted document type is blanked and a byte-order mark removed. An
// empty `prepared` is filled only when the text must change, so that a
// large file with nothing to change is not copied: the caller then parses
// `source` itself.
bool CheckXmlPrologForImport(std::string_view source, std::string& prepared, std::vector<ElementSpan>& elements,
                             std::string& message);
bool CheckDeclaredEncoding(std::string_view source, const std::string& declaration, std::string& message);
// The marked English format, and what fills its "%s", that a refusal of the
// two checks above was made from; false for any other text.
bool FindPrologMessageFormat(const std::string& message, std::string& format, std::vector<std::string>& arguments);

struct EncodingDeclarationMatch {
    bool found = false;
    std::size_t valueOffset = 0;  // into the searched text
    std::string value;
};
// Finds white space, "encoding", '=' and a quoted value (no quotes inside)
// anywhere in the text.
EncodingDeclarationMatch FindEncodingDeclaration(std::string_view text);
// True when the whole declaration is the SVG 1.1 document type.
bool IsSvg11DocumentType(std::string_view declaration);

}  // namespace swsvg
