// Revert to Saved and the watch of the open file on disk: both rest on the
// document's disk baseline, the identity and bytes of its file when it was
// read or last saved.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include <wx/frame.h>
#include <wx/translation.h>

#include "common/files/DiskWatch.h"
#include "common/runtime/EditorMessages.h"
#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/documents/RecoveryController.h"
#include "editor/documents/DocumentPreparation.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/OpenFindings.h"
#include "ui/CanvasInfoMessage.h"

namespace sw {

namespace {

// The watch reads and compares the whole file, so it looks at most this often.
constexpr std::int64_t kDiskCheckIntervalMs = 2000;

// The static inside the function is built on first use and shared by the setter and RevertToSaved.
// Returning a reference lets the setter replace the stored function, which stays in force until it
// is set again; an empty one switches the hook off.
std::function<void()>& SecondReadHook()
{
    static std::function<void()> hook;
    return hook;
}

std::filesystem::path WatchedPath(const wxString& path) { return std::filesystem::path(WxToPathBytes(path)); }

// Null is accepted, so callers can pass ActiveDocument() unchecked and dereference the pointer
// once this returns true. A document without an element model or without a file path has nothing
// on disk to reload or watch.
bool HasLoadedSavedFile(const qvSvgDocument* document)
{
    return document && document->GetElementModel() && !document->GetFilePath().empty();
}

// Both reads succeeded and agree in identity, write time and bytes.
bool SameRevertSnapshot(bool firstRead, const DiskBaseline& first, bool secondRead, const DiskBaseline& second)
{
    // The flags come first because a baseline from a failed or skipped read must not take part in
    // the comparison.
    return firstRead && secondRead && first.Matches(second);
}

}  // namespace

// The hook runs after the last question and just before the second read, so a test can alter the
// file in that gap and reach the "changed again" branch.
void DocumentController::SetRevertSecondReadHookForTesting(std::function<void()> hook)
{
    SecondReadHook() = std::move(hook);
}

namespace {

std::function<std::int64_t()>& PaceClock()
{
    static std::function<std::int64_t()> clock;
    return clock;
}

}  // namespace

void DocumentController::SetPaceClockForTesting(std::function<std::int64_t()> clock)
{
    PaceClock() = std::move(clock);
}

// Time for pacing the disk checks. The steady clock never steps back, so setting the system time
// can neither stall the checks nor bunch them up. A test clock replaces it while one is set; an
// empty function brings the real clock back.
std::int64_t DocumentController::PaceMs()
{
    if (const auto& clock = PaceClock())
        return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool DocumentController::CanRevertToSaved() const
{
    const qvSvgDocument* document = ActiveDocument();
    return HasLoadedSavedFile(document) && document->IsModified() && !m_host.interactionBlocked(true);
}

// With force an unmodified document may be reloaded too, as the disk watch needs when only the
// file has changed. Force does not skip the question about unsaved changes. Every return before
// AttachLoadedDocument leaves the current document open.
bool DocumentController::RevertToSaved(bool force)
{
    qvSvgDocument* document = ActiveDocument();
    if (m_host.interactionBlocked(false) || !HasLoadedSavedFile(document) || (!force && !document->IsModified()))
        return false;
    // Held until the function returns, so the questions, the second read and the attach all fall
    // within one document operation.
    const std::shared_ptr<void> busy = ScopeDocumentOperation();
    const wxString path = document->GetFilePath();
    const wxString caption = _("Revert to Saved");
    const wxString unchanged = _("Your current artwork has not been changed.");

    // 3. The file as it is now, bounded like an open.
    DiskBaseline first;
    std::string readError;
    if (!ReadSourceFileSnapshot(WatchedPath(path), first, &readError, kMaxOpenFileBytes)) {
        swsvg::CurrentDocumentServices().MessageBox(_("The saved SVG could not be read.") + wxS(" ") + unchanged + wxS("\n\n") + path +
                                  wxS("\n") + FromUtf8(readError),
                              wxOK | wxICON_ERROR, caption, {});
        return false;
    }
    // 4-5. The open's checks.
    bool decodable = false;
    std::string decoded;
    const swsvg::SvgSourceValidationResult check = swsvg::RunOpenSourceChecks(
        first.bytes, decodable, CurrentSettings().strictSvgSyntaxWhenOpeningIcons, decoded);
    const wxString notLoaded = _("The saved SVG could not be loaded.") + wxS(" ") + unchanged;
    if (!check.valid) {
        swsvg::CurrentDocumentServices().MessageBox(notLoaded + wxS("\n\n") + swsvg::FormatDiagnosticLine(check.diagnostic, true) +
                                  wxS("\n\n") + path,
                              wxOK | wxICON_ERROR, caption, {});
        return false;
    }
    // Findings differ from a failed check: the source is valid, so the user may still load it as
    // it is.
    if (!swsvg::CollectSourceFindings(check).empty()) {
        const int answer = swsvg::CurrentDocumentServices().MessageBox(
            _("Additional SVG checks found warnings in the saved file.") + wxS("\n\n") +
                swsvg::FormatSourceFindingsSummary(check),
            wxYES_NO | wxICON_WARNING, _("SVG Source Warnings"), {_("Reload As Is"), _("Cancel")});
        if (answer != wxYES)
            return false;
    }
    // 6. The new document, with the canvas questions of an open.
    swsvg::SvgSourceDiagnostic diagnostic;
    bool declined = false;
    // Built from the bytes just checked, not from another read, so what was validated is what gets
    // loaded. The current document stays open beside it until the attach.
    std::unique_ptr<qvSvgDocument> reloaded =
        PrepareDocumentForEditing(first.bytes, path, false, diagnostic, declined, false, false, *m_roadSeams);
    if (!reloaded) {
        // A null result has two causes. If the user declined a question there is nothing to
        // report; otherwise the diagnostic says why preparation failed.
        if (!declined)
            swsvg::CurrentDocumentServices().MessageBox(notLoaded + wxS("\n\n") + swsvg::FormatDiagnosticLine(diagnostic, true),
                                  wxOK | wxICON_ERROR, caption, {});
        return false;
    }
    // 7. Unsaved changes are discarded only when the user says so.
    if (document->IsModified()) {
        const int answer = swsvg::CurrentDocumentServices().MessageBox(
            _("Reload the saved file from disk?\nUnsaved changes will be discarded and the Undo history will be "
              "cleared.") +
                wxS("\n\n") + path,
            wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, caption, {_("Reload from Disk"), _("Cancel")});
        if (answer != wxYES)
            return false;
    }
    // 8. The questions took time: the file must still be the one checked.
    DiskBaseline second;
    bool secondRead = false;
    // If another document became active or the path changed during the questions, the read is
    // skipped. secondRead then stays false and the comparison below fails, which ends the reload.
    if (ActiveDocument() == document && document->GetFilePath() == path) {
        if (SecondReadHook())
            SecondReadHook()();
        // No error text is requested, because a failed read gets the same message as a changed
        // file.
        secondRead = ReadSourceFileSnapshot(WatchedPath(path), second, nullptr, kMaxOpenFileBytes);
    }
    if (!SameRevertSnapshot(true, first, secondRead, second)) {
        swsvg::CurrentDocumentServices().MessageBox(
            _("The saved file changed again while it was being checked. Nothing was discarded. Please try again."),
            wxOK | wxICON_WARNING, caption, {});
        RequestDiskCheck();
        return false;
    }
    // 9-10. Attaching resets the Explorer's marks; a reload keeps them.
    reloaded->SetDiskBaseline(std::move(first));
    // This must come before the attach, while the old document is still there to adopt from;
    // document is not used after that call.
    if (IsSamePath(WxToPathBytes(reloaded->GetFilePath()), WxToPathBytes(document->GetFilePath())))
        reloaded->AdoptInlineBindingFrom(*document);
    // Both marks are saved here and put back before the result is tested, so they survive a failed
    // attach as well.
    const bool fromExplorer = m_documentFromExplorer;
    const bool navigation = m_explorerIconNavigation;
    const bool attached = AttachLoadedDocument(std::move(reloaded), path, true);
    m_documentFromExplorer = fromExplorer;
    m_explorerIconNavigation = navigation;
    if (!attached)
        return false;
    // 11.
    m_diskWatch.tracked = nullptr;
    // With tracked also cleared, the next check takes path and baseline afresh, even if the new
    // document happens to sit at the old one's address.
    m_diskWatch.notified.reset();
    if (RecoveryController* recovery = m_recovery.get())
        recovery->DoAutoSave();
    m_host.updateTitle();
    if (m_host.updateWindowUi)
        m_host.updateWindowUi();
    ShowCanvasInfoMessage(_("Reloaded from disk"));
    return true;
}

// Compares the open file with its baseline and asks at most once for each differing state in a
// row. Calls that come too early or at an unsuitable moment return without any effect.
void DocumentController::CheckDocumentChangedOnDisk()
{
    const std::int64_t now = PaceMs();
    // A missing windowActive callback prevents the check, while a missing explorerPageActive does
    // not. Only a check that goes ahead moves the next time: one at 10000 ms sets 12000, so a call
    // at 11999 returns and one at 12000 may run. A refusal because the window is inactive costs no
    // waiting time.
    if (now < m_diskWatch.nextCheckMs || !m_host.windowActive || !m_host.windowActive() ||
        (m_host.explorerPageActive && m_host.explorerPageActive()) || m_host.interactionBlocked(false))
        return;
    m_diskWatch.nextCheckMs = now + kDiskCheckIntervalMs;
    // Counted when the check is over, questions included.
    struct CountWhenDone {
        std::uint64_t& count;
        // The destructor covers each return below, including the one for a document without a
        // file; calls refused above are not counted.
        ~CountWhenDone() { ++count; }
    } counted{m_diskWatch.checksMade};
    const qvSvgDocument* document = ActiveDocument();
    if (!HasLoadedSavedFile(document)) {
        m_diskWatch.tracked = nullptr;
        m_diskWatch.notified.reset();
        return;
    }
    // A save or a reload gives a new baseline, which starts the watch anew.
    const DiskBaseline& baseline = document->GetDiskBaseline();
    DiskWatch::BaselineMark mark;
    // An untrusted baseline leaves the mark at its default, so it still compares equal from check
    // to check and does not restart the watch. The mark keeps the byte count, not the bytes.
    if (baseline.trusted)
        mark = {true, baseline.volumeSerial, baseline.fileIndex, baseline.lastWriteTime, baseline.bytes.size()};
    if (m_diskWatch.tracked != document || m_diskWatch.path != document->GetFilePath() ||
        !(m_diskWatch.baseline == mark)) {
        m_diskWatch.tracked = document;
        m_diskWatch.path = document->GetFilePath();
        m_diskWatch.baseline = mark;
        m_diskWatch.notified.reset();
    }
    DiskStateCheck state = CompareWithDisk(WatchedPath(m_diskWatch.path), document->GetDiskBaseline());
    if (state.state == DiskState::Unchanged) {
        // Forgetting the last report lets the same change be reported again. A deleted file is
        // reported once, its return unchanged clears the report, and a second deletion asks anew.
        m_diskWatch.notified.reset();
        return;
    }
    if (m_diskWatch.notified && IsSameDiskState(*m_diskWatch.notified, state))
        return;
    // Stored before asking, so choosing to keep editing silences later checks until the disk state
    // differs again.
    m_diskWatch.notified = std::move(state);
    AskAboutDiskState(*m_diskWatch.notified, document->GetFilePath());
}

// The choices depend on whether the disk copy could be read: without a snapshot there is nothing
// to reload, so only saving elsewhere or continuing is offered.
void DocumentController::AskAboutDiskState(const DiskStateCheck& state, const wxString& path)
{
    wxString text;
    switch (state.state) {
    case DiskState::Missing:
        text = _("The file was deleted or moved outside Shapewright. Your artwork is still open. Save As can preserve "
                 "it in another file.");
        break;
    case DiskState::Inaccessible:
        text = _("The file on disk cannot currently be checked. It may be locked or unreadable. Your artwork is "
                 "still open; no file has been overwritten.");
        break;
    case DiskState::Undetermined:
        text = _("The original disk revision could not be verified. Reload to accept the current disk copy, or keep "
                 "editing and save to another file.");
        break;
    default:
        text = _("This file was changed or replaced outside Shapewright. Reload the disk version, save your current "
                 "artwork to another file, or keep editing.");
        break;
    }
    text += wxS("\n\n") + path;
    int answer = 0;
    // The check passes in m_diskWatch.notified by reference, and a successful RevertToSaved resets
    // it, so state must not be read after that call.
    const bool snapshotRead = state.snapshot.trusted;
    {
        // The inner block ends this operation before RevertToSaved starts its own.
        const std::shared_ptr<void> busy = ScopeDocumentOperation();
        // The labels follow the order Yes, No, Cancel. "Save As..." is therefore wxNO here but
        // wxYES in the two-button box, which is why the answer is tested together with
        // snapshotRead below.
        if (snapshotRead)
            answer = swsvg::CurrentDocumentServices().MessageBox(text, wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING,
                                           _("File Changed on Disk"),
                                           {_("Reload from Disk"), _("Save As..."), _("Keep Editing")});
        else
            answer = swsvg::CurrentDocumentServices().MessageBox(text, wxYES_NO | wxNO_DEFAULT | wxICON_WARNING,
                                           _("File Unavailable on Disk"), {_("Save As..."), _("Keep Editing")});
    }
    if (snapshotRead && answer == wxYES)
        RevertToSaved(true);
    else if ((snapshotRead && answer == wxNO) || (!snapshotRead && answer == wxYES))
        SaveDocumentAs();
}

}  // namespace sw
