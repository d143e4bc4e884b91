// The controller's selection rules (clicks, keys, Select All, context menu,
// accessibility requests, selection by key) and the resolution of the
// selection into targets that are checked again against the model and the
// disk before anything changes.
#include <algorithm>
#include <map>

#include "explorer/model/ExplorerPaths.h"
#include "explorer/model/ExplorerSource.h"
#include "explorer/model/IconExplorerControllerImpl.h"

namespace sw {

namespace {

// Neither input needs to be sorted or free of duplicates. With numbers for ids, {3, 1} and {1, 2}
// become {3, 1, 1, 2}, then {1, 1, 2, 3}, then {1, 2, 3}. The result is in id order, not page
// order.
std::vector<IconExplorerEntryId> UnionOfIds(std::vector<IconExplorerEntryId> a, const std::vector<IconExplorerEntryId>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    // std::unique drops equal neighbours only, which is why the sort has to come first.
    a.erase(std::unique(a.begin(), a.end()), a.end());
    return a;
}

// Leaves out the generation and the folder identity, so a caller that depends on the generation
// has to compare it as well, as ListedEntryMatch does.
bool SameSourceOf(const IconExplorerSource& a, const IconExplorerSource& b)
{
    return a.token == b.token && a.resolvedKey == b.resolvedKey;
}

// Two absent identities count as equal, one absent and one present as different. The values are
// read only when both are there, because the first test has already matched a's presence to b's.
bool SameOptionalFolderIdentity(const std::optional<IconExplorerFolderIdentity>& a,
                                const std::optional<IconExplorerFolderIdentity>& b)
{
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// Runs of "/" count as one; everything else byte for byte.
bool SamePathText(const std::string& a, const std::string& b)
{
    // "/a//b" and "//a/b" match, since each run is skipped whole on both sides. "/a/" and "/a" do
    // not: the second text ends while the first still has its slash, and the final test wants both
    // used up.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] == '/' && b[j] == '/') {
            while (i < a.size() && a[i] == '/')
                ++i;
            while (j < b.size() && b[j] == '/')
                ++j;
            // Goes back to the loop condition because skipping a run may have reached the end of
            // either text, where a[i] or b[j] must not be read.
            continue;
        }
        if (a[i] != b[j])
            return false;
        ++i;
        ++j;
    }
    return i == a.size() && j == b.size();
}

// Needs ids in ascending order, or the binary search can miss an id that is there. Callers pass
// the workspace's selection ids as they come, so this rests on the workspace keeping them sorted.
bool ContainsSortedId(const std::vector<IconExplorerEntryId>& ids, const IconExplorerEntryId& id)
{
    return std::binary_search(ids.begin(), ids.end(), id);
}

}  // namespace

// A linear walk over the shown entries. An entry that the workspace lists but the page does not
// show gives no position, and callers take that as a reason to refuse or to fall back.
std::optional<std::size_t> IconExplorerController::Impl::VisiblePosition(const IconExplorerEntryId& id) const
{
    for (std::size_t i = 0; i < presentation.entries.size(); ++i)
        if (presentation.entries[i].id == id)
            return i;
    return std::nullopt;
}

// Looks for the shown entry among sortedIds with the smallest distance to position. On a tie the
// earlier one stays, because only a smaller distance replaces it: from position 4, with 2 and 6
// selected, the result is the entry at 2. Selected entries that are not shown cannot be found
// here.
std::optional<IconExplorerEntryId>
IconExplorerController::Impl::NearestSelected(std::size_t position, const std::vector<IconExplorerEntryId>& sortedIds) const
{
    std::optional<std::size_t> best;
    std::size_t bestDistance = 0;
    for (std::size_t j = 0; j < presentation.entries.size(); ++j) {
        if (!ContainsSortedId(sortedIds, presentation.entries[j].id))
            continue;
        // The positions are unsigned, so the smaller is taken from the larger; the other way round
        // would wrap to a huge distance.
        const std::size_t distance = j > position ? j - position : position - j;
        if (!best || distance < bestDistance) {
            best = j;
            bestDistance = distance;
        }
    }
    if (!best)
        return std::nullopt;
    return presentation.entries[*best].id;
}

