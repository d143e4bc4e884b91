// Several commands recorded as one undo step (a committed transaction or a
// single-step action), and the layer-selection snapshots such a step
// restores.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "commands/core/Command.h"

namespace sw {

// The serials of the elements of the selected layer rows, in row order.
std::vector<std::uint32_t> CaptureLayerSelection();
// Makes the given elements the selection and refreshes the views.
void RestoreLayerSelection(const std::vector<std::uint32_t>& serials);

class MacroCommand : public sw::Command {
public:
    // Children handed in are already executed (they come from a transaction).
    explicit MacroCommand(std::vector<std::unique_ptr<Command>> children = {});
    // A single-step action's command: restores the selection before or after.
    MacroCommand(std::vector<std::unique_ptr<Command>> children, std::vector<std::uint32_t> selectionBefore,
                 std::vector<std::uint32_t> selectionAfter);

    void execute() override;
    void undo() override;
    void refresh() override;

    // Appends an executed child.
    void AddExecuted(std::unique_ptr<Command> child);
    std::size_t ChildCount() const { return m_children.size(); }
    std::size_t ExecutedCount() const { return m_executedCount; }
    bool RestoresSelection() const { return m_restoresSelection; }

private:
    std::vector<std::unique_ptr<Command>> m_children;
    std::uint64_t m_executedCount = 0;
    bool m_restoresSelection = false;
    std::vector<std::uint32_t> m_selectionBefore;
    std::vector<std::uint32_t> m_selectionAfter;
};

}  // namespace sw
