/*
 * Wraps editing commands so that they run, undo and redo within a sprite editing session. Two of
 * the wrappers hold an inner command and remember their entry by key, which they turn back into an
 * index on each use; the third swaps whole structure states and has no inner command. All three
 * check that the session can still show the entry and throw swsvg::PreservationError when it
 * cannot. An undo does nothing unless an execute got far enough to set m_executed.
 */
#include "commands/SpriteWrappers.h"

#include <algorithm>
#include <utility>

#include <wx/translation.h>

#include "commands/EditorHost.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

namespace {

// These literals are only marked for translation and are thrown in their source wording.
constexpr char kSpriteContextGone[] = wxTRANSLATE("The sprite editing context is no longer available.");
constexpr char kSpriteEntryProtected[] = wxTRANSLATE("This sprite entry is protected and cannot be edited.");
constexpr char kSharedEditingEnded[] = wxTRANSLATE("Explicit shared-symbol editing is no longer active.");
constexpr char kSpriteViewGone[] = wxTRANSLATE("The sprite editing view is no longer available.");
constexpr char kSharedWorkspaceGone[] =
    wxTRANSLATE("The shared symbol's retained editing workspace is no longer available.");

// An index past the end gives no key, and a command built with it then fails its context check
// instead of touching another entry.
std::optional<SpriteEntryKey> KeyAtIndex(const SpriteEditingSession& session, std::size_t index)
{
    const std::vector<SpriteEntryKey> keys = session.EntryKeys();
    if (index >= keys.size())
        return std::nullopt;
    return keys[index];
}

// Looks the key up in the current list, so the entry is found again after its position has
// changed. A missing key and a key no longer listed both give nothing.
std::optional<std::size_t> IndexOfKey(const SpriteEditingSession& session, const std::optional<SpriteEntryKey>& key)
{
    if (!key)
        return std::nullopt;
    const std::vector<SpriteEntryKey> keys = session.EntryKeys();
    const auto found = std::find(keys.begin(), keys.end(), *key);
    if (found == keys.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - keys.begin());
}

}  // namespace

// Gives an index only for a document that is an entry of the session and is open to editing.
std::optional<std::size_t> EditableEntryIndex(const SpriteEditingSession& session, const qvSvgDocument& document)
{
    const std::optional<std::size_t> index = session.EntryIndexOf(document);
    if (!index || !session.IsEntryEditable(*index))
        return std::nullopt;
    return index;
}

// --- SpriteEntryCommand ---------------------------------------------------

SpriteEntryCommand::SpriteEntryCommand(std::shared_ptr<SpriteEditingSession> session, std::size_t entryIndex,
                                       std::unique_ptr<Command> inner)
    : m_session(std::move(session)), m_inner(std::move(inner))
{
    // Both revisions are fixed here, once, so each redo returns to the same new revision and each
    // undo to the same old one. Read through m_session, since the parameter has been moved from.
    if (m_session) {
        m_entryKey = KeyAtIndex(*m_session, entryIndex);
        m_previousRevision = m_session->CurrentRevision();
        m_newRevision = m_session->NewRevision();
    }
}

// Covers a null session, an entry that has gone and an entry without a view. It does not ask
// whether the entry is editable; only execute does.
std::size_t SpriteEntryCommand::CheckContext() const
{
    const std::optional<std::size_t> index = m_session ? IndexOfKey(*m_session, m_entryKey) : std::nullopt;
    if (!index || !m_session->IsEntryViewAvailable(*index))
        throw swsvg::PreservationError(kSpriteContextGone);
    return *index;
}

void SpriteEntryCommand::execute()
{
    const std::size_t index = CheckContext();
    if (!m_session->IsEntryEditable(index))
        throw swsvg::PreservationError(kSpriteEntryProtected);
    // Set first: an inner command that fails part-way is undone with it.
    m_executed = true;
    if (m_inner)
        m_inner->execute();
    // Reached only when the inner command did not throw, so a failed edit leaves the revision as
    // it was.
    m_session->SetCurrentRevision(m_newRevision);
    m_session->CountChange();
}

void SpriteEntryCommand::undo()
{
    if (!m_executed)
        return;
    // May throw before anything is undone; m_executed then stays true and the undo can be tried
    // again.
    CheckContext();
    if (m_inner)
        m_inner->undo();
    m_session->CountChange();
    m_session->SetCurrentRevision(m_previousRevision);
    m_executed = false;
}

void SpriteEntryCommand::refresh()
{
    CheckContext();
    if (m_inner)
        m_inner->refresh();
}

// --- SpriteSharedGeometryCommand -------------------------------------------

SpriteSharedGeometryCommand::SpriteSharedGeometryCommand(std::shared_ptr<SpriteEditingSession> session,
                                                         std::size_t entryIndex,
                                                         std::shared_ptr<qvSvgDocument> workspace,
                                                         std::unique_ptr<Command> inner)
    : m_session(std::move(session)), m_workspace(std::move(workspace)), m_inner(std::move(inner))
{
    if (m_session)
        m_entryKey = KeyAtIndex(*m_session, entryIndex);
}

