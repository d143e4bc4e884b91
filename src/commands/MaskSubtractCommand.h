// Subtracts one filled mask from each of several path elements: for every
// target a copy of the mask goes directly above it, in its parent, and the
// two are combined by a difference that leaves the target minus the copy.
// The mask itself stays. The views are refreshed once, after the last
// target, not after each.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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

private:
    wxlunasvg::Document* m_document;
    std::uint32_t m_mask;
    std::vector<std::uint32_t> m_targets;
    std::vector<std::unique_ptr<Command>> m_steps;
};

}  // namespace sw