// Each kind changes the workspace's selection and reports through result; the presentation is then
// synchronised and published once, at the end. A refused request leaves without publishing, while
// an accepted one publishes even if the selection stayed the same.
bool IconExplorerController::Impl::ApplyInteraction(const IconExplorerInteractionRequest& request)
{
    RequireOwner();
    // The kind arrives as a plain number and is checked before the cast. The bound relies on
    // AccessibleSelect having the highest value, so a kind added above it is refused until this
    // test changes.
    if (closed || request.kind > static_cast<std::uint8_t>(IconExplorerInteractionKind::AccessibleSelect))
        return false;
    const auto kind = static_cast<IconExplorerInteractionKind>(request.kind);
    bool result = false;
    switch (kind) {
    case IconExplorerInteractionKind::PointerSelect:
    case IconExplorerInteractionKind::KeyboardSelect:
        result = request.entry && ClickEntry(*request.entry, kind, request.control, request.shift);
        break;
    case IconExplorerInteractionKind::SelectCurrent: {
        const IconExplorerSelection selection = workspace.Selection();
        std::optional<IconExplorerEntryId> target;
        // The requested entry comes first if it is shown, then the focus if that is shown. With
        // neither, there is nothing to act on and the request fails.
        if (request.entry && VisiblePosition(*request.entry))
            target = request.entry;
        else if (selection.focus && VisiblePosition(*selection.focus))
            target = selection.focus;
        if (!target)
            return false;
        if (request.control) {
            result = ToggleEntry(*target);
        } else if (selection.focus && *selection.focus == *target && workspace.IsSelected(*target)) {
            // The focused entry is already selected, so a selection of several entries stays whole
            // instead of shrinking to this one.
            result = true;
        } else {
            anchor = target;
            result = workspace.SetSelection({*target}, target);
        }
        break;
    }
    case IconExplorerInteractionKind::Clear:
        workspace.ClearSelection();
        // Without an anchor, the next range starts from a visible focus or, failing that, from the
        // entry it is asked for.
        anchor.reset();
        result = true;
        break;
    // Takes the shown SVG files and replaces the selection with them, so folders and files that
    // are not shown drop out of it. The focus stays if it is among them and otherwise goes to the
    // first; with no files shown, selection, focus and anchor all end up empty.
    case IconExplorerInteractionKind::SelectAll: {
        std::vector<IconExplorerEntryId> ids;
        for (const IconExplorerEntry& entry : presentation.entries)
            if (entry.kind == IconExplorerEntryKind::SvgFile)
                ids.push_back(entry.id);
        const IconExplorerSelection selection = workspace.Selection();
        std::optional<IconExplorerEntryId> focus;
        if (selection.focus && std::find(ids.begin(), ids.end(), *selection.focus) != ids.end())
            focus = selection.focus;
        else if (!ids.empty())
            focus = ids.front();
        anchor = focus;
        result = workspace.SetSelection(ids, focus);
        break;
    }
    case IconExplorerInteractionKind::ContextSelect:
        // A request without an entry succeeds and leaves the selection alone. On an entry that is
        // already selected only the focus moves, so a menu can act on the whole selection; on
        // another entry the selection becomes that entry alone.
        if (!request.entry) {
            result = true;
        } else if (!VisiblePosition(*request.entry)) {
            return false;
        } else if (workspace.IsSelected(*request.entry)) {
            result = workspace.SetFocus(request.entry);
        } else {
            anchor = request.entry;
            result = workspace.SetSelection({*request.entry}, request.entry);
        }
        break;
    case IconExplorerInteractionKind::AccessibleSelect:
        result = request.entry && ApplyAccessibleSelection(*request.entry, request.selectionFlags);
        break;
    }
    if (!result)
        return false;
    SyncSelection();
    Publish();
    return true;
}

bool IconExplorerController::Impl::ClickEntry(const IconExplorerEntryId& id, IconExplorerInteractionKind kind,
                                              bool control, bool shift)
{
    if (!VisiblePosition(id))
        return false;
    // Shift is tested before the rest, so with both keys held Control no longer toggles: it makes
    // the range add to the selection instead of replacing it.
    if (shift)
        return SelectRange(id, control);
    // From the keyboard, Control adds the entry and never takes it out, so repeating it on a
    // selected entry moves only the focus. The anchor stays where it was, unlike in the pointer's
    // toggle below.
    if (kind == IconExplorerInteractionKind::KeyboardSelect && control) {
        if (!workspace.IsSelected(id)) {
            if (!workspace.FindEntry(id))
                return false;
            workspace.AddToSelection(id);
        }
        return workspace.SetFocus(id);
    }
    if (kind == IconExplorerInteractionKind::PointerSelect && control)
        return ToggleEntry(id);
    anchor = id;
    return workspace.SetSelection({id}, id);
}