// The session must still hand out the very workspace this command was built with. The inner
// command works on that document, so an equal but newly built one would not do.
std::size_t SpriteSharedGeometryCommand::CheckWorkspace() const
{
    const std::optional<std::size_t> index = m_session ? IndexOfKey(*m_session, m_entryKey) : std::nullopt;
    if (!index || !m_workspace || m_session->PrepareEntryWorkspace(*index) != m_workspace ||
        !m_session->IsEntryViewAvailable(*index))
        throw swsvg::PreservationError(kSharedWorkspaceGone);
    return *index;
}

// Needs a session; both callers have made sure of one before they get here.
void SpriteSharedGeometryCommand::Restore(const std::shared_ptr<const SpriteStructureState>& state)
{
    std::string error;
    // A drawing step of a shared symbol changes no inventory: the entries
    // it invalidated are refreshed.
    if (!m_session->RestoreStructureState(state, false, error))
        throw swsvg::PreservationError(error);
}

// The first run and a redo take different paths, told apart by m_after. The first needs shared
// editing to be active and obtains the before and after states from the commit; a redo replays
// between those stored states and does not need that mode.
void SpriteSharedGeometryCommand::execute()
{
    if (!m_session)
        throw swsvg::PreservationError(kSharedWorkspaceGone);
    const bool first = !m_after;
    if (first) {
        const std::optional<std::size_t> index = IndexOfKey(*m_session, m_entryKey);
        if (!index || !m_session->IsSharedEditingEntry(*index))
            throw swsvg::PreservationError(kSharedEditingEnded);
    } else {
        // Puts the session back to the state the inner command first ran on, before the workspace
        // is checked and edited.
        Restore(m_before);
    }
    CheckWorkspace();
    // Set before the inner command runs, so a failure in it or in the commit can still be undone.
    m_executed = true;
    if (m_inner)
        m_inner->execute();
    if (first) {
        std::string error;
        if (!m_session->CommitSharedSymbolEdit(m_before, m_after, error))
            throw swsvg::PreservationError(error);
    } else {
        // A redo makes no new commit, so the workspace is brought up to date here before the
        // stored after state is restored.
        m_workspace->UpdateAfterEdit();
    }
    Restore(m_after);
}

void SpriteSharedGeometryCommand::undo()
{
    if (!m_executed)
        return;
    // Starts from the state that execute left, then undoes the edit and only then restores the
    // before state. Either state may be missing when the first run failed before its commit was
    // complete.
    if (m_after)
        Restore(m_after);
    CheckWorkspace();
    if (m_inner)
        m_inner->undo();
    m_workspace->UpdateAfterEdit();
    if (m_before)
        Restore(m_before);
    m_executed = false;
}

void SpriteSharedGeometryCommand::refresh()
{
    CheckWorkspace();
    if (m_inner)
        m_inner->refresh();
}

// --- SpriteStructureCommand -------------------------------------------------

SpriteStructureCommand::SpriteStructureCommand(std::shared_ptr<SpriteEditingSession> session,
                                               std::shared_ptr<const SpriteStructureState> before,
                                               std::shared_ptr<const SpriteStructureState> after,
                                               std::optional<std::vector<std::uint32_t>> selectionBefore,
                                               std::optional<std::vector<std::uint32_t>> selectionAfter)
    : m_session(std::move(session)), m_before(std::move(before)), m_after(std::move(after)),
      m_selectionBefore(std::move(selectionBefore)), m_selectionAfter(std::move(selectionAfter))
{
}

// A null state passes true as the second argument, like one that invalidates no entries. An empty
// error from the session is replaced by the general message.
void SpriteStructureCommand::Apply(const std::shared_ptr<const SpriteStructureState>& state)
{
    if (!m_session)
        throw swsvg::PreservationError(kSpriteContextGone);
    std::string error;
    // A state that drops entries' workspaces has them refreshed; any other
    // may have changed the entry list itself.
    if (!m_session->RestoreStructureState(state, !(state && state->InvalidatesEntries()), error))
        throw swsvg::PreservationError(error.empty() ? std::string(kSpriteContextGone) : error);
}

// Checks the active entry, since this command stores no key. No selection leaves the editor's
// selection alone, while an empty list is still passed on. The session must not be null: Apply or
// refresh has checked it.
void SpriteStructureCommand::CheckView(const std::optional<std::vector<std::uint32_t>>& selection) const
{
    if (!m_session->IsEntryViewAvailable(m_session->ActiveEntryIndex()))
        throw swsvg::PreservationError(kSpriteViewGone);
    if (selection)
        CurrentEditorHost().SelectElementIds(*selection);
}

void SpriteStructureCommand::execute()
{
    Apply(m_after);
    // Set between the two steps: if the view is gone, CheckView throws with the new state already
    // applied, and undo can still take it back.
    m_executed = true;
    CheckView(m_selectionAfter);
}

void SpriteStructureCommand::undo()
{
    if (!m_executed)
        return;
    Apply(m_before);
    // Cleared before the view check for the same reason; the old state is already back, so a
    // second undo must do nothing.
    m_executed = false;
    CheckView(m_selectionBefore);
}

// Selects what fits the state now in force, and does nothing without a session.
void SpriteStructureCommand::refresh()
{
    if (m_session)
        CheckView(m_executed ? m_selectionAfter : m_selectionBefore);
}

}  // namespace sw
