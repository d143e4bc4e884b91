/*
 * Holds one folder's listing and takes it through a scan: MakeRequestedSource builds a request,
 * BeginScan clears the old content, ApplyBatch adds entries and ApplyOutcome ends the scan. Both
 * apply methods go through CheckDelivery, which fills a copy of the source, so a refused delivery
 * leaves source, entries and diagnostics as they were. A second workspace can be scanned on the
 * side and swapped in whole by AdoptRefresh or AdoptNavigation. The selection is kept by id beside
 * the entries, and its focus is either empty or one of the selected ids.
 */
#include "explorer/model/ExplorerWorkspace.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace sw {

namespace {

// Both counters are shared by the whole process and atomic, since workspaces may belong to
// different threads and must still draw different tokens and revisions.
std::atomic<std::uint64_t> g_tokenCounter{0};
std::atomic<std::uint64_t> g_workspaceRevisionCounter{0};

IconExplorerSourceToken DrawSourceToken()
{
    // Zero stands for an unset token, which MakeRequestedSource and CheckDelivery test for, so a
    // counter that wraps to 0 is advanced once more. The first token drawn has number 1.
    std::uint64_t number = ++g_tokenCounter;
    if (number == 0)
        number = ++g_tokenCounter;
    return {0, number};
}

bool IsFinishedState(IconExplorerWorkspaceState state)
{
    return state == IconExplorerWorkspaceState::Completed || state == IconExplorerWorkspaceState::Cancelled ||
           state == IconExplorerWorkspaceState::Failed;
}

}  // namespace

IconExplorerWorkspace::IconExplorerWorkspace() : m_ownerThread(std::this_thread::get_id()) { Touch(); }

// The changing methods call this before they change anything and before most of their checks. A
// refused call may thus move the revision without a change, which costs a reader some repeated
// work; a change under an old revision would leave the reader with wrong results.
void IconExplorerWorkspace::Touch() { m_revision = ++g_workspaceRevisionCounter; }

void IconExplorerWorkspace::RequireOwnerThread() const
{
    if (std::this_thread::get_id() != m_ownerThread)
        throw std::logic_error("IconExplorerWorkspace owner-thread contract violated");
}

std::optional<IconExplorerSource> IconExplorerWorkspace::Source() const
{
    RequireOwnerThread();
    return m_source;
}

IconExplorerWorkspaceState IconExplorerWorkspace::ScanState() const
{
    RequireOwnerThread();
    return m_state;
}

std::uint64_t IconExplorerWorkspace::Generation() const
{
    RequireOwnerThread();
    return m_generation;
}

std::vector<IconExplorerScanDiagnostic> IconExplorerWorkspace::Diagnostics() const
{
    RequireOwnerThread();
    return m_diagnostics;
}

// Walks m_order and fetches each entry by id. The keys of m_order pair the sort text with the id,
// so two entries with equal sort text both keep a place, in a steady order.
std::vector<IconExplorerEntry> IconExplorerWorkspace::Entries() const
{
    RequireOwnerThread();
    std::vector<IconExplorerEntry> out;
    out.reserve(m_order.size());
    for (const auto& [order, id] : m_order) {
        const auto found = m_entries.find(id);
        if (found != m_entries.end())
            out.push_back(found->second);
    }
    return out;
}

IconExplorerSelection IconExplorerWorkspace::Selection() const
{
    IconExplorerSelection selection;
    selection.ids.assign(m_selection.begin(), m_selection.end());
    selection.focus = m_focus;
    return selection;
}

// Walking the std::set yields the ids in id order, and the controller's SyncSelection depends on
// that for its binary search. A focus on a selected folder is left out, so the result can hold
// files but no focus.
IconExplorerSelection IconExplorerWorkspace::SelectedSvgFiles() const
{
    RequireOwnerThread();
    IconExplorerSelection selection;
    for (const IconExplorerEntryId& id : m_selection) {
        const auto found = m_entries.find(id);
        if (found != m_entries.end() && found->second.kind == IconExplorerEntryKind::SvgFile)
            selection.ids.push_back(found->second.id);
    }
    if (m_focus && ContainsExplorerEntryId(selection.ids, *m_focus))
        selection.focus = m_focus;
    return selection;
}

