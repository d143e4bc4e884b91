#include "commands/history/RecordedCommand.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "commands/AutomaticStyleCommand.h"
#include "commands/CommandRun.h"
#include "commands/EditorHost.h"
#include "commands/MacroCommand.h"
#include "svg/document/OutputSerialization.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/document/DocumentServices.h"

namespace sw {

RecordedCommand::RecordedCommand(std::unique_ptr<Command> command, qvSvgDocument* document)
    : m_command(std::move(command)), m_document(document)
{
}

struct RecordedCommand::CircleMemory {
    swsvg::RememberedCircleMap before;
    swsvg::RememberedCircleMap after;
};

void RecordedCommand::PutCircles(bool after)
{
    if (m_circles && m_document)
        m_document->GetCircleOrigins() = after ? m_circles->after : m_circles->before;
}

struct RecordedCommand::RootTextMemory {
    qvSvgDocument::RootTexts before;
    qvSvgDocument::RootTexts after;
};

void RecordedCommand::PutRootTexts(bool after)
{
    if (m_rootTexts && m_document)
        m_document->SetRootTexts(after ? m_rootTexts->after : m_rootTexts->before);
}

// Tells the index and the source check what a playback or a run changed,
// so that neither walks the whole tree for it. `changed` are the elements
// whose attributes or text it wrote (a run's list also holds what it
// inserted and the parents of what it inserted or removed); `placed` says
// which subtrees a playback put in the tree (after undo or redo).
void RecordedCommand::NoteChanges(std::uint64_t before, std::vector<wxlunasvg::SVGElement*> changed,
                                  std::optional<bool> placed,
                                  std::vector<std::pair<wxlunasvg::SVGElement*, wxlunasvg::PropertyID>> attributeWrites)
{
    if (!m_document || !m_document->GetElementModel())
        return;
    const bool structure = m_changes.ChangesStructure();
    std::vector<wxlunasvg::SVGElement*> parents;
    std::vector<wxlunasvg::SVGElement*> tops;
    if (structure) {
        parents = m_changes.ChangedParents();
        // A run's record names what it put in the tree as a playback's does.
        tops = m_changes.PlacedTops(placed.value_or(false));
        if (placed) {
            for (wxlunasvg::SVGElement* top : tops) {
                std::vector<wxlunasvg::SVGElement*> stack{top};
                while (!stack.empty()) {
                    wxlunasvg::SVGElement* element = stack.back();
                    stack.pop_back();
                    changed.push_back(element);
                    for (wxlunasvg::SVGNode* c = element->lastChild(); c; c = c->previousSibling())
                        if (c->isElement())
                            stack.push_back(static_cast<wxlunasvg::SVGElement*>(c));
                }
            }
            changed.insert(changed.end(), parents.begin(), parents.end());
            std::sort(changed.begin(), changed.end());
            changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        }
    }
    // The id map is not part of the tree the record plays back, yet the
    // written text follows it ("use" targets): after any step that moved
    // nodes or ids it is made what the tree gives, so that the same tree
    // always has the same map, however it was reached. Only the ids the
    // step touched can change, and only the elements it wrote or put in
    // place can hold them (unless an id was ever held twice).
    if (wxlunasvg::SVGRootElement* root = m_document->GetElementModel()->rootElement();
        root && m_changes.ChangesIds() && !root->refreshIdEntries(m_changes.ChangedIdTexts(), changed))
        root->rebuildIdMap();
    const std::uint64_t after = wxlunasvg::modelChangeCount();
    // The index lists elements and their fill and stroke colours: a step
    // that wrote neither and moved no node leaves it as it is.
    static const std::vector<wxlunasvg::SVGElement*> none;
    m_document->UpdateIndexAfterStep(before, after, structure || m_changes.ChangesFillOrStroke() ? changed : none,
                                     parents, tops);
    // A playback (`placed` set) gives back a tree the history's checks
    // proved writable when it was reached before.
    std::vector<AttributeWriteNote> writes;
    writes.reserve(attributeWrites.size());
    for (const auto& [element, id] : attributeWrites)
        writes.push_back({element, id});
    // What the step put in the tree bounds how far it moved the element
    // count towards the written text's limit.
    std::size_t inserted = 0;
    for (wxlunasvg::SVGElement* top : tops) {
        std::vector<const wxlunasvg::SVGElement*> stack{top};
        while (!stack.empty()) {
            const wxlunasvg::SVGElement* element = stack.back();
            stack.pop_back();
            ++inserted;
            for (const wxlunasvg::SVGNode* c = element->firstChild(); c; c = c->nextSibling())
                if (c->isElement())
                    stack.push_back(static_cast<const wxlunasvg::SVGElement*>(c));
        }
    }
    NoteStepChanges(m_document->GetElementModel(), before, after,
                    std::vector<const wxlunasvg::SVGElement*>(changed.begin(), changed.end()), structure,
                    placed.has_value(), std::move(writes), inserted);
}

// What the commands measure after an edit comes from the layout: a played
// record leaves it as fresh as the command's own run would.
void RecordedCommand::LayOut()
{
    if (m_document && m_document->GetElementModel())
        m_document->GetElementModel()->updateLayout();
}

bool RecordedCommand::RecordedDocumentStands() const
{
    return m_document && m_document->GetElementModel() == m_model &&
           m_document->GetDocumentGeneration() == m_generation;
}

void RecordedCommand::execute()
{
    if (m_ran) {
        // Applied already (an undo refused before it changed anything is
        // followed by an execute that must not apply the record twice).
        if (m_changes.IsPlayable() && !m_undone)
            return;
        if (m_changes.IsPlayable() && !RecordedDocumentStands())
            throw swsvg::PreservationError(kReplacedDocumentOnExecute);
        m_undone = false;
        if (m_changes.IsPlayable()) {
            const std::uint64_t before = wxlunasvg::modelChangeCount();
            m_changes.Redo();
            NoteChanges(before, m_changes.PlayedElements(), false);
            PutCircles(true);
            PutRootTexts(true);
            LayOut();
            m_command->AfterRecordedRedo();
            m_ownRefresh = false;
        } else {
            m_command->execute();
            m_ownRefresh = true;
        }
        return;
    }
    m_ran = true;
    m_undone = false;
    m_selectionBefore = CaptureLayerSelection();
    wxlunasvg::Document* model = m_document ? m_document->GetElementModel() : nullptr;
    const std::uint64_t generation = m_document ? m_document->GetDocumentGeneration() : 0;
    m_model = model;
    m_generation = generation;
    auto circles = std::make_shared<CircleMemory>();
    auto rootTexts = std::make_shared<RootTextMemory>();
    const std::string colorBefore = m_document ? m_document->GetRootColorText() : std::string();
    const void* stylesBefore = m_document ? m_document->GetEmbeddedStyles().get() : nullptr;
    if (m_document) {
        circles->before = m_document->GetCircleOrigins();
        rootTexts->before = m_document->GetRootTexts();
    }
    const std::uint64_t countBefore = wxlunasvg::modelChangeCount();
    std::vector<wxlunasvg::SVGElement*> edited;
    std::vector<std::pair<wxlunasvg::SVGElement*, wxlunasvg::PropertyID>> attributeWrites;
    m_changes.Begin(model);
    if (model)
        m_command->UndoneByRecord();
    try {
        {
            // The paths the run writes are rewritten after it (below): a
            // writer that gives the rewrite's form itself may store it.
            const qvSvgDocument::EditNormalization normalizing(model ? m_document : nullptr);
            m_command->execute();
        }
        // The edit's normalisation belongs to the edit: recorded with it,
        // so that undo takes it back too.
        if (m_document && m_document->GetElementModel() == model && model) {
            m_document->NormalizeEdited(m_changes.EditedElements(true));
            edited = m_changes.EditedElements();
            attributeWrites = m_changes.AttributeOnlyWrites();
        }
    } catch (...) {
        m_changes.End();
        if (!m_document || m_document->GetElementModel() != model ||
            m_document->GetDocumentGeneration() != generation)
            m_changes.MarkUnplayable();
        // A failed edit leaves nothing half done, whatever its kind: the
        // record takes back exactly what it wrote. The history's own undo of
        // the failed step then has nothing left to do.
        if (m_changes.IsPlayable()) {
            m_changes.Undo();
            if (m_document) {
                m_document->GetCircleOrigins() = circles->before;
                m_document->SetRootTexts(rootTexts->before);
            }
            if (m_changes.ChangesIds() && model && model->rootElement())
                model->rootElement()->rebuildIdMap();
            LayOut();
            m_rolledBack = true;
            m_ownRefresh = false;
            m_undone = true;
            // Elements the run removed came back as copies: the index and
            // the views must not keep the old ones, whether or not the
            // caller refreshes after a failure.
            try {
                RestoreLayerSelection(m_selectionBefore);
            } catch (...) {
            }
        }
        throw;
    }
    m_changes.End();
    if (!m_document || m_document->GetElementModel() != model || m_document->GetDocumentGeneration() != generation)
        m_changes.MarkUnplayable();
    else
        NoteChanges(countBefore, std::move(edited), std::nullopt, std::move(attributeWrites));
    if (!m_changes.IsPlayable())
        return;
    const bool circlesStay = m_document->GetCircleOrigins() == circles->before;
    if (!circlesStay) {
        circles->after = m_document->GetCircleOrigins();
        m_circles = std::move(circles);
    }
    rootTexts->after = m_document->GetRootTexts();
    const bool textsStay = rootTexts->after == rootTexts->before;
    if (!textsStay)
        m_rootTexts = std::move(rootTexts);
    m_changedNothing = m_changes.IsEmpty() && circlesStay && textsStay &&
                       m_document->GetRootColorText() == colorBefore &&
                       m_document->GetEmbeddedStyles().get() == stylesBefore;
}

void RecordedCommand::undo()
{
    if (m_rolledBack) {
        m_undone = true;
        return;
    }
    // A record of a replaced element model names nothing that exists: the
    // command itself refuses such a step with its own message.
    if (m_changes.IsPlayable() && m_undone)
        return;
    if (m_changes.IsPlayable() && !RecordedDocumentStands())
        throw swsvg::PreservationError(kReplacedDocumentOnUndo);
    if (m_changes.IsPlayable()) {
        const std::uint64_t before = wxlunasvg::modelChangeCount();
        m_changes.Undo();
        NoteChanges(before, m_changes.PlayedElements(), true);
        PutCircles(false);
        PutRootTexts(false);
        LayOut();
        m_command->AfterRecordedUndo();
        m_ownRefresh = false;
    } else {
        m_command->undo();
        m_ownRefresh = true;
    }
    m_undone = true;
}

void RecordedCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    if (m_changes.IsPlayable())
        host.NoteChangedElements(m_changes.ChangedSerials());
    if (m_ownRefresh) {
        // The element index must list what the tree holds before anything
        // reads it again, whatever the command's own refresh updates.
        if (m_document && m_changes.ChangesStructure())
            m_document->UpdateAfterEdit();
        m_command->refresh();
        if (!m_undone)
            m_selectionAfter = CaptureLayerSelection();
        return;
    }
    RestoreLayerSelection(m_undone ? m_selectionBefore : m_selectionAfter);
}

}  // namespace sw
