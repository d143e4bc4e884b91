/*
 * Wraps edits to the active document, runs them and keeps them on an undo and a redo stack, so
 * that a step can be played back or forward. A submitted command gets its wrappers, runs, and then
 * goes to the open transaction if there is one, otherwise straight to the undo stack. Committing a
 * transaction or finishing a single-step action folds the collected commands into one
 * MacroCommand. Change counting follows two paths: a plain document keeps its own count, while a
 * document with a sprite session leaves counting to that session. Room in the target list is
 * reserved before a new command runs, so a finished edit can be recorded without allocating.
 */
#include "commands/history/CommandHistory.h"

#include <exception>
#include <iterator>
#include <optional>
#include <utility>

#include <wx/translation.h>

#include "commands/AutomaticStyleCommand.h"
#include "commands/CommandRun.h"
#include "commands/EditorHost.h"
#include "commands/MacroCommand.h"
#include "commands/SpriteWrappers.h"
#include "commands/history/RecordedCommand.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/writer/SvgNumericError.h"

namespace sw {

namespace {

// wxTRANSLATE only marks the text for the message catalogue and yields the literal unchanged, so
// what is thrown or returned from here is the untranslated text.
constexpr char kProtectedEntry[] = wxTRANSLATE("This sprite entry is protected and cannot be edited.");
constexpr char kSpriteTransactionGone[] = wxTRANSLATE("The prepared sprite transaction is no longer available.");

// A null document gives a null session without asking the host, so callers may pass the active
// document unchecked.
std::shared_ptr<SpriteEditingSession> SessionOf(qvSvgDocument* document)
{
    return document ? CurrentEditorHost().SpriteSessionOf(*document) : nullptr;
}

// Whether the document counts its changes in a sprite session rather than in
// its own change count.
bool UsesSpriteRevisions(qvSvgDocument* document)
{
    // Two sources are asked: the session the document itself holds and the one the host knows for
    // it. Either is enough to keep the document's own count untouched.
    return document && (document->GetSpriteSession() || SessionOf(document));
}

// The delta may be negative. For a null document or one counted by a sprite session this does
// nothing, so callers need not tell the cases apart.
void AddToChangeCount(qvSvgDocument* document, std::int32_t delta)
{
    if (document && !UsesSpriteRevisions(document))
        document->SetChangeCount(document->GetChangeCount() + delta);
}

// Doubles the capacity when the list is full: 4 of 4 becomes 8, and an empty list without storage
// gets 1. The next push_back then only moves a pointer and cannot throw. The guarantee covers one
// push, so it must be asked for again before another.
void ReserveOneMore(std::vector<std::unique_ptr<Command>>& list)
{
    if (list.size() == list.capacity())
        list.reserve(list.capacity() == 0 ? 1 : list.capacity() * 2);
}

void AnnounceDocumentChange(bool withViews = true)
{
    EditorHost& host = CurrentEditorHost();
    host.UpdateTitle();
    if (withViews)
        host.RefreshDocumentViews();
}

}  // namespace

CommandHistory::~CommandHistory() { Clear(); }

// The single-step depth stays as it is, because a running RunAsSingleStep lowers it itself. That
// call then finds its transaction gone and folds nothing.
void CommandHistory::Clear()
{
    m_transaction.reset();
    m_redo.clear();
    m_undo.clear();
    m_unrecorded.reset();
}

// Commands of a still open transaction are on neither stack and so are not counted until they are
// committed.
std::size_t CommandHistory::ChangeSetBytes() const
{
    std::size_t bytes = 0;
    for (const auto* list : {&m_undo, &m_redo})
        for (const std::unique_ptr<Command>& command : *list)
            if (const auto* recorded = dynamic_cast<const RecordedCommand*>(command.get()))
                bytes += recorded->Changes().ByteSize();
    return bytes;
}

std::string CommandHistory::GetTransactionName() const { return m_transaction ? m_transaction->name : std::string(); }

std::string CommandHistory::GetTransactionLabel() const { return m_transaction ? m_transaction->label : std::string(); }

// The redo steps were made to follow the state the new command has just replaced, so they cannot
// be played after it. Callers reserve room first; the push then cannot fail before the redo list
// is dropped.
void CommandHistory::PushUndoDroppingRedo(std::unique_ptr<Command> command)
{
    m_undo.push_back(std::move(command));
    m_redo.clear();
}

// The wrappers go on from the inside out: automatic styles first, then either the recorder for a
// plain document or a sprite wrapper. A refusal or a failed run leaves both stacks and the
// transaction as they were, and the owning pointer destroys the command on the way out.
void CommandHistory::Submit(std::unique_ptr<Command> command)
{
    if (!command)
        return;
    // Results of the previous command that changed nothing can be read up to this point. A null
    // submission returns earlier and leaves them alone.
    m_unrecorded.reset();
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* document = host.ActiveDocument();
    const std::shared_ptr<SpriteEditingSession> session = SessionOf(document);
    // Taken before the run, because the command may itself give the document a session. The
    // counting after the run compares the two states.
    const bool hadSession = UsesSpriteRevisions(document);

    std::optional<std::size_t> entryIndex;
    if (session) {
        // No index means the active document stands for no entry that may be edited, and the edit
        // is refused before anything has run.
        entryIndex = EditableEntryIndex(*session, *document);
        if (!entryIndex)
            throw swsvg::PreservationError(kProtectedEntry);
    } else if (document && document->GetSpriteSession() && !document->IsActiveSpriteEntry()) {
        // Here the document holds a session but the host returned none for it; the edit is refused
        // unless the document is the active entry.
        throw swsvg::PreservationError(kProtectedEntry);
    }

    // The style wrapper sits inside the recorder, so whatever it writes while executing lands in
    // the same record and is undone together with the edit.
    std::unique_ptr<Command> wrapped = std::make_unique<AutomaticStyleCommand>(document, std::move(command));
    // A plain document's steps undo by their record. A sprite entry's step
    // moves between the entry and its workspace documents, which one record
    // of one tree cannot follow: it keeps the commands' own undo.
    if (document && document->GetElementModel() && !session && !hadSession)
        wrapped = std::make_unique<RecordedCommand>(std::move(wrapped), document);
    if (session) {
        // A shared editing entry is changed through a workspace document prepared for it; other
        // entries are wrapped directly, without one.
        if (session->IsSharedEditingEntry(*entryIndex)) {
            std::shared_ptr<qvSvgDocument> workspace = session->PrepareEntryWorkspace(*entryIndex);
            wrapped = std::make_unique<SpriteSharedGeometryCommand>(session, *entryIndex, std::move(workspace),
                                                                    std::move(wrapped));
        } else {
            wrapped = std::make_unique<SpriteEntryCommand>(session, *entryIndex, std::move(wrapped));
        }
    }

    // Room first, so that recording after the run cannot fail.
    ReserveOneMore(m_transaction ? m_transaction->commands : m_undo);
    // If this throws, nothing has been pushed yet, and the redo steps are still there.
    wrapped->Run(hadSession || m_singleStepDepth > 0);
    // A command that found nothing to change (Invert of an icon without
    // colours, Outline Stroke of a path without a stroke) is no step: an
    // undo of it would do nothing, and the document is not changed.
    if (const auto* recorded = dynamic_cast<const RecordedCommand*>(wrapped.get());
        recorded && recorded->ChangedNothing()) {
        // Leaving here also keeps the redo stack, since only a recorded step drops it.
        m_unrecorded = std::move(wrapped);
        return;
    }

    // Within a transaction the redo stack stays until the commit, so a transaction that is rolled
    // back costs no redo steps.
    if (m_transaction)
        m_transaction->commands.push_back(std::move(wrapped));
    else
        PushUndoDroppingRedo(std::move(wrapped));

    // A document that had a session before the run is not counted here. One that gained it during
    // the run gets a new revision and its change counted there; one still without a session counts
    // in the document.
    if (document && !hadSession) {
        if (const std::shared_ptr<SpriteEditingSession> now = SessionOf(document)) {
            now->SetCurrentRevision(now->NewRevision());
            now->CountChange();
        } else {
            document->NoteChange();
        }
    }
    AnnounceDocumentChange();
}

void CommandHistory::Undo()
{
    if (m_undo.empty())
        return;
    Command& command = *m_undo.back();
    try {
        command.undo();
        // The check stands inside the try, so a numeric error it raises also leads to the command
        // being executed again and the step staying on the undo stack.
        CheckActiveSourceAfterStep();
    } catch (const swsvg::SvgNumericError&) {
        // Put the document back as it was before this undo; the step stays
        // undoable. (A recorded step plays its record, which gives back a
        // tree that was written before: only a step that could not be
        // recorded, a sprite entry's, asks its command and can fail here.)
        command.execute();
        CheckActiveSourceAfterStep();
        command.refresh();
        throw;
    }
    // Recorded as undone before the views are refreshed, so that a refresh
    // that throws leaves the stacks and the change count matching the
    // document.
    ReserveOneMore(m_redo);
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    // Takes back the one change this step stands for; a macro counts as one too, because its
    // submissions were folded into a single count.
    AddToChangeCount(CurrentEditorHost().ActiveDocument(), -1);
    m_redo.back()->refresh();
    AnnounceDocumentChange();
}

void CommandHistory::Redo()
{
    if (m_redo.empty())
        return;
    Command& command = *m_redo.back();
    qvSvgDocument* document = CurrentEditorHost().ActiveDocument();
    const bool grouped = dynamic_cast<MacroCommand*>(&command) != nullptr;
    // The step moves to the undo stack only after the run has returned, so a run that throws
    // leaves it on the redo stack.
    command.Run(grouped || UsesSpriteRevisions(document));
    ReserveOneMore(m_undo);
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    if (document && !UsesSpriteRevisions(document))
        document->NoteChange();
    AnnounceDocumentChange();
}

bool CommandHistory::SubmitSpriteStructureChange(const std::shared_ptr<SpriteEditingSession>& session,
                                                 const PrepareSpriteStates& prepare, std::string& error)
{
    error.clear();
    // Refused while a transaction is open, unlike SubmitPreparedSpriteTransaction, which adds its
    // command to the open one.
    if (m_transaction) {
        error = wxTRANSLATE("Finish the current editing transaction before changing sprite icons.");
        return false;
    }
    if (!session || !prepare) {
        error = kSpriteTransactionGone;
        return false;
    }
    CurrentEditorHost().SaveSpriteEntryView(*session);
    std::shared_ptr<const SpriteStructureState> before;
    std::shared_ptr<const SpriteStructureState> after;
    // The callback fills both states and, when it refuses, the error text. Nothing has been
    // recorded by then, so returning is enough.
    if (!prepare(before, after, error))
        return false;
    return RecordSpriteStructureCommand(std::make_unique<SpriteStructureCommand>(session, before, after), error);
}

bool CommandHistory::SubmitPreparedSpriteTransaction(const std::shared_ptr<SpriteEditingSession>& session,
                                                     std::shared_ptr<const SpriteStructureState> before,
                                                     std::shared_ptr<const SpriteStructureState> after,
                                                     std::string& error,
                                                     std::optional<std::vector<std::uint32_t>> selectionBefore,
                                                     std::optional<std::vector<std::uint32_t>> selectionAfter)
{
    error.clear();
    // Besides missing states, this refuses calls from inside a single-step action and a session
    // that is not the active document's own, as when the user has switched documents since the
    // states were prepared.
    if (!session || !before || !after || m_singleStepDepth > 0 || SessionOf(CurrentEditorHost().ActiveDocument()) != session) {
        error = kSpriteTransactionGone;
        return false;
    }
    return RecordSpriteStructureCommand(
        std::make_unique<SpriteStructureCommand>(session, std::move(before), std::move(after),
                                                 std::move(selectionBefore), std::move(selectionAfter)),
        error);
}

bool CommandHistory::SubmitSharedGradientEdit(const std::shared_ptr<SpriteEditingSession>& session,
                                              const std::string& gradientId, const std::string& markup,
                                              std::string& error)
{
    error.clear();
    if (!SharedResourceEditAllowed(session, error))
        return false;
    std::shared_ptr<const SpriteStructureState> before;
    std::shared_ptr<const SpriteStructureState> after;
    // The session only supplies the states before and after; the step itself is made and recorded
    // by the shared submit path, which checks the session again.
    if (!session->EditSharedGradient(gradientId, markup, before, after, error))
        return false;
    return SubmitPreparedSpriteTransaction(session, before, after, error);
}

bool CommandHistory::SubmitSharedStyleEdit(const std::shared_ptr<SpriteEditingSession>& session,
                                           const std::string& className, const std::string& declarations,
                                           std::string& error)
{
    error.clear();
    if (!SharedResourceEditAllowed(session, error))
        return false;
    std::shared_ptr<const SpriteStructureState> before;
    std::shared_ptr<const SpriteStructureState> after;
    if (!session->EditSharedStyle(className, declarations, before, after, error))
        return false;
    return SubmitPreparedSpriteTransaction(session, before, after, error);
}

// Common gate for the gradient and style edits. An open named transaction does not block them, but
// a running single-step action does. The entry's view is saved only once the edit is allowed.
bool CommandHistory::SharedResourceEditAllowed(const std::shared_ptr<SpriteEditingSession>& session,
                                               std::string& error) const
{
    if (!session || m_singleStepDepth > 0 || SessionOf(CurrentEditorHost().ActiveDocument()) != session) {
        error = wxTRANSLATE("Finish the current editing transaction before changing shared resources.");
        return false;
    }
    CurrentEditorHost().SaveSpriteEntryView(*session);
    return true;
}

// Turns standard exceptions from the execution into false plus their text, where Submit lets them
// through. The change count is not touched here.
bool CommandHistory::RecordSpriteStructureCommand(std::unique_ptr<Command> command, std::string& error)
{
    ReserveOneMore(m_transaction ? m_transaction->commands : m_undo);
    try {
        command->execute();
    } catch (const std::exception& failure) {
        // What the step applied before it failed goes back.
        try {
            // A second failure while taking the step back is swallowed, so the caller gets the
            // reason of the first one.
            command->undo();
        } catch (const std::exception&) {
        }
        error = failure.what();
        return false;
    }
    m_unrecorded.reset();
    if (m_transaction)
        m_transaction->commands.push_back(std::move(command));
    else
        PushUndoDroppingRedo(std::move(command));
    AnnounceDocumentChange();
    return true;
}

bool CommandHistory::BeginTransaction(const std::string& name, const std::string& label)
{
    // Only one transaction can be open; a second begin fails and leaves the first with its name
    // and commands.
    if (m_transaction)
        return false;
    m_transaction = std::make_unique<Transaction>();
    m_transaction->name = name;
    m_transaction->label = label;
    return true;
}

bool CommandHistory::CommitTransaction(const std::string& name)
{
    // The name must match, so code that did not open this transaction cannot close it by accident.
    if (!m_transaction || m_transaction->name != name)
        return false;
    // Read before the commands are moved into the macro, as the adjustment below still needs the
    // number. An empty transaction records no step and keeps the redo stack.
    const std::size_t count = m_transaction->commands.size();
    if (count > 0) {
        ReserveOneMore(m_undo);
        PushUndoDroppingRedo(std::make_unique<MacroCommand>(std::move(m_transaction->commands)));
    }
    m_transaction.reset();
    if (count > 1) {
        // The submissions counted one change each; one step remains.
        AddToChangeCount(CurrentEditorHost().ActiveDocument(), 1 - static_cast<std::int32_t>(count));
        CurrentEditorHost().UpdateTitle();
    }
    return true;
}

bool CommandHistory::RollbackTransaction(const std::string& name)
{
    if (!m_transaction || m_transaction->name != name)
        return false;
    std::vector<std::unique_ptr<Command>>& commands = m_transaction->commands;
    const std::size_t count = commands.size();
    // Counts down without letting the unsigned index wrap: with three commands it visits 2, 1, 0.
    // Newest first, because later commands were made on the result of earlier ones.
    for (std::size_t i = count; i-- > 0;) {
        try {
            commands[i]->undo();
            commands[i]->refresh();
        } catch (...) {
            // The transaction stays open; it must then hold executed
            // commands only, or a later commit would record undone edits as
            // done. The failed command and those after it are applied again
            // (a command whose undo was refused before changing anything
            // does nothing on execute).
            for (std::size_t j = i; j < count; ++j)
                commands[j]->execute();
            // For example, with three commands and a failure at index 1, command 2 is already
            // undone; commands 1 and 2 are executed again in that order, and one refresh of the
            // last follows.
            commands.back()->refresh();
            throw;
        }
    }
    m_transaction.reset();
    // The submissions counted one change each, so all of them are taken off together.
    AddToChangeCount(CurrentEditorHost().ActiveDocument(), -static_cast<std::int32_t>(count));
    AnnounceDocumentChange();
    return true;
}

bool CommandHistory::RunAsSingleStep(const std::string& label, const std::function<bool()>& action)
{
    qvSvgDocument* document = CurrentEditorHost().ActiveDocument();
    const std::vector<std::uint32_t> selectionBefore = CaptureLayerSelection();
    const std::int32_t changeCount = document ? document->GetChangeCount() : 0;
    // Inside an open transaction the action joins it and leaves closing it to whoever opened it;
    // otherwise it opens its own and closes it below.
    const bool outer = HasOpenTransaction();
    if (!outer && !BeginTransaction(kSingleStepTransaction, label))
        return false;
    Transaction* transaction = m_transaction.get();
    // Marks where this action's commands begin. If the outer transaction holds 2 commands and the
    // action adds 3, entries 2 to 4 are folded into one macro and the list ends with 3 entries.
    const std::size_t start = transaction->commands.size();

    bool succeeded = false;
    std::exception_ptr failure;
    ++m_singleStepDepth;
    try {
        succeeded = action ? action() : true;
    } catch (...) {
        // Held back until the commands are undone and the depth is lowered; rethrown at the end.
        failure = std::current_exception();
    }
    --m_singleStepDepth;

    // An action that closed the transaction itself left nothing to fold.
    if (m_transaction.get() != transaction) {
        if (failure)
            std::rethrow_exception(failure);
        return succeeded;
    }
    std::vector<std::unique_ptr<Command>>& commands = transaction->commands;

    if (succeeded && !failure) {
        if (commands.size() > start) {
            auto macro = std::make_unique<MacroCommand>(std::vector<std::unique_ptr<Command>>(), selectionBefore,
                                                        CaptureLayerSelection());
            // Reserved before any command is moved out, so a failed allocation finds them still in
            // the transaction. The outer case needs none: the erase below frees at least one
            // place.
            if (!outer)
                ReserveOneMore(m_undo);
            // The macro is filled but not run here, since its commands already ran during the
            // action.
            for (auto it = commands.begin() + static_cast<std::ptrdiff_t>(start); it != commands.end(); ++it)
                macro->AddExecuted(std::move(*it));
            commands.erase(commands.begin() + static_cast<std::ptrdiff_t>(start), commands.end());
            if (outer)
                commands.push_back(std::move(macro));
            else
                PushUndoDroppingRedo(std::move(macro));
            // Set from the count read at the start, not by a delta: from 7, three submissions
            // reach 10, and the folded step leaves 8.
            if (document && !UsesSpriteRevisions(document))
                document->SetChangeCount(changeCount + 1);
            CurrentEditorHost().UpdateTitle();
        }
        if (!outer)
            m_transaction.reset();
        return true;
    }

    // Newest first, down to the action's own start, so commands that an outer transaction held
    // before stay applied.
    while (commands.size() > start) {
        commands.back()->undo();
        commands.back()->refresh();
        commands.pop_back();
    }
    if (!outer)
        m_transaction.reset();
    if (document && !UsesSpriteRevisions(document))
        document->SetChangeCount(changeCount);
    // Comes after the undo loop, because refreshing a command can set the selection itself.
    RestoreLayerSelection(selectionBefore);
    AnnounceDocumentChange();
    if (failure)
        std::rethrow_exception(failure);
    return false;
}

}  // namespace sw