std::optional<IconExplorerEntry> IconExplorerWorkspace::LookupEntry(const IconExplorerEntryId& id) const
{
    const auto found = m_entries.find(id);
    if (found == m_entries.end())
        return std::nullopt;
    return found->second;
}

// Stricter than LookupEntry: the id must also be well formed and carry the same key as the listed
// entry. SetSelection and SetFocus use this one, then store the id from the listing rather than
// the caller's.
std::optional<IconExplorerEntry> IconExplorerWorkspace::FindEntry(const IconExplorerEntryId& id) const
{
    std::optional<IconExplorerEntry> entry = LookupEntry(id);
    if (!entry || !id.IsWellFormed() || entry->id.key != id.key)
        return std::nullopt;
    return entry;
}

bool IconExplorerWorkspace::IsSelected(const IconExplorerEntryId& id) const { return m_selection.contains(id); }

// Prepares a request without starting it; m_source stays as it is until BeginScan. A folder that
// cannot be resolved still gets a source, built from the text as given and with an empty
// normalizedKey.
IconExplorerSource IconExplorerWorkspace::MakeRequestedSource(const std::string& folder, std::uint64_t generationHint)
{
    RequireOwnerThread();
    Touch();
    // The hint lets several workspaces share one rising sequence. With a highest generation of 3
    // here and a hint of 7, the request gets generation 8.
    m_highestGeneration = std::max(m_highestGeneration, generationHint);
    const IconExplorerPathResolution resolution = ResolveExplorerPathLexically(folder);
    const bool resolved = resolution.status == IconExplorerPathStatus::Resolved;
    IconExplorerSourceToken token;
    // Asking again for the folder already held keeps its token, so the new scan still belongs to
    // the same source. Another folder, or a path that does not resolve, draws a new token.
    if (resolved && m_source && resolution.resolvedKey == m_source->normalizedKey && m_source->token.number != 0)
        token = m_source->token;
    else
        token = DrawSourceToken();
    std::uint64_t generation = m_highestGeneration + 1;
    if (generation == 0)
        generation = 1;
    IconExplorerSource source = MakeExplorerSource(resolved ? resolution.resolvedPath : folder, generation, token);
    source.requestedPath = folder;
    source.normalizedKey = resolved ? resolution.resolvedKey : std::string();
    // Remembers the folder being left as the origin. CheckDelivery accepts the origin's token
    // besides the request's own, but only together with the origin's key.
    if (m_source && m_source->IsResolved()) {
        source.originToken = m_source->token;
        source.originKey = m_source->resolvedKey;
    }
    return source;
}

void IconExplorerWorkspace::BeginScan(const IconExplorerSource& source)
{
    RequireOwnerThread();
    Touch();
    if (!source.IsWellFormed())
        throw std::invalid_argument("invalid Icon Explorer scan source");
    // Generations must rise strictly. m_lastBegunGeneration survives Reset, so after a scan with
    // generation 5 and a Reset, another scan with 5 still throws; otherwise leftovers of the first
    // could pass as results of the second. Both checks come before any content is cleared.
    if (source.generation <= m_lastBegunGeneration)
        throw std::invalid_argument("Icon Explorer scan generation is not newer");
    m_source = source;
    m_generation = source.generation;
    m_highestGeneration = std::max(m_highestGeneration, source.generation);
    m_lastBegunGeneration = source.generation;
    m_entries.clear();
    m_order.clear();
    m_selection.clear();
    m_focus.reset();
    m_diagnostics.clear();
    m_state = IconExplorerWorkspaceState::Scanning;
}

// Clears the content but keeps m_highestGeneration and m_lastBegunGeneration, so old numbers are
// not handed out again. With no source left, a delivery that arrives afterwards gets NoSource.
void IconExplorerWorkspace::Reset()
{
    RequireOwnerThread();
    Touch();
    m_source.reset();
    m_entries.clear();
    m_order.clear();
    m_selection.clear();
    m_focus.reset();
    m_diagnostics.clear();
    m_state = IconExplorerWorkspaceState::Idle;
    m_generation = 0;
}

