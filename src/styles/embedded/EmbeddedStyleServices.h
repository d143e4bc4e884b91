// The embedded-style engine behind the document's style services. The
// application installs it (or a service derived from it) at start-up; the
// command-line program can do the same.
#pragma once

#include "svg/document/DocumentServices.h"

namespace swsvgstyles {

// Holds no fields of its own, so one instance carries nothing over from one document to the next.
// Results leave through the reference parameters, and the bool tells whether they may be relied
// on.
class EmbeddedStyleDocumentServices : public swsvg::DocumentServices {
public:
    // source is replaced as a whole, on failure too, and then carries the diagnostic. It is the
    // input MapImportedStyles expects.
    bool ReadDocumentStyles(std::string_view svgText, swsvg::StyleImportSource& source) override;
    // True with an empty rendererText means that svgText itself is to be rendered; an empty result
    // is therefore no failure, and only the return value tells the two apart.
    bool BuildRendererCopy(std::string_view svgText, std::string& rendererText,
                           swsvg::StyleDiagnostic& diagnostic) override;
    bool MapImportedStyles(qvSvgDocument& document, const swsvg::StyleImportSource& source,
                           std::shared_ptr<swsvg::EmbeddedStyles>& styles, swsvg::StyleDiagnostic& diagnostic) override;
    void TransferPreservedStyle(qvSvgDocument& document, wxlunasvg::SVGElement* replaced,
                                wxlunasvg::SVGElement* replacement) override;
    void SyncStyleBindings(qvSvgDocument& document) override;
    void RebindRestoredElements(qvSvgDocument& document) override;
    bool PrepareCanonicalStyleReconciliation(qvSvgDocument& document, std::unique_ptr<sw::Command>& command,
                                             swsvg::StyleDiagnostic& diagnostic,
                                             std::function<void()> callback) override;
    // Accepts any EmbeddedStyles; one that is not a DocumentStyles is written by the base class.
    bool WriteStyleSheet(const qvSvgDocument& document, const swsvg::EmbeddedStyles& styles, std::string& text,
                         swsvg::StyleDiagnostic& diagnostic, const std::vector<std::uint32_t>* selection,
                         int precision) override;
    void ForgetDocument(const wxlunasvg::Document* document) override;
    bool IsIdReferencedByStyles(const wxlunasvg::Document* document, const std::string& utf8Id) override;
};

}  // namespace swsvgstyles
