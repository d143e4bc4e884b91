// Shared-symbol editing of a session and the read-only inventory questions
// asked of the sprite with its pending edits.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteXml.h"
#include "sprites/session/SpriteSession.h"
#include "sprites/session/SpriteWorkspaceText.h"
#include "svg/document/qvSvgDocument.h"
#include <wx/translation.h>

namespace swsprite {

namespace {

// wxTRANSLATE only marks a literal for the message catalogue and returns it unchanged, so the text
// passed on from here is still the untranslated one.
const char* const kSharedUnvalidated = wxTRANSLATE("The sprite operation could not be validated safely.");
const char* const kSharedMissingIcon = wxTRANSLATE("The sprite icon does not exist.");

}  // namespace

// Loads the sprite as it stands with pending edits. With nothing pending the committed source is
// handed over; during shared-symbol editing the text comes from EffectiveSource; otherwise it
// comes from Compose. On failure `text` is not written and `error` gets a message that is never
// empty, because a blank one is replaced by the general text.
bool Session::LoadEffective(Source& pending, wxString* error, wxString* text) const
{
    // With nothing pending the effective text is the committed one, whose
    // model a load of it would build again.
    if (IsCommittedEffective()) {
        pending = m_source;
        if (text)
            *text = m_source.Text();
        SetError(error, wxString());
        return true;
    }
    wxString message;
    wxString effective;
    Source composed;
    if (IsSharedEditingActive()) {
        effective = EffectiveSource(&message);
    } else {
        // Without shared-symbol editing the effective text is the
        // composition, which loads its text to check it: that model serves.
        if (!m_source.Compose(PendingWorkspaceEdits(), effective, &message, &composed))
            effective.clear();
    }
    // Both routes signal failure by an empty text, which is why the Compose branch clears whatever
    // it may have left there.
    if (effective.empty()) {
        SetError(error, message.empty() ? wxString(kSharedUnvalidated) : message);
        return false;
    }
    // The shared-editing branch never fills `composed`, so its text is parsed here. A model that
    // Compose has already built is moved instead of parsing the same text twice.
    if (composed.Model())
        pending = std::move(composed);
    else if (pending.Load(effective, &message) != Source::LoadResult::Loaded) {
        SetError(error, message.empty() ? wxString(kSharedUnvalidated) : message);
        return false;
    }
    if (text)
        *text = effective;
    SetError(error, wxString());
    return true;
}

// Refuses during shared-symbol editing, otherwise asks the source that includes pending edits, so
// a request is judged against what the user currently has and not against the committed text.
StructureQualification Session::QualifyPendingManagement(const StructureRequest& request, wxString* error) const
{
    SetError(error, wxString());
    StructureQualification refused;
    if (IsSharedEditingActive()) {
        refused.reason = wxTRANSLATE("Finish shared-symbol editing before managing sprite icons.");
        return refused;
    }
    wxString message;
    const wxString effective = EffectiveSource(&message);
    Source pending;
    if (!effective.empty() && pending.Load(effective, &message) == Source::LoadResult::Loaded)
        return pending.QualifyStructureChange(request);
    // The caller's error may stay empty here, while the refusal's reason falls back to a general
    // sentence and so always has something to show.
    SetError(error, message);
    refused.reason =
        message.empty() ? wxString(wxTRANSLATE("The pending sprite source cannot be qualified safely.")) : message;
    return refused;
}

// An empty list can mean that there are no users or that the load failed. Only `error` tells the
// two apart, since LoadEffective clears it on success.
std::vector<SharedResource> Session::SharedGradientUsers(wxString* error) const
{
    Source pending;
    if (!LoadEffective(pending, error))
        return {};
    return pending.SharedGradientUsers();
}

std::vector<SharedStyle> Session::SharedStyleUsers(wxString* error) const
{
    Source pending;
    if (!LoadEffective(pending, error))
        return {};
    return pending.SharedStyleUsers();
}

SharedResource Session::QualifySharedSymbol(std::size_t index, wxString* error) const
{
    Source pending;
    if (!LoadEffective(pending, error))
        return SharedResource();
    return pending.QualifySharedSymbol(index);
}

// Maps every id in use to the word "id". The inventory is cleared first and filled only after
// collection succeeds, so a failure returns it empty, with the reason set.
bool Session::CollectSharedResources(std::map<std::string, std::string>& inventory, std::string& reason) const
{
    inventory.clear();
    reason.clear();
    std::set<std::string> ids;
    wxString message;
    // Collecting only prunes expired weak references, which nothing else
    // can observe.
    if (!const_cast<Session*>(this)->CollectUsedIds(ids, &message)) {
        reason = sw::ToUtf8(message.empty() ? wxString(kSharedUnvalidated) : message);
        return false;
    }
    for (const std::string& id : ids)
        inventory.emplace(id, "id");
    return true;
}

// The range test must come first, as the failure list is indexed next. The committed source is
// asked, not the pending one, so EnterSharedSymbolEditing can still refuse an icon for which this
// is true.
bool Session::CanEditSharedSymbol(std::size_t index) const
{
    return index < EntryCount() && m_workspaceFailures[index].empty() && m_source.QualifySharedSymbol(index).editable;
}

// Opens one shared symbol in a workspace of its own. Every check and the loading of the new
// document come before the first change to the entry slots, so a refusal leaves the previous
// workspace in place.
bool Session::EnterSharedSymbolEditing(std::size_t index, wxString* error)
{
    SetError(error, wxString());
    // Entering the symbol already being edited succeeds without building a new workspace, which
    // would discard its drawing state.
    if (IsSharedEditingEntry(index))
        return true;
    if (m_sharedWorkspace) {
        SetError(error, wxTRANSLATE("Finish the current shared-symbol edit before selecting another shared symbol."));
        return false;
    }
    wxString message;
    const wxString composed = ComposeWorkspaceEdits(&message);
    Source pending;
    if (composed.empty() || pending.Load(composed, &message) != Source::LoadResult::Loaded) {
        SetError(error, message.empty() ? wxString(kSharedUnvalidated) : message);
        return false;
    }
    // Qualified on the composed source, because pending edits to other icons can change who uses
    // the symbol.
    const SharedResource qualification = pending.QualifySharedSymbol(index);
    if (!qualification.editable) {
        SetError(error, qualification.reason.empty() ? wxString(kSharedUnvalidated) : qualification.reason);
        return false;
    }
    // The index is used both in the pending entries and in this session's own per-entry lists, so
    // it must lie within both.
    if (index >= pending.Entries().size() || index >= EntryCount()) {
        SetError(error, kSharedMissingIcon);
        return false;
    }
    if (!pending.Entries()[index].previewable) {
        SetError(error, pending.Entries()[index].reason);
        return false;
    }
    wxString projection;
    if (!pending.BuildExportSource(index, projection, &message)) {
        SetError(error, message.empty() ? wxString(kSharedUnvalidated) : message);
        return false;
    }
    std::shared_ptr<qvSvgDocument> workspace = LoadWorkspaceDocument(projection, filePath, false, message);
    if (!workspace) {
        SetError(error,
                 message.empty() ? wxString(wxTRANSLATE("The shared symbol could not be prepared safely.")) : message);
        return false;
    }
    // Rounding has to precede the baseline taken below. Done later, it would make the text differ
    // from the baseline and look like a user's edit.
    RoundWorkspacePathData(*workspace);
    // shared_from_this requires that a shared_ptr already owns this session.
    workspace->AttachSpriteWorkspace(shared_from_this(), index);
    m_builtWorkspaces.push_back(workspace);
    workspace->UpdateAfterEdit();
    entryWorkspaces[index] = workspace;
    m_baselineTexts[index] = workspace->GetSvgText();
    m_workspaceFailures[index].clear();
    // The entry is remembered by id and not by index; leaving and committing look its position up
    // again.
    m_sharedEntryId = m_entryIds[index];
    m_sharedWorkspace = std::move(workspace);
    ++editCounter;
    return true;
}

// Ends the mode only when the workspace text equals its baseline. With no shared workspace it just
// resets the id and succeeds, so calling it twice does no harm.
bool Session::LeaveSharedSymbolEditing(wxString* error)
{
    SetError(error, wxString());
    if (!m_sharedWorkspace) {
        m_sharedEntryId = 0;
        return true;
    }
    // A result not below EntryCount means that the entry is gone. The text is compared only if the
    // slot still holds this very workspace, as the baseline belongs to the slot.
    const std::size_t b = IndexOfEntryId(m_sharedEntryId);
    const bool holds = b < EntryCount() && entryWorkspaces[b] == m_sharedWorkspace;
    if (holds) {
        const wxString current = m_sharedWorkspace->GetSvgText();
        if (current.length() != m_baselineTexts[b].length() || current != m_baselineTexts[b]) {
            SetError(error, wxTRANSLATE("Finish the current drawing operation before leaving shared-symbol editing."));
            return false;
        }
    }
    m_sharedWorkspace.reset();
    m_sharedEntryId = 0;
    if (b < EntryCount()) {
        // The icon gets an ordinary workspace from the committed source the
        // next time it is shown.
        entryWorkspaces[b].reset();
        m_baselineTexts[b].clear();
        m_workspaceFailures[b].clear();
        m_staleEntryIds.insert(m_entryIds[b]);
        ++m_staleRevision;
    }
    ++editCounter;
    return true;
}

// Builds the states on either side of the edit and hands them out without installing them here.
// Both pointers are null after a failure, because they are assigned only once every check has
// passed.
bool Session::CommitSharedSymbolEdit(std::shared_ptr<StructureState>& before, std::shared_ptr<StructureState>& after,
                                     wxString* error)
{
    SetError(error, wxString());
    before.reset();
    after.reset();
    if (!IsSharedEditingActive()) {
        SetError(error, wxTRANSLATE("Explicit shared-symbol editing is not active."));
        return false;
    }
    // The document is brought up to date before EffectiveSource is asked for the text.
    m_sharedWorkspace->UpdateAfterEdit();
    const std::size_t index = IndexOfEntryId(m_sharedEntryId);
    wxString message;
    const wxString text = EffectiveSource(&message);
    if (text.empty()) {
        SetError(error, message.empty() ? wxString(kSharedUnvalidated) : message);
        return false;
    }
    Source changed;
    if (!LoadSameSprite(text, changed, error))
        return false;
    const SharedResource qualification = changed.QualifySharedSymbol(index);
    if (!qualification.editable) {
        SetError(error, qualification.reason.empty() ? wxString(kSharedUnvalidated) : qualification.reason);
        return false;
    }
    std::shared_ptr<StructureState> next = CopyIntoState(changed);
    next->sharedEntryId = m_sharedEntryId;
    // Ids are compared position by position, since the new state reuses this session's indexes.
    // Each workspace's present text becomes its baseline in that state, so it counts as unedited
    // there.
    for (std::size_t i = 0; i < EntryCount(); ++i) {
        if (changed.Entries()[i].id != Entries()[i].id) {
            SetError(error, wxTRANSLATE("Shared drawing changed the sprite inventory."));
            return false;
        }
        if (next->workspaces[i])
            next->baselineTexts[i] = next->workspaces[i]->GetSvgText();
    }
    // The edited symbol comes first, then its users. With index 2, users 2, 5 and 9 and eight
    // entries, the list gets the ids of entries 2 and 5: the second 2 is a repeat and 9 is out of
    // range.
    next->invalidatedEntryIds.push_back(m_sharedEntryId);
    for (std::size_t user : qualification.users) {
        if (user >= EntryCount() || user == index)
            continue;
        next->invalidatedEntryIds.push_back(m_entryIds[user]);
        // The consumer's projection shows the old symbol.
        DropSlot(*next, user);
    }
    std::shared_ptr<StructureState> previous = CaptureStructureState();
    previous->sharedEntryId = m_sharedEntryId;
    // Both states carry the same list, so going either way concerns the same entries.
    previous->invalidatedEntryIds = next->invalidatedEntryIds;
    next->stateId = ++nextRevision;
    before = std::move(previous);
    after = std::move(next);
    return true;
}

}  // namespace swsprite