// Checks run from the envelope inwards: source, generation, state, diagnostic limits, then the
// reported folder. Generation comes before state, so a leftover of an older scan is called stale
// even if the current one has finished. The report's pointers are followed without a test, so
// callers must point them at real members.
IconExplorerApplyStatus IconExplorerWorkspace::CheckDelivery(std::uint64_t generation, const FolderReport& report,
                                                             const std::vector<IconExplorerScanDiagnostic>& diagnostics,
                                                             std::optional<IconExplorerScanOutcomeState> outcomeState,
                                                             IconExplorerSource& verified) const
{
    using Status = IconExplorerApplyStatus;
    if (!m_source)
        return Status::NoSource;
    if (generation != m_generation || generation != m_source->generation)
        return Status::StaleGeneration;
    if (IsFinishedState(m_state))
        return Status::AlreadyFinished;
    if (m_state != IconExplorerWorkspaceState::Scanning)
        return Status::InvalidDelivery;
    if (diagnostics.size() > kExplorerScanDiagnosticLimit)
        return Status::InvalidDelivery;
    for (const IconExplorerScanDiagnostic& diagnostic : diagnostics)
        if (diagnostic.message.size() > kExplorerScanMessageLimit)
            return Status::InvalidDelivery;

    verified = *m_source;
    const std::string& path = *report.path;
    const std::string& key = *report.key;
    const std::optional<IconExplorerFolderIdentity>& identity = *report.identity;
    // One filled field is enough to count as a report, and then all three must hold. A path
    // without a key or identity is thus refused, not treated as no report.
    const bool reported = !path.empty() || !key.empty() || identity.has_value();
    if (reported) {
        std::error_code error;
        // The key is worked out again from the path and compared with the delivered one. The path
        // must also equal its own lexical form, so one folder cannot arrive under two spellings.
        const std::string made = IsExplorerAbsolutePath(path) ? MakeExplorerPathKey(path, &error) : std::string();
        if (!IsExplorerAbsolutePath(path) || ExplorerLexicalForm(path) != path || error || made.empty() || made != key ||
            !identity || !identity->IsSet())
            return Status::InvalidDelivery;
    }
    // The first accepted report pins the source, and from then on each delivery must name the same
    // token, key and folder identity. A different folder that takes over the path during the scan
    // therefore gives SourceMismatch.
    if (verified.kind == IconExplorerSourceKind::Pinned) {
        if (!reported)
            return Status::InvalidDelivery;
        if (!(report.token == verified.token) || key != verified.resolvedKey)
            return Status::SourceMismatch;
        if (identity.has_value() != verified.folderIdentity.has_value() ||
            (identity && *identity != *verified.folderIdentity))
            return Status::SourceMismatch;
        return Status::Applied;
    }
    if (reported) {
        const bool ownToken = report.token == verified.token;
        const bool originToken = verified.originToken.number != 0 && report.token == verified.originToken &&
                                 key == verified.originKey;
        if (!ownToken && !originToken)
            return Status::SourceMismatch;
        // These writes go to the caller's copy. The source is pinned for real only when ApplyBatch
        // or ApplyOutcome moves the copy into m_source at its end.
        verified.token = report.token;
        verified.resolvedPath = path;
        verified.resolvedKey = key;
        verified.folderIdentity = identity;
        verified.kind = IconExplorerSourceKind::Pinned;
        return Status::Applied;
    }
    // Without a reported folder, only a cancelled or failed outcome can pass, as such a scan may
    // never have reached the folder. ApplyBatch passes nullopt and so always needs a report.
    if (!outcomeState || *outcomeState == IconExplorerScanOutcomeState::Completed)
        return Status::InvalidDelivery;
    return report.token == verified.token ? Status::Applied : Status::SourceMismatch;
}

