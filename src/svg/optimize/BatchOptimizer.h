// The "Optimize SVG Files" batch operation on one file: a conservative text
// rewriter, not a serialiser. It shortens white space inside tags and
// between container children, hexadecimal colours and path data by
// replacing byte ranges of the source; everything else (comments, the XML
// declaration, the document type, entity references, quoting, attribute
// order, text content) comes out byte for byte. What it cannot handle safely
// is refused as a whole and the file stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/TextNote.h"
#include "svg/optimize/SvgBatchOptimizeOptions.h"

namespace swsvg {

enum class SvgBatchOptimizeStatus : int {
    Optimized = 0,
    NoSaving = 1,
    Unsupported = 2,  // refused: the source holds something the optimiser leaves alone
    Invalid = 3,      // bad options, malformed source, or an output that failed its check
};

struct OptimizeDiagnostic {
    std::string code;     // "batch.optimize.…"
    std::string message;  // UTF-8
    sw::TextNote note;    // the message for a window to translate, where it names part of the file
};

struct SvgBatchOptimizeResult {
    SvgBatchOptimizeStatus status = SvgBatchOptimizeStatus::Invalid;
    std::string text;                             // the optimised source, for Optimized only
    std::uint64_t sourceBytes = 0;                // Optimized and NoSaving
    std::uint64_t optimizedBytes = 0;             // Optimized; the source size for NoSaving
    std::uint64_t savedBytes = 0;                 // Optimized
    bool roundedCoordinates = false;              // a path number was rounded (Optimized)
    std::vector<OptimizeDiagnostic> diagnostics;  // exactly one for a refusal
};

// One replaced byte range of the source.
struct TextReplacement {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string text;
};

// Never throws for bad input; the source bytes are only read.
SvgBatchOptimizeResult OptimizeSvgForBatch(std::string_view source, const sw::SvgBatchOptimizeOptions& options);

// "#rrggbb" and "#rrggbbaa" whose pairs repeat one digit become "#rgb" and
// "#rgba" in lower case, surrounding white space kept; anything else comes
// back unchanged (an upper-case colour that cannot be shortened keeps its
// case).
std::string CompactHexColor(std::string_view value);
// The elements whose white-space-only children carry no meaning.
bool IsWhitespaceContainer(std::string_view localName);

}  // namespace swsvg