// Selecting an entry gives it the focus. Deselecting one moves the focus only if that entry had
// it, so both wasSelected and wasFocus are read before the selection changes.
bool IconExplorerController::Impl::ToggleEntry(const IconExplorerEntryId& id)
{
    const std::optional<std::size_t> position = VisiblePosition(id);
    if (!position)
        return false;
    const IconExplorerSelection before = workspace.Selection();
    const bool wasSelected = workspace.IsSelected(id);
    const bool wasFocus = before.focus && *before.focus == id;
    if (!workspace.FindEntry(id))
        return false;
    if (wasSelected)
        workspace.RemoveFromSelection(id);
    else
        workspace.AddToSelection(id);
    if (!wasSelected) {
        workspace.SetFocus(id);
    } else if (wasFocus) {
        const IconExplorerSelection now = workspace.Selection();
        // With entries 1, 3 and 4 selected and the focus on 3, toggling 3 off moves the focus to
        // 4, which is 1 away against 2 for entry 1. If no remaining selected entry is shown, the
        // first id of the selection takes it; if none remain, the focus is cleared.
        std::optional<IconExplorerEntryId> focus = NearestSelected(*position, now.ids);
        if (!focus && !now.ids.empty())
            focus = now.ids.front();
        workspace.SetFocus(focus);
    }
    // The anchor moves on deselection too, so a following Shift range starts from the entry just
    // toggled.
    anchor = id;
    return true;
}

// The caller must have checked that id is shown: then each of the three possible results has a
// position, and SelectRange can dereference it without a test. A focus used in place of the anchor
// is not stored, whereas id is.
IconExplorerEntryId IconExplorerController::Impl::RangeAnchor(const IconExplorerEntryId& id)
{
    if (anchor && VisiblePosition(*anchor))
        return *anchor;
    const IconExplorerSelection selection = workspace.Selection();
    if (selection.focus && VisiblePosition(*selection.focus))
        return *selection.focus;
    anchor = id;
    return id;
}

bool IconExplorerController::Impl::SelectRange(const IconExplorerEntryId& id, bool add)
{
    const std::optional<std::size_t> position = VisiblePosition(id);
    if (!position)
        return false;
    const std::size_t a = *VisiblePosition(RangeAnchor(id));
    std::vector<IconExplorerEntryId> ids;
    // Works in either direction. With the anchor at 2, a Shift click on 5 takes 2 to 5, and a
    // second one on 1 takes 1 to 2, because the anchor stays put while the focus goes to the
    // clicked entry.
    for (std::size_t i = std::min(a, *position); i <= std::max(a, *position); ++i)
        ids.push_back(presentation.entries[i].id);
    if (add)
        ids = UnionOfIds(std::move(ids), workspace.Selection().ids);
    return workspace.SetSelection(ids, id);
}

bool IconExplorerController::Impl::ApplyAccessibleSelection(const IconExplorerEntryId& id, std::uint8_t flags)
{
    const bool takeFocus = flags & kExplorerAccTakeFocus;
    const bool take = flags & kExplorerAccTakeSelection;
    const bool extend = flags & kExplorerAccExtendSelection;
    const bool addFlag = flags & kExplorerAccAddSelection;
    const bool remove = flags & kExplorerAccRemoveSelection;
    // Values of 32 and above carry bits beyond the lowest five and are refused. Adding excludes
    // removing, and taking the selection excludes extending, adding and removing, so the branches
    // below meet no contradictory requests.
    if (flags >= 32 || (addFlag && remove) || (take && (extend || addFlag || remove)))
        return false;
    const std::optional<std::size_t> position = VisiblePosition(id);
    if (!position)
        return false;
    bool result = false;
    if (take) {
        result = workspace.SetSelection({id}, id);
    } else if (extend) {
        const IconExplorerSelection selection = workspace.Selection();
        // Follows the same order of preference as RangeAnchor, but does not store id as the anchor
        // when it has to fall back on it.
        IconExplorerEntryId rangeAnchor = id;
        if (anchor && VisiblePosition(*anchor))
            rangeAnchor = *anchor;
        else if (selection.focus && VisiblePosition(*selection.focus))
            rangeAnchor = *selection.focus;
        const std::size_t a = *VisiblePosition(rangeAnchor);
        std::vector<IconExplorerEntryId> range;
        for (std::size_t i = std::min(a, *position); i <= std::max(a, *position); ++i)
            range.push_back(presentation.entries[i].id);
        // Without an add or remove flag, the range follows the state of its anchor: a selected
        // anchor extends the selection over the range, an unselected one clears the range. An
        // empty selection counts as an unselected anchor.
        if (remove)
            result = DeselectRange(range, *position);
        else if (addFlag)
            result = AddRange(range);
        else if (selection.ids.empty() || !workspace.IsSelected(rangeAnchor))
            result = DeselectRange(range, *position);
        else
            result = AddRange(range);
    } else if (addFlag) {
        result = AddRange({id});
    } else if (remove) {
        result = DeselectRange({id}, *position);
    }
    if (takeFocus) {
        anchor = id;
        return true;
    }
    return result;
}

