// The open road of the editor on any bytes, with the embedded-style engine
// installed as the editor installs it: a document that opens is saved
// through the save road, and the file it wrote is well-formed, opens again
// and is saved again. (The second text may differ from the first: values
// the first load read leniently are written as what they meant.)
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <wx/string.h>

#include "FuzzSupport.h"
#include "TextChecks.h"
#include "common/text/TextConversion.h"
#include "styles/embedded/EmbeddedStyleServices.h"
#include "styles/embedded/StyleReaders.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/SourceValidation.h"

namespace {

std::string SaveThrough(qvSvgDocument& document, const char* name, const std::string& context)
{
    const std::filesystem::path target = swfuzz::ScratchFolder() / name;
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
    wxString error;
    const bool saved = swsvg::SaveDocumentTo(document, wxString::FromUTF8(target.string()), &error, false);
    swfuzz::Require(saved, "a document that opened is saved", sw::ToUtf8(error) + "\n--- document text:\n" + context);
    return swfuzz::ReadWholeFile(target);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::QuietToolkitLog();
    // The open and save roads as the editor runs them, style sheets included.
    swsvg::InstallDocumentServices(std::make_unique<swsvgstyles::EmbeddedStyleDocumentServices>());
    swsvgstyles::InstallEmbeddedStyleReaders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string source(swfuzz::AsText(data, size));
    qvSvgDocument document;
    if (!document.LoadFromUtf8(source, wxString(), true))
        return 0;
    const std::string saved = SaveThrough(document, "saved.svg", source);

    swfuzz::RequireWellFormed(saved, "the saved file is well-formed XML", source);

    qvSvgDocument reopened;
    swfuzz::Require(reopened.LoadFromUtf8(saved, wxString(), true), "the saved file opens again", saved);
    const std::string again = SaveThrough(reopened, "saved-again.svg", saved);
    swfuzz::RequireWellFormed(again, "the second save is well-formed XML", saved);
    return 0;
}