// All or nothing: the first loop checks every entry and the second stores them. One foreign or
// repeated entry refuses the whole batch before the listing is touched.
IconExplorerApplyResult IconExplorerWorkspace::ApplyBatch(const IconExplorerScanBatch& batch)
{
    RequireOwnerThread();
    Touch();
    IconExplorerApplyResult result;
    IconExplorerSource verified;
    const FolderReport report{batch.token, &batch.folderPath, &batch.folderKey, &batch.folderIdentity};
    result.status = CheckDelivery(batch.generation, report, batch.diagnostics, std::nullopt, verified);
    if (result.status != IconExplorerApplyStatus::Applied)
        return result;
    // Catches repeats within this batch only. An id already listed from an earlier batch is no
    // error and replaces the stored entry below.
    std::set<IconExplorerEntryId> seen;
    for (const IconExplorerEntry& entry : batch.entries) {
        if (!IsExplorerEntryInSource(entry, verified)) {
            result.status = entry.generation == batch.generation ? IconExplorerApplyStatus::SourceMismatch
                                                                 : IconExplorerApplyStatus::StaleGeneration;
            return result;
        }
        if (!seen.insert(entry.id).second) {
            result.status = IconExplorerApplyStatus::DuplicateEntry;
            return result;
        }
    }
    for (const IconExplorerEntry& entry : batch.entries) {
        const auto existing = m_entries.find(entry.id);
        if (existing != m_entries.end()) {
            // The old sort key has to be built from the stored entry before that is overwritten.
            // Afterwards the old text would be lost, and a changed name would leave a second row
            // in m_order.
            m_order.erase({MakeExplorerEntrySortText(existing->second), existing->first});
            existing->second = entry;
        } else {
            m_entries.emplace(entry.id, entry);
        }
        m_order.emplace(std::pair{MakeExplorerEntrySortText(entry), entry.id}, entry.id);
    }
    const std::size_t before = m_diagnostics.size();
    m_diagnostics = MergeExplorerScanDiagnostics(m_diagnostics, batch.diagnostics, verified.resolvedPath);
    // The merge need not grow the list by the number delivered, so the growth is measured: from 3
    // to 5 counts 2. The comparison keeps the unsigned difference from wrapping.
    result.addedDiagnostics = m_diagnostics.size() > before ? m_diagnostics.size() - before : 0;
    m_source = std::move(verified);
    result.appliedEntries = batch.entries.size();
    return result;
}

IconExplorerApplyResult IconExplorerWorkspace::ApplyOutcome(const IconExplorerScanOutcome& outcome)
{
    RequireOwnerThread();
    Touch();
    IconExplorerApplyResult result;
    IconExplorerSource verified;
    const FolderReport report{outcome.token, &outcome.folderPath, &outcome.folderKey, &outcome.folderIdentity};
    result.status = CheckDelivery(outcome.generation, report, outcome.diagnostics, outcome.state, verified);
    if (result.status != IconExplorerApplyStatus::Applied)
        return result;
    const std::size_t before = m_diagnostics.size();
    m_diagnostics = MergeExplorerScanDiagnostics(m_diagnostics, outcome.diagnostics, verified.resolvedPath);
    result.addedDiagnostics = m_diagnostics.size() > before ? m_diagnostics.size() - before : 0;
    // Moved only after the merge above has read verified.resolvedPath.
    m_source = std::move(verified);
    result.finished = true;
    // Leaving Scanning closes the scan: a further batch or outcome of this generation gets
    // AlreadyFinished from CheckDelivery.
    m_state = outcome.state == IconExplorerScanOutcomeState::Completed   ? IconExplorerWorkspaceState::Completed
              : outcome.state == IconExplorerScanOutcomeState::Cancelled ? IconExplorerWorkspaceState::Cancelled
                                                                         : IconExplorerWorkspaceState::Failed;
    return result;
}

// Swaps content, selection and scan state together, so no listing is paired with another's
// selection. Both sides take a new revision, and the other workspace ends up with the old content,
// which the controller then drops with Reset.
void IconExplorerWorkspace::Exchange(IconExplorerWorkspace& other)
{
    Touch();
    other.Touch();
    std::swap(m_source, other.m_source);
    std::swap(m_entries, other.m_entries);
    std::swap(m_order, other.m_order);
    std::swap(m_selection, other.m_selection);
    std::swap(m_focus, other.m_focus);
    std::swap(m_diagnostics, other.m_diagnostics);
    std::swap(m_state, other.m_state);
    std::swap(m_generation, other.m_generation);
    // The two marks are raised, not swapped, so they never fall. If generation 4 takes over
    // content of generation 5, the last begun becomes 5 and a new scan here must use at least 6.
    m_highestGeneration = std::max(m_highestGeneration, m_generation);
    m_lastBegunGeneration = std::max(m_lastBegunGeneration, m_generation);
}