// The focus is passed through as it was, so adding entries does not move it.
bool IconExplorerController::Impl::AddRange(const std::vector<IconExplorerEntryId>& ids)
{
    const IconExplorerSelection selection = workspace.Selection();
    return workspace.SetSelection(UnionOfIds(selection.ids, ids), selection.focus);
}

bool IconExplorerController::Impl::DeselectRange(const std::vector<IconExplorerEntryId>& ids, std::size_t position)
{
    const IconExplorerSelection selection = workspace.Selection();
    std::vector<IconExplorerEntryId> removed = ids;
    // The ids come in page order, while ContainsSortedId needs id order. The remaining list needs
    // no sort of its own, since it is filtered from the selection in its existing order.
    std::sort(removed.begin(), removed.end());
    std::vector<IconExplorerEntryId> remaining;
    for (const IconExplorerEntryId& id : selection.ids)
        if (!ContainsSortedId(removed, id))
            remaining.push_back(id);
    std::optional<IconExplorerEntryId> focus = selection.focus;
    if (focus && ContainsSortedId(removed, *focus)) {
        // The focus moves only when it was among the removed entries. With 1, 3 and 4 selected,
        // the focus on 4 and the range 3 to 4 removed from position 4, only entry 1 remains and
        // takes the focus.
        focus = NearestSelected(position, remaining);
        if (!focus && !remaining.empty())
            focus = remaining.front();
    }
    return workspace.SetSelection(remaining, focus);
}

bool IconExplorerController::Impl::SelectPaths(const std::vector<std::string>& keys,
                                               const std::optional<std::string>& focusKey)
{
    RequireOwner();
    // Keys are matched against a finished list only. During a scan, a refresh or a navigation an
    // entry could be absent merely because it has not arrived yet.
    if (closed || navigating || refreshing || scanTask || workspace.ScanState() != IconExplorerWorkspaceState::Completed)
        return false;
    std::map<std::string, IconExplorerEntryId> keyMap;
    // The parent folder entry is left out, so its key cannot be selected by this route. The map is
    // built from the workspace and not from the page, so entries that are not shown can be
    // selected. If two entries had the same key, emplace would keep the first.
    for (const IconExplorerEntry& entry : workspace.Entries())
        if (entry.kind != IconExplorerEntryKind::ParentFolder)
            keyMap.emplace(entry.id.key, entry.id);
    std::vector<IconExplorerEntryId> ids;
    for (const std::string& key : keys)
        if (const auto found = keyMap.find(key); found != keyMap.end())
            ids.push_back(found->second);
    std::optional<IconExplorerEntryId> focus;
    // A focus key counts only if its entry is among those being selected; otherwise both the focus
    // and the anchor end up empty.
    if (focusKey)
        if (const auto found = keyMap.find(*focusKey);
            found != keyMap.end() && std::find(ids.begin(), ids.end(), found->second) != ids.end())
            focus = found->second;
    if (!workspace.SetSelection(ids, focus))
        return false;
    anchor = focus;
    SyncSelection();
    Publish();
    // False does not mean that nothing happened. With three keys of which two are found, those two
    // are selected and published, and the result is false because 2 is not 3.
    return ids.size() == keys.size();
}

// Targets.

bool IconExplorerController::Impl::ModelGuard() const
{
    // While a scan task exists the entries may still change, so no target is derived from them.
    return !closed && !scanTask;
}

bool IconExplorerController::Impl::CurrentPinnedFolder() const
{
    const std::optional<IconExplorerSource> source = workspace.Source();
    // The source must be resolved and carry the workspace's own generation; a source left from
    // another generation does not count as the current folder.
    return source && source->IsResolved() && workspace.Generation() == source->generation;
}

