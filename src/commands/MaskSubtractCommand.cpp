#include "commands/MaskSubtractCommand.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "commands/ArrangeCommand.h"
#include "commands/BooleanPathCommands.h"
#include "commands/CommandRefresh.h"
#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/SimpleElementCommands.h"
#include "commands/TreeIndex.h"
#include "common/text/TextNote.h"
#include "geometry/livarot/Shape.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

// The elements of the icon by serial, found in one walk: the steps change
// neither which elements they are nor whether they are in the tree, and a
// walk for each target would cost the whole icon once per target.
class ElementsBySerial {
public:
    explicit ElementsBySerial(wxlunasvg::Document* document)
    {
        for (wxlunasvg::SVGElement* element : IndexDocumentTree(document).order)
            m_found.emplace(element->serial(), element);
    }
    wxlunasvg::SVGElement* Find(std::uint32_t serial) const
    {
        const auto it = m_found.find(static_cast<int>(serial));
        return it == m_found.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<int, wxlunasvg::SVGElement*> m_found;
};

}  // namespace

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

BooleanInput MaskSubtractCommand::DifferenceInput(const wxlunasvg::SVGElement* mask,
                                                  const wxlunasvg::SVGElement* target)
{
    // The copy would hold the mask's own attributes and stand in the
    // target's parent: its map into the target's coordinates runs through
    // the mask's own transform, then the target's ancestors', then back
    // through the target's, as the difference reads it from a placed copy.
    BooleanInput input;
    input.kind = livarot::kBoolDifference;
    const auto copyOf = [](const wxlunasvg::SVGElement* element) {
        BooleanOperandCopy copy;
        copy.data = element->getAttribute(wxlunasvg::PropertyID::D);
        copy.evenOdd = element->getAttribute(wxlunasvg::PropertyID::Fill_Rule) == "evenodd";
        return copy;
    };
    input.paths.push_back(copyOf(target));
    if (mask->id() != wxlunasvg::ElementID::Path)
        return input;
    wxlunasvg::Transform placed = mask->localTransform();
    for (const wxlunasvg::SVGElement* p = target->parentElement(); p; p = p->parentElement())
        placed = placed.then(p->localTransform());
    const wxlunasvg::Matrix operand(placed);
    const wxlunasvg::Matrix receiver = wxlunasvg::Element(const_cast<wxlunasvg::SVGElement*>(target)).getGlobalMatrix();
    BooleanOperandCopy copy = copyOf(mask);
    const double ra = receiver.a, rb = receiver.b, rc = receiver.c, rd = receiver.d, re = receiver.e,
                 rf = receiver.f;
    const double oa = operand.a, ob = operand.b, oc = operand.c, od = operand.d, oe = operand.e, of = operand.f;
    const double det = ra * rd - rb * rc;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) {
        copy.a = oa, copy.b = ob, copy.c = oc, copy.d = od, copy.e = oe, copy.f = of;
    } else {
        const double ia = rd / det, ib = -rb / det, ic = -rc / det, id = ra / det;
        const double ie = (rc * rf - rd * re) / det, iff = (rb * re - ra * rf) / det;
        copy.a = ia * oa + ic * ob;
        copy.b = ib * oa + id * ob;
        copy.c = ia * oc + ic * od;
        copy.d = ib * oc + id * od;
        copy.e = ia * oe + ic * of + ie;
        copy.f = ib * oe + id * of + iff;
    }
    input.paths.push_back(std::move(copy));
    return input;
}

const std::vector<std::string>& MaskSubtractCommand::Results(const std::vector<BooleanInput>& inputs)
{
    if (m_computedFor.empty() || m_computedFor != inputs) {
        std::vector<std::string> results = m_combine ? m_combine(inputs) : CombineEach(inputs);
        if (results.size() != inputs.size())
            throw std::logic_error("a combination gave a result count unlike its inputs");
        m_computed = std::move(results);
        m_computedFor = inputs;
    }
    return m_computed;
}

void MaskSubtractCommand::execute()
{
    // Redo runs the steps again from the start.
    m_steps.clear();
    m_written.clear();
    // A copy differs from its mask in its id and its place, which only an
    // embedded style sheet (its selectors and its guard) or a sprite
    // session (its own copies) could tell apart.
    const qvSvgDocument* active = ActiveDocumentFor(m_document);
    if (active && (active->GetEmbeddedStyles() || active->GetSpriteSession()))
        ExecuteWithCopies();
    else
        ExecuteInPlace();
}

void MaskSubtractCommand::ExecuteInPlace()
{
    const ElementsBySerial found(m_document);
    const auto live = [&found](std::uint32_t serial) { return found.Find(serial); };
    wxlunasvg::SVGElement* mask = live(m_mask);
    std::vector<wxlunasvg::SVGElement*> receivers;
    std::vector<BooleanInput> inputs;
    receivers.reserve(m_targets.size());
    inputs.reserve(m_targets.size());
    for (const std::uint32_t target : m_targets) {
        wxlunasvg::SVGElement* receiver = live(target);
        if (!mask || !receiver)
            throw std::runtime_error(SW_TEXT("The badge mask or a shape to cut is no longer in the icon."));
        receivers.push_back(receiver);
        inputs.push_back(DifferenceInput(mask, receiver));
    }
    const std::vector<std::string>& results = Results(inputs);
    // Every result is there before the first write: a refusal leaves the
    // icon as it was.
    m_written.reserve(receivers.size());
    for (std::size_t i = 0; i < receivers.size(); ++i) {
        m_written.emplace_back(receivers[i], receivers[i]->getAttribute(wxlunasvg::PropertyID::D));
        receivers[i]->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::D, results[i]);
    }
    if (m_document)
        m_document->updateLayout();
}

void MaskSubtractCommand::ExecuteWithCopies()
{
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
    const ElementsBySerial found(m_document);
    const auto live = [&found](std::uint32_t serial) { return found.Find(serial); };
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
    const std::vector<std::string> results = Results(inputs);
    for (std::size_t i = 0; i < differences.size(); ++i) {
        differences[i]->UseComputed(std::move(inputs[i]), results[i]);
        run(std::move(differences[i]));
    }
}

void MaskSubtractCommand::undo()
{
    if (!m_written.empty()) {
        for (auto it = m_written.rbegin(); it != m_written.rend(); ++it)
            it->first->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::D, it->second);
        m_written.clear();
        CurrentEditorHost().ClearSelection();
        if (m_document)
            m_document->updateLayout();
    }
    while (!m_steps.empty()) {
        m_steps.back()->undo();
        m_steps.pop_back();
    }
}

void MaskSubtractCommand::refresh() { RefreshAndSelect({}); }

}  // namespace sw
