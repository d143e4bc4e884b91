// Outline Strokes and Apply Auto Gradient on any bytes; the first byte
// chooses the operation and the gradient options. A refused or unchanged
// text comes back exactly as given, a refusal says why, and a changed text
// passes the paint-operation model again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "batch/transform/PaintOperationModel.h"
#include "batch/transform/PaintOperations.h"

namespace {

void RunOne(std::uint8_t choice, std::string_view input)
{
    std::string output;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
    sw::IconExplorerBatchItemState state;
    if (choice % 2 == 0) {
        const sw::IconExplorerBatchOutlineOptions options;
        state = sw::ApplyPaintOperation(&options, nullptr, "f.svg", input, output, diagnostics);
    } else {
        sw::IconExplorerBatchAutoGradientOptions options;
        options.target = (choice >> 1) % 3;
        options.type = (choice >> 3) % 2;
        options.angle = (choice >> 4) * 23;
        options.force = 1 + choice % 50;
        options.replaceExistingGradients = (choice & 0x40) != 0;
        options.convertCurrentColor = (choice & 0x80) != 0;
        options.currentColor = options.convertCurrentColor ? 0x336699 : 0;
        state = sw::ApplyPaintOperation(nullptr, &options, "f.svg", input, output, diagnostics);
    }
    if (state != sw::IconExplorerBatchItemState::changed) {
        swfuzz::Require(output == input, "a text that is not changed comes back as given");
        swfuzz::Require(state == sw::IconExplorerBatchItemState::unchanged || !diagnostics.empty(),
                        "a refusal says why");
        return;
    }
    sw::PaintOperationModel model;
    std::string message;
    bool parseFailure = false;
    swfuzz::Require(sw::ExtractPaintOperations(model, output, message, parseFailure, false),
                    "a changed text passes the model again", message);
}

}  // namespace

SWFUZZ_CHOICE_AND_TEXT_HARNESS(RunOne)
