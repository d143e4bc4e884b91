// One fast pass over SVG source before any XML parser sees it: refuses what
// the parser must never meet (custom entities, internal DTD subsets, too many
// attributes or elements, too deep nesting) and records where every start tag
// and attribute lies, so later findings can point at exact bytes. Malformed
// markup merely ends the scan: the XML parser reports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

#include "svg/validation/SourceDiagnostics.h"

namespace swsvg {

struct ScannedAttribute {
    std::string name;
    std::size_t nameOffset = 0;
    std::size_t endOffset = 0;       // just after the closing quote
    std::size_t valueOffset = 0;     // after the opening quote
    std::size_t valueEndOffset = 0;  // at the closing quote
};

struct ScannedElement {
    std::string name;
    std::size_t offset = 0;  // the '<'
    std::vector<ScannedAttribute> attributes;
    std::int64_t endTagNameOffset = -1;
    bool selfClosing = false;

    const ScannedAttribute* FindAttribute(const wxString& name) const;
};

inline constexpr std::size_t kMaxScannedElements = 100000;
inline constexpr std::size_t kMaxScannedDepth = 256;
inline constexpr std::size_t kMaxScannedAttributes = 200000;

// True when scanning finished or stopped at malformed markup; false with a
// diagnostic, or false without one when cancelled.
bool TokenizeXmlForChecks(const std::string& source, std::vector<ScannedElement>& elements,
                          SvgSourceDiagnostic& diagnostic, const CancelCallback& cancel);
bool CheckEntityReferences(const std::string& source, std::size_t start, std::size_t end,
                           SvgSourceDiagnostic& diagnostic);
// Located at the attribute (name through closing quote) when scanned, else at
// the start tag's '<' and name, else without location.
SvgSourceDiagnostic MakeAttributeDiagnostic(const wxString& code, const wxString& message, const std::string& source,
                                            const ScannedElement* element, const wxString& attribute);

}  // namespace swsvg
