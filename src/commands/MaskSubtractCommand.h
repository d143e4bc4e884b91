// Subtracts one filled mask from each of several path elements: each target
// becomes the target minus a copy of the mask as it would stand directly
// above the target, in the target's parent (under the parent's transforms).
// The mask itself stays. The views are refreshed once, after the last
// target, not after each.
//
// Where no embedded style sheet or sprite session could tell such a copy
// from its mask, the copies are never made: each difference is read from
// the mask and the target alone, and only the targets' data is written.
// Otherwise each copy is made, placed and combined as its own steps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/BooleanPathCommands.h"
#include "commands/core/Command.h"

namespace wxlunasvg {
class Document;
}

namespace sw {

class MaskSubtractCommand : public sw::Command {
public:
    MaskSubtractCommand(wxlunasvg::Document* document, std::uint32_t mask, std::vector<std::uint32_t> targets);
    ~MaskSubtractCommand() override;

    // Throws what a step threw (a difference that would leave nothing, a
    // style sheet that refuses the edit); the steps that ran are counted,
    // so that undo takes them back.
    void execute() override;
    void undo() override;
    void refresh() override;

    // Works every target's difference from its copied input and gives the
    // new data in order, or throws as the difference would.
    using Combine = std::function<std::vector<std::string>(const std::vector<BooleanInput>&)>;
    // Where the differences are worked: by default here, one after the
    // other; the badge's menu works them on its worker. A redo that finds
    // the same inputs keeps the results it had.
    void SetCombine(Combine combine) { m_combine = std::move(combine); }
    // Each input worked here, one after the other; `progress` counts them
    // and is looked at between them.
    static std::vector<std::string> CombineEach(const std::vector<BooleanInput>& inputs,
                                                BooleanProgress* progress = nullptr);
    // What a difference of `target` minus a copy of `mask` placed directly
    // above the target reads (PathDifferenceCommand's input for that pair),
    // without the copy.
    static BooleanInput DifferenceInput(const wxlunasvg::SVGElement* mask, const wxlunasvg::SVGElement* target);

private:
    // The differences from copies placed in the tree, a command each.
    void ExecuteWithCopies();
    // Every target's data written in place; the copies are never made.
    void ExecuteInPlace();
    // The results for `inputs`, worked where SetCombine says, or kept from
    // the last run for the same inputs.
    const std::vector<std::string>& Results(const std::vector<BooleanInput>& inputs);

    wxlunasvg::Document* m_document;
    std::uint32_t m_mask;
    std::vector<std::uint32_t> m_targets;
    std::vector<std::unique_ptr<Command>> m_steps;
    // The targets written in place, with the data each held before.
    std::vector<std::pair<wxlunasvg::SVGElement*, std::string>> m_written;
    Combine m_combine;
    std::vector<BooleanInput> m_computedFor;
    std::vector<std::string> m_computed;
};

}  // namespace sw
