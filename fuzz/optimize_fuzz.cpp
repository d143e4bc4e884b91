// The batch optimiser and the minified clean-up on any bytes. The first
// byte chooses the optimiser's options. A refusal carries exactly one
// diagnostic; an optimised text is shorter, well-formed, and is not refused
// when optimised again; a clean-up that changed the text wrote well-formed
// XML.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <wx/string.h>

#include "FuzzSupport.h"
#include "TextChecks.h"
#include "common/text/TextConversion.h"
#include "svg/optimize/BatchOptimizer.h"
#include "svg/optimize/SourceCleanup.h"
#include "svg/validation/SourceValidation.h"

namespace {

using swsvg::SvgBatchOptimizeStatus;

std::string StatusText(const swsvg::SvgBatchOptimizeResult& result)
{
    std::string text = "status " + std::to_string(static_cast<int>(result.status));
    for (const swsvg::OptimizeDiagnostic& diagnostic : result.diagnostics)
        text += "; " + diagnostic.code + ": " + diagnostic.message;
    return text;
}

// The first byte picks the variant; the rest is the input text.
void RunOne(std::uint8_t choice, std::string_view input)
{
    const std::string_view source = input;

    sw::SvgBatchOptimizeOptions options;
    options.compactFormatting = choice & 1;
    options.shortenHexColors = choice & 2;
    options.compactPathNumbers = choice & 4;
    options.roundPathCoordinates = choice & 8;
    options.decimalPrecision = (choice >> 4) % 7;  // 6 is out of range and must be refused, not used

    const swsvg::SvgBatchOptimizeResult result = swsvg::OptimizeSvgForBatch(source, options);
    switch (result.status) {
    case SvgBatchOptimizeStatus::Unsupported:
    case SvgBatchOptimizeStatus::Invalid:
        swfuzz::Require(result.diagnostics.size() == 1 && result.diagnostics[0].code.rfind("batch.optimize.", 0) == 0,
                        "a refusal carries one coded diagnostic", StatusText(result));
        break;
    case SvgBatchOptimizeStatus::NoSaving:
        swfuzz::Require(options.decimalPrecision <= 5, "out-of-range options are refused", StatusText(result));
        swfuzz::Require(result.sourceBytes == source.size(), "the source size is counted", StatusText(result));
        break;
    case SvgBatchOptimizeStatus::Optimized: {
        swfuzz::Require(options.decimalPrecision <= 5, "out-of-range options are refused", StatusText(result));
        swfuzz::Require(result.text.size() < source.size() && result.optimizedBytes == result.text.size() &&
                            result.sourceBytes == source.size() &&
                            result.savedBytes == result.sourceBytes - result.optimizedBytes,
                        "the sizes add up", StatusText(result));
        swfuzz::RequireWellFormed(result.text, "the optimised text is well-formed XML");
        const swsvg::SvgBatchOptimizeResult again = swsvg::OptimizeSvgForBatch(result.text, options);
        swfuzz::Require(again.status == SvgBatchOptimizeStatus::Optimized ||
                            again.status == SvgBatchOptimizeStatus::NoSaving,
                        "the optimiser accepts its own output", StatusText(again) + "\n--- text:\n" + result.text);
        break;
    }
    default:
        swfuzz::Fail("the status is one of the four", StatusText(result));
    }

    const wxString text = wxString::FromUTF8(source.data(), source.size());
    if (!text.empty()) {
        const wxString cleaned = swsvg::CleanupSvgSource(text, (choice >> 4) % 7 - 1);
        if (cleaned != text)
            swfuzz::RequireWellFormed(sw::ToUtf8(cleaned), "a cleaned-up text is well-formed XML");
    }
}

}  // namespace

SWFUZZ_CHOICE_AND_TEXT_HARNESS(RunOne)
