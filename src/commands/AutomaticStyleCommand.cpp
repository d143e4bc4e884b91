#include "commands/AutomaticStyleCommand.h"

#include <utility>

#include "commands/EditorHost.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

const char kReplacedDocumentOnExecute[] =
    "This operation belongs to a replaced SVG document. Reopen the icon before editing its earlier history.";
const char kReplacedDocumentOnUndo[] =
    "This operation belongs to a replaced SVG document. Its saved element pointers cannot be replayed safely.";

AutomaticStyleCommand::AutomaticStyleCommand(qvSvgDocument* document, std::unique_ptr<Command> inner)
    : m_document(document), m_inner(std::move(inner))
{
    m_before = CurrentIdentity();
}

AutomaticStyleCommand::ModelIdentity AutomaticStyleCommand::CurrentIdentity() const
{
    if (!m_document)
        return {};
    return {m_document->GetElementModel(), m_document->GetDocumentGeneration()};
}

void AutomaticStyleCommand::execute()
{
    // Already applied: an undo that was refused before it changed anything
    // is followed by an execute that must not apply the edit twice.
    if (m_executed)
        return;
    if (CurrentIdentity() != m_before)
        throw swsvg::PreservationError(kReplacedDocumentOnExecute);
    bool innerRan = false;
    bool reconciled = false;
    try {
        innerRan = true;
        if (m_inner)
            m_inner->execute();
        const bool replaced = CurrentIdentity() != m_before;
        if (!m_prepared && m_document && !replaced) {
            swsvg::StyleDiagnostic diagnostic;
            std::unique_ptr<Command> reconciliation;
            if (!swsvg::CurrentDocumentServices().PrepareCanonicalStyleReconciliation(*m_document, reconciliation,
                                                                                      diagnostic, nullptr))
                throw swsvg::PreservationError(diagnostic.message);
            m_reconciliation = std::move(reconciliation);
            m_prepared = true;
        }
        // A replaced document has nothing left for the styles to reconcile.
        if (replaced)
            m_reconciliation.reset();
        if (m_reconciliation) {
            reconciled = true;
            m_reconciliation->execute();
        }
    } catch (...) {
        if (reconciled)
            m_reconciliation->undo();
        if (innerRan && m_inner)
            m_inner->undo();
        m_before = CurrentIdentity();
        throw;
    }
    m_after = CurrentIdentity();
    m_executed = true;
}

void AutomaticStyleCommand::undo()
{
    // A failed execute has already undone what it ran; undoing again (as the
    // execution step does after any failure) must not undo the inner
    // command twice.
    if (!m_executed)
        return;
    if (CurrentIdentity() != m_after)
        throw swsvg::PreservationError(kReplacedDocumentOnUndo);
    // A failure part-way leaves the step counted as undone, so that the
    // history's execute puts all of it back.
    m_executed = false;
    try {
        if (m_reconciliation)
            m_reconciliation->undo();
        if (m_inner)
            m_inner->undo();
    } catch (...) {
        m_before = CurrentIdentity();
        throw;
    }
    m_before = CurrentIdentity();
}

void AutomaticStyleCommand::AfterRecordedUndo()
{
    // The reconciliation came last, so it goes back first.
    if (m_reconciliation)
        m_reconciliation->AfterRecordedUndo();
    if (m_inner)
        m_inner->AfterRecordedUndo();
}

void AutomaticStyleCommand::UndoneByRecord()
{
    if (m_inner)
        m_inner->UndoneByRecord();
}

void AutomaticStyleCommand::AfterRecordedRedo()
{
    if (m_inner)
        m_inner->AfterRecordedRedo();
    if (m_reconciliation)
        m_reconciliation->AfterRecordedRedo();
}

void AutomaticStyleCommand::refresh()
{
    // The views belong to the active document; refreshing for another one
    // would read elements of a document that is not shown.
    if (m_document && CurrentEditorHost().ActiveDocument() != m_document)
        return;
    if (CurrentIdentity() != (m_executed ? m_after : m_before))
        return;
    if (m_inner)
        m_inner->refresh();
    if (m_reconciliation)
        m_reconciliation->refresh();
}

}  // namespace sw
