// The Explorer's Copy, Paste and Duplicate: files through the desktop
// clipboard (a text/uri-list, and for one file its SVG text beside it), and
// copies beside the originals.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/weakref.h>

#include "common/files/SourceFile.h"
#include "common/text/TextConversion.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/explorer/ExplorerTransferController.h"
#include "editor/controllers/window/ClipboardWatch.h"
#include "editor/controllers/window/TopLevelWindows.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/operations/ExplorerCopyTransactions.h"
#include "explorer/operations/ExplorerFileSteps.h"
#include "explorer/ui/ExplorerFailureMessages.h"
#include "svg/validation/SourceDecoding.h"

namespace sw {

namespace {

// Lets a failing caller store its message and return in one statement. The result is false in
// every case, and a null `error` drops the text.
bool ClipboardFail(wxString* error, const wxString& text)
{
    if (error)
        *error = text;
    return false;
}

// The watch's last answer: asked ahead, so that no check waits on the
// clipboard's owner.
IconExplorerClipboardProbeResult ProbeDesktopClipboard(const ClipboardWatch* watch)
{
    // A missing watch and a watch that has no answer yet both give Unknown, which the refresh
    // below takes as no news, not as an empty clipboard.
    if (!watch || !watch->Offer().known)
        return IconExplorerClipboardProbeResult::Unknown;
    return watch->Offer().files ? IconExplorerClipboardProbeResult::Files : IconExplorerClipboardProbeResult::NoFiles;
}

// The whole file as text, for the one-file copy's second flavour; empty
// when it cannot be read within the editor's limit or does not decode.
wxString ClipboardSvgText(const std::string& path)
{
    DiskBaseline snapshot;
    // The limit is 16 * 1024 * 1024 = 16777216 bytes. The null argument drops the reason for a
    // failed read, since the caller learns only that there is no text.
    if (!ReadSourceFileSnapshot(std::filesystem::path(path), snapshot, nullptr, 16ull * 1024 * 1024))
        return {};
    wxString text;
    swsvg::SvgSourceDiagnostic diagnostic;
    return swsvg::DecodeSourceBytes(snapshot.bytes, text, diagnostic) ? text : wxString();
}

// Gives one key per plan entry, in plan order, for selecting the new files afterwards. An entry
// without a destination key gets one made from its destination path.
std::vector<std::string> CreatedKeys(const IconExplorerCopyMoveResult& result)
{
    std::vector<std::string> keys;
    for (const IconExplorerCopyPlanEntry& entry : result.plan.entries)
        keys.push_back(entry.destinationKey.empty() ? MakeExplorerPathKey(entry.destination) : entry.destinationKey);
    return keys;
}

}  // namespace

// Brings the stored Paste state up to date and returns true only when the answer is the first one
// or differs from the one before.
bool ExplorerTransferController::RefreshExplorerClipboardCapability()
{
    // An answer holds for as long as the change count stands still: seen at count 7, it is used
    // until the count moves to 8, and only then is the clipboard probed again.
    if (m_clipboardKnown && m_clipboardChanges == m_clipboardChangesSeen)
        return false;
    const IconExplorerClipboardProbeResult probe =
        m_host.probeClipboard ? m_host.probeClipboard() : ProbeDesktopClipboard(m_clipboardWatch);
    // Unknown leaves the old answer and the seen count alone, so the next call probes again
    // instead of taking this change as dealt with.
    if (probe == IconExplorerClipboardProbeResult::Unknown)
        return false;
    const bool pasteable = probe == IconExplorerClipboardProbeResult::Files;
    // Worked out before the fields below are overwritten. The first known answer counts as a
    // change even when it is that nothing can be pasted.
    const bool changed = !m_clipboardKnown || m_clipboardPasteable != pasteable;
    m_clipboardPasteable = pasteable;
    m_clipboardKnown = true;
    m_clipboardChangesSeen = m_clipboardChanges;
    return changed;
}

void ExplorerTransferController::ScheduleExplorerClipboardUiRefresh()
{
    // Requests made before the queued call has run fold into that one call.
    if (m_clipboardRefreshScheduled || m_closed || !m_host.window)
        return;
    m_clipboardRefreshScheduled = true;
    // The queued call runs later from the event loop, when the controller or the window may be
    // gone. The weak references let it find that out before it touches any member through `this`.
    const std::weak_ptr<bool> alive = m_alive;
    wxWeakRef<wxFrame> window(m_host.window);
    window->CallAfter([this, alive, window] {
        const std::shared_ptr<bool> live = alive.lock();
        if (!window || !live || !*live)
            return;
        // Cleared before the modal check, because a return there with the flag still set would
        // block every later refresh.
        m_clipboardRefreshScheduled = false;
        // A modal batch holds the window; its activation afterwards probes.
        if (IsModalDialogShown())
            return;
        // As on activation: only the Explorer page shows its Paste.
        RefreshExplorerClipboardCapability();
        // The refresh's result is not used here: a copy has already stored the new state, so the
        // refresh may report no change while the menus still show the old one.
        if (m_host.explorerShown && m_host.explorerShown())
            window->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    });
}

// Puts the selected files on the clipboard, all or none. `paths` is filled only on success, and
// each failure returns false with a message in `error` when the caller gave one.
bool ExplorerTransferController::CopyExplorerSelectionToClipboard(std::vector<std::string>* paths, wxString* error)
{
    if (!CommonGuard())
        return ClipboardFail(error, _("Explorer is not ready to copy the selection."));
    IconExplorerController* model = m_host.explorer->Model();
    const std::vector<IconExplorerResolvedFileOperationTarget> targets = model->ResolveSelectedFileTargets();
    if (targets.empty() || !model->SelectionMatches(targets))
        return ClipboardFail(error, _("The Explorer selection is empty or stale."));
    // Every target is checked before anything is written, so a single changed file refuses the
    // whole copy and leaves the clipboard as it was.
    for (const IconExplorerResolvedFileOperationTarget& target : targets)
        if (!VerifyFileOperationTarget(target))
            return ClipboardFail(error, _("A selected SVG changed before it could be copied."));
    std::vector<wxString> files;
    for (const IconExplorerResolvedFileOperationTarget& target : targets)
        files.push_back(PathBytesToWx(target.entry.id.path));
    // Only a one-file copy carries text. If that file cannot be read or decoded the text is empty,
    // and the copy goes on with the file list alone.
    const wxString text = targets.size() == 1 ? ClipboardSvgText(targets.front().entry.id.path) : wxString();
    const bool written = m_host.writeClipboardFiles && m_host.writeClipboardFiles(files, text);
    if (!written) {
        const wxString message = _("The selected SVG files could not be copied to the clipboard.");
        // The dialog is for callers that passed no `error`; the others receive the message and can
        // show it themselves, so it does not appear twice.
        if (!error)
            Ask(message, wxOK | wxICON_ERROR, _("Copy SVG Files"));
        return ClipboardFail(error, message);
    }
    // Paste works at once, before the clipboard's own notice comes back.
    if (m_clipboardWatch) {
        ClipboardOffer offer;
        offer.files = true;
        offer.text = !text.empty();
        m_clipboardWatch->NoteOwnOffer(offer);
    }
    // Stored as the answer for the present change count, so the refresh scheduled below does not
    // probe again unless the count has moved by then.
    m_clipboardKnown = true;
    m_clipboardPasteable = true;
    m_clipboardChangesSeen = m_clipboardChanges;
    ScheduleExplorerClipboardUiRefresh();
    if (paths) {
        paths->clear();
        for (const IconExplorerResolvedFileOperationTarget& target : targets)
            paths->push_back(target.entry.id.path);
    }
    // The clamp serves only the choice of plural form, which takes an unsigned. With 32 bits,
    // 4294967297 would be cut to 1 and pick the singular; clamped, it picks the plural, while the
    // full count is still printed.
    const unsigned long long count = targets.size();
    SetStatus(
        wxString::Format(wxPLURAL("%llu SVG file copied to the clipboard.", "%llu SVG files copied to the clipboard.",
                                  static_cast<unsigned>(std::min<unsigned long long>(count, 1000000000u))),
                         count));
    return true;
}

// Turns the status byte back into its enum value and shows the matching text in an error dialog.
// Values without a case of their own get the default text.
void ExplorerTransferController::ReportFileOperationFailure(std::uint8_t status, const wxString& caption)
{
    wxString text;
    switch (static_cast<IconExplorerFileOperationStatus>(status)) {
    case IconExplorerFileOperationStatus::Completed:
    case IconExplorerFileOperationStatus::InvalidName:
    case IconExplorerFileOperationStatus::FilesystemFailure:
        text = _("The file operation could not be completed. No new files were kept.");
        break;
    case IconExplorerFileOperationStatus::DestinationExists:
        text = _("A destination filename changed before the operation could be completed. Refresh the folder and "
                 "try again.");
        break;
    case IconExplorerFileOperationStatus::StaleSelection:
        text = _("One or more source files changed before the operation could be completed. Refresh the folder and "
                 "try again.");
        break;
    case IconExplorerFileOperationStatus::RollbackFailure:
        text = _("The file operation failed and some new files could not be removed. Refresh the folder and inspect "
                 "it.");
        break;
    case IconExplorerFileOperationStatus::InvalidDestination:
        text = _("The active Explorer folder is no longer available.");
        break;
    case IconExplorerFileOperationStatus::ValidationFailure:
        text = _("A staged SVG copy could not be validated. No new files were kept.");
        break;
    default:
        text = _("No regular SVG files were available for this operation.");
        break;
    }
    Ask(text, wxOK | wxICON_ERROR, caption);
}

// Copies the files listed on the clipboard into the current folder, then selects the new ones.
// Without a folder or a listed file it ends silently.
void ExplorerTransferController::PasteExplorerClipboardFiles()
{
    if (!CommonGuard())
        return;
    IconExplorerController* model = m_host.explorer->Model();
    const std::optional<IconExplorerResolvedFolderMutationTarget> folder = model->CurrentFolderTarget();
    if (!folder)
        return;
    const std::vector<wxString> listed = m_host.readClipboardFiles ? m_host.readClipboardFiles() : std::vector<wxString>{};
    if (listed.empty())
        return;
    // Begun only once there is something to paste, and alive until the function returns, so it
    // also spans the dialogs and the list refresh.
    MutationScope mutation(m_host.explorer);
    if (!mutation.Begin(nullptr))
        return;
    std::vector<std::string> sources;
    for (const wxString& path : listed)
        sources.push_back(WxToPathBytes(path));
    const IconExplorerFileOperationHooks hooks;
    const IconExplorerCopyMoveResult result = PasteExplorerFiles(folder->source.resolvedPath, sources, false, hooks);
    // A refusal is looked at before the status, because it has a more exact text than the status
    // messages.
    if (result.plan.refusal.Refused()) {
        Ask(ExplorerNameRefusalText(result.plan.refusal), wxOK | wxICON_ERROR, _("Paste SVG Files"));
        return;
    }
    if (result.status != IconExplorerFileOperationStatus::Completed) {
        ReportFileOperationFailure(static_cast<std::uint8_t>(result.status), _("Paste SVG Files"));
        if (result.destinationCount > 0)
            model->Refresh();
        return;
    }
    // When the list cannot be refreshed with the new files selected, a plain refresh still
    // follows.
    if (!model->RefreshAndSelect(CreatedKeys(result), true))
        model->Refresh();
    const unsigned long long pasted = result.committedCount;
    wxString text = wxString::Format(wxPLURAL("%llu SVG file pasted.", "%llu SVG files pasted.",
                                              static_cast<unsigned>(std::min<unsigned long long>(pasted, 1000000000u))),
                                     pasted);
    // Skipped items are mentioned only when there are some: 3 pasted and 1 skipped gives "3 SVG
    // files pasted. 1 clipboard item skipped."
    const unsigned long long skipped = result.plan.skippedCount;
    if (skipped > 0)
        text += wxS(" ") +
                wxString::Format(wxPLURAL("%llu clipboard item skipped.", "%llu clipboard items skipped.",
                                          static_cast<unsigned>(std::min<unsigned long long>(skipped, 1000000000u))),
                                 skipped);
    SetStatus(text);
}

// Follows the same course as Paste, but takes its sources from the selection and hands the
// operation a check to run on them.
void ExplorerTransferController::DuplicateExplorerSelection()
{
    if (!CommonGuard())
        return;
    IconExplorerController* model = m_host.explorer->Model();
    const std::vector<IconExplorerResolvedFileOperationTarget> targets = model->ResolveSelectedFileTargets();
    if (targets.empty())
        return;
    MutationScope mutation(m_host.explorer);
    if (!mutation.Begin(nullptr))
        return;
    IconExplorerFileOperationHooks hooks;
    // A target passes only while it is still selected and its file still verifies. The lambda
    // holds a plain pointer to the model, so the hooks must not be used after the model is gone.
    hooks.verifyTarget = [model](const IconExplorerResolvedFileOperationTarget& target) {
        return model->IsSelectedFileTarget(target) && VerifyFileOperationTarget(target);
    };
    const IconExplorerCopyMoveResult result = DuplicateExplorerFiles(targets, false, hooks);
    if (result.plan.refusal.Refused()) {
        Ask(ExplorerNameRefusalText(result.plan.refusal), wxOK | wxICON_ERROR, _("Duplicate SVG Files"));
        return;
    }
    if (result.status != IconExplorerFileOperationStatus::Completed) {
        ReportFileOperationFailure(static_cast<std::uint8_t>(result.status), _("Duplicate SVG Files"));
        if (result.destinationCount > 0)
            model->Refresh();
        return;
    }
    if (!model->RefreshAndSelect(CreatedKeys(result), true))
        model->Refresh();
    const unsigned long long count = result.committedCount;
    SetStatus(wxString::Format(wxPLURAL("%llu SVG file duplicated.", "%llu SVG files duplicated.",
                                        static_cast<unsigned>(std::min<unsigned long long>(count, 1000000000u))),
                               count));
}

}  // namespace sw