std::optional<IconExplorerResolvedFolderMutationTarget> IconExplorerController::Impl::CurrentFolderTarget() const
{
    RequireOwner();
    if (!ModelGuard() || !CurrentPinnedFolder())
        return std::nullopt;
    return IconExplorerResolvedFolderMutationTarget{workspace.Generation(), *workspace.Source()};
}

bool IconExplorerController::Impl::IsCurrentFolderTarget(const IconExplorerResolvedFolderMutationTarget& target) const
{
    const std::optional<IconExplorerResolvedFolderMutationTarget> current = CurrentFolderTarget();
    // Generation 0 is refused outright, so a target that carries it cannot match whatever the
    // workspace holds.
    if (!current || target.generation == 0 || target.generation != current->generation)
        return false;
    return target.source.token == current->source.token && target.generation == current->source.generation &&
           target.source.resolvedKey == current->source.resolvedKey &&
           SameOptionalFolderIdentity(target.source.folderIdentity, current->source.folderIdentity);
}

// For a file the target is put together from the model alone, with the folder identity left empty.
// For a folder the disk is consulted, so each call costs an open and can fail although the entry
// is still listed.
std::optional<IconExplorerResolvedFileOperationTarget>
IconExplorerController::Impl::ResolveEntryTarget(const IconExplorerEntry& entry) const
{
    workspace.RequireOwnerThread();
    if (!CurrentPinnedFolder() || entry.generation != workspace.Generation() ||
        (entry.kind != IconExplorerEntryKind::Folder && entry.kind != IconExplorerEntryKind::SvgFile))
        return std::nullopt;
    const IconExplorerSource source = *workspace.Source();
    IconExplorerResolvedFileOperationTarget target{workspace.Generation(), source, entry, std::nullopt};
    if (entry.kind == IconExplorerEntryKind::Folder) {
        // The folder is opened once more, so that a folder put in its place
        // under the same name is told apart by its identity.
        IconExplorerSource folder = MakeExplorerSource(entry.id.path, workspace.Generation(), source.token);
        const IconExplorerPathResolution pinned = PinExplorerSource(folder);
        // The key found now must equal the listed one, so a name that has come to resolve
        // elsewhere is refused. A folder without an identity is refused too, because
        // IsFileTargetCurrent could not compare it later.
        if (pinned.status != IconExplorerPathStatus::Resolved || !folder.IsResolved() ||
            folder.resolvedKey != entry.id.key || !folder.folderIdentity)
            return std::nullopt;
        target.folderIdentity = folder.folderIdentity;
    }
    return target;
}

// Gives a target when exactly one entry is selected and that entry is shown. It may be a folder or
// an SVG file; ResolveEntryTarget turns down other kinds.
std::optional<IconExplorerResolvedFileOperationTarget> IconExplorerController::Impl::CurrentFolderMutationTarget() const
{
    RequireOwner();
    if (!ModelGuard())
        return std::nullopt;
    if (workspace.SelectedCount() != 1)
        return std::nullopt;
    const IconExplorerSelection selection = workspace.Selection();
    if (selection.ids.size() != 1 || !VisiblePosition(selection.ids.front()))
        return std::nullopt;
    const std::optional<IconExplorerEntry> listed = workspace.LookupEntry(selection.ids.front());
    if (!listed)
        return std::nullopt;
    return ResolveEntryTarget(*listed);
}

const std::vector<IconExplorerResolvedFileOperationTarget>& IconExplorerController::Impl::SelectedFileTargets() const
{
    RequireOwner();
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call. The memo is left as it is and serves again after the scan if the revision is
    // unchanged.
    static const std::vector<IconExplorerResolvedFileOperationTarget> none;
    if (!ModelGuard())
        return none;
    // An empty result is kept like any other, so a selection that resolves to nothing is not
    // walked again until the revision changes.
    if (!selectedTargets || selectedTargets->workspaceRevision != workspace.Revision()) {
        ++selectedTargetResolutions;
        selectedTargets = SelectedTargetsMemo{workspace.Revision(), ResolveFileTargets(false)};
    }
    return selectedTargets->targets;
}

