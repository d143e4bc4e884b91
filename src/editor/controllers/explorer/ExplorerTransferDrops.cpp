// Drags out of the Explorer grid and drops on its folders and shortcuts:
// the payload a drag carries, what a drop would do (shown in the status
// bar while the pointer moves), the drop itself with its questions, and the
// session that refreshes the shown folder after files moved out of it.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/statusbr.h>

#include "common/runtime/EditorMessages.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/explorer/ExplorerTransferController.h"
#include "editor/controllers/window/TopLevelWindows.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/model/ExplorerSource.h"
#include "explorer/operations/ExplorerFileSteps.h"
#include "explorer/ui/ExplorerFailureMessages.h"
#include "explorer/ui/IconExplorerPage.h"
#include "explorer/ui/IconExplorerThumbnailGrid.h"
#include "platform/FileIo.h"
#include "svg/document/DocumentServices.h"

namespace sw {

namespace {

// A steady clock keeps the leave delay right when the system time is changed. The values are only
// good for differences, and the session uses 0 for "no leave recorded".
std::int64_t DropClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

wxString DropUtf8(const std::string& text) { return wxString::FromUTF8(text); }

// A folder pinned afresh from its path; the caller sets the kind.
std::optional<IconExplorerDropTarget> PinDropFolder(const std::string& path)
{
    // An exception while resolving counts as an unavailable folder, so drag-over code only has to
    // test for an empty result.
    try {
        IconExplorerSource source = MakeExplorerSource(path, 1, {0, 1});
        const IconExplorerPathResolution pinned = PinExplorerSource(source);
        if (pinned.status != IconExplorerPathStatus::Resolved || !source.IsResolved())
            return std::nullopt;
        IconExplorerDropTarget target;
        // Path, key and identity are taken from the source after pinning, not from the argument,
        // so later comparisons use the resolved folder.
        target.folderPath = source.resolvedPath;
        target.folderKey = source.resolvedKey;
        target.folderIdentity = source.folderIdentity;
        target.resolved = true;
        return target;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

void ExplorerTransferController::InstallDropActions()
{
    IconExplorerPage* page = m_host.page;
    if (!page)
        return;
    page->SetDragPayloadProvider([this](const IconExplorerEntryId& entry) { return BuildExplorerDragPayload(entry); });
    page->SetDropActions(
        [this](const IconExplorerDropTarget& target, const IconExplorerDragPayload* payload,
               IconExplorerDragModifier modifier) { return GetExplorerDropFeedback(target, payload, modifier); },
        [this](const IconExplorerDropTarget& target, const IconExplorerDragPayload& payload,
               IconExplorerDragModifier modifier) { return PerformExplorerDrop(target, payload, modifier); },
        [this](IconExplorerNativeDropLifecycle event, const IconExplorerDropTarget* target, bool flag) {
            OnExplorerNativeDropLifecycle(event, target, flag);
        });

    // The canvas is optional: without it the page still has its drop actions.
    wxWindow* canvas = m_host.canvas ? m_host.canvas() : nullptr;
    if (!canvas)
        return;
    ExplorerDropActions drop;
    // The whole canvas is one target, so the point is ignored. The folder text is a marker and not
    // a path; the feedback and perform callbacks below do not read the target.
    drop.hitTest = [](const wxPoint&) {
        IconExplorerDropTarget target;
        target.kind = 0;
        target.folderPath = "editor-canvas";
        target.folderKey = "editor-canvas";
        target.resolved = true;
        return target;
    };
    drop.feedback = [this](const IconExplorerDropTarget&, const IconExplorerDragPayload* payload,
                           IconExplorerDragModifier) {
        IconExplorerDropFeedback feedback;
        // Another program's files are known only at the drop: they may be
        // dropped, and the drop sorts them out.
        if (!m_closed && (!payload || !payload->items.empty())) {
            // A canvas drop is offered as a copy whatever modifier is held. A missing payload is
            // accepted with count 0, while a payload that is present but empty is refused.
            feedback.operation = IconExplorerDropOperation::Copy;
            feedback.accepted = true;
            feedback.itemCount = payload ? payload->items.size() : 0;
        }
        return feedback;
    };
    drop.perform = [this](const IconExplorerDropTarget&, const IconExplorerDragPayload& payload,
                          IconExplorerDragModifier) { return DispatchEditorDrop(payload); };
    // The window takes ownership of its drop target and deletes it, so nothing here keeps a
    // pointer to it.
    canvas->SetDropTarget(CreateExplorerDropTarget(std::move(drop)));
}

// An empty result refuses the drag. One target that fails its check refuses the whole payload, so
// a drag never silently carries fewer files than were selected.
std::optional<IconExplorerDragPayload> ExplorerTransferController::BuildExplorerDragPayload(const IconExplorerEntryId& entry)
{
    if (!CommonGuard())
        return std::nullopt;
    IconExplorerController* model = m_host.explorer->Model();
    const std::vector<IconExplorerResolvedFileOperationTarget> targets = model->ResolveSelectedFileTargets();
    // A drag carries the selection, and only when it started on it.
    const bool onSelection = std::any_of(targets.begin(), targets.end(), [&](const auto& target) {
        return target.entry.id == entry;
    });
    if (targets.empty() || !onSelection)
        return std::nullopt;
    // Left set from an earlier drag, this would suppress the refresh that an unhandled move of the
    // new drag needs.
    m_ownMoveHandled = false;
    IconExplorerDragPayload payload;
    payload.version = 2;
    // The folder fields come from the first target and stand for the whole selection.
    payload.sourceFolder = targets.front().source.resolvedPath;
    payload.sourceFolderKey = targets.front().source.resolvedKey;
    payload.sourceGeneration = targets.front().generation;
    // PerformExplorerDrop compares this with its own token to recognise a drag that started in the
    // same window.
    payload.senderWindowId = m_windowToken;
    payload.senderProcessId = static_cast<std::uint32_t>(swplatform::CurrentProcessId());
    payload.hiddenByFilterCount = m_host.explorer->Presentation().hiddenSelectedSvgFileCount;
    payload.preferredOperation = 3;
    bool unsaved = false;
    for (const IconExplorerResolvedFileOperationTarget& target : targets) {
        if (!model->IsSelectedFileTarget(target) || !VerifyFileOperationTarget(target))
            return std::nullopt;
        IconExplorerDragItem item;
        item.snapshot.path = target.entry.id.path;
        item.snapshot.key = target.entry.id.key;
        item.snapshot.identity = target.entry.fileIdentity;
        const IconExplorerOpenDocumentState state = OpenDocumentState(target.entry.id.path);
        item.openInEditor = state != IconExplorerOpenDocumentState::NotOpen;
        item.hasUnsavedChanges = state == IconExplorerOpenDocumentState::OpenWithUnsavedChanges;
        // Gathered over all items so that the question below is asked once: three files, two of
        // them with unsaved changes, give one box.
        unsaved = unsaved || item.hasUnsavedChanges;
        payload.items.push_back(std::move(item));
    }
    if (unsaved) {
        if (Ask(_("The saved version of an open SVG will be copied. Unsaved Editor changes are not included."),
                wxOK | wxCANCEL | wxICON_WARNING, _("Copy Saved SVG Files")) != wxOK)
            return std::nullopt;
        // The answer travels with the payload, which keeps PerformExplorerDrop from asking the
        // same question at the drop.
        payload.savedVersionAcknowledged = true;
    }
    if (!payload.IsValid())
        return std::nullopt;
    return payload;
}

// Turns what the pointer is over into a folder checked at this moment. Both the drag-over feedback
// and the drop call it, so a folder that vanished in between is noticed at the drop.
std::optional<IconExplorerDropTarget> ExplorerTransferController::ResolveExplorerDropTarget(
    const IconExplorerDropTarget& target) const
{
    const IconExplorerController* model = m_host.explorer ? m_host.explorer->Model() : nullptr;
    if (!model || target.kind == 5)
        return std::nullopt;
    switch (target.kind) {
    case 0: {
        const std::optional<IconExplorerResolvedFolderMutationTarget> current = model->CurrentFolderTarget();
        // The shown folder counts only while the model still confirms it and its identity is
        // known.
        if (!current || !model->IsCurrentFolderTarget(*current) || !current->source.folderIdentity)
            return std::nullopt;
        // Starting from a copy keeps the fields that are not overwritten here, such as
        // overSvgIcon.
        IconExplorerDropTarget resolved = target;
        resolved.folderPath = current->source.resolvedPath;
        resolved.folderKey = current->source.resolvedKey;
        resolved.folderIdentity = current->source.folderIdentity;
        resolved.resolved = true;
        return resolved;
    }
    case 3: {
        // A drive shortcut takes the folder last shown on that drive.
        std::optional<IconExplorerDropTarget> pinned;
        if (const std::optional<std::string> remembered = m_host.explorer->DriveMemory().Lookup(target.folderPath))
            pinned = PinDropFolder(*remembered);
        // The remembered folder may be gone; the shortcut's own path is then tried before the
        // drive counts as unavailable.
        if (!pinned)
            pinned = PinDropFolder(target.folderPath);
        if (pinned)
            pinned->kind = 3;
        return pinned;
    }
    case 4: {
        std::optional<IconExplorerDropTarget> pinned = PinDropFolder(target.folderPath);
        // A path that now leads to another folder than the shortcut was made for gives a different
        // key and is refused.
        if (!pinned || pinned->folderKey != target.folderKey)
            return std::nullopt;
        pinned->kind = 4;
        return pinned;
    }
    case 1:
    case 2: {
        if (!target.entry)
            return std::nullopt;
        // The entry must still be listed and must not be an SVG file; an entry that a refresh
        // removed during the drag is no longer a destination.
        const std::vector<IconExplorerEntry>& entries = m_host.explorer->Presentation().entries;
        const bool listed = std::any_of(entries.begin(), entries.end(), [&](const IconExplorerEntry& entry) {
            return entry.id == target.entry->id && entry.kind != IconExplorerEntryKind::SvgFile;
        });
        if (!listed)
            return std::nullopt;
        std::optional<IconExplorerDropTarget> pinned = PinDropFolder(target.entry->id.path);
        if (!pinned)
            return std::nullopt;
        // Identities are compared only when both are known. A folder deleted and created again at
        // the same path is refused if its identity differs; if one identity is missing, the path
        // alone decides.
        if (target.folderIdentity && pinned->folderIdentity && !(*target.folderIdentity == *pinned->folderIdentity))
            return std::nullopt;
        // PinDropFolder fills in neither the kind nor the entry.
        pinned->kind = target.kind;
        pinned->entry = target.entry;
        return pinned;
    }
    default:
        return std::nullopt;
    }
}

// Works out what a drop would do and writes it to the status bar. The early returns hand back a
// feedback that was never filled in, after saying why unless the controller is closed.
IconExplorerDropFeedback ExplorerTransferController::GetExplorerDropFeedback(const IconExplorerDropTarget& target,
                                                                             const IconExplorerDragPayload* payload,
                                                                             IconExplorerDragModifier modifier)
{
    IconExplorerDropFeedback feedback;
    if (m_closed)
        return feedback;
    if (target.kind == 5 || target.folderPath.empty()) {
        SetStatus(_("This item is not a folder drop target."));
        return feedback;
    }
    std::optional<IconExplorerDropTarget> destination;
    if (target.kind == 3) {
        // Drag-over repeats while the pointer moves, so a drive is resolved once and reused while
        // the key stays the same. A failed result is not reused: the empty target makes the next
        // call try again.
        if (target.folderKey != m_driveCacheKey || !m_driveCacheTarget) {
            m_driveCacheKey = target.folderKey;
            m_driveCacheTarget = ResolveExplorerDropTarget(target);
        }
        if (!m_driveCacheTarget) {
            SetStatus(_("The destination drive is unavailable."));
            return feedback;
        }
        destination = m_driveCacheTarget;
    } else {
        // Leaving the drive shortcut for another kind of target drops the cache, so coming back
        // resolves the drive afresh.
        m_driveCacheKey.clear();
        m_driveCacheTarget.reset();
        destination = ResolveExplorerDropTarget(target);
        if (!destination) {
            SetStatus(_("The drop folder is no longer available."));
            return feedback;
        }
        // For folders that were pinned again this flag would be lost, since pinning knows only the
        // path.
        destination->overSvgIcon = target.overSvgIcon;
    }
    if (payload) {
        feedback = ComputeExplorerDropFeedback(*payload, *destination, modifier);
        feedback.itemCount = payload->items.size();
    } else {
        // Until the payload is known, the modifier alone chooses the operation, and the item count
        // keeps its initial value.
        feedback.operation = ExplorerEffectWithoutPayload(modifier);
        feedback.accepted = feedback.operation != IconExplorerDropOperation::None;
        feedback.folder = destination->folderPath;
    }
    const std::filesystem::path folder(destination->folderPath);
    // A drive shows its full path, and so does a path with an empty last component: "/home/icons"
    // is shown as "icons", but "/" as "/".
    const std::string display = destination->kind == 3 || folder.filename().empty() ? destination->folderPath
                                                                                      : folder.filename().string();
    // The plural form takes an unsigned value, so the count is capped at 1000000000 for that
    // choice only; the text prints the full number. Cast straight to 32 bits, 4294967297 would
    // become 1 and pick the singular.
    const unsigned long long count = feedback.itemCount;
    wxString text;
    switch (feedback.operation) {
    case IconExplorerDropOperation::Duplicate:
        text = wxString::Format(wxPLURAL("Duplicate %llu icon here", "Duplicate %llu icons here",
                                         static_cast<unsigned>(std::min<unsigned long long>(count, 1000000000u))),
                                count);
        break;
    case IconExplorerDropOperation::Copy:
        text = wxString::Format(wxPLURAL("Copy %llu icon to %s", "Copy %llu icons to %s",
                                         static_cast<unsigned>(std::min<unsigned long long>(count, 1000000000u))),
                                count, DropUtf8(display));
        break;
    case IconExplorerDropOperation::Move:
        text = wxString::Format(wxPLURAL("Move %llu icon to %s", "Move %llu icons to %s",
                                         static_cast<unsigned>(std::min<unsigned long long>(count, 1000000000u))),
                                count, DropUtf8(display));
        break;
    // Every operation other than the three above ends here, None included.
    default:
        text = _("Cannot move files into the same folder");
        break;
    }
    // Both suffixes need a payload and are left out at zero. Five files dragged to "icons", two of
    // them filtered out, read "Copy 5 icons to icons (including 2 hidden by the filter)".
    if (payload && payload->hiddenByFilterCount != 0)
        text += wxString::Format(wxPLURAL(" (including %llu hidden by the filter)",
                                          " (including %llu hidden by the filter)",
                                          static_cast<unsigned>(std::min<unsigned long long>(
                                              static_cast<unsigned long long>(payload->hiddenByFilterCount), 1000000000u))),
                                 static_cast<unsigned long long>(payload->hiddenByFilterCount));
    if (payload && payload->unsupportedCount != 0)
        text +=
            wxString::Format(wxPLURAL(" (%llu unsupported item skipped)", " (%llu unsupported items skipped)",
                                      static_cast<unsigned>(std::min<unsigned long long>(
                                          static_cast<unsigned long long>(payload->unsupportedCount), 1000000000u))),
                             static_cast<unsigned long long>(payload->unsupportedCount));
    SetStatus(text);
    // Kept without the leading space that SetStatus adds; EndDragHint puts the space back before
    // it compares.
    m_dragHintText = text;
    return feedback;
}

void ExplorerTransferController::EndDragHint()
{
    // One drag can reach this several times, on leaving, on finishing and at the end of an own
    // drag; after the first call the hint is empty and the rest do nothing.
    if (m_dragHintText.empty())
        return;
    // Only the hint itself is taken back: a text another part wrote since
    // stays.
    if (m_host.window && m_host.window->GetStatusBar() &&
        m_host.window->GetStatusBar()->GetStatusText(0) == wxS(" ") + m_dragHintText)
        SetStatus(m_dropOutcomeText);
    // Forgotten even when the bar showed another text, so a later call cannot mistake a newer line
    // for this hint.
    m_dragHintText.clear();
}

// Plans the drop, asks about conflicts and unsaved changes, executes the plan and then updates the
// listing. True is returned only after an execution that ended as Ready; each refusal,
// cancellation or failure gives false.
bool ExplorerTransferController::PerformExplorerDrop(const IconExplorerDropTarget& target,
                                                     const IconExplorerDragPayload& payload,
                                                     IconExplorerDragModifier modifier)
{
    // An outcome from an earlier drop must not be put back when this drag's hint is removed.
    m_dropOutcomeText.clear();
    if (!CommonGuard())
        return false;
    IconExplorerController* model = m_host.explorer->Model();
    std::optional<IconExplorerDropTarget> destination = ResolveExplorerDropTarget(target);
    if (!destination) {
        Ask(_("The drop folder is no longer available."), wxOK | wxICON_ERROR, _("Move or Copy SVG Files"));
        return false;
    }
    destination->overSvgIcon = target.overSvgIcon;
    // CommonGuard refuses while a mutation runs, so the scope opens after that check. It stays
    // open through the questions below and closes on every return.
    MutationScope mutation(m_host.explorer);
    if (!mutation.Begin(nullptr))
        return false;
    IconExplorerDropHooks hooks;
    // Planning and execution both receive the hook, so they can ask for a document's state at that
    // time instead of trusting the flags stored when the drag began.
    hooks.openDocumentState = [this](const std::string& path) { return OpenDocumentState(path); };

    // KeepBoth is provisional: this first plan serves to find the conflicts, and it is executed as
    // it stands when there are none.
    IconExplorerDropPlan plan =
        PlanExplorerDrop(payload, *destination, modifier, IconExplorerConflictChoice::KeepBoth, hooks);
    switch (plan.status) {
    case IconExplorerDropStatus::Ready:
        break;
    case IconExplorerDropStatus::NothingToDo:
    case IconExplorerDropStatus::Cancelled:
        return false;
    // One open document stops the whole move, not just its own file.
    case IconExplorerDropStatus::OpenInEditor:
        Ask(wxString::Format(_("%s is open in a Shapewright Editor and cannot be moved. Use Copy instead."),
                             DropUtf8(std::filesystem::path(plan.openPath).filename().string())),
            wxOK | wxICON_WARNING, _("Move SVG Files"));
        return false;
    default:
        // A refused name has its own explanation; the remaining failures share the general text
        // below.
        if (plan.copyPlan.refusal.Refused()) {
            Ask(ExplorerNameRefusalText(plan.copyPlan.refusal), wxOK | wxICON_ERROR, _("Move or Copy SVG Files"));
            return false;
        }
        Ask(_("The drag transfer could not be prepared because a source or destination changed."), wxOK | wxICON_ERROR,
            _("Move or Copy SVG Files"));
        return false;
    }
    if (!plan.conflicts.empty()) {
        const unsigned long long conflicts = plan.conflicts.size();
        const int answer = swsvg::CurrentDocumentServices().MessageBox(
            wxString::Format(wxPLURAL("%llu destination filename already exists.",
                                      "%llu destination filenames already exist.",
                                      static_cast<unsigned>(std::min<unsigned long long>(conflicts, 1000000000u))),
                             conflicts),
            wxYES_NO | wxCANCEL | wxICON_WARNING, _("File Name Conflict"),
            {_("Keep Both"), _("Skip"), _("Cancel All")});
        // Only the first two buttons let the drop go on. Any other answer, such as closing the
        // box, becomes Cancel.
        const IconExplorerConflictChoice choice = answer == wxYES  ? IconExplorerConflictChoice::KeepBoth
                                                  : answer == wxNO ? IconExplorerConflictChoice::Skip
                                                                   : IconExplorerConflictChoice::Cancel;
        // Planned again from the payload because files may have changed while the box was open and
        // because the choice shapes the plan. Its status therefore has to be checked once more.
        plan = PlanExplorerDrop(payload, *destination, modifier, choice, hooks);
        if (plan.status == IconExplorerDropStatus::NothingToDo || plan.status == IconExplorerDropStatus::Cancelled)
            return false;
        if (plan.status != IconExplorerDropStatus::Ready) {
            Ask(_("The source or destination changed while resolving file conflicts."), wxOK | wxICON_ERROR,
                _("File Name Conflict"));
            return false;
        }
    }
    // Evaluated left to right, so the box appears only when the plan calls for the notice and the
    // drag did not already bring an acknowledgement.
    if (plan.unsavedCopyNotice && !payload.savedVersionAcknowledged &&
        Ask(_("The saved version of an open SVG will be copied. Unsaved Editor changes are not included."),
            wxOK | wxCANCEL | wxICON_WARNING, _("Copy Saved SVG Files")) != wxOK)
        return false;

    const IconExplorerDropResult result = ExecuteExplorerDrop(plan, hooks);
    if (result.status != IconExplorerDropStatus::Ready) {
        const bool incomplete = result.status == IconExplorerDropStatus::NotFullyUndone;
        wxString text = incomplete ? _("The drag transfer could not be fully rolled back. Refresh Explorer and inspect "
                                       "the reported paths.")
                                   : _("The drag transfer could not be completed. No files were overwritten.");
        // Each failure adds one line, with the source path standing in where no destination is
        // recorded.
        for (const IconExplorerTransferFailure& failure : result.failures)
            text += wxS("\n") + DropUtf8(failure.destination.empty() ? failure.source : failure.destination);
        Ask(text, wxOK | wxICON_ERROR, _("Move or Copy SVG Files"));
        // Files that moved, or an undo that stayed incomplete, leave the disk different from the
        // listing; other failures need no refresh.
        if (result.movedCount > 0 || incomplete)
            model->Refresh();
        return false;
    }

    // Keys are compared instead of raw path texts, so both sides have the same form.
    const bool intoShown = destination->folderKey == MakeExplorerPathKey(m_host.explorer->Presentation().folderPath);
    // A payload made from a plain file list is never an own drag, whatever sender it names.
    const bool ownDrag = !payload.fromFileList && payload.senderWindowId == m_windowToken;
    const IconExplorerDropOperation operation = plan.operation;
    bool refreshed = false;
    // New files are selected after a duplicate into the shown folder, after a drop from a file
    // list, and after a drop into a folder other than the source. Files dragged from folder A to
    // folder B fall under the last case.
    if ((intoShown && operation == IconExplorerDropOperation::Duplicate) || payload.fromFileList ||
        payload.sourceFolderKey != destination->folderKey) {
        std::vector<std::string> keys;
        for (const std::string& path : result.destinations)
            keys.push_back(MakeExplorerPathKey(path));
        refreshed = model->RefreshAndSelect(keys, true);
    }
    unsigned long long count = 0;
    wxString text;
    // Each operation reports its own counter from the result, not the number of dragged items, so
    // skipped files are not counted as done.
    if (operation == IconExplorerDropOperation::Move) {
        count = result.movedCount;
        text = wxString::Format(wxPLURAL("%llu icon moved", "%llu icons moved",
                                         static_cast<unsigned>(std::min<unsigned long long>(count, 1000000000u))),
                                count);
    } else if (operation == IconExplorerDropOperation::Duplicate) {
        count = result.duplicatedCount;
        text = wxString::Format(wxPLURAL("%llu icon duplicated", "%llu icons duplicated",
                                         static_cast<unsigned>(std::min<unsigned long long>(count, 1000000000u))),
                                count);
    } else {
        count = result.destinationCount;
        text = wxString::Format(wxPLURAL("%llu icon copied", "%llu icons copied",
                                         static_cast<unsigned>(std::min<unsigned long long>(count, 1000000000u))),
                                count);
    }
    const unsigned long long skipped = result.skippedCount;
    if (skipped > 0)
        text += wxString::Format(wxPLURAL("; %llu item skipped", "; %llu items skipped",
                                          static_cast<unsigned>(std::min<unsigned long long>(skipped, 1000000000u))),
                                 skipped);
    SetStatus(text);
    // With the hint cleared, the EndDragHint call that follows the drop leaves this line alone. If
    // another drag-over writes a hint first, EndDragHint restores this text.
    m_dropOutcomeText = text;
    m_dragHintText.clear();
    // Covers the drops into the shown folder that the selection above did not refresh.
    if (!refreshed && intoShown)
        refreshed = model->Refresh();
    // Tells the end of the own drag that the listing is already up to date. If the refresh failed,
    // the flag stays false and the drag's end tries again.
    if (operation == IconExplorerDropOperation::Move && ownDrag && refreshed)
        m_ownMoveHandled = true;
    return true;
}

// ---- the drag navigation session ----

bool ExplorerTransferController::EnsureDragNavigationSession()
{
    // An existing session keeps its state. A new one needs an open controller, a page, a model and
    // a shown folder with a usable key.
    if (m_session)
        return true;
    if (m_closed || !m_host.explorer || !m_host.explorer->Model() || !m_host.page)
        return false;
    const std::string& folder = m_host.explorer->Presentation().folderPath;
    if (folder.empty() || MakeExplorerPathKey(folder).empty())
        return false;
    m_session.emplace();
    return true;
}

void ExplorerTransferController::ClearGridDropHighlight()
{
    // The grid is touched only when the page has content; an empty target with both flags false
    // removes the highlight.
    if (m_host.page && m_host.page->HasContent())
        m_host.page->Grid()->UpdateDropHover(IconExplorerDropTarget{}, wxPoint(0, 0), false, false);
}

void ExplorerTransferController::FinishDragNavigationSession()
{
    // Read before the reset, which destroys the session and the flag with it.
    const bool refresh = m_session && m_session->refreshAtFinish;
    m_session.reset();
    ClearGridDropHighlight();
    if (refresh && m_host.explorer && m_host.explorer->Model())
        m_host.explorer->Model()->Refresh();
}

// Follows a drag through its notifications. Entering opens the session, leaving starts a delay
// that the timer tick ends, and a drop keeps the session until DropFinished. The end of an own
// drag may come before DropFinished or when no session exists, and each case settles who refreshes
// the source folder.
void ExplorerTransferController::OnExplorerNativeDropLifecycle(IconExplorerNativeDropLifecycle event,
                                                               const IconExplorerDropTarget* target, bool flag)
{
    if (m_closed)
        return;
    switch (event) {
    case IconExplorerNativeDropLifecycle::Entered:
    case IconExplorerNativeDropLifecycle::TargetChanged: {
        if (!target || !EnsureDragNavigationSession())
            return;
        m_session->overTarget = true;
        // Coming back before the delay has run out cancels the pending end, so the same session
        // goes on.
        m_session->leaveTimeMs = 0;
        m_session->hoverTarget = *target;
        const std::optional<IconExplorerDropTarget> resolved = ResolveExplorerDropTarget(*target);
        // The shown folder itself and an unavailable target get no highlight.
        if (!resolved || resolved->kind == 0)
            ClearGridDropHighlight();
        return;
    }
    case IconExplorerNativeDropLifecycle::Left:
        EndDragHint();
        if (!m_session)
            return;
        m_session->overTarget = false;
        // The session is not ended here, because the pointer may return at once;
        // TickExplorerDragNavigation ends it later.
        m_session->leaveTimeMs = DropClockMs();
        m_session->hoverTarget.reset();
        ClearGridDropHighlight();
        return;
    case IconExplorerNativeDropLifecycle::ScrolledSameTarget:
        if (m_session && m_session->overTarget)
            ClearGridDropHighlight();
        return;
    case IconExplorerNativeDropLifecycle::DropArriving:
        if (!EnsureDragNavigationSession())
            return;
        // From here DropFinished ends the session, and the end of an own drag only leaves its
        // refresh request in it.
        m_session->dropArrived = true;
        if (target)
            m_session->hoverTarget = *target;
        return;
    case IconExplorerNativeDropLifecycle::DropFinished:
        EndDragHint();
        if (m_session)
            FinishDragNavigationSession();
        return;
    case IconExplorerNativeDropLifecycle::OwnDragEndedNone:
    case IconExplorerNativeDropLifecycle::OwnDragEndedCopy:
    case IconExplorerNativeDropLifecycle::OwnDragEndedMove: {
        // A move counts only when the notification's flag confirms it.
        const bool moved = event == IconExplorerNativeDropLifecycle::OwnDragEndedMove && flag;
        // Copied before the reset below, which readies the flag for the next drag.
        const bool handled = m_ownMoveHandled;
        EndDragHint();
        m_dropOutcomeText.clear();
        m_ownMoveHandled = false;
        if (m_session) {
            if (m_session->dropArrived) {
                // A move that PerformExplorerDrop already refreshed gives moved true and handled
                // true, so false is stored and DropFinished does not refresh again. A move it did
                // not handle stores true.
                m_session->refreshAtFinish = moved && !handled;
            } else {
                // No drop arrived in this session, so no DropFinished is awaited: the session ends
                // now and refreshes if files moved away.
                m_session->refreshAtFinish = moved;
                FinishDragNavigationSession();
            }
        } else if (moved && !handled && m_host.explorer && m_host.explorer->Model()) {
            // The tick may have ended the session while the pointer was outside; files moved out
            // of the folder still need this refresh.
            m_host.explorer->Model()->Refresh();
        }
        return;
    }
    }
}

void ExplorerTransferController::TickExplorerDragNavigation()
{
    // Nothing to end while the pointer is over a target or before a leave was recorded.
    if (!m_session || m_session->overTarget || m_session->leaveTimeMs == 0)
        return;
    // Left at 1000 ms, the session survives a tick at 1100 and ends at the first tick from 1150
    // on.
    if (DropClockMs() - m_session->leaveTimeMs >= 150)
        FinishDragNavigationSession();
}

}  // namespace sw
