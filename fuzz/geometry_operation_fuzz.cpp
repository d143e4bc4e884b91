// The in-place geometry operations, the resize and the strict palette reader
// on any bytes; the first byte chooses the entry. Whatever the outcome, a
// refused or unchanged text comes back exactly as given, a changed one still
// passes the source prescan, and a refused palette is empty.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "common/palette/PaletteFileReader.h"
#include "geometry/operations/GeometryOperations.h"
#include "geometry/operations/ResizeCanvas.h"
#include "svg/validation/PrologChecks.h"

namespace {

void CheckOutput(sw::IconExplorerBatchItemState state, std::string_view input, const std::string& output,
                 const std::vector<sw::IconExplorerBatchDiagnostic>& diagnostics)
{
    if (state != sw::IconExplorerBatchItemState::changed) {
        swfuzz::Require(output == input, "a text that is not changed comes back as given");
        swfuzz::Require(state == sw::IconExplorerBatchItemState::unchanged || !diagnostics.empty(),
                        "a refusal says why");
        return;
    }
    std::string working = output;
    std::vector<swsvg::ElementSpan> records;
    std::string message;
    swfuzz::Require(swsvg::CheckXmlPrologForImport(output, working, records, message),
                    "a changed text passes the prescan again", message);
}

void RunOne(std::uint8_t choice, std::string_view input)
{
    std::string output;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
    const int entry = choice % 10;
    if (entry < 8) {
        sw::IconExplorerBatchGeometryOptions options;
        options.action = entry;
        options.margin = entry == 1 ? 1 : 0;
        options.angleDegrees = entry == 7 ? 30 + choice : 0;
        CheckOutput(sw::ApplyGeometryOperation(options, "f.svg", input, output, diagnostics), input, output,
                    diagnostics);
    } else if (entry == 8) {
        sw::IconExplorerBatchResizeOptions options;
        options.width = 48;
        options.height = 32;
        CheckOutput(sw::ResizeSvgCanvas(options, "f.svg", input, output, diagnostics), input, output, diagnostics);
    } else {
        sw::ValidatedPalette palette;
        sw::PaletteReadError error;
        if (!sw::ReadPaletteFile(input, palette, error))
            swfuzz::Require(palette.name.empty() && palette.colors.empty() && !error.code.empty(),
                            "a refused palette is empty and names its error");
        else
            swfuzz::Require(!palette.name.empty() && !palette.colors.empty(), "a palette has a name and a colour");
    }
}

}  // namespace

SWFUZZ_CHOICE_AND_TEXT_HARNESS(RunOne)
