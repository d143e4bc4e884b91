/*
 * Adapts the style engine's free functions to the document's virtual service interface,
 * translating between the engine's types and the document side's. Import takes two steps: the text
 * is read into a StyleImportSource, and a later call turns that back into an ImportSource and maps
 * it onto the document. Engine calls that can report a problem write to a local Diagnostic, which
 * is then copied out, so a success also overwrites an earlier failure in the caller's object.
 * Nothing is kept here between calls.
 */
#include "styles/embedded/EmbeddedStyleServices.h"

#include <limits>
#include <string_view>
#include <utility>

#include "styles/embedded/ImportMapping.h"
#include "styles/embedded/Reconciliation.h"
#include "styles/embedded/StructureGuard.h"
#include "styles/embedded/StyleSheetOutput.h"
#include "svg/document/qvSvgDocument.h"

namespace swsvgstyles {

namespace {

// Caps instead of wrapping: 3000000000 becomes 2147483647, where a plain cast would give a
// negative line. 0 stays 0, so a failure without a position can still be told apart.
std::int32_t Narrow(std::uint64_t value)
{
    return static_cast<std::int32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

// Sets the four fields whatever they held, so copying a fresh Diagnostic clears the target: both
// texts empty, line and column 0.
void CopyOut(const Diagnostic& from, swsvg::StyleDiagnostic& to)
{
    to.code = from.code;
    to.message = from.message;
    to.line = Narrow(from.line);
    to.column = Narrow(from.column);
}

}  // namespace

bool EmbeddedStyleDocumentServices::ReadDocumentStyles(std::string_view svgText, swsvg::StyleImportSource& source)
{
    ImportSource read;
    const bool ok = swsvgstyles::ReadDocumentSheet(svgText, read);
    // Reset first so that a reused object keeps nothing from an earlier read: without a sheet, the
    // text and tree below are not assigned at all.
    source = swsvg::StyleImportSource{};
    source.hasStyleSheet = read.hasStyleSheet;
    // A plain icon's text is not needed again; a styled one is mapped from it.
    if (read.hasStyleSheet) {
        source.source = std::move(read.source);
        source.sourceTree = std::move(read.tree);
    }
    CopyOut(read.diagnostic, source.diagnostic);
    source.message = read.diagnostic.message;
    return ok;
}

bool EmbeddedStyleDocumentServices::BuildRendererCopy(std::string_view svgText, std::string& rendererText,
                                                      swsvg::StyleDiagnostic& diagnostic)
{
    Diagnostic own;
    // Without the text "<style" the copy is the source itself: it is not
    // made only to be compared and dropped (a large icon's text is the most
    // memory the load holds).
    if (svgText.find("<style") == std::string_view::npos) {
        CopyOut(own, diagnostic);
        rendererText.clear();
        return true;
    }
    std::string copy;
    // The namespace must be spelled out: inside this method the plain name finds the member, which
    // hides the free function. The same holds for the other methods that share a name with the
    // function they call. The text goes to a local first, so whatever a failed call leaves there
    // does not reach the caller.
    const bool ok = swsvgstyles::BuildRendererCopy(svgText, copy, own);
    CopyOut(own, diagnostic);
    // An empty text stands for the source, so an unchanged copy is not kept.
    if (!ok || copy == svgText)
        rendererText.clear();
    else
        rendererText = std::move(copy);
    return ok;
}

bool EmbeddedStyleDocumentServices::MapImportedStyles(qvSvgDocument& document, const swsvg::StyleImportSource& source,
                                                      std::shared_ptr<swsvg::EmbeddedStyles>& styles,
                                                      swsvg::StyleDiagnostic& diagnostic)
{
    // source is const, so its parts are assigned and not moved, and the caller can still use it
    // afterwards. A message is taken over only together with a code. Positions are raised to at
    // least 0 before the cast, because -1 as an unsigned 64-bit number would be
    // 18446744073709551615.
    ImportSource import;
    import.source = source.source;
    import.hasStyleSheet = source.hasStyleSheet;
    import.tree = source.sourceTree;
    import.diagnostic.code = source.diagnostic.code;
    import.diagnostic.message = source.diagnostic.code.empty() ? std::string() : source.diagnostic.message;
    import.diagnostic.line = static_cast<std::uint64_t>(std::max(0, source.diagnostic.line));
    import.diagnostic.column = static_cast<std::uint64_t>(std::max(0, source.diagnostic.column));
    Diagnostic own;
    const bool ok = swsvgstyles::MapImportedStyles(document, import, own);
    CopyOut(own, diagnostic);
    // Read back from the document only after the mapping has succeeded; otherwise the caller's
    // pointer keeps what it held.
    if (ok)
        styles = document.GetEmbeddedStyles();
    return ok;
}

void EmbeddedStyleDocumentServices::TransferPreservedStyle(qvSvgDocument& document, wxlunasvg::SVGElement* replaced,
                                                           wxlunasvg::SVGElement* replacement)
{
    swsvgstyles::TransferPreservedStyle(document, replaced, replacement);
}

void EmbeddedStyleDocumentServices::SyncStyleBindings(qvSvgDocument& document)
{
    swsvgstyles::SyncStyleBindings(document);
}

void EmbeddedStyleDocumentServices::RebindRestoredElements(qvSvgDocument& document)
{
    swsvgstyles::RebindRestoredElements(document);
}

bool EmbeddedStyleDocumentServices::PrepareCanonicalStyleReconciliation(qvSvgDocument& document,
                                                                        std::unique_ptr<sw::Command>& command,
                                                                        swsvg::StyleDiagnostic& diagnostic,
                                                                        std::function<void()> callback)
{
    Diagnostic own;
    // The callback came in by value, so it can be moved on without another copy.
    const bool ok = swsvgstyles::PrepareCanonicalStyleReconciliation(document, command, own, std::move(callback));
    CopyOut(own, diagnostic);
    return ok;
}

bool EmbeddedStyleDocumentServices::WriteStyleSheet(const qvSvgDocument& document, const swsvg::EmbeddedStyles& styles,
                                                    std::string& text, swsvg::StyleDiagnostic& diagnostic,
                                                    const std::vector<std::uint32_t>* selection, int precision)
{
    // Casting a pointer and not the reference makes another type give null instead of throwing
    // std::bad_cast; null then selects the base writer.
    const auto* model = dynamic_cast<const DocumentStyles*>(&styles);
    // A document without a sheet keeps the plain writer's output.
    if (!model)
        return swsvg::DocumentServices::WriteStyleSheet(document, styles, text, diagnostic, selection, precision);
    Diagnostic own;
    const bool ok = swsvgstyles::WriteStyleSheet(document, *model, text, own, selection, precision);
    CopyOut(own, diagnostic);
    return ok;
}

void EmbeddedStyleDocumentServices::ForgetDocument(const wxlunasvg::Document* document)
{
    swsvgstyles::ForgetDocument(document);
}

bool EmbeddedStyleDocumentServices::IsIdReferencedByStyles(const wxlunasvg::Document* document,
                                                            const std::string& utf8Id)
{
    return swsvgstyles::IsIdReferencedByStyles(document, utf8Id);
}

}  // namespace swsvgstyles
