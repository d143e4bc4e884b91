// Saving a document: where to write, what the destination must still look
// like, the conflict with a file changed behind the editor, and what the
// document remembers afterwards. The write itself is the atomic save, so a
// failed save never damages the file on disk.
#include <filesystem>

#include <wx/intl.h>

#include "common/runtime/EditorMessages.h"
#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "common/text/XmlIndentation.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/OutputValidation.h"

using namespace swsvg;

namespace swsvg {

namespace {

// The toolkit's message box codes and styles, as the dialogs take them.
constexpr int kYes = 0x00000002;
constexpr int kOk = 0x00000004;
constexpr int kNo = 0x00000008;
constexpr int kCancel = 0x00000010;
constexpr long kIconExclamation = 0x00000100;
constexpr long kIconError = 0x00000200;

// Path text goes through WxToPathBytes, so the disk calls and the two helpers below split and open
// the same bytes.
std::filesystem::path FsPath(const wxString& path) { return std::filesystem::path(sw::WxToPathBytes(path)); }

// For "/icons/a.svg" this gives "a.svg" and FolderPart gives "/icons". A bare "a.svg" has an empty
// folder part.
wxString FileNamePart(const wxString& path) { return sw::FromUtf8(FsPath(path).filename().string()); }
wxString FolderPart(const wxString& path) { return sw::FromUtf8(FsPath(path).parent_path().string()); }

// A marked text in English: what `error` carries to the bridge and the
// logs; a box looks it up where it shows it.
wxString English(const char* text) { return wxString::FromUTF8(text); }

// A null `error` means the caller wants no text, as when Save() passes nullptr, so the failure
// paths can call this without testing first.
void SetError(wxString* error, const wxString& text)
{
    if (error)
        *error = text;
}

// Returns the code of the pressed button, to be compared with kYes or kNo. `labels` follows the
// order of the buttons named in `style`; the plain OK boxes leave it empty.
int Ask(const wxString& message, long style, const wxString& caption, std::vector<wxString> labels = {})
{
    return swsvg::CurrentDocumentServices().MessageBox(message, style, caption, labels);
}

// The reason a disk check gives, as a box shows it: in the interface
// language, the path in it as it is.
wxString ShownReason(const sw::DiskStateCheck& check)
{
    // Without a note there is no template to look up, so the plain message is shown.
    if (!check.note)
        return wxString::FromUTF8(check.message);
    return sw::FromUtf8(sw::RenderNote(
        *check.note, [](const std::string& text) { return wxGetTranslation(wxString::FromUTF8(text)).utf8_string(); }));
}

}  // namespace

// The result is always false, so a failing writer can return this call directly. `detail` goes
// only into `error`; the box shows the headline and the target.
bool ReportWriteFailure(const wxString& detail, const wxString& headline, const wxString& target, wxString* error,
                        bool interactive)
{
    SetError(error, detail);
    if (interactive)
        Ask(headline + target, kOk | kIconError, _("Writing Error"));
    return false;
}

namespace {

// The shared last step of WriteSvgFile, which converts its text first, and SaveDocumentTo, which
// already holds UTF-8. The baseline and `createOnly` are passed on unchanged, so the caller must
// have settled them.
bool WriteSvgBytes(const wxString& target, const std::string& bytes, wxString* error, bool interactive,
                   const sw::DiskBaseline* expectedBaseline, bool createOnly)
{
    std::string localError;
    if (!sw::SaveFileAtomically(FsPath(target), bytes, expectedBaseline, createOnly, &localError))
        return ReportWriteFailure(wxString::FromUTF8(localError),
                                  _("Quorvel Shapewright failed to finalize writing the file:\n"), target, error,
                                  interactive);
    return true;
}

}  // namespace

bool WriteSvgFile(const wxString& target, const wxString& svgText, wxString* error, bool interactive,
                  const sw::DiskBaseline* expectedBaseline, bool createOnly)
{
    const wxScopedCharBuffer buffer = svgText.utf8_str();
    // Empty text rightly gives zero bytes, but text that was not empty and gives none has failed
    // to convert. Without this test an empty file would be written over the target.
    if (!svgText.empty() && buffer.length() == 0) {
        SetError(error, wxS("Failed to convert SVG to UTF-8."));
        if (interactive)
            Ask(_("Quorvel Shapewright failed to convert SVG to UTF-8."), kOk | kIconError, _("Writing Error"));
        return false;
    }
    return WriteSvgBytes(target, std::string(buffer.data(), buffer.length()), error, interactive, expectedBaseline,
                         createOnly);
}

}  // namespace swsvg

bool qvSvgDocument::Save()
{
    // Cleared first because the flag tells callers whether a false result was a cancelled dialog
    // or a failure.
    saveCancelled = false;
    const wxString path = GetFilePath();
    // No baseline and no create-only flag are given, which leaves the conflict checks and their
    // questions to SaveDocumentTo.
    if (!path.empty())
        return SaveDocumentTo(*this, path, nullptr, true, nullptr, false);
    const wxString chosen =
        swsvg::CurrentDocumentServices().ChooseSavePath(_("Save SVG file"), GetFolder(), GetFileName());
    if (chosen.empty()) {
        saveCancelled = true;
        return false;
    }
    return SaveDocumentTo(*this, chosen, nullptr, true, nullptr, false);
}

