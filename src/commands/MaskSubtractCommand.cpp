#include "commands/MaskSubtractCommand.h"

#include <stdexcept>
#include <utility>

#include "commands/ArrangeCommand.h"
#include "commands/BooleanPathCommands.h"
#include "commands/CommandRefresh.h"
#include "commands/EditorSelection.h"
#include "commands/SimpleElementCommands.h"
#include "commands/TreeIndex.h"
#include "common/text/TextNote.h"

namespace sw {

namespace {

// Above the reference in its parent (the arrangement's "above" kind).
constexpr int kPlaceAbove = 5;

}  // namespace

MaskSubtractCommand::MaskSubtractCommand(wxlunasvg::Document* document, std::uint32_t mask,
                                         std::vector<std::uint32_t> targets)
    : m_document(document), m_mask(mask), m_targets(std::move(targets))
{
}

MaskSubtractCommand::~MaskSubtractCommand() = default;

void MaskSubtractCommand::execute()
{
    // Redo runs the steps again from the start.
    m_steps.clear();
    auto run = [this](std::unique_ptr<Command> step) {
        Command& ran = *step;
        m_steps.push_back(std::move(step));
        ran.execute();
        return &ran;
    };
    for (const std::uint32_t target : m_targets) {
        wxlunasvg::SVGElement* mask = FindElementBySerial(m_document, static_cast<int>(m_mask));
        wxlunasvg::SVGElement* receiver = FindElementBySerial(m_document, static_cast<int>(target));
        if (!mask || !receiver)
            throw std::runtime_error(SW_TEXT("The badge mask or a shape to cut is no longer in the icon."));
        auto* copied = static_cast<DuplicateCommand*>(run(std::make_unique<DuplicateCommand>(
            std::vector<wxlunasvg::SVGElement*>{mask}, 0.f, 0.f)));
        if (copied->ResultSerials().empty())
            throw std::runtime_error(SW_TEXT("The badge mask could not be copied."));
        wxlunasvg::SVGElement* copy =
            FindElementBySerial(m_document, static_cast<int>(copied->ResultSerials().front()));
        if (!copy)
            throw std::runtime_error(SW_TEXT("The badge mask could not be copied."));
        run(std::make_unique<ArrangeCommand>(m_document, std::vector<wxlunasvg::SVGElement*>{copy}, kPlaceAbove,
                                             static_cast<int>(target), false));
        // In layers order, the copy directly above comes first; the
        // difference keeps the last, the target.
        const std::vector<wxlunasvg::SVGElement*> pair{copy, receiver};
        GuardStructuralEditStyles(m_document, "difference", pair);
        run(std::make_unique<PathDifferenceCommand>(m_document, pair));
    }
}

void MaskSubtractCommand::undo()
{
    while (!m_steps.empty()) {
        m_steps.back()->undo();
        m_steps.pop_back();
    }
}

void MaskSubtractCommand::refresh() { RefreshAndSelect({}); }

}  // namespace sw
