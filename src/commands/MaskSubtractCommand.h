// Subtracts one filled mask from each of several path elements: for every
// target a copy of the mask goes directly above it, in its parent, and the
// two are combined by a difference that leaves the target minus the copy.
// The mask itself stays. The views are refreshed once, after the last
// target, not after each.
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

private:
    wxlunasvg::Document* m_document;
    std::uint32_t m_mask;
    std::vector<std::uint32_t> m_targets;
    std::vector<std::unique_ptr<Command>> m_steps;
    Combine m_combine;
    std::vector<BooleanInput> m_computedFor;
    std::vector<std::string> m_computed;
};

}  // namespace sw