const std::vector<IconExplorerResolvedFileOperationTarget>& IconExplorerController::Impl::VisibleSelectedFileTargets() const
{
    RequireOwner();
    static const std::vector<IconExplorerResolvedFileOperationTarget> none;
    if (!ModelGuard())
        return none;
    // Either revision moving on is enough to work the list out again, since the result depends on
    // the selection as well as on which entries are shown and in what order.
    if (!visibleSelectedTargets || visibleSelectedTargets->workspaceRevision != workspace.Revision() ||
        visibleSelectedTargetsRevision != presentation.revision) {
        ++selectedTargetResolutions;
        visibleSelectedTargets = SelectedTargetsMemo{workspace.Revision(), ResolveFileTargets(true)};
        visibleSelectedTargetsRevision = presentation.revision;
    }
    return visibleSelectedTargets->targets;
}

std::vector<IconExplorerResolvedFileOperationTarget> IconExplorerController::Impl::ResolveFileTargets(bool visibleOnly) const
{
    RequireOwner();
    if (!ModelGuard())
        return {};
    const IconExplorerSelection selection = workspace.Selection();
    const std::optional<IconExplorerSource> source = workspace.Source();
    if (selection.ids.empty() || !source || !source->IsResolved())
        return {};
    // The walk sets the order of the result: page order for the visible targets, the selection's
    // id order otherwise. SelectionMatchesList compares position by position and depends on this.
    std::vector<IconExplorerEntryId> walk;
    if (visibleOnly) {
        for (const IconExplorerEntry& entry : presentation.entries)
            if (ContainsSortedId(selection.ids, entry.id))
                walk.push_back(entry.id);
    } else {
        walk = selection.ids;
    }
    std::vector<IconExplorerResolvedFileOperationTarget> targets;
    for (const IconExplorerEntryId& id : walk) {
        const std::optional<IconExplorerEntry> listed = workspace.LookupEntry(id);
        // All or nothing: one stale id empties the whole list.
        if (!listed || listed->generation != workspace.Generation())
            return {};
        // Other kinds are skipped without emptying the list: two selected files and a folder give
        // two targets.
        if (listed->kind == IconExplorerEntryKind::SvgFile)
            targets.push_back({workspace.Generation(), *source, *listed, std::nullopt});
    }
    return targets;
}

std::optional<IconExplorerResolvedFileOperationTarget>
IconExplorerController::Impl::ResolveFileTargetByPath(const std::string& path) const
{
    RequireOwner();
    if (!ModelGuard() || path.empty() || !CurrentPinnedFolder())
        return std::nullopt;
    // The file is opened first to get its id and its identity now, and the listed entry is then
    // looked up by that id. A file on disk that the list does not have is refused.
    const IconExplorerEntryResult opened = OpenExplorerFileInSource(*workspace.Source(), path, workspace.Generation());
    if (opened.state != IconExplorerEntryState::Accepted || !opened.entry ||
        opened.entry->kind != IconExplorerEntryKind::SvgFile)
        return std::nullopt;
    const std::optional<IconExplorerEntry> listed = workspace.LookupEntry(opened.entry->id);
    // The identity comparison turns away a file that replaced the listed one under the same name.
    // The target carries the listed entry, not the one just opened, so later checks compare like
    // with like.
    if (!listed || listed->kind != IconExplorerEntryKind::SvgFile || listed->generation != workspace.Generation() ||
        !SameExplorerFileIdentity(listed->fileIdentity, opened.entry->fileIdentity))
        return std::nullopt;
    return IconExplorerResolvedFileOperationTarget{workspace.Generation(), *workspace.Source(), *listed, std::nullopt};
}

std::optional<IconExplorerResolvedFileOperationTarget>
IconExplorerController::Impl::ResolveFolderTargetByPath(const std::string& path) const
{
    RequireOwner();
    if (!ModelGuard() || path.empty() || !CurrentPinnedFolder())
        return std::nullopt;
    // The entry made here serves to obtain an id for the lookup. The listed entry is what goes on
    // to ResolveEntryTarget, which opens the folder and reads its identity.
    const IconExplorerEntryResult made =
        MakeExplorerFolderEntry(*workspace.Source(), ExplorerLexicalForm(path), workspace.Generation());
    if (made.state != IconExplorerEntryState::Accepted || !made.entry)
        return std::nullopt;
    const std::optional<IconExplorerEntry> listed = workspace.LookupEntry(made.entry->id);
    if (!listed || listed->kind != IconExplorerEntryKind::Folder || listed->generation != workspace.Generation())
        return std::nullopt;
    return ResolveEntryTarget(*listed);
}

