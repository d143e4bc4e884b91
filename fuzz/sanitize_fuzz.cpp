// The import sanitiser on any bytes: a refusal comes with no size and its
// diagnostic inside the text, an accepted source gives well-formed SVG that
// passes the output check, and the sanitiser accepts its own output again.
// Handed the tree an open's checks loaded, it gives what it gives parsing
// the bytes itself. Nothing that runs script, loads a document or reaches
// outside the file survives, as an outside namespace-aware reading judges it.
#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/string.h>

#include "FuzzSupport.h"
#include "TextChecks.h"
#include "common/text/TextConversion.h"
#include "svg/sanitize/support/InertOutput.h"
#include "styles/embedded/StyleReaders.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/OpenFindings.h"
#include "svg/validation/OutputValidation.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/SourceValidation.h"
#include "svg/validation/XmlTreeLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::QuietToolkitLog();
    // Style sheets are read and resolved as in the editor.
    swsvgstyles::InstallEmbeddedStyleReaders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(swfuzz::AsText(data, size));
    swsvg::PixelSize canvas;
    swsvg::SvgSourceDiagnostic diagnostic;
    const wxString sanitized = swsvg::SanitizeSvgBytesWithDiagnostics(bytes, canvas, &diagnostic);
    {
        swsvg::LoadedXmlTree tree;
        (void)swsvg::CheckDecodedSource(true, bytes, {}, true, &tree);
        swsvg::PixelSize shared;
        swsvg::SvgSourceDiagnostic sharedDiagnostic;
        const std::string fromTree =
            swsvg::SanitizeSvgBytesToUtf8(bytes, shared, &sharedDiagnostic, nullptr, nullptr, &tree);
        swfuzz::Require(fromTree == sw::ToUtf8(sanitized) && sharedDiagnostic.code == diagnostic.code &&
                            shared.width == canvas.width && shared.height == canvas.height,
                        "the checks' tree sanitises as the bytes parsed again", fromTree);
        swfuzz::Require(tree.document.GetRoot() == nullptr, "the sanitiser leaves the checks' tree empty");
    }
    if (sanitized.empty()) {
        swfuzz::Require(canvas.width == -1 && canvas.height == -1, "a refusal gives no canvas size");
        // Positions count in the UTF-8 text; other encodings are not compared.
        if (swsvg::IsStrictUtf8(bytes))
            swfuzz::RequireDiagnosticInside(diagnostic, bytes);
        return 0;
    }
    const std::string utf8 = sw::ToUtf8(sanitized);
    swfuzz::RequireWellFormed(utf8, "the sanitised text is well-formed XML", bytes);
    wxString outputError;
    swfuzz::Require(swsvg::ValidateSvgOutputUtf8(utf8, &outputError), "the sanitised text passes the output check",
                    sw::ToUtf8(outputError) + "\n--- sanitised:\n" + utf8);

    swfuzz::Require(swtest::FindActiveMarkup(utf8).empty(), "the sanitised text is inert",
                    swtest::FindActiveMarkup(utf8) + "\n--- sanitised:\n" + utf8);

    swsvg::PixelSize again;
    swsvg::SvgSourceDiagnostic refusal;
    const wxString twice = swsvg::SanitizeSvgBytesWithDiagnostics(utf8, again, &refusal);
    swfuzz::Require(!twice.empty(), "the sanitiser accepts its own output",
                    sw::ToUtf8(refusal.code) + ": " + sw::ToUtf8(refusal.message) + "\n--- sanitised:\n" + utf8);
    return 0;
}
