/*
 * Drives a document through randomly drawn commands and compares its saved text at each stage.
 * RunSequence asks MakeEdit for a command built on elements of the current tree, submits it to the
 * history, and keeps the text after each recorded step as the yardstick for the undo and redo
 * passes. CheckedText supplies those texts and on the way has CheckIndex rebuild the document's
 * indexes by walking the tree. Failures raise no assertion here; they go into the SequenceResult
 * that is passed along. One random engine feeds the choices, so the order of the draws decides
 * which edits come.
 */
#include "RandomEdits.h"

#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <memory>
#include <vector>

#include "commands/ArrangeCommand.h"
#include "commands/BooleanPathCommands.h"
#include "commands/ColorizeCommand.h"
#include "commands/ConvertToPathCommands.h"
#include "commands/GeometryEdits.h"
#include "commands/GroupCommands.h"
#include "commands/MoveCommands.h"
#include "commands/PaintCommands.h"
#include "commands/PasteCommand.h"
#include "commands/ResizeCommands.h"
#include "commands/RotateCommands.h"
#include "commands/SimpleElementCommands.h"
#include "commands/StrokeStyleCommands.h"
#include "commands/history/CommandHistory.h"
#include "common/paint/ColorText.h"
#include "common/paint/ColourAdjustment.h"
#include "common/paint/GradientData.h"
#include "svg/document/DocumentGradients.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/ReferenceIndex.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/validation/OutputValidation.h"