bool IconExplorerController::Impl::TargetGenerationOk(const IconExplorerResolvedFileOperationTarget& target) const
{
    return ModelGuard() && target.generation != 0 && target.generation == workspace.Generation();
}

std::optional<IconExplorerEntry>
IconExplorerController::Impl::ListedEntryMatch(const IconExplorerResolvedFileOperationTarget& target) const
{
    const std::optional<IconExplorerSource> source = workspace.Source();
    if (!source)
        return std::nullopt;
    std::optional<IconExplorerEntry> listed = workspace.LookupEntry(target.entry.id);
    // The target's generation must match both the source and the listed entry. Token and key are
    // compared although the entry was found by id, so the match does not depend on how the lookup
    // compares ids.
    if (!listed || !SameSourceOf(target.source, *source) || target.generation != source->generation ||
        target.generation != listed->generation || !(target.entry.id.token == listed->id.token) ||
        target.entry.id.key != listed->id.key)
        return std::nullopt;
    return listed;
}

bool IconExplorerController::Impl::IsFileTargetCurrent(const IconExplorerResolvedFileOperationTarget& target,
                                                       bool requireSoleSelection) const
{
    RequireOwner();
    if (!TargetGenerationOk(target) ||
        (target.entry.kind != IconExplorerEntryKind::Folder && target.entry.kind != IconExplorerEntryKind::SvgFile))
        return false;
    if (requireSoleSelection) {
        const IconExplorerSelection selection = workspace.Selection();
        if (selection.ids.size() != 1 || !(selection.ids.front() == target.entry.id))
            return false;
    }
    const std::optional<IconExplorerEntry> listed = ListedEntryMatch(target);
    if (!listed || listed->kind != target.entry.kind)
        return false;
    // A file is compared with the model only and the disk is not read; VerifyFileTargetOnDisk does
    // that part.
    if (listed->kind == IconExplorerEntryKind::SvgFile)
        return SameExplorerFileIdentity(listed->fileIdentity, target.entry.fileIdentity);
    if (!target.folderIdentity)
        return false;
    // A folder is opened again on each call, so one deleted and created anew under the same name
    // fails on its identity.
    const std::optional<IconExplorerResolvedFileOperationTarget> again = ResolveEntryTarget(*listed);
    return again && again->folderIdentity && *again->folderIdentity == *target.folderIdentity;
}

bool IconExplorerController::Impl::IsSelectedFileTarget(const IconExplorerResolvedFileOperationTarget& target) const
{
    RequireOwner();
    // The id is looked for in the whole selection, so a selected file passes even if the page does
    // not show it.
    if (!TargetGenerationOk(target) || !ContainsSortedId(workspace.Selection().ids, target.entry.id))
        return false;
    const std::optional<IconExplorerEntry> listed = ListedEntryMatch(target);
    return listed && listed->kind == IconExplorerEntryKind::SvgFile &&
           SameExplorerFileIdentity(listed->fileIdentity, target.entry.fileIdentity);
}

bool IconExplorerController::Impl::IsSoleVisibleSelectedFileTarget(const IconExplorerResolvedFileOperationTarget& target) const
{
    // Only shown SVG files count towards the one, so selected folders, or selected files that are
    // not shown, do not make this false. The call also does the owner check for this method.
    const std::vector<IconExplorerResolvedFileOperationTarget>& visible = VisibleSelectedFileTargets();
    if (!TargetGenerationOk(target) || visible.size() != 1 || !(visible.front().entry.id == target.entry.id))
        return false;
    const std::optional<IconExplorerEntry> listed = ListedEntryMatch(target);
    return listed && SameExplorerFileIdentity(listed->fileIdentity, target.entry.fileIdentity);
}

bool IconExplorerController::Impl::SelectionMatchesList(const std::vector<IconExplorerResolvedFileOperationTarget>& targets,
                                                        bool visibleOnly) const
{
    const std::vector<IconExplorerResolvedFileOperationTarget>& now =
        visibleOnly ? VisibleSelectedFileTargets() : SelectedFileTargets();
    if (now.size() != targets.size())
        return false;
    // Order matters: the same files in another sequence do not match. With visibleOnly, a changed
    // page order is therefore enough to fail. Two empty lists match.
    for (std::size_t i = 0; i < now.size(); ++i)
        if (!(now[i].entry.id == targets[i].entry.id) || now[i].generation != targets[i].generation ||
            !SameExplorerFileIdentity(now[i].entry.fileIdentity, targets[i].entry.fileIdentity))
            return false;
    return true;
}