// Saves without showing a box: every refusal goes into `error`. A document with a path is written
// there, any other one to `fallbackPath`.
bool qvSvgDocument::SaveForAutoSave(const wxString& fallbackPath, wxString* error)
{
    if (IsMarkedModified()) {
        SetError(error, _("Save the repaired SVG explicitly before using Auto Save Icons."));
        return false;
    }
    const wxString path = GetFilePath();
    const bool hasPath = !path.empty();
    const wxString target = hasPath ? path : fallbackPath;
    // Tested here because SaveDocumentTo returns false for a missing document without setting any
    // text.
    if (!document || target.empty()) {
        SetError(error, _("No document or save destination."));
        return false;
    }
    // A copy: the save replaces the document's baseline on success.
    const sw::DiskBaseline baseline = GetDiskBaseline();
    // Both cases set the caller's own policy, so SaveDocumentTo skips its conflict questions. The
    // document's own file must still match the baseline; a fallback target may only be created,
    // not replaced.
    return SaveDocumentTo(*this, target, error, false, hasPath ? &baseline : nullptr, !hasPath);
}

namespace swsvg {

// Works in a fixed order: folder check, text, conflict decision, write, then the document's new
// path, baseline and saved state. A failure before or during the write returns ahead of those last
// updates, so the document is not taken for saved.
bool SaveDocumentTo(qvSvgDocument& document, const wxString& target, wxString* error, bool interactive,
                    const sw::DiskBaseline* expectedBaseline, bool createOnly)
{
    document.saveCancelled = false;
    if (!document.document)
        return false;
    const wxString ownPath = document.GetFilePath();
    const std::shared_ptr<swsvg::SpriteSession> session = document.GetSpriteSession();

    // Applies only when a sprite that already has a path is moved to another folder.
    if (session && !ownPath.empty() &&
        !sw::IsSamePath(sw::ToUtf8(FolderPart(ownPath)), sw::ToUtf8(FolderPart(target)))) {
        // A session with no entries counts as protected. Otherwise the first entry that is not
        // editable settles it: with three entries and the second one locked, the third is not
        // looked at.
        bool protectedContent = session->entryCount == 0;
        for (std::size_t i = 0; i < session->entryCount && !protectedContent; ++i)
            if (!session->IsEntryEditable(i))
                protectedContent = true;
        if (protectedContent) {
            const wxString message =
                English(wxTRANSLATE("This sprite contains protected content that may refer to files in its "
                                    "original folder. Save it in the same folder to preserve those references."));
            SetError(error, message);
            if (interactive)
                Ask(wxGetTranslation(message), kOk | kIconExclamation, _("SVG Save As"));
            return false;
        }
    }

    // A document without a path has no file of its own, so its first save is handled as a new
    // destination.
    const bool sameFile = !ownPath.empty() && sw::IsSamePath(sw::WxToPathBytes(target), sw::WxToPathBytes(ownPath));
    sw::DiskStateCheck destinationCheck;
    const bool callerPolicy = createOnly || expectedBaseline;
    // Taken before the text is built, so a change to the destination during that time still
    // differs from the snapshot used for the write.
    if (!callerPolicy && !sameFile)
        destinationCheck = sw::CheckDiskState(FsPath(target), sw::DiskBaseline());

    // UTF-8 from the writer to the file: a large icon is never widened to
    // the toolkit's string on its way out.
    std::string text;
    try {
        text = document.GetSvgTextForSaveUtf8(true);
        // Text of a sprite session is neither indented nor validated here. For other documents,
        // validation comes after indenting so that it sees the exact bytes to be written; if
        // formatting fails, the text stays as it was.
        if (!session) {
            std::string indented;
            if (sw::CurrentSettings().svgCodeIndent && sw::FormatXmlIndentedUtf8(text, indented))
                text = std::move(indented);
            wxString validation;
            if (!ValidateSvgOutputUtf8(text, &validation))
                throw SvgNumericError(validation);
        }
    } catch (const swsvg::PreservationError& failure) {
        const wxString message = wxString::FromUTF8(failure.what());
        SetError(error, message);
        // A reason of the sprite session's or the style service's own is
        // looked up whole; one the catalogues do not hold shows as it is.
        if (interactive)
            Ask(_("The SVG content could not be preserved safely. The file was not saved.") + wxS("\n\n") +
                    (message.empty() ? message : wxGetTranslation(message)),
                kOk | kIconError, _("Writing Error"));
        return false;
    } catch (const SvgNumericError& failure) {
        const wxString message = wxString::FromUTF8(failure.what());
        SetError(error, message);
        if (interactive)
            Ask(_("The SVG contains invalid numeric geometry and was not saved.") + wxS("\n\n") +
                    FormatDiagnosticLine(OutputRefusalFinding(message), false),
                kOk | kIconError, _("Writing Error"));
        return false;
    }

    // Declared outside the branches because `baseline` may point to it until the write is done.
    sw::DiskBaseline chosenBaseline;
    const sw::DiskBaseline* baseline = expectedBaseline;
    bool writeCreateOnly = createOnly;
    if (!callerPolicy) {
        if (!sameFile) {
            // An existing destination may be replaced only as it was in this snapshot. A missing
            // one is only created, so a file that appears meanwhile is not overwritten. Any other
            // state is refused.
            if (destinationCheck.snapshot.trusted) {
                chosenBaseline = destinationCheck.snapshot;
                baseline = &chosenBaseline;
            } else if (destinationCheck.state == sw::DiskState::Missing) {
                writeCreateOnly = true;
            } else {
                const wxString headline =
                    English(wxTRANSLATE("The save destination cannot be inspected safely. Choose another file."));
                const wxString place = wxS("\n\n") + target + wxS("\n");
                SetError(error, headline + place + wxString::FromUTF8(destinationCheck.message));
                if (interactive)
                    Ask(wxGetTranslation(headline) + place + ShownReason(destinationCheck), kOk | kIconError,
                        _("SVG Save Conflict"));
                return false;
            }
        } else {
            const sw::DiskStateCheck check = CheckDiskState(FsPath(target), document.GetDiskBaseline());
            if (check.state == sw::DiskState::Unchanged) {
                chosenBaseline = document.GetDiskBaseline();
                baseline = &chosenBaseline;
            } else {
                const wxString message =
                    English(wxTRANSLATE("The original SVG file changed, is unavailable, or cannot be compared "
                                        "with this document.\nSave the icon under another name, or explicitly "
                                        "replace the original file."));
                if (!interactive) {
                    SetError(error,
                             message + (check.message.empty() ? wxString()
                                                              : wxS("\n\n") + wxString::FromUTF8(check.message)));
                    return false;
                }
                const wxString reason = check.message.empty() ? wxString() : wxS("\n\n") + ShownReason(check);
                // Replacing needs something to hold the write to: a snapshot of the present file,
                // or the knowledge that there is none.
                const bool canReplace = check.snapshot.trusted || check.state == sw::DiskState::Missing;
                std::vector<wxString> labels{_("Save As...")};
                if (canReplace) {
                    labels.push_back(check.state == sw::DiskState::Missing ? _("Recreate Original")
                                                                           : _("Replace Original"));
                    labels.push_back(_("Cancel"));
                } else {
                    labels.push_back(_("Cancel"));
                }
                // With replacing allowed, the style is 0x2 | 0x8 | 0x10 | 0x100 = 0x11A and the
                // labels are save as, replace, cancel. Without it, it is 0x10A and the No button
                // carries the Cancel label.
                const long style = (canReplace ? (kYes | kNo | kCancel) : (kYes | kNo)) | kIconExclamation;
                const int answer = Ask(wxGetTranslation(message) + wxS("\n\n") + target + reason, style,
                                       _("SVG Save Conflict"), labels);
                if (answer == kYes) {
                    const wxString chosen = swsvg::CurrentDocumentServices().ChooseSavePath(
                        _("Save SVG As..."), FolderPart(target), FileNamePart(target));
                    if (chosen.empty()) {
                        document.saveCancelled = true;
                        return false;
                    }
                    // Starts over with no baseline, so the new choice gets the folder check and
                    // conflict handling of its own. Picking the same file again leads back to this
                    // question.
                    return SaveDocumentTo(document, chosen, error, interactive, nullptr, false);
                }
                // `canReplace` must be tested too, since in the two-button box kNo means cancel.
                if (answer == kNo && canReplace) {
                    // The write is tied to the file as it was when the question was asked, not to
                    // whatever is there later.
                    if (check.snapshot.trusted) {
                        chosenBaseline = check.snapshot;
                        baseline = &chosenBaseline;
                    } else {
                        writeCreateOnly = true;
                    }
                } else {
                    // Any other answer counts as a cancel, and `error` is left untouched.
                    document.saveCancelled = true;
                    return false;
                }
            }
        }
    }

    // WriteSvgBytes has already reported the failure, so nothing more is shown here.
    if (!WriteSvgBytes(target, text, error, interactive, baseline, writeCreateOnly))
        return false;

    const std::string& written = text;
    sw::DiskBaseline fresh;
    // The file is read back and becomes the new baseline only if its bytes equal what was written.
    // Otherwise an empty baseline is stored, so that another program's content is not recorded as
    // this document's own.
    if (!sw::ReadSourceFileSnapshot(FsPath(target), fresh, nullptr, written.empty() ? 1 : written.size()) ||
        fresh.bytes != written)
        fresh = sw::DiskBaseline();
    document.SetFilePath(target);
    document.SetDiskBaseline(std::move(fresh));
    // Save() offers the folder only while the document has no path, and now it has one.
    document.SetFolder(wxString());
    document.SetFileName(FileNamePart(target));
    // With a sprite session the modified mark is kept there, so that is the one to clear.
    if (session)
        session->markedModified = false;
    else
        document.markedModified = false;
    document.MarkSaved();
    // Removes text left in the caller's string by an earlier attempt.
    if (error)
        error->clear();
    return true;
}

}  // namespace swsvg
