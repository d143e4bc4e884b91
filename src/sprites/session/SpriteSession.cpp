/*
 * Keeps a sprite as one committed source plus parallel slots, one per icon, each with an editing
 * document, its baseline text, a failure and a view. Documents are built when first asked for;
 * edits are found by comparing their text with the baseline and are composed into the effective
 * source. Structure and shared-resource changes start from that effective text and yield a before
 * and an after state, and the source and slots change once RestoreStructureState installs one.
 * Icons carry lasting ids because slots move. Shared-symbol editing occupies one slot, but its
 * edit is written into the symbol's users separately.
 */
#include "sprites/session/SpriteSession.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteXml.h"
#include "sprites/session/SpriteWorkspaceText.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/validation/SourceDiagnostics.h"

namespace swsprite {

namespace {

const char* const kNoEditableEntry = wxTRANSLATE("This sprite has no editable entry.");
const char* const kUnrepresentable = wxTRANSLATE("This entry cannot be represented safely by the editor.");
const char* const kNotValidated = wxTRANSLATE("The sprite operation could not be validated safely.");

std::unique_ptr<InlineSvgContextFinder>& InstalledFinder()
{
    static std::unique_ptr<InlineSvgContextFinder> finder;
    return finder;
}

std::shared_ptr<qvSvgDocument> NewBlankIcon(const wxString& name, int width, int height)
{
    auto document = std::make_shared<qvSvgDocument>();
    if (!document->New(name, width, height, false, false))
        return nullptr;
    return document;
}

}  // namespace

std::optional<swsvg::InlineSvgContext> InlineSvgContextFinder::FindInlineSvgContextForFile(const wxString&) const
{
    return std::nullopt;
}

// Falls back to the base class, which finds no context, so callers need no null test. The
// reference must not be kept across an install, since the replaced finder then belongs to the
// installer and may be gone.
InlineSvgContextFinder& CurrentInlineSvgContextFinder()
{
    static InlineSvgContextFinder fallback;
    return InstalledFinder() ? *InstalledFinder() : fallback;
}

// Hands back the finder that was in place, null the first time, so that a caller can reinstate it
// later. Installing null returns to the fallback.
std::unique_ptr<InlineSvgContextFinder> InstallInlineSvgContextFinder(std::unique_ptr<InlineSvgContextFinder> finder)
{
    std::swap(InstalledFinder(), finder);
    return finder;
}

// A null result has two meanings that the outputs keep apart: with `isSprite` false and an empty
// error the text is no sprite; with `isSprite` true it is one that could not be opened. On success
// the returned document shows the first icon and holds the session.
std::unique_ptr<qvSvgDocument> Session::Create(const wxString& text, const wxString& path, wxString* error,
                                               bool* isSprite, int precision)
{
    SetError(error, wxString());
    if (isSprite)
        *isSprite = false;
    // Owned by a shared pointer from the start, because preparing the first workspace below calls
    // shared_from_this.
    std::shared_ptr<Session> session(new Session());
    wxString message;
    const Source::LoadResult loaded = session->m_source.Load(text, &message);
    if (isSprite)
        *isSprite = loaded != Source::LoadResult::NotSprite;
    if (loaded != Source::LoadResult::Loaded) {
        SetError(error, loaded == Source::LoadResult::NotSprite ? wxString() : message);
        return nullptr;
    }
    // A negative precision leaves the geometry alone and anything above 5 counts as 5, so 8 rounds
    // as 5 does. The session is marked modified because its source has then been rounded away from
    // the text it was given.
    if (precision >= 0) {
        Source rounded;
        if (session->m_source.RoundEntryGeometry(static_cast<unsigned>(std::min(precision, 5)), rounded)) {
            session->m_source = rounded;
            session->markedModified = true;
        }
    }
    session->filePath = path;
    session->fileName = path.empty() ? wxString("Sprite.svg") : wxFileName(path).GetFullName();
    const std::size_t count = session->EntryCount();
    session->entryCount = count;
    // An empty sprite still gets one slot, for the blank document it shows, but no entry id. Zero
    // icons thus give one slot and no ids, three icons three of each; code that walks icons must
    // count by EntryCount and not by slots.
    const std::size_t slots = std::max<std::size_t>(count, 1);
    session->entryWorkspaces.assign(slots, nullptr);
    session->m_baselineTexts.assign(slots, wxString());
    session->m_workspaceFailures.assign(slots, wxString());
    session->m_entryViews.assign(slots, EntryView());
    for (std::size_t i = 0; i < count; ++i)
        session->m_entryIds.push_back(++session->m_lastEntryId);
    if (!path.empty())
        session->inlineBinding = CurrentInlineSvgContextFinder().FindInlineSvgContextForFile(path);

    auto carrier = std::make_unique<qvSvgDocument>();
    if (count > 0) {
        wxString failure;
        const std::shared_ptr<qvSvgDocument> first = session->PrepareEntryWorkspace(0, &failure);
        if (!first || !carrier->LoadFromData(first->GetSvgText(), path, false)) {
            SetError(error, failure.empty()
                                ? wxString(wxTRANSLATE("The sprite's first editing workspace could not be prepared."))
                                : failure);
            return nullptr;
        }
    } else if (!carrier->New("Sprite", 32, 32, false, false)) {
        SetError(error, wxTRANSLATE("The empty sprite workspace could not be prepared."));
        return nullptr;
    }
    carrier->AttachSpriteWorkspace(session, 0);
    carrier->OwnSpriteSession(session);
    return carrier;
}

// Fills its outputs and leaves the slot to Install. False may come with an empty failure, as when
// the icon is not previewable, and the caller then supplies the wording.
bool Session::BuildWorkspace(std::size_t index, std::shared_ptr<qvSvgDocument>& workspace, wxString& baseline,
                             wxString& failure)
{
    if (!CanProjectEntry(index))
        return false;
    try {
        wxString projection;
        const bool editable = Entries()[index].editable;
        // An icon that can be shown but not edited is projected through the export source. Its
        // paths are not rounded below, since PendingWorkspaceEdits skips it and its text is not
        // written back.
        const bool built = editable ? m_source.BuildEntrySource(index, projection, &failure)
                                    : m_source.BuildExportSource(index, projection, &failure);
        if (!built)
            return false;
        // The engine writes every projection as a standalone icon already.
        workspace = LoadWorkspaceDocument(projection, filePath, false, failure);
        if (!workspace)
            return false;
        if (editable)
            RoundWorkspacePathData(*workspace);
        // A workspace writes its text as a sprite's workspace; one that
        // cannot (a nested viewport without a lasting identity, say) could
        // never be saved back, so it is refused here rather than installed.
        workspace->AttachSpriteWorkspace(shared_from_this(), index);
        baseline = workspace->GetSvgText();
        return true;
    } catch (const std::exception& e) {
        failure = sw::FromUtf8(e.what());
        return false;
    }
}

// Puts a document into its slot and into the same slot of the installed state. The failure is
// copied along, so it must be set before this call.
void Session::Install(std::size_t index, const std::shared_ptr<qvSvgDocument>& workspace, const wxString& baseline)
{
    workspace->AttachSpriteWorkspace(shared_from_this(), index);
    m_builtWorkspaces.push_back(workspace);
    m_baselineTexts[index] = baseline;
    entryWorkspaces[index] = workspace;
    // The icon that the state names as shared is left out, so the state keeps its own document for
    // it. In an empty sprite the identity is 0, which would equal an unset sharedEntryId; the
    // second test lets the blank document through.
    if (m_currentState && index < m_currentState->workspaces.size() &&
        (EntryIdentity(index) != m_currentState->sharedEntryId || EntryCount() == 0)) {
        m_currentState->workspaces[index] = workspace;
        m_currentState->baselineTexts[index] = m_baselineTexts[index];
        m_currentState->workspaceFailures[index] = m_workspaceFailures[index];
    }
}

std::shared_ptr<qvSvgDocument> Session::PrepareEntryWorkspace(std::size_t index, wxString* error)
{
    if (EntryCount() == 0 && index == 0) {
        if (!entryWorkspaces[0]) {
            std::shared_ptr<qvSvgDocument> blank = NewBlankIcon("Empty sprite", 24, 24);
            if (!blank)
                return nullptr;
            Install(0, blank, blank->GetSvgText());
        }
        SetError(error, wxString());
        return entryWorkspaces[0];
    }
    if (index >= EntryCount()) {
        SetError(error, wxTRANSLATE("The requested sprite entry no longer exists."));
        return nullptr;
    }
    if (entryWorkspaces[index])
        return entryWorkspaces[index];
    std::shared_ptr<qvSvgDocument> workspace;
    wxString baseline, failure;
    if (!BuildWorkspace(index, workspace, baseline, failure)) {
        if (failure.empty())
            failure = kUnrepresentable;
        // Recorded for previewable icons, which stops further attempts through CanProjectEntry.
        // For the others the entry's own reason explains the refusal, and EntryUnavailableReason
        // falls through to it.
        if (Entries()[index].previewable)
            m_workspaceFailures[index] = failure;
        // The stand-in's one layer is named in the interface language.
        workspace = NewBlankIcon(wxGetTranslation(wxTRANSLATE("Protected sprite entry")), 32, 32);
        if (!workspace) {
            SetError(error, wxTRANSLATE("The protected entry workspace could not be prepared."));
            return nullptr;
        }
        baseline = workspace->GetSvgText();
    }
    Install(index, workspace, baseline);
    SetError(error, wxString());
    return workspace;
}

std::shared_ptr<qvSvgDocument> Session::PrepareEntryWorkspace(std::size_t index)
{
    return PrepareEntryWorkspace(index, nullptr);
}

// A recorded workspace failure overrules the source, while shared editing opens an icon that the
// source calls protected. The range test comes first because the slots are indexed after it.
bool Session::IsEntryEditable(std::size_t index) const
{
    return index < EntryCount() && m_workspaceFailures[index].empty() &&
           (Entries()[index].editable || IsSharedEditingEntry(index));
}

bool Session::CanProjectEntry(std::size_t index) const
{
    return index < EntryCount() && Entries()[index].previewable && m_workspaceFailures[index].empty();
}

wxString Session::EntryUnavailableReason(std::size_t index) const
{
    if (index >= EntryCount())
        return kNoEditableEntry;
    if (!m_workspaceFailures[index].empty())
        return m_workspaceFailures[index];
    return Entries()[index].reason;
}

// Identity alone is not enough: after undo the same icon may hold another document, whose text is
// then an ordinary edit. The test for a nonzero identity also rejects indexes out of range before
// entryWorkspaces is read.
bool Session::IsSharedEditingEntry(std::size_t index) const
{
    return m_sharedWorkspace && EntryIdentity(index) != 0 && EntryIdentity(index) == m_sharedEntryId &&
           entryWorkspaces[index] == m_sharedWorkspace;
}

// Looks the slot up by id because icons move. It can be false while m_sharedWorkspace is still
// set, when the shared icon is gone or its slot holds another document.
bool Session::IsSharedEditingActive() const
{
    if (!m_sharedWorkspace)
        return false;
    const auto found = std::find(m_entryIds.begin(), m_entryIds.end(), m_sharedEntryId);
    return found != m_entryIds.end() && IsSharedEditingEntry(static_cast<std::size_t>(found - m_entryIds.begin()));
}

// Throws when shared editing cannot be left, with the active entry unchanged. PrepareEntrySwitch
// gives such a refusal as a message instead and has to come before SetActiveEntryIndex, which
// swallows it.
void Session::SetActiveEntry(std::size_t index)
{
    if (index == m_activeEntry)
        return;
    if (IsSharedEditingActive() && !IsSharedEditingEntry(index)) {
        wxString message;
        if (!LeaveSharedSymbolEditing(&message))
            throw swsvg::PreservationError(sw::ToUtf8(message));
    }
    m_activeEntry = index;
    ++editCounter;
}

std::vector<EntryEdit> Session::PendingWorkspaceEdits() const
{
    std::vector<EntryEdit> edits;
    for (std::size_t i = 0; i < EntryCount(); ++i) {
        // The retained shared workspace is written into the symbol's users
        // by EffectiveSource, never as an edit of the icon alone.
        if (!entryWorkspaces[i] || !Entries()[i].editable || !m_workspaceFailures[i].empty() || IsSharedEditingEntry(i))
            continue;
        const wxString current = entryWorkspaces[i]->GetSvgText();
        if (current.length() != m_baselineTexts[i].length() || current != m_baselineTexts[i])
            edits.push_back(EntryEdit{i, current, m_baselineTexts[i]});
    }
    return edits;
}

// True when the committed text can stand for the effective one. The shared workspace is compared
// separately, since PendingWorkspaceEdits leaves it out; its index is valid because
// IsSharedEditingActive has just found the id.
bool Session::IsCommittedEffective() const
{
    if (!m_source.Model() || !PendingWorkspaceEdits().empty())
        return false;
    if (!IsSharedEditingActive())
        return true;
    const std::size_t k = IndexOfEntryId(m_sharedEntryId);
    const wxString current = m_sharedWorkspace->GetSvgText();
    return current.length() == m_baselineTexts[k].length() && current == m_baselineTexts[k];
}

wxString Session::ComposeWorkspaceEdits(wxString* error) const
{
    SetError(error, wxString());
    wxString composed;
    if (!m_source.Compose(PendingWorkspaceEdits(), composed, error))
        return wxString();
    return composed;
}

// Works in two steps: the edits of single icons are composed first, then the result is loaded and
// the shared symbol's edit applied to it, so both are kept. An empty result means failure. With
// the shared workspace untouched, the first step's text is returned without being loaded.
wxString Session::EffectiveSource(wxString* error) const
{
    wxString composed = ComposeWorkspaceEdits(error);
    if (composed.empty() || !IsSharedEditingActive())
        return composed;
    const std::size_t k = IndexOfEntryId(m_sharedEntryId);
    const wxString current = m_sharedWorkspace->GetSvgText();
    if (current.length() == m_baselineTexts[k].length() && current == m_baselineTexts[k])
        return composed;
    Source pending;
    wxString message;
    if (pending.Load(composed, &message) != Source::LoadResult::Loaded) {
        SetError(error, message.empty() ? wxString(kNotValidated) : message);
        return wxString();
    }
    wxString applied;
    if (!pending.ApplySharedSymbolEdit(EntryEdit{k, current, m_baselineTexts[k]}, applied, &message)) {
        SetError(error, message.empty() ? wxString(kNotValidated) : message);
        return wxString();
    }
    return applied;
}

std::size_t Session::IndexOfEntryId(std::uint64_t id) const
{
    const auto found = std::find(m_entryIds.begin(), m_entryIds.end(), id);
    return found == m_entryIds.end() || id == 0 ? kNoIndex : static_cast<std::size_t>(found - m_entryIds.begin());
}

std::string Session::EffectiveSource(std::string& reason) const
{
    wxString message;
    const wxString text = EffectiveSource(&message);
    reason = sw::ToUtf8(message);
    return sw::ToUtf8(text);
}

// Index 0 is let through for an empty sprite, whose blank document can be shown. The handler is
// tested first because calling an empty std::function throws.
bool Session::RequestEntryActivation(std::size_t index)
{
    if (index >= EntryCount() && !(EntryCount() == 0 && index == 0))
        return false;
    return m_activationHandler && m_activationHandler(index);
}

void Session::SetCanvasSessionCallback(std::function<bool(std::size_t)> handler)
{
    m_activationHandler = std::move(handler);
}

std::uint64_t Session::EntryIdentity(std::size_t index) const
{
    return index < m_entryIds.size() ? m_entryIds[index] : 0;
}

std::vector<sw::SpriteEntryKey> Session::EntryKeys() const { return m_entryIds; }

std::optional<std::size_t> Session::EntryIndexOf(const qvSvgDocument& workspace) const
{
    for (std::size_t i = 0; i < entryWorkspaces.size(); ++i)
        if (entryWorkspaces[i].get() == &workspace)
            return i;
    return std::nullopt;
}

bool Session::PrepareEntrySwitch(std::size_t index, std::string& error)
{
    error.clear();
    if (!IsSharedEditingActive() || IsSharedEditingEntry(index))
        return true;
    wxString message;
    if (LeaveSharedSymbolEditing(&message))
        return true;
    error = sw::ToUtf8(message);
    return false;
}

void Session::SetActiveEntryIndex(std::size_t index)
{
    // The switch was prepared, so shared-symbol editing no longer stands in
    // the way; a refusal here leaves the active entry as it was.
    try {
        SetActiveEntry(index);
    } catch (const swsvg::PreservationError&) {
    }
}

bool Session::StoredEntryView(std::size_t index, float& zoom, std::int32_t& scrollX, std::int32_t& scrollY) const
{
    if (index >= m_entryViews.size() || !m_entryViews[index].stored)
        return false;
    zoom = m_entryViews[index].zoom;
    scrollX = m_entryViews[index].scrollX;
    scrollY = m_entryViews[index].scrollY;
    return true;
}

void Session::StoreEntryView(std::size_t index, float zoom, std::int32_t scrollX, std::int32_t scrollY)
{
    if (index < m_entryViews.size())
        m_entryViews[index] = EntryView{zoom, scrollX, scrollY, true};
}

// Answers by running the activation handler, so a call has whatever effect the handler has and is
// no mere query.
bool Session::IsEntryViewAvailable(std::size_t index) const
{
    // Asking the window to show the entry changes no sprite state.
    return const_cast<Session*>(this)->RequestEntryActivation(index);
}

bool Session::CommitSharedSymbolEdit(std::shared_ptr<const sw::SpriteStructureState>& before,
                                     std::shared_ptr<const sw::SpriteStructureState>& after, std::string& error)
{
    std::shared_ptr<StructureState> b;
    std::shared_ptr<StructureState> a;
    wxString message;
    const bool committed = CommitSharedSymbolEdit(b, a, &message);
    error = sw::ToUtf8(message);
    before = std::move(b);
    after = std::move(a);
    return committed;
}

// A state of a foreign type becomes null in the cast and is refused as missing. `inventory` is
// turned round: true advances the inventory revision instead of marking icons stale.
bool Session::RestoreStructureState(const std::shared_ptr<const sw::SpriteStructureState>& state, bool inventory,
                                    std::string& error)
{
    wxString message;
    const bool restored =
        RestoreStructureState(std::dynamic_pointer_cast<const StructureState>(state), !inventory, &message);
    error = sw::ToUtf8(message);
    return restored;
}

// Copies the lists but shares the documents, so later editing in a workspace is visible through
// the captured state too; the baselines captured beside them do not move.
std::shared_ptr<Session::StructureState> Session::CaptureStructureState() const
{
    auto state = std::make_shared<StructureState>();
    state->source = m_source;
    state->workspaces = entryWorkspaces;
    state->baselineTexts = m_baselineTexts;
    state->workspaceFailures = m_workspaceFailures;
    state->entryViews = m_entryViews;
    state->entryIds = m_entryIds;
    state->activeEntry = m_activeEntry;
    state->stateId = currentRevision;
    return state;
}

// The null test is the only refusal and comes before the first assignment, so a failed call leaves
// the session as it was. The lists are replaced together because they are read by the same slot
// number.
bool Session::RestoreStructureState(const std::shared_ptr<const StructureState>& state, bool markStale,
                                    wxString* error)
{
    if (!state) {
        SetError(error, wxTRANSLATE("The sprite history state is missing."));
        return false;
    }
    m_source = state->source;
    entryWorkspaces = state->workspaces;
    m_baselineTexts = state->baselineTexts;
    m_workspaceFailures = state->workspaceFailures;
    m_entryViews = state->entryViews;
    m_entryIds = state->entryIds;
    entryCount = EntryCount();
    m_activeEntry = state->activeEntry;
    currentRevision = state->stateId;
    // The session records workspaces it builds later into the state, so
    // that undo and redo to it find the same documents.
    m_currentState = std::const_pointer_cast<StructureState>(state);
    // Tested after the new slots are in place: if the shared icon is gone or holds another
    // document there, the retained workspace and its id are let go.
    if (m_sharedWorkspace && !IsSharedEditingActive()) {
        m_sharedWorkspace.reset();
        m_sharedEntryId = 0;
    }
    if (markStale) {
        ++m_staleRevision;
        m_staleEntryIds.insert(state->invalidatedEntryIds.begin(), state->invalidatedEntryIds.end());
    } else {
        ++m_inventoryRevision;
    }
    ++editCounter;
    // Slots may differ between states: a document last attached at 2 may now sit at 0, and it has
    // to be told its present index.
    for (std::size_t i = 0; i < entryWorkspaces.size(); ++i)
        if (entryWorkspaces[i])
            entryWorkspaces[i]->AttachSpriteWorkspace(shared_from_this(), i);
    SetError(error, wxString());
    return true;
}

bool Session::EditSharedGradient(const std::string& gradientId, const std::string& markup,
                                 std::shared_ptr<const sw::SpriteStructureState>& before,
                                 std::shared_ptr<const sw::SpriteStructureState>& after, std::string& error)
{
    wxString message;
    const bool ok = EditSharedResource(true, sw::FromUtf8(gradientId), sw::FromUtf8(markup), before, after, message);
    error = sw::ToUtf8(message);
    return ok;
}

bool Session::EditSharedStyle(const std::string& className, const std::string& declarations,
                              std::shared_ptr<const sw::SpriteStructureState>& before,
                              std::shared_ptr<const sw::SpriteStructureState>& after, std::string& error)
{
    wxString message;
    const bool ok =
        EditSharedResource(false, sw::FromUtf8(className), sw::FromUtf8(declarations), before, after, message);
    error = sw::ToUtf8(message);
    return ok;
}

// Serves gradients and classes alike, starting from the effective text so that open edits are
// taken along. Unlike the sprite property changes, a replacement that alters nothing is refused.
// `before` and `after` are assigned on success only.
bool Session::EditSharedResource(bool gradient, const wxString& name, const wxString& replacement,
                                 std::shared_ptr<const sw::SpriteStructureState>& before,
                                 std::shared_ptr<const sw::SpriteStructureState>& after, wxString& error)
{
    error.clear();
    const wxString effective = EffectiveSource(&error);
    if (effective.empty())
        return false;
    Source pending;
    if (pending.Load(effective, &error) != Source::LoadResult::Loaded) {
        if (error.empty())
            error = kNotValidated;
        return false;
    }
    wxString changed;
    std::vector<std::size_t> users;
    const bool replaced = gradient ? pending.ReplaceSharedGradient(name, replacement, changed, users, &error)
                                   : pending.ReplaceSharedStyle(name, replacement, changed, users, &error);
    if (!replaced)
        return false;
    if (changed == effective) {
        error = gradient ? wxTRANSLATE("The shared gradient is already in the requested state.")
                         : wxTRANSLATE("The shared style is already in the requested state.");
        return false;
    }
    auto next = std::make_shared<StructureState>();
    if (!LoadSameSprite(changed, next->source, &error))
        return false;
    // LoadSameSprite has checked the count alone; equal ids at each position are needed too,
    // because the present ids and views are carried over unchanged.
    for (std::size_t i = 0; i < EntryCount(); ++i)
        if (next->source.Entries()[i].id != Entries()[i].id) {
            error = gradient ? wxTRANSLATE("The shared gradient edit changed the sprite inventory.")
                             : wxTRANSLATE("The shared style edit changed the sprite inventory.");
            return false;
        }
    next->activeEntry = m_activeEntry;
    next->entryViews = m_entryViews;
    next->entryIds = m_entryIds;
    const std::size_t slots = std::max<std::size_t>(EntryCount(), 1);
    // All slots start empty, so each icon is projected again from the changed text when it is next
    // shown. The open documents remain in `before`.
    next->workspaces.assign(slots, nullptr);
    next->baselineTexts.assign(slots, wxString());
    next->workspaceFailures.assign(slots, wxString());
    next->stateId = ++nextRevision;
    before = CaptureStructureState();
    after = std::move(next);
    return true;
}

// Joins the ids of the effective text with those of living documents, including ones held just by
// undo states: an id free in the text today could return on undo and clash with a new one.
bool Session::CollectUsedIds(std::set<std::string>& ids, wxString* error)
{
    ids.clear();
    const wxString text = EffectiveSource(error);
    if (text.empty())
        return false;
    wxXmlDocument document;
    {
        wxLogNull quiet;
        wxStringInputStream input(text);
        if (!document.Load(input) || !document.GetRoot()) {
            SetError(error, wxTRANSLATE("The private sprite artwork could not be read safely."));
            return false;
        }
    }
    CollectElementIdsUtf8(document.GetRoot(), ids);
    CollectWorkspaceIds(ids);
    SetError(error, wxString());
    return true;
}

// The open slots and the weak list overlap, since Install enters a document in both, hence `seen`.
// The locked pointers in `live` keep each document alive while its elements are read.
void Session::CollectWorkspaceIds(std::set<std::string>& ids)
{
    m_builtWorkspaces.erase(std::remove_if(m_builtWorkspaces.begin(), m_builtWorkspaces.end(),
                                           [](const std::weak_ptr<qvSvgDocument>& w) { return w.expired(); }),
                            m_builtWorkspaces.end());
    std::vector<std::shared_ptr<qvSvgDocument>> live;
    for (const std::shared_ptr<qvSvgDocument>& workspace : entryWorkspaces)
        if (workspace)
            live.push_back(workspace);
    for (const std::weak_ptr<qvSvgDocument>& built : m_builtWorkspaces)
        if (std::shared_ptr<qvSvgDocument> workspace = built.lock())
            live.push_back(std::move(workspace));
    std::set<const qvSvgDocument*> seen;
    for (const std::shared_ptr<qvSvgDocument>& workspace : live) {
        if (!seen.insert(workspace.get()).second)
            continue;
        for (const wxlunasvg::SVGElement* element : workspace->GetElements()) {
            const std::string& id = element->getAttribute("id");
            if (!id.empty())
                ids.insert(id);
        }
    }
}

// Reserves ids, transforms the source and then carries the slots over by origin. `before` and
// `after` are written at the end, so a refusal leaves them as they were.
bool Session::ManageEntries(const StructureRequest& request, std::shared_ptr<StructureState>& before,
                            std::shared_ptr<StructureState>& after, wxString* error)
{
    SetError(error, wxString());
    if (IsSharedEditingActive()) {
        SetError(error, wxTRANSLATE("Finish shared-symbol editing before managing sprite icons."));
        return false;
    }
    // Shared-symbol editing is not active, so the effective text is the
    // composition of the workspace edits; with none pending it is the
    // committed text, whose loaded model serves as it stands.
    Source pending;
    const std::vector<EntryEdit> edits = PendingWorkspaceEdits();
    if (edits.empty() && m_source.Model()) {
        pending = m_source;
    } else {
        // The composition loads its text to check it; that model is taken
        // over when it has one.
        wxString effective;
        if (!m_source.Compose(edits, effective, error, &pending) || effective.empty())
            return false;
        if (!pending.Model() && pending.Load(effective, error) != Source::LoadResult::Loaded)
            return false;
    }
    const StructureQualification qualification = pending.QualifyStructureChange(request);
    if (!qualification.allowed) {
        SetError(error, qualification.reason);
        return false;
    }
    // Every id in use (CollectUsedIds), read from the tree of the text just
    // loaded rather than from a second composition and parse of it.
    std::set<std::string> used;
    pending.CollectElementIds(used);
    CollectWorkspaceIds(used);
    for (const wxString& id : request.retainedIds)
        used.insert(sw::ToUtf8(id));
    StructureRequest reserved = request;
    reserved.retainedIds.clear();
    for (const std::string& id : used)
        reserved.retainedIds.push_back(sw::FromUtf8(id));
    Source changed;
    std::vector<std::size_t> origins;
    std::size_t show = 0;
    if (!pending.Transform(reserved, changed, origins, show, error))
        return false;
    if (changed.HasSameText(pending)) {
        SetError(error, wxTRANSLATE("The sprite is already in the requested state."));
        return false;
    }

    // The change loaded its text to check it; that model is the new state's.
    auto next = std::make_shared<StructureState>();
    next->source = std::move(changed);
    const std::vector<Entry>& newEntries = next->source.Entries();
    // For each new entry, `origins` holds the old index it came from. It is read by new index
    // below, so the lengths must agree.
    if (origins.size() != newEntries.size()) {
        SetError(error, wxTRANSLATE("The sprite operation could not be validated safely."));
        return false;
    }
    const std::size_t committed = EntryCount();
    // Clamped into the new list: a `show` of 3 with three icons gives 2, and an emptied sprite
    // gives 0.
    next->activeEntry = newEntries.empty() ? 0 : std::min(show, newEntries.size() - 1);
    const std::size_t slots = std::max<std::size_t>(newEntries.size(), 1);
    next->workspaces.assign(slots, nullptr);
    next->baselineTexts.assign(slots, wxString());
    next->workspaceFailures.assign(slots, wxString());
    next->entryViews.assign(slots, EntryView());
    next->entryIds.reserve(newEntries.size());

    // Entries whose workspaces cannot be carried over: a renamed entry and
    // what refers to it, and every user of a shared gradient.
    std::vector<bool> stale(committed, false);
    const auto mark = [&stale](std::size_t index) {
        if (index < stale.size())
            stale[index] = true;
    };
    if (request.kind == static_cast<std::int32_t>(StructureKind::Rename)) {
        mark(request.index);
        for (std::size_t user : qualification.users)
            mark(user);
    }
    // Both texts are asked, because open edits may have added or removed a user of a gradient.
    for (const Source* source : {&m_source, &pending})
        // Both are one model when nothing was pending.
        for (const SharedResource& gradient :
             source == &pending && pending.Model() == m_source.Model() ? std::vector<SharedResource>()
                                                                       : source->SharedGradientUsers())
            for (std::size_t user : gradient.users)
                mark(user);

    std::uint64_t lastEntryId = m_lastEntryId;
    for (std::size_t i = 0; i < newEntries.size(); ++i) {
        const std::size_t j = origins[i];
        // An origin at or past the old count means a new icon. With old ids 5 and 6 and a counter
        // of 6, origins 1, 2, 0 give the ids 6, 7, 5: the moved icons keep theirs and the new one
        // gets the next.
        if (j >= committed) {
            next->entryIds.push_back(++lastEntryId);
            continue;
        }
        next->entryIds.push_back(m_entryIds[j]);
        next->entryViews[i] = m_entryViews[j];
        const Entry& was = Entries()[j];
        if (stale[j] || was.editable != newEntries[i].editable || was.previewable != newEntries[i].previewable)
            continue;
        next->workspaces[i] = entryWorkspaces[j];
        next->workspaceFailures[i] = m_workspaceFailures[j];
        // The transformed source contains the open edits, so the present text becomes the baseline
        // and they are not counted again.
        if (entryWorkspaces[j])
            next->baselineTexts[i] = entryWorkspaces[j]->GetSvgText();
    }
    // RestoreStructureState does not turn this counter back, so after an undo the id of a removed
    // icon is not handed to another one.
    m_lastEntryId = lastEntryId;
    next->stateId = ++nextRevision;
    before = CaptureStructureState();
    after = std::move(next);
    return true;
}

}  // namespace swsprite
