/*
 * Adapts the embedded-style engine to the import sanitiser's two interfaces. The stateless
 * adapters convert text and results between both sides, and the install function registers one
 * static instance of each by address.
 */
#include "styles/embedded/StyleReaders.h"

#include "common/text/TextConversion.h"
#include "styles/embedded/DocumentStyles.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/sanitize/SvgSanitizer.h"

namespace swsvgstyles {

namespace {

class EngineStyleReader : public swsvg::EmbeddedStyleReader {
public:
    bool ReadDocumentStyles(std::string svgUtf8, swsvg::EmbeddedStyleRecord& record) const override
    {
        ImportSource source;
        const bool ok = swsvgstyles::ReadDocumentSheet(svgUtf8, source);
        // Moved only once parsing is done with it; text and diagnostic are handed back even on
        // failure.
        record.text = std::move(svgUtf8);
        record.hasStyleSheet = ok && source.hasStyleSheet;
        record.code = source.diagnostic.code;
        record.message = source.diagnostic.message;
        return ok;
    }
};

class EngineStyleSheetResolver : public swsvg::StyleSheetResolver {
public:
    bool BuildRendererCopy(const wxString& svgText, wxString& rendererCopy) const override
    {
        std::string copy;
        Diagnostic diagnostic;
        if (!swsvgstyles::BuildRendererCopy(sw::ToUtf8(svgText), copy, diagnostic))
            return false;
        rendererCopy = sw::FromUtf8(copy);
        return true;
    }
};

}  // namespace

void InstallEmbeddedStyleReaders()
{
    // Function statics outlive this call, so the registered pointers stay valid; calling again
    // registers the same objects.
    static const EngineStyleReader reader;
    static const EngineStyleSheetResolver resolver;
    swsvg::SetEmbeddedStyleReader(&reader);
    swsvg::SetStyleSheetResolver(&resolver);
}

}  // namespace swsvgstyles
