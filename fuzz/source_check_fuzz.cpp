// The source checks on any bytes: decoding, the whole check with and without
// the vocabulary pass, and the output check. Every diagnostic points inside
// the text it was made for, every quick fix names bytes that are there, and
// what either check passes is well-formed XML. The open road's UTF-8 form of
// decoding and checking must agree with the toolkit-text form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <wx/string.h>

#include "FuzzSupport.h"
#include "TextChecks.h"
#include "common/text/TextConversion.h"
#include "svg/validation/OutputValidation.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/SourceValidation.h"
#include "svg/validation/XmlTreeLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::QuietToolkitLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(swfuzz::AsText(data, size));
    if (swsvg::ValidateSvgOutputUtf8(bytes))
        swfuzz::RequireWellFormed(bytes, "what the output check passes is well-formed XML");

    wxString text;
    swsvg::SvgSourceDiagnostic decoding;
    std::string decodedUtf8;
    swsvg::SvgSourceDiagnostic utf8Decoding;
    const bool decodedToUtf8 = swsvg::DecodeSourceBytesToUtf8(bytes, decodedUtf8, utf8Decoding);
    if (!swsvg::DecodeSourceBytes(bytes, text, decoding)) {
        swfuzz::Require(!decoding.code.empty(), "a refused decoding says why");
        swfuzz::RequireDiagnosticInside(decoding, bytes);
        swfuzz::Require(!decodedToUtf8 && utf8Decoding.code == decoding.code,
                        "both decodings refuse the same bytes for the same reason");
        return 0;
    }
    const std::string utf8 = sw::ToUtf8(text);
    swfuzz::Require(decodedToUtf8 && decodedUtf8 == utf8, "both decodings give the same text");
    for (bool semantics : {false, true}) {
        swsvg::SvgSourceValidationOptions options;
        options.checkSemantics = semantics;
        const swsvg::SvgSourceValidationResult result = swsvg::ValidateSvgSource(text, {}, options);
        swfuzz::Require(result.valid || !result.diagnostic.code.empty(), "a refused source has a diagnostic");
        swfuzz::RequireDiagnosticInside(result.diagnostic, utf8);
        swfuzz::Require(result.diagnostics.size() <= options.maxDiagnostics, "the diagnostics keep to their cap");
        for (const swsvg::SvgSourceDiagnostic& diagnostic : result.diagnostics)
            swfuzz::RequireDiagnosticInside(diagnostic, utf8);
        if (result.valid && !semantics)
            swfuzz::RequireWellFormed(utf8, "a source the check passes is well-formed XML");
        const swsvg::SvgSourceValidationResult fromUtf8 = swsvg::ValidateSvgSourceUtf8(utf8, {}, options);
        swfuzz::Require(fromUtf8.valid == result.valid && fromUtf8.diagnostic.code == result.diagnostic.code &&
                            fromUtf8.diagnostics.size() == result.diagnostics.size(),
                        "the UTF-8 check agrees with the toolkit-text check");
        // A check that keeps its tree builds all of it; one that does not,
        // without the vocabulary pass, only what it reads: the same findings.
        swsvg::LoadedXmlTree kept;
        const swsvg::SvgSourceValidationResult keeping = swsvg::ValidateSvgSourceUtf8(utf8, {}, options, &kept);
        bool same = keeping.valid == fromUtf8.valid && keeping.diagnostic.code == fromUtf8.diagnostic.code &&
                    keeping.diagnostic.message == fromUtf8.diagnostic.message &&
                    keeping.diagnostic.byteOffset == fromUtf8.diagnostic.byteOffset &&
                    keeping.diagnostics.size() == fromUtf8.diagnostics.size();
        for (std::size_t i = 0; same && i < keeping.diagnostics.size(); ++i)
            same = keeping.diagnostics[i].code == fromUtf8.diagnostics[i].code &&
                   keeping.diagnostics[i].message == fromUtf8.diagnostics[i].message &&
                   keeping.diagnostics[i].byteOffset == fromUtf8.diagnostics[i].byteOffset;
        swfuzz::Require(same, "the check finds the same with and without keeping its tree");
    }
    return 0;
}