bool IconExplorerController::Impl::VerifyFileTargetOnDisk(const IconExplorerResolvedFileOperationTarget& target) const
{
    RequireOwner();
    if (!TargetGenerationOk(target))
        return false;
    const std::optional<IconExplorerEntry> listed = ListedEntryMatch(target);
    // The model is asked first, so the disk is read only for a target the list still agrees with.
    if (!listed || listed->kind != IconExplorerEntryKind::SvgFile ||
        !SameExplorerFileIdentity(listed->fileIdentity, target.entry.fileIdentity))
        return false;
    // The identity read from the disk now, through the contained open.
    const IconExplorerEntryResult opened = OpenExplorerFileInSource(*workspace.Source(), listed->id.path, target.generation);
    // Besides the identity, the kind, token and key must agree, so the file opened now has to be
    // the listed entry in name as well as in content holder.
    return opened.state == IconExplorerEntryState::Accepted && opened.entry &&
           opened.entry->kind == IconExplorerEntryKind::SvgFile && opened.entry->id.token == listed->id.token &&
           opened.entry->id.key == listed->id.key &&
           SameExplorerFileIdentity(opened.entry->fileIdentity, listed->fileIdentity);
}

std::optional<IconExplorerResolvedActivation>
IconExplorerController::Impl::ResolveActivation(const IconExplorerActivationRequest& request)
{
    RequireOwner();
    if (closed || navigating)
        return std::nullopt;
    // The generation is compared with the presentation's, because the request refers to an entry
    // as the page showed it. A request from a page of an earlier generation is dropped here.
    if (request.generation == 0 || request.generation != presentation.generation || request.entry.token.number == 0 ||
        request.entry.path.empty() || request.entry.key.empty())
        return std::nullopt;
    if (!VisiblePosition(request.entry))
        return std::nullopt;
    const std::optional<IconExplorerEntry> listed = workspace.LookupEntry(request.entry);
    // The path may differ from the listed one in repeated slashes only. From here on the listed id
    // is used, so the result carries the list's spelling and not the request's.
    if (!listed || listed->generation != request.generation || !(listed->id.token == request.entry.token) ||
        listed->id.key != request.entry.key || !SamePathText(listed->id.path, request.entry.path))
        return std::nullopt;
    // A command on an entry that is already selected keeps the other selected entries and moves
    // only the focus. Any other activation reduces the selection to this entry and makes it the
    // anchor.
    if (request.source == IconExplorerActivationSource::Command && workspace.IsSelected(listed->id)) {
        if (!workspace.SetFocus(listed->id))
            return std::nullopt;
    } else {
        anchor = listed->id;
        if (!workspace.SetSelection({listed->id}, listed->id))
            return std::nullopt;
    }
    // The selection is published before the activation is returned, so the page already reflects
    // it when the caller starts to act.
    SyncSelection();
    Publish();
    IconExplorerResolvedActivation activation;
    activation.source = request.source;
    activation.generation = request.generation;
    activation.id = listed->id;
    activation.kind = listed->kind;
    activation.path = listed->id.path;
    // Filled for SVG files only; for other kinds it stays empty, and path tells where the entry
    // is.
    activation.documentPath = listed->kind == IconExplorerEntryKind::SvgFile ? listed->id.path : std::string();
    activation.key = listed->id.key;
    return activation;
}

bool IconExplorerController::Impl::IsActivationCurrent(const IconExplorerResolvedActivation& activation) const
{
    RequireOwner();
    // The activation holds its path and key twice, on its own and inside the id. The pairs must
    // agree with each other before they are compared with the list.
    if (closed || navigating || activation.generation == 0 || activation.generation != presentation.generation ||
        activation.id.token.number == 0 || activation.id.path.empty() || activation.id.key.empty() ||
        activation.path.empty() || !SamePathText(activation.id.path, activation.path) || activation.key != activation.id.key ||
        !VisiblePosition(activation.id))
        return false;
    const std::optional<IconExplorerEntry> listed = workspace.LookupEntry(activation.id);
    // The kind is part of the comparison, so a name that was a file and is now listed as a folder
    // no longer matches. The selection plays no part: an activation stays current after the user
    // selects something else.
    return listed && listed->generation == activation.generation && listed->id.token == activation.id.token &&
           listed->id.key == activation.id.key && SamePathText(listed->id.path, activation.path) &&
           listed->kind == activation.kind && listed->id.key == activation.key;
}

}  // namespace sw
