// Replace Colors, Convert to currentColor, the stroke changes, the colour
// inventory and the colour modes on any bytes; the first byte chooses the
// operation. A text that is not changed comes back exactly as given, a
// refusal says why, and a changed text is scanned again without complaint.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "batch/transform/ColorOperations.h"
#include "batch/transform/IconColorTransform.h"
#include "batch/transform/PaintCss.h"

namespace {

// Reached when the low three bits of the choice byte are all set, so only its upper five bits are
// left to pick the mode. Unlike the operations in RunOne, a refusal here is a false return that
// must leave the output empty, not equal to the input.
void RunColourMode(std::uint8_t choice, const std::string& input)
{
    // The upper five bits give 0 to 31, so the remainder reaches all nine modes, 0 to 8. Choice
    // 63, for example, gives 7 and so runs with the pair 20 and 230.
    const int mode = (choice >> 3) % 9;
    const double first = mode == 7 ? 20 : (mode == 5 || mode == 6 ? 10 : 0);
    const double second = mode == 7 ? 230 : (mode == 5 || mode == 6 ? -10 : 0);
    const std::vector<sw::Colour> palette = {sw::Colour(10, 20, 30), sw::Colour(200, 100, 0, 128)};
    std::string output;
    std::string message;
    bool changed = false;
    bool parseFailed = false;
    if (!sw::TransformSvgIconColors(input, mode, first, second, output, changed, message, &parseFailed, palette)) {
        swfuzz::Require(output.empty() && !changed, "a refused text gives no output");
        swfuzz::Require(!message.empty(), "a refusal says why");
        return;
    }
    // Success without a change is a separate outcome from refusal: the call returned true, and the
    // output must then hold the input byte for byte.
    if (!changed) {
        swfuzz::Require(output == input, "an unchanged text comes back as given");
        return;
    }
    std::string accepted;
    swfuzz::Require(sw::CheckColorAdjustmentSource(output, accepted, message), "a recoloured text passes the gate",
                    message);
}

// The low three bits choose the operation and the higher bits its options. Operations 0 to 5 come
// in pairs, where the odd one also passes the ids "a" and "b" as targets.
void RunOne(std::uint8_t choice, std::string_view view)
{
    const std::string input(view);
    if (choice % 8 == 7)
        return RunColourMode(choice, input);
    std::string output;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
    sw::IconExplorerBatchItemState state = sw::IconExplorerBatchItemState::unchanged;
    const std::vector<std::string> ids = {"a", "b"};
    switch (choice % 8) {
    case 0:
    case 1: {
        sw::IconExplorerBatchReplaceColorsOptions options;
        options.sourceColor = sw::Colour(0, 0, 0);
        // After the shift the green value is at most 31, so the mask cuts nothing off. The option
        // bits overlap: choice 65 gives green 8, target 4 % 3 = 1, a currentColor source and the
        // id list.
        options.replacementColor = sw::Colour(255, (choice >> 3) & 0xFF, 0);
        options.target = static_cast<sw::IconExplorerBatchColorTarget>((choice >> 4) % 3);
        options.sourceIsCurrentColor = (choice & 0x40) != 0;
        state = sw::ReplaceSvgColors(options, "f.svg", input, output, diagnostics, choice % 2 ? &ids : nullptr);
        break;
    }
    case 2:
    case 3: {
        sw::IconExplorerBatchCurrentColorOptions options;
        options.colorScope = (choice >> 3) % 2;
        options.sourceColor = sw::Colour(255, 0, 0);
        options.target = static_cast<sw::IconExplorerBatchColorTarget>((choice >> 4) % 3);
        state = sw::ConvertToCurrentColor(options, "f.svg", input, output, diagnostics, choice % 2 ? &ids : nullptr);
        break;
    }
    case 4:
    case 5: {
        sw::StrokeChangeOptions options;
        options.widthEnabled = (choice & 0x08) != 0;
        options.width = 2.5;
        options.capEnabled = (choice & 0x10) != 0;
        options.cap = "round";
        options.joinEnabled = (choice & 0x20) != 0;
        options.join = "bevel";
        // Colour is also switched on when the width, cap and join bits are all clear, so at least
        // one change is always requested. Choice 4 sets only the colour, choice 12 only the width.
        options.colorEnabled = (choice & 0x40) != 0 || !(choice & 0x38);
        options.color = (choice & 0x80) ? "currentColor" : "#336699";
        if (choice % 2)
            options.targetIds = ids;
        state = sw::ApplyStrokeOperation(options, "f.svg", input, output, diagnostics);
        break;
    }
    // Only 6 arrives here, since 7 has already returned. The inventory writes no output text, so
    // this case returns before the comparisons below.
    default: {
        std::vector<sw::ColorInventoryEntry> inventory;
        state = sw::BuildColorInventory("f.svg", input, inventory, diagnostics);
        swfuzz::Require(state != sw::IconExplorerBatchItemState::changed, "the inventory changes nothing");
        // Starting at index 1 lets currentColor stand only in the first place, and an empty or
        // one-entry inventory passes without a check.
        if (state == sw::IconExplorerBatchItemState::unchanged)
            for (std::size_t i = 1; i < inventory.size(); ++i)
                swfuzz::Require(!inventory[i].isCurrentColor, "currentColor is listed first");
        return;
    }
    }
    // Refusals land here as well as unchanged texts, and both must hand the input back; a state
    // other than unchanged must also carry a diagnostic.
    if (state != sw::IconExplorerBatchItemState::changed) {
        swfuzz::Require(output == input, "a text that is not changed comes back as given");
        swfuzz::Require(state == sw::IconExplorerBatchItemState::unchanged || !diagnostics.empty(),
                        "a refusal says why");
        return;
    }
    std::vector<sw::SourceStartTag> tags;
    std::string parserText = output;
    std::string message;
    swfuzz::Require(sw::PrescanSvgSource(output, tags, parserText, message), "a changed text is read again",
                    message);
}

}  // namespace

SWFUZZ_CHOICE_AND_TEXT_HARNESS(RunOne)
