// Read-only queries of the embedded style panel: the rule rows with their
// usage, how the selection is styled, the elements of a rule and the text
// an edit would give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "styles/embedded/ClassStyles.h"

class qvSvgDocument;

namespace swsvgstyles {

struct EmbeddedStyleRow {
    Rule rule;
    std::uint32_t assigned = 0;
    std::uint32_t affectedDescendants = 0;
    bool locallyOverridden = false;
};

struct EmbeddedStyleOverview {
    std::vector<EmbeddedStyleRow> rows;
    std::string selectionSummary;
    std::uint64_t revision = 0;
    std::string selectionSignature;
    std::string sharedRuleIdentity;
};

bool DescribeEmbeddedStyles(const qvSvgDocument& document, EmbeddedStyleOverview& overview, Diagnostic& diagnostic,
                            const std::vector<wxlunasvg::SVGElement*>& selection);
bool CollectRuleElements(const qvSvgDocument& document, const std::string& identity,
                         std::vector<wxlunasvg::SVGElement*>& elements, Diagnostic& diagnostic);
// UTF-8 text of the document as the request would leave it.
bool PreviewStyleEdit(const qvSvgDocument& document, const EditRequest& request, std::string& text,
                      Diagnostic& diagnostic);

// Whether the panel's list needs no rebuild; the overridden flag does not
// count.
bool EmbeddedStyleRowsEqual(const std::vector<EmbeddedStyleRow>& first, const std::vector<EmbeddedStyleRow>& second);

}  // namespace swsvgstyles