namespace randomedits {

namespace {

using wxlunasvg::ElementID;
using wxlunasvg::SVGElement;
using Targets = std::vector<SVGElement*>;

// Looked up by the numeric value of EditKind, so the entries must stand in the order of the
// enumerators.
const char* const kNames[] = {"move",  "resize",     "rotate",  "reflect", "align",    "distribute",
                              "arrange", "group",    "ungroup", "convert", "rotate-with-convert",
                              "union", "difference", "fill",    "stroke",  "stroke-width", "gradient",
                              "colorize", "delete",  "duplicate", "paste", "rename"};
// Catches a kind added without a name, or the reverse. It compares only the counts, so two swapped
// names would still compile.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<std::size_t>(EditKind::Count));

// Draws from 0 to count - 1, both included: Pick(random, 3) gives 0, 1 or 2. The count must be at
// least 1, because the distribution needs its lower bound not to exceed its upper one; callers
// test for empty lists first.
int Pick(std::mt19937& random, int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }

// The elements the layers list would offer: everything indexed but the root.
Targets Candidates(const qvSvgDocument& document, bool shapesOnly)
{
    Targets found;
    const SVGElement* root = document.GetElementModel()->rootElement();
    for (SVGElement* e : document.GetElements()) {
        if (e == root)
            continue;
        // Leaves out groups and other containers for the commands that work on shape outlines.
        if (shapesOnly && !wxlunasvg::isBasicShapeKind(e->id()))
            continue;
        found.push_back(e);
    }
    return found;
}

// Draws between one and `most` different elements, fewer when the document has fewer, and none
// when there are no candidates. Nothing keeps a group and an element inside it from being picked
// together, so commands also meet nested targets.
Targets PickSome(const qvSvgDocument& document, std::mt19937& random, int most, bool shapesOnly = false)
{
    Targets all = Candidates(document, shapesOnly);
    Targets picked;
    if (all.empty())
        return picked;
    const int count = 1 + Pick(random, most);
    for (int i = 0; i < count && !all.empty(); ++i) {
        const int at = Pick(random, static_cast<int>(all.size()));
        picked.push_back(all[at]);
        // Taking the picked element out of the pool keeps it from being drawn twice.
        all.erase(all.begin() + at);
    }
    // Document order, as a selection hands them over.
    std::vector<SVGElement*> ordered;
    for (SVGElement* e : document.GetElements())
        if (std::find(picked.begin(), picked.end(), e) != picked.end())
            ordered.push_back(e);
    return ordered;
}

// Two or three neighbouring element children of one parent.
Targets PickSiblings(const qvSvgDocument& document, std::mt19937& random)
{
    Targets all = Candidates(document, false);
    if (all.empty())
        return {};
    SVGElement* first = all[Pick(random, static_cast<int>(all.size()))];
    Targets picked{first};
    const int more = 1 + Pick(random, 2);
    // The bound lets the list grow to more + 1 entries: with more = 1 the loop stops at two, with
    // more = 2 at three. Hidden kinds are stepped over without counting. When the siblings run out
    // early the result is shorter, down to the first element alone.
    for (SVGElement* next = first->nextSiblingElement(); next && static_cast<int>(picked.size()) <= more;
         next = next->nextSiblingElement())
        if (!next->isHiddenKind())
            picked.push_back(next);
    return picked;
}

sw::Colour RandomColour(std::mt19937& random)
{
    return sw::Colour(static_cast<unsigned char>(Pick(random, 256)), static_cast<unsigned char>(Pick(random, 256)),
                      static_cast<unsigned char>(Pick(random, 256)));
}

// Builds one command of the given kind against the tree as it is now, without running it. A null
// result means that the document offers too few fitting elements, which RunSequence counts as
// refused. The targets are raw pointers into the model, so a command has to be made afresh for
// each step, after the previous one has changed the tree.
std::unique_ptr<sw::Command> MakeEdit(EditKind kind, qvSvgDocument& document, std::mt19937& random,
                                      const std::string& pasteText, int step)
{
    wxlunasvg::Document* model = document.GetElementModel();
    // Gives -15 to 15 in steps of 0.75; a draw of 30, for example, becomes (30 - 20) * 0.75 = 7.5.
    // It is drawn for each kind, though only the move uses it, so removing it or moving it into
    // that case would change the sequence a seed produces.
    const float amount = static_cast<float>(Pick(random, 41) - 20) * 0.75f;
    switch (kind) {
    case EditKind::Move: {
        Targets targets = PickSome(document, random, 3);
        return targets.empty() ? nullptr : std::make_unique<sw::MoveCommand>(targets, amount, 2.5f);
    }
    case EditKind::Resize: {
        Targets targets = PickSome(document, random, 3);
        if (targets.empty())
            return nullptr;
        const sw::GeometryBox from = sw::UnionOfBoxes(sw::MeasureGeometryBoxes(targets));
        // The top left corner stays put while the box gets wider and flatter. A box from 10 to 30
        // across and 0 to 10 down ends at 10 + 20 * 1.3 = 36 and 0 + 10 * 0.7 = 7.
        sw::GeometryBox to = from;
        to.right = from.left + (from.right - from.left) * 1.3f;
        to.bottom = from.top + (from.bottom - from.top) * 0.7f;
        return std::make_unique<sw::ResizeCommand>(targets, from, to, Pick(random, 2) == 0);
    }
    case EditKind::Rotate: {
        Targets targets = PickSome(document, random, 3);
        return targets.empty() ? nullptr : std::make_unique<sw::RotateCommand>(targets, 15.0 + Pick(random, 90));
    }
    case EditKind::Reflect: {
        Targets targets = PickSome(document, random, 3);
        if (targets.empty())
            return nullptr;
        // The states and boxes are captured here, before the command runs, so they describe the
        // targets as they stand before the edit.
        return std::make_unique<sw::ReflectCommand>(targets, sw::CaptureBeforeStates(targets),
                                                    sw::MeasureGeometryBoxes(targets), Pick(random, 2) == 0);
    }
    case EditKind::Align: {
        Targets targets = PickSome(document, random, 3);
        // A single element would be aligned with its own box, so at least two are asked for.
        if (targets.size() < 2)
            return nullptr;
        const sw::GeometryBox box = sw::UnionOfBoxes(sw::MeasureGeometryBoxes(targets));
        sw::AlignReference reference;
        reference.left = box.left;
        reference.right = box.right;
        reference.top = box.top;
        reference.bottom = box.bottom;
        reference.centerX = (box.left + box.right) / 2;
        reference.centerY = (box.top + box.bottom) / 2;
        return std::make_unique<sw::AlignCommand>(targets, sw::CaptureBeforeStates(targets),
                                                  sw::MeasureGeometryBoxes(targets), reference, Pick(random, 7));
    }
    case EditKind::Distribute: {
        Targets targets = PickSome(document, random, 4);
        // With only two elements there is no inner one to space out. Up to four are drawn, so a
        // count of one or two is common and ends as a refused edit.
        if (targets.size() < 3)
            return nullptr;
        return std::make_unique<sw::DistributeCommand>(targets, sw::CaptureBeforeStates(targets),
                                                       sw::MeasureGeometryBoxes(targets), Pick(random, 2) == 0);
    }
    case EditKind::Arrange: {
        Targets targets = PickSome(document, random, 2);
        if (targets.empty())
            return nullptr;
        return std::make_unique<sw::ArrangeCommand>(model, targets, 1 + Pick(random, 4),
                                                    model->rootElement()->serial(), false);
    }
    case EditKind::Group: {
        Targets targets = PickSiblings(document, random);
        return targets.empty() ? nullptr : std::make_unique<sw::GroupCommand>(model, targets);
    }
    case EditKind::Ungroup: {
        // Only groups can be dissolved, so this case filters the candidates itself instead of
        // drawing from all of them, and hands over exactly one.
        Targets groups;
        for (SVGElement* e : Candidates(document, false))
            if (e->id() == ElementID::G)
                groups.push_back(e);
        if (groups.empty())
            return nullptr;
        const Targets one{groups[Pick(random, static_cast<int>(groups.size()))]};
        return std::make_unique<sw::UngroupCommand>(model, &one);
    }
    case EditKind::Convert: {
        Targets targets = PickSome(document, random, 2, true);
        return targets.empty() ? nullptr : std::make_unique<sw::ConvertToPathCommand>(model, targets);
    }
    case EditKind::RotateWithConvert: {
        Targets targets = PickSome(document, random, 3, true);
        return targets.empty() ? nullptr
                               : std::make_unique<sw::RotateWithConvertCommand>(model, targets, 10.0 + Pick(random, 60));
    }
    case EditKind::Union:
    case EditKind::Difference: {
        Targets targets = PickSome(document, random, 2, true);
        // Both operations combine outlines, so a single shape gives them nothing to work with. The
        // two kinds share the picking and differ only in the command made.
        if (targets.size() < 2)
            return nullptr;
        if (kind == EditKind::Union)
            return std::make_unique<sw::PathUnionCommand>(model, targets);
        return std::make_unique<sw::PathDifferenceCommand>(model, targets);
    }
    case EditKind::Fill: {
        Targets targets = PickSome(document, random, 3);
        if (targets.empty())
            return nullptr;
        return std::make_unique<sw::SetFillColorCommand>(targets, sw::CaptureBeforeStates(targets),
                                                         RandomColour(random));
    }
    case EditKind::Stroke: {
        Targets targets = PickSome(document, random, 3);
        if (targets.empty())
            return nullptr;
        return std::make_unique<sw::SetStrokeColorCommand>(targets, sw::CaptureBeforeStates(targets),
                                                           RandomColour(random));
    }
    case EditKind::StrokeWidth: {
        Targets targets = PickSome(document, random, 3);
        if (targets.empty())
            return nullptr;
        // Widths run from 0.5 to 7.5 in whole steps, so the stroke never gets a width of zero
        // here.
        return std::make_unique<sw::SetStrokeWidthCommand>(targets, sw::CaptureBeforeStates(targets),
                                                           0.5f + static_cast<float>(Pick(random, 8)));
    }
    case EditKind::Gradient: {
        Targets targets = PickSome(document, random, 2);
        if (targets.empty())
            return nullptr;
        sw::GradientData gradient;
        gradient.kind = Pick(random, 2);
        gradient.angle = Pick(random, 360);
        gradient.stops = {{0.0, 1.0, RandomColour(random)}, {1.0, 1.0, RandomColour(random)}};
        return std::make_unique<sw::SetFillGradientCommand>(targets, sw::CaptureBeforeStates(targets), gradient);
    }
    // Works on the whole model instead of picked targets, so this kind never comes back null.
    case EditKind::Colorize:
        return std::make_unique<sw::ColorizeIconCommand>(model, sw::kIconColorHueSaturation,
                                                         static_cast<double>(Pick(random, 180)), 10.0);
    case EditKind::Delete: {
        Targets targets = PickSome(document, random, 2);
        return targets.empty() ? nullptr : std::make_unique<sw::DeleteCommand>(targets);
    }
    case EditKind::Duplicate: {
        Targets targets = PickSome(document, random, 2);
        return targets.empty() ? nullptr : std::make_unique<sw::DuplicateCommand>(targets, 4.f, 4.f);
    }
    // The text is the same each time, so a second paste in one sequence brings in ids that the
    // first may already have put into the document.
    case EditKind::Paste:
        return std::make_unique<sw::PasteCommand>(wxString::FromUTF8(pasteText), model, nullptr, false, false);
    case EditKind::Rename: {
        Targets targets = PickSome(document, random, 1);
        if (targets.empty())
            return nullptr;
        const wxString oldId = wxString::FromUTF8(targets[0]->getAttribute(wxlunasvg::PropertyID::Id));
        // The step number makes the new id different for each rename of a sequence: the edit at
        // step 3 asks for renamed-element-number-3.
        return std::make_unique<sw::RenameCommand>(model, targets[0],
                                                   wxString::Format("renamed-element-number-%d", step), oldId);
    }
    // Not a kind that can be drawn. Naming it here instead of writing a default lets compilers
    // that check enum switches point out a new kind without a case.
    case EditKind::Count:
        break;
    }
    return nullptr;
}

// The test's own statement of which kinds the element list holds, kept apart from the document's
// code so that the two can disagree. When the document starts or stops listing a kind, this switch
// has to follow.
bool ListedKind(wxlunasvg::ElementID kind)
{
    using wxlunasvg::ElementID;
    switch (kind) {
    case ElementID::Svg:
    case ElementID::G:
    case ElementID::Path:
    case ElementID::Rect:
    case ElementID::Circle:
    case ElementID::Ellipse:
    case ElementID::Line:
    case ElementID::Polyline:
    case ElementID::Polygon:
        return true;
    default:
        return false;
    }
}

// The element model's reference index (kept up to date by every change of
// the tree) against one made here from the whole tree: ids and how many
// elements hold each, the gradients in document order, and the ids that
// url() references in fill, stroke and style name, with their counts.
std::string ReferenceIndexProblem(const wxlunasvg::Document& model)
{
    // Holds counts and not just names, so an id shared by two elements must stand at 2 in the
    // index as well. An id whose last holder is gone has no entry here, so the index must drop it
    // too; an entry left at zero would count as a difference.
    std::map<std::string, std::size_t> ids;
    std::map<std::string, std::size_t> painted;
    std::vector<wxlunasvg::SVGElement*> gradients;
    std::vector<wxlunasvg::SVGElement*> stack{model.rootElement()};
    while (!stack.empty()) {
        wxlunasvg::SVGElement* element = stack.back();
        stack.pop_back();
        if (const std::string& id = element->getAttribute(wxlunasvg::PropertyID::Id); !id.empty())
            ++ids[id];
        // Each id returned for a property adds one, so an element naming the same gradient in both
        // fill and stroke counts twice.
        for (auto property : {wxlunasvg::PropertyID::Fill, wxlunasvg::PropertyID::Stroke, wxlunasvg::PropertyID::Style})
            for (const std::string& id : swsvg::UrlReferenceIds(element->getAttribute(property)))
                ++painted[id];
        if (swsvg::IsGradient(element))
            gradients.push_back(element);
        // Children are pushed from last to first because the stack hands back the newest entry:
        // for children a, b, c the pushes are c, b, a and the visits a, b, c. The gradient
        // comparison below depends on this document order.
        for (wxlunasvg::SVGNode* c = element->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back(static_cast<wxlunasvg::SVGElement*>(c));
    }
    const wxlunasvg::TreeReferenceIndex& index = model.referenceIndex();
    // Both sides are compared as sorted maps, so the order in which the index keeps its entries
    // does not matter.
    if (std::map<std::string, std::size_t>(index.idHolders().begin(), index.idHolders().end()) != ids)
        return "reference index's ids";
    if (std::map<std::string, std::size_t>(index.paintReferences().begin(), index.paintReferences().end()) != painted)
        return "reference index's paint references";
    if (wxlunasvg::gradientsInDocumentOrder(index) != gradients)
        return "reference index's gradients";
    return {};
}

// The document's element index and id map (kept up to date step by step
// from what each step changed) against ones made here from the whole tree:
// the drawn elements in document order, nothing below an element that is
// not one, whether any is a shape, their fill and stroke colours, each once,
// in order of first use, and what each id names.
void CheckIndex(const qvSvgDocument& document, SequenceResult& result, const std::string& where)
{
    const wxlunasvg::Document* model = document.GetElementModel();
    if (!model || !model->rootElement())
        return;
    std::vector<const wxlunasvg::SVGElement*> listed;
    std::vector<sw::Colour> colours;
    bool shapes = false;
    // Drops the two marker values, which stand for no fixed colour, and keeps the first of equal
    // colours. The linear search preserves the order of first use, which is part of what is
    // compared.
    auto addColour = [&colours](const sw::Colour& colour) {
        if (colour == sw::kNoPaintColour || colour == sw::kCurrentColorMarker)
            return;
        for (const sw::Colour& known : colours)
            if (known.Red() == colour.Red() && known.Green() == colour.Green() && known.Blue() == colour.Blue() &&
                known.Alpha() == colour.Alpha())
                return;
        colours.push_back(colour);
    };
    std::vector<const wxlunasvg::SVGElement*> stack{model->rootElement()};
    while (!stack.empty()) {
        const wxlunasvg::SVGElement* element = stack.back();
        stack.pop_back();
        // Skipping before the children are pushed cuts off the whole subtree, so a rect inside a
        // defs element is neither listed nor counted as a shape.
        if (!ListedKind(element->id()))
            continue;
        listed.push_back(element);
        shapes = shapes || (element->id() != wxlunasvg::ElementID::Svg && element->id() != wxlunasvg::ElementID::G);
        // Fill goes before stroke, so an element with a red fill and a blue stroke contributes red
        // first. Swapping the two lines would break the comparison of the order.
        addColour(sw::ParseSvgPaintColor(element->getAttribute(wxlunasvg::PropertyID::Fill)));
        addColour(sw::ParseSvgPaintColorWithCurrentMarker(element->getAttribute(wxlunasvg::PropertyID::Stroke)));
        for (const wxlunasvg::SVGNode* c = element->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back(static_cast<const wxlunasvg::SVGElement*>(c));
    }
    const std::vector<wxlunasvg::SVGElement*>& indexed = document.GetElements();
    std::string problem;
    // The id map (kept step by step from the ids each step touched): each
    // id seen in the tree on the way names the first element holding it in
    // document order, none below a use, or nothing once no element does.
    // Kept over every sequence: an id of another icon must name nothing.
    static std::set<std::string> seenIds;
    std::map<std::string, const wxlunasvg::SVGElement*> firstHolders;
    // A second walk is needed because ids also count on elements that the first one skips, such as
    // gradients. Each entry carries along whether a use element stands above it.
    std::vector<std::pair<const wxlunasvg::SVGElement*, bool>> walk{{model->rootElement(), false}};
    while (!walk.empty()) {
        const auto [element, belowUse] = walk.back();
        walk.pop_back();
        const std::string& id = element->getAttribute(wxlunasvg::PropertyID::Id);
        if (!id.empty()) {
            seenIds.insert(id);
            // The walk runs in document order and emplace leaves an existing entry alone, so with
            // duplicate ids the first holder stays.
            if (!belowUse)
                firstHolders.emplace(id, element);
        }
        // The flag is handed to the children only, so a use element can still be found by its own
        // id while everything below it cannot.
        const bool under = belowUse || element->id() == wxlunasvg::ElementID::Use;
        for (const wxlunasvg::SVGNode* c = element->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                walk.push_back({static_cast<const wxlunasvg::SVGElement*>(c), under});
    }
    // Goes through the ids ever seen, not just the present ones. After a rename from a to b,
    // looking up a must give null, which a walk over the current holders alone would never ask
    // for.
    for (const std::string& id : seenIds) {
        const auto first = firstHolders.find(id);
        const wxlunasvg::SVGElement* want = first == firstHolders.end() ? nullptr : first->second;
        if (model->rootElement()->findElementById(id) != want) {
            problem = "id map entry of \"" + id + "\"";
            break;
        }
    }
    if (!problem.empty()) {
        // reported below
    } else if (!std::equal(listed.begin(), listed.end(), indexed.begin(), indexed.end())) {
        problem = "element list (" + std::to_string(indexed.size()) + " listed, " + std::to_string(listed.size()) +
                  " in the tree)";
    } else if (shapes != document.HasShapes()) {
        problem = "shape flag";
    } else if (colours.size() != document.GetUsedColors().size() ||
               !std::equal(colours.begin(), colours.end(), document.GetUsedColors().begin(),
                           [](const sw::Colour& a, const sw::Colour& b) {
                               // This form of std::equal reads as many entries from the second
                               // list as the first one has, so the sizes have to be compared
                               // before it.
                               return a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue() &&
                                      a.Alpha() == b.Alpha();
                           })) {
        problem = "used colours";
    }
    if (problem.empty())
        problem = ReferenceIndexProblem(*model);
    // The flag falls only once, so the report names the first step at which an index went wrong
    // and not the later ones that follow from it.
    if (!problem.empty() && result.indexExact) {
        result.indexExact = false;
        result.problem = where + ": the index differs from the tree in its " + problem;
    }
}

// The saved text, or empty with the problem noted when it cannot be
// written or does not pass the output check; the index is checked too.
std::string CheckedText(const qvSvgDocument& document, SequenceResult& result, const std::string& where)
{
    // Runs ahead of the save, so the index is checked even when the document cannot be written.
    CheckIndex(document, result, where);
    std::string text;
    try {
        text = SavedText(document);
    } catch (const std::exception& error) {
        if (result.outputsValid)
            result.problem = where + ": not writable: " + error.what();
        result.outputsValid = false;
        return text;
    }
    wxString message;
    // A text that fails is still returned, so the undo and redo comparisons go on with it; only a
    // save that throws yields an empty one.
    if (!swsvg::ValidateSvgOutputUtf8(text, &message)) {
        if (result.outputsValid)
            result.problem = where + ": fails the output check: " + message.utf8_string();
        result.outputsValid = false;
    }
    return text;
}

}  // namespace

// Count and values outside the enum give "?". A negative value becomes a very large index in the
// cast and takes the same way out.
const char* EditKindName(EditKind kind)
{
    const auto index = static_cast<std::size_t>(kind);
    return index < static_cast<std::size_t>(EditKind::Count) ? kNames[index] : "?";
}

std::string SavedText(const qvSvgDocument& document) { return document.GetSvgTextForSaveUtf8(); }

SequenceResult RunSequence(qvSvgDocument& document, sw::CommandHistory& history, std::mt19937& random, int length,
                           const std::string& pasteText)
{
    SequenceResult result;
    // Entry i is the text after i recorded steps, with the loaded document at 0. The passes below
    // rely on this numbering, which needs a history that is empty at the start and grows by one
    // for each recorded edit.
    std::vector<std::string> texts{CheckedText(document, result, "loaded")};
    std::string steps;
    for (int i = 0; i < length; ++i) {
        // Count is the exclusive bound, so it is never drawn itself.
        const auto kind = static_cast<EditKind>(Pick(random, static_cast<int>(EditKind::Count)));
        steps += std::string(steps.empty() ? "" : " ") + EditKindName(kind);
        std::unique_ptr<sw::Command> command;
        try {
            // Construction stands inside the try block as well, because a command may refuse its
            // targets there and not only when it runs.
            command = MakeEdit(kind, document, random, pasteText, i);
            if (!command) {
                ++result.refused;
                continue;
            }
            // Comparing the undo count before and after tells whether the edit was recorded. For a
            // move, a fill that changes nothing and a delete, the count ends at 2 and texts holds
            // three entries.
            const std::size_t stepsBefore = history.UndoCount();
            history.Submit(std::move(command));
            if (history.UndoCount() == stepsBefore) {
                // Not recorded: the edit found nothing to change, and must
                // have changed nothing.
                steps += "(nothing)";
                if (SavedText(document) != texts.back() && result.undoExact) {
                    result.undoExact = false;
                    result.problem = "an edit left unrecorded changed the document: " + steps;
                }
                continue;
            }
        } catch (const std::exception&) {
            ++result.refused;
            steps += "(refused)";
            // A refused edit leaves the document as it was.
            if (SavedText(document) != texts.back() && result.undoExact) {
                result.undoExact = false;
                result.problem = "a refused edit changed the document: " + steps;
            }
            continue;
        }
        ++result.submitted;
        texts.push_back(CheckedText(document, result, steps));
    }
    const std::size_t count = history.UndoCount();
    // The decrement happens in the test, so i is already the step the undo leads back to: with two
    // steps the first pass compares with texts[1] and the second with the loaded text.
    for (std::size_t i = count; i-- > 0;) {
        try {
            history.Undo();
        } catch (const std::exception& error) {
            result.undoExact = false;
            result.problem = "undo to step " + std::to_string(i) + " threw " + error.what() + ": " + steps;
            // After a throw the state of the document is unknown, so the run ends here without a
            // redo pass. A mere difference in the text does not stop it.
            return result;
        }
        const std::string text = CheckedText(document, result, "undo after " + steps);
        if (i < texts.size() && text != texts[i] && result.undoExact) {
            result.undoExact = false;
            result.problem = "undo to step " + std::to_string(i) + " differs: " + steps + "\n--- want\n" +
                             texts[i] + "\n--- got\n" + text;
        }
    }
    // Redo number i leads to texts[i], so the loop starts at 1. The count was read before the undo
    // pass took the steps back.
    for (std::size_t i = 1; i <= count; ++i) {
        try {
            history.Redo();
        } catch (const std::exception& error) {
            result.redoExact = false;
            result.problem = "redo to step " + std::to_string(i) + " threw " + error.what() + ": " + steps;
            return result;
        }
        const std::string text = CheckedText(document, result, "redo after " + steps);
        if (i < texts.size() && text != texts[i] && result.redoExact) {
            result.redoExact = false;
            result.problem = "redo to step " + std::to_string(i) + " differs: " + steps + "\n--- want\n" +
                             texts[i] + "\n--- got\n" + text;
        }
    }
    return result;
}

}  // namespace randomedits