// Takes a completed rescan of the same folder: token and resolved key must match and the
// generation must be newer. On false neither workspace has changed.
bool IconExplorerWorkspace::AdoptRefresh(IconExplorerWorkspace& staging)
{
    RequireOwnerThread();
    staging.RequireOwnerThread();
    if (&staging == this || !m_source || !staging.m_source || staging.m_state != IconExplorerWorkspaceState::Completed)
        return false;
    if (!(m_source->token == staging.m_source->token) || staging.m_source->resolvedKey != m_source->resolvedKey ||
        m_generation >= staging.m_generation)
        return false;
    Exchange(staging);
    return true;
}

// Unlike AdoptRefresh, this asks for no match with the current source, because the staging
// workspace normally holds another folder. It need only be resolved and completed.
bool IconExplorerWorkspace::AdoptNavigation(IconExplorerWorkspace& staging)
{
    RequireOwnerThread();
    staging.RequireOwnerThread();
    if (&staging == this || !staging.m_source || !staging.m_source->IsResolved() ||
        staging.m_state != IconExplorerWorkspaceState::Completed)
        return false;
    Exchange(staging);
    return true;
}

// Builds the new selection aside and stores it at the end, so one unknown id or a focus outside
// the ids returns false and keeps the old selection. Repeated ids collapse into one, and an empty
// list clears the selection.
bool IconExplorerWorkspace::SetSelection(const std::vector<IconExplorerEntryId>& ids,
                                         const std::optional<IconExplorerEntryId>& focus)
{
    RequireOwnerThread();
    Touch();
    std::set<IconExplorerEntryId> chosen;
    for (const IconExplorerEntryId& id : ids) {
        const std::optional<IconExplorerEntry> entry = FindEntry(id);
        if (!entry)
            return false;
        chosen.insert(entry->id);
    }
    std::optional<IconExplorerEntryId> newFocus;
    if (focus) {
        const std::optional<IconExplorerEntry> entry = FindEntry(*focus);
        if (!entry || !chosen.contains(entry->id))
            return false;
        newFocus = entry->id;
    } else if (!chosen.empty()) {
        // With no focus given, the lowest id in id order gets it, which need not be the first one
        // the caller listed.
        newFocus = *chosen.begin();
    }
    m_selection = std::move(chosen);
    m_focus = std::move(newFocus);
    return true;
}

// Moves the focus within the selection without altering the selection. An empty focus clears it,
// and an entry that is not selected is refused.
bool IconExplorerWorkspace::SetFocus(const std::optional<IconExplorerEntryId>& focus)
{
    RequireOwnerThread();
    Touch();
    if (!focus) {
        m_focus.reset();
        return true;
    }
    const std::optional<IconExplorerEntry> entry = FindEntry(*focus);
    if (!entry || !m_selection.contains(entry->id))
        return false;
    m_focus = entry->id;
    return true;
}

void IconExplorerWorkspace::ClearSelection()
{
    Touch();
    m_selection.clear();
    m_focus.reset();
}

void IconExplorerWorkspace::AddToSelection(const IconExplorerEntryId& id)
{
    Touch();
    m_selection.insert(id);
    // A focus already held stays: adding B while A has the focus leaves it on A.
    if (!m_focus)
        m_focus = id;
}

void IconExplorerWorkspace::RemoveFromSelection(const IconExplorerEntryId& id)
{
    Touch();
    m_selection.erase(id);
    // The focus is dropped and not passed to a neighbour, so the remaining selection may have none
    // until SetFocus, SetSelection or the next AddToSelection gives it one.
    if (m_focus && *m_focus == id)
        m_focus.reset();
}

}  // namespace sw
