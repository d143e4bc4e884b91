// The source checks on any bytes: decoding, the whole check with and without
// the vocabulary pass, and the output check. Every diagnostic points inside
// the text it was made for, every quick fix names bytes that are there, and
// what either check passes is well-formed XML.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <wx/string.h>

#include "FuzzSupport.h"
#include "common/text/TextConversion.h"
#include "svg/validation/OutputValidation.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/SourceValidation.h"

namespace {

using swsvg::SvgSourceDiagnostic;

std::string Describe(const SvgSourceDiagnostic& diagnostic)
{
    return sw::ToUtf8(diagnostic.code) + " at line " + std::to_string(diagnostic.line) + " column " +
           std::to_string(diagnostic.column) + ", byte " + std::to_string(diagnostic.byteOffset) + " length " +
           std::to_string(diagnostic.byteLength) + ": " + sw::ToUtf8(diagnostic.message);
}

// Lines as XML counts them: a line feed, a carriage return, or both in
// that order end one.
std::size_t LineCount(std::string_view text)
{
    std::size_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    }
    return lines;
}

void CheckInside(const SvgSourceDiagnostic& diagnostic, std::string_view text)
{
    if (diagnostic.code.empty())
        return;
    const std::string what = Describe(diagnostic);
    swfuzz::Require(!diagnostic.message.empty(), "a diagnostic has a message", what);
    swfuzz::Require(diagnostic.line >= 0 && diagnostic.column >= 0, "line and column are not negative", what);
    swfuzz::Require(static_cast<std::size_t>(diagnostic.line) <= LineCount(text), "the line is inside the text", what);
    swfuzz::Require(diagnostic.line > 0 || diagnostic.column == 0, "a column comes with a line", what);
    if (diagnostic.byteOffset >= 0) {
        const auto offset = static_cast<std::uint64_t>(diagnostic.byteOffset);
        swfuzz::Require(offset <= text.size() && diagnostic.byteLength <= text.size() - offset,
                        "the byte range is inside the text", what);
    }
    for (const swsvg::SvgSourceEdit& edit : diagnostic.edits) {
        const bool inside = edit.byteOffset <= text.size() && edit.expected.size() <= text.size() - edit.byteOffset;
        swfuzz::Require(inside && text.substr(edit.byteOffset, edit.expected.size()) == edit.expected,
                        "a quick fix replaces bytes that are there", what + "\nexpected: " + edit.expected);
    }
}

void RequireWellFormed(const std::string& utf8, std::string_view property)
{
    swsvg::XmlParseError error;
    if (swsvg::FindXmlParseError(utf8, error))
        swfuzz::Fail(property, error.message + " at byte " + std::to_string(error.byteOffset));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::QuietToolkitLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(swfuzz::AsText(data, size));
    if (swsvg::ValidateSvgOutputUtf8(bytes))
        RequireWellFormed(bytes, "what the output check passes is well-formed XML");

    wxString text;
    SvgSourceDiagnostic decoding;
    if (!swsvg::DecodeSourceBytes(bytes, text, decoding)) {
        swfuzz::Require(!decoding.code.empty(), "a refused decoding says why");
        CheckInside(decoding, bytes);
        return 0;
    }
    const std::string utf8 = sw::ToUtf8(text);
    for (bool semantics : {false, true}) {
        swsvg::SvgSourceValidationOptions options;
        options.checkSemantics = semantics;
        const swsvg::SvgSourceValidationResult result = swsvg::ValidateSvgSource(text, {}, options);
        swfuzz::Require(result.valid || !result.diagnostic.code.empty(), "a refused source has a diagnostic");
        CheckInside(result.diagnostic, utf8);
        swfuzz::Require(result.diagnostics.size() <= options.maxDiagnostics, "the diagnostics keep to their cap");
        for (const SvgSourceDiagnostic& diagnostic : result.diagnostics)
            CheckInside(diagnostic, utf8);
        if (result.valid && !semantics)
            RequireWellFormed(utf8, "a source the check passes is well-formed XML");
    }
    return 0;
}
