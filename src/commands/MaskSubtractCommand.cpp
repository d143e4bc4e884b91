#include "commands/MaskSubtractCommand.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "commands/ArrangeCommand.h"
#include "commands/BooleanPathCommands.h"
#include "commands/CommandRefresh.h"
#include "commands/EditorSelection.h"
#include "commands/SimpleElementCommands.h"
#include "commands/TreeIndex.h"
#include "common/text/TextNote.h"
#include "svg/model/Element.h"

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

std::vector<std::string> MaskSubtractCommand::CombineEach(const std::vector<BooleanInput>& inputs,
                                                          BooleanProgress* progress)
{
    if (progress) {
        progress->total.store(static_cast<int>(std::max<std::size_t>(1, inputs.size())));
        progress->done.store(0);
    }
    std::vector<std::string> results;
    results.reserve(inputs.size());
    for (const BooleanInput& input : inputs) {
        if (progress && progress->cancel.load(std::memory_order_relaxed))
            throw BooleanCancelled();
        results.push_back(BooleanPathCommand::Compute(input));
        if (progress)
            progress->done.fetch_add(1, std::memory_order_relaxed);
    }
    return results;
}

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
    // Every copy is put in place first; then the differences are worked,
    // all of them from their copied inputs, and applied in turn.
    std::vector<std::unique_ptr<BooleanPathCommand>> differences;
    differences.reserve(m_targets.size());
    // The mask and the targets found in one walk: the steps change neither
    // which elements they are nor whether they are in the tree, and a walk
    // for each of them would cost the whole icon once per target.
    std::unordered_map<int, wxlunasvg::SVGElement*> found;
    for (wxlunasvg::SVGElement* element : IndexDocumentTree(m_document).order)
        found.emplace(element->serial(), element);
    const auto live = [&found](std::uint32_t serial) -> wxlunasvg::SVGElement* {
        const auto it = found.find(static_cast<int>(serial));
        return it == found.end() ? nullptr : it->second;
    };
    for (const std::uint32_t target : m_targets) {
        wxlunasvg::SVGElement* mask = live(m_mask);
        wxlunasvg::SVGElement* receiver = live(target);
        if (!mask || !receiver)
            throw std::runtime_error(SW_TEXT("The badge mask or a shape to cut is no longer in the icon."));
        auto* copied = static_cast<DuplicateCommand*>(run(std::make_unique<DuplicateCommand>(
            std::vector<wxlunasvg::SVGElement*>{mask}, 0.f, 0.f)));
        if (copied->ResultSerials().empty())
            throw std::runtime_error(SW_TEXT("The badge mask could not be copied."));
        // The copy follows the mask; anywhere else it is looked for.
        const int copySerial = static_cast<int>(copied->ResultSerials().front());
        wxlunasvg::SVGElement* copy = mask->nextSiblingElement();
        if (!copy || copy->serial() != copySerial)
            copy = FindElementBySerial(m_document, copySerial);
        if (!copy)
            throw std::runtime_error(SW_TEXT("The badge mask could not be copied."));
        run(std::make_unique<ArrangeCommand>(m_document, std::vector<wxlunasvg::SVGElement*>{copy}, kPlaceAbove,
                                             static_cast<int>(target), false));
        // In layers order, the copy directly above comes first; the
        // difference keeps the last, the target.
        const std::vector<wxlunasvg::SVGElement*> pair{copy, receiver};
        GuardStructuralEditStyles(m_document, "difference", pair);
        differences.push_back(std::make_unique<PathDifferenceCommand>(m_document, pair));
    }
    std::vector<BooleanInput> inputs;
    inputs.reserve(differences.size());
    for (const auto& difference : differences)
        inputs.push_back(difference->Input());
    if (m_computedFor.empty() || m_computedFor != inputs) {
        std::vector<std::string> results = m_combine ? m_combine(inputs) : CombineEach(inputs);
        if (results.size() != inputs.size())
            throw std::logic_error("a combination gave a result count unlike its inputs");
        m_computed = std::move(results);
        m_computedFor = inputs;
    }
    for (std::size_t i = 0; i < differences.size(); ++i) {
        differences[i]->UseComputed(std::move(inputs[i]), m_computed[i]);
        run(std::move(differences[i]));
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
