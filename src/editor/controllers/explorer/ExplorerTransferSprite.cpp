// Create Sprite: standalone icons (the Explorer's selection, or files a
// calling program names) become one new symbol sprite, saved create-only
// and opened in the editor.
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/intl.h>

#include "common/files/SourceFile.h"
#include "common/runtime/EditorMessages.h"
#include "common/text/TextConversion.h"
#include "common/text/Utf8Validation.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/explorer/ExplorerTransferController.h"
#include "editor/controllers/window/TopLevelWindows.h"
#include "editor/documents/DocumentRoadSeams.h"
#include "editor/dialogs/SpriteDialogs.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/operations/ExplorerFileSteps.h"
#include "explorer/operations/ExplorerNameRules.h"
#include "explorer/ui/SmallExplorerDialogs.h"
#include "sprites/engine/SpriteLegacyAtlas.h"
#include "sprites/engine/SpriteSource.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/SourceDecoding.h"
#include "ui/DialogPlacement.h"

namespace sw {


namespace {

// Drops the folder and the last extension only: "/a/home.svg" gives "home" and "/a/home.v2.svg"
// gives "home.v2".
std::string SpriteStem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// Paths are bytes: handed on without loss, and shown with the bytes that are
// not UTF-8 marked, never as an empty text.
wxString SpritePath(const std::string& path) { return PathBytesToWx(path); }
wxString SpriteShown(const std::string& path) { return FromUtf8Marked(path); }

// The name's bytes with every byte that is not part of a UTF-8 sequence
// written as \xHH, so that a person can tell which byte it is.
wxString SpriteEscapedName(const std::string& name)
{
    std::string out;
    std::string ignored;
    for (std::size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        // The length is guessed from the first byte alone. A stray continuation byte such as 0x80
        // gets length 2 here, and the validation that follows rejects it.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + length <= name.size() && ValidateUtf8(std::string_view(name).substr(i, length), ignored)) {
            out.append(name, i, length);
            i += length;
            continue;
        }
        static const char digits[] = "0123456789ABCDEF";
        // The two hex digits are the high and low half of the byte: 0xE9 gives 14 and 9, hence
        // "\xE9". The result is plain ASCII, so the whole text stays valid for the conversion at
        // the end.
        out += "\\x";
        out += digits[lead >> 4];
        out += digits[lead & 15];
        // Only the bad byte is passed over, so the bytes after it get their own chance. In "caf",
        // 0xE9, ".svg" the sequence starting at 0xE9 fails, that byte is escaped, and ".svg" is
        // copied unchanged.
        ++i;
    }
    return wxString::FromUTF8(out);
}

// The name an input gives its icon: its stem, which the sprite's text must
// be able to carry. A stem that is not UTF-8 is refused, naming the file.
// A failure the bridge replies with stays English in every interface
// language; a window that shows the same failure looks the text up there.
wxString SpriteBridgeText(const char* english) { return wxString::FromUTF8(english); }

// `shown`: the problem in the interface language (a window's), else in
// English (the bridge's).
bool SpriteIconName(const std::string& path, wxString& name, wxString& problem, bool shown)
{
    // The name is written only on success and the problem only on failure, so callers must look at
    // the result before using either.
    const std::string stem = SpriteStem(path);
    std::string ignored;
    if (!ValidateUtf8(stem, ignored)) {
        const wxString format =
            SpriteBridgeText(wxTRANSLATE("The file name %s is not valid UTF-8, so it cannot name an icon of the sprite."));
        // The format is translated before the file name is filled in, because the catalogue knows
        // only the text with its placeholder. The name is shown with its extension, although only
        // the stem was tested.
        problem = wxString::Format(shown ? wxGetTranslation(format) : format,
                                   SpriteEscapedName(std::filesystem::path(path).filename().string()));
        return false;
    }
    name = wxString::FromUTF8(stem);
    return true;
}

// Always returns false, so a caller can store the reason and leave in one statement. A null
// message means that the caller does not want the reason.
bool SpriteFail(wxString* message, const wxString& text)
{
    if (message)
        *message = text;
    return false;
}

// "%.12g" without the C locale.
std::string SpriteSizeNumber(double value)
{
    char buffer[64];
    // Twelve significant digits hide rounding noise: 24.0 gives "24" and 0.1 + 0.2 gives "0.3".
    // The decimal sign is a point in every locale. No terminating zero is written, so the string
    // is built from the two ends.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 12);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Reads one input within what is left of the budget: a regular file (no
// link, folder or device) of at least one byte, decoded.
enum class SpriteReadFailure { None, Read, Decode };

// The budget is shared by all inputs of one sprite and shrinks only when a file is accepted. With
// 10 bytes left, a file of 4 leaves 6, and one of 7 then exceeds what remains. The decode message
// is filled only for a Decode failure.
SpriteReadFailure ReadSpriteInput(const std::string& path, std::uint64_t& budget, DiskBaseline& snapshot,
                                  wxString& text, wxString& decodeMessage)
{
    struct stat info {};
    // lstat looks at the link itself, so a link to a regular file is refused too. An earlier file
    // may have used up the budget exactly, in which case the next one stops here.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || budget == 0)
        return SpriteReadFailure::Read;
    if (!ReadSourceFileSnapshot(std::filesystem::path(path), snapshot, nullptr, budget) || snapshot.bytes.empty())
        return SpriteReadFailure::Read;
    swsvg::SvgSourceDiagnostic diagnostic;
    if (!swsvg::DecodeSourceBytes(snapshot.bytes, text, diagnostic)) {
        decodeMessage = diagnostic.message;
        return SpriteReadFailure::Decode;
    }
    // The raw bytes are charged, not the decoded text. The budget is unsigned, so this relies on
    // the read keeping to the limit it was given.
    budget -= snapshot.bytes.size();
    return SpriteReadFailure::None;
}

// The inputs are still the bytes that were read.
bool SpriteInputsUnchanged(const std::vector<std::string>& paths, const std::vector<DiskBaseline>& snapshots,
                           std::size_t* changed)
{
    // Paths and snapshots run in step: entry i of one belongs to entry i of the other. The first
    // difference ends the search, and its index lets the caller name the file.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        DiskBaseline again;
        // The old size is enough as a limit, since a file that has grown is already different and
        // need not be read in full. The minimum of 1 avoids a limit of zero.
        const std::uint64_t limit = std::max<std::uint64_t>(snapshots[i].bytes.size(), 1);
        if (!ReadSourceFileSnapshot(std::filesystem::path(paths[i]), again, nullptr, limit) ||
            !again.Matches(snapshots[i])) {
            if (changed)
                *changed = i;
            return false;
        }
    }
    return true;
}

// Something (file, folder, link) is at the path; false with `failed` when
// the test itself failed for another reason than absence.
bool SpriteDestinationTaken(const std::string& path, bool& failed)
{
    failed = false;
    struct stat info {};
    // A link whose target is missing also counts as taken, because the name itself is in use.
    if (::lstat(path.c_str(), &info) == 0)
        return true;
    // errno is read right after the failed lstat, before another call can change it. ENOENT and
    // ENOTDIR mean that nothing is there; a refused search permission, for example, sets the flag,
    // and then the false result does not mean that the name is free.
    failed = errno != ENOENT && errno != ENOTDIR;
    return false;
}

// Saves the new document where nothing is yet. The document has no path,
// so the save is create-only: a file that appeared since the check is left
// alone and the save fails.
bool SaveNewSprite(qvSvgDocument& document, const std::string& destination, wxString& message)
{
    bool failed = false;
    if (SpriteDestinationTaken(destination, failed)) {
        message = SpriteBridgeText(wxTRANSLATE("A file or folder with this name already exists."));
        return false;
    }
    wxString error;
    if (!document.SaveForAutoSave(SpritePath(destination), &error)) {
        bool stillFailed = false;
        // Testing the destination again tells a name taken in the meantime from any other save
        // error, so the user gets the clearer reason. Its text is the untranslated English one;
        // the window translates it.
        message = SpriteDestinationTaken(destination, stillFailed) ? SpriteBridgeText(wxTRANSLATE("A file or folder with this name already exists."))
                                                                   : error;
        return false;
    }
    return true;
}

}  // namespace

// Returns the cleaned path, or an empty string for anything refused. "/a/./b/../c.svg" becomes
// "/a/c.svg"; "c.svg", "/" and "/a/b/" are refused, the last because it ends without a file name.
// The work is done on the text alone: the disk is not asked, and links are not resolved.
std::string NormalizeAbsoluteNativePath(const std::string& path)
{
    if (path.find('\0') != std::string::npos || path.empty() || path.front() != '/')
        return {};
    const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
    if (!normal.has_filename() || normal.filename() == "." || normal.filename() == "..")
        return {};
    // Every part below the root must pass the Explorer's folder name rule, the file name at the
    // end included.
    for (const std::filesystem::path& part : normal.relative_path())
        if (ValidateExplorerFolderName(part.string()) != IconExplorerFolderNameCheck::Valid)
            return {};
    return normal.string();
}

bool ExplorerTransferController::CanCreateSpriteFromExplorerSelection() const
{
    if (!CommonGuard())
        return false;
    const IconExplorerController* model = m_host.explorer->Model();
    // Entries that are not usable files do not resolve, so the counts differ: three selected
    // entries of which one is a folder give two targets, and the command is not offered.
    const std::vector<IconExplorerResolvedFileOperationTarget> targets = model->ResolveSelectedFileTargets();
    // Every selected entry must be an SVG file.
    return targets.size() >= kSpriteMinIcons && targets.size() <= kSpriteMaxIcons &&
           targets.size() == m_host.explorer->Presentation().selectedIds.size();
}

void ExplorerTransferController::ShowCreateSpriteError(const wxString& message)
{
    Ask(message, wxOK | wxICON_ERROR, _("Create Sprite"));
}

// All inputs are read before the dialog appears, and the file is written only after every question
// has been answered and all inputs have been compared again. Each early return before the save
// therefore leaves the disk and the open document as they were, apart from what the user chose to
// save.
void ExplorerTransferController::OnExplorerCreateSprite()
{
    if ((m_host.interactionBlocked && m_host.interactionBlocked()) || !CanCreateSpriteFromExplorerSelection())
        return;
    IconExplorerController* model = m_host.explorer->Model();
    const std::vector<IconExplorerResolvedFileOperationTarget> targets = model->ResolveSelectedFileTargets();
    const std::optional<IconExplorerResolvedFolderMutationTarget> folder = model->CurrentFolderTarget();
    // The targets were resolved in a separate call from the one that gave the folder, so they are
    // matched against the selection before anything relies on the pair.
    if (!folder || !model->SelectionMatches(targets))
        return;
    // Declared at method level so that it covers the reads, the dialog, the save and the refresh,
    // and ends on every return.
    MutationScope mutation(m_host.explorer);
    if (!mutation.Begin(nullptr))
        return;
    const wxString changed = _("The Explorer folder or selected SVG files changed. Try again with the current selection.");

    if (const qvSvgDocument* open = m_host.documents->ActiveDocument(); open && open->IsModified()) {
        // Inputs are read from disk, so unsaved edits of an open icon would be missing from the
        // sprite. A document that was never saved has an empty path and cannot be one of the
        // selected files.
        const std::string openPath = WxToPathBytes(open->GetFilePath());
        for (const IconExplorerResolvedFileOperationTarget& target : targets)
            if (!openPath.empty() && IsSamePath(target.entry.id.path, openPath)) {
                ShowCreateSpriteError(_("A selected SVG has unsaved changes. Save it before creating the sprite."));
                return;
            }
    }

    std::vector<std::string> paths;
    std::vector<DiskBaseline> snapshots;
    std::vector<swsprite::StandaloneIconInput> icons;
    std::vector<std::pair<wxString, wxString>> rows;
    // One budget for the whole selection: many small files can exhaust it just as one large file
    // can.
    std::uint64_t budget = kSpriteInputBudgetBytes;
    for (const IconExplorerResolvedFileOperationTarget& target : targets) {
        const std::string& path = target.entry.id.path;
        if (!VerifyFileOperationTarget(target)) {
            ShowCreateSpriteError(changed);
            return;
        }
        DiskBaseline snapshot;
        wxString text;
        wxString decodeMessage;
        const SpriteReadFailure read = ReadSpriteInput(path, budget, snapshot, text, decodeMessage);
        double width = 0;
        double height = 0;
        if (read == SpriteReadFailure::Read) {
            ShowCreateSpriteError(
                wxString::Format(_("Could not read the selected SVG within the sprite size limit: %s"), SpriteShown(path)));
            return;
        }
        // The size is used only for the dialog's table, yet a file whose size cannot be determined
        // ends the command.
        if (read == SpriteReadFailure::Decode || !swsprite::ReadSvgCanvasSize(text, width, height)) {
            ShowCreateSpriteError(
                wxString::Format(_("Could not determine the size of the selected SVG: %s"), SpriteShown(path)));
            return;
        }
        // The row is added before the icon name is checked, because the error for a bad name shows
        // the file name taken from this last row.
        rows.emplace_back(SpriteShown(std::filesystem::path(path).filename().string()),
                          wxString::FromUTF8(SpriteSizeNumber(width) + "x" + SpriteSizeNumber(height)));
        wxString iconName;
        wxString problem;
        if (!SpriteIconName(path, iconName, problem, true)) {
            ShowCreateSpriteError(rows.back().first + wxS("\n\n") + problem);
            return;
        }
        // Icons, paths, snapshots and rows are filled in the same order, so an index reported for
        // a failed icon fits all four.
        icons.push_back({iconName, text});
        paths.push_back(path);
        snapshots.push_back(std::move(snapshot));
    }

    const std::string folderPath = folder->source.resolvedPath;
    // Kept outside the loop, so that after a refused name the dialog opens again with what the
    // user typed instead of the default.
    wxString fileName = wxS("Sprite.svg");
    for (;;) {
        ExplorerCreateSpriteDialog dialog(m_host.window, fileName, rows);
        CentreDialogOnParentDisplay(&dialog);
        if (dialog.ShowModal() != wxID_OK)
            return;
        fileName = dialog.GetFileName();
        wxString name = fileName;
        // The trimmed copy is the one that is checked and used, while the dialog's own text is
        // left as it was typed.
        name.Trim(true).Trim(false);
        if (ValidateExplorerFolderName(name.utf8_string()) != IconExplorerFolderNameCheck::Valid) {
            ShowCreateSpriteError(_("Enter a valid filename in the current folder."));
            continue;
        }
        // "logo" becomes "logo.svg". "logo.png" already has a dot and stays as it is, so the next
        // check refuses it instead of turning it into "logo.png.svg".
        if (name.Find(wxS('.')) == wxNOT_FOUND)
            name += wxS(".svg");
        if (ValidateSvgFileName(name.utf8_string()) != IconExplorerSvgNameCheck::Valid) {
            // Another extension keeps its own words; any other rule is named.
            const bool extension =
                DescribeSvgFileNameProblem(name.utf8_string()) == IconExplorerSvgNameProblem::NotSvgExtension;
            const wxString rule = extension ? wxString() : ExplorerSvgFileNameMessage(name.utf8_string());
            ShowCreateSpriteError(rule.empty() ? _("Enter a filename with the .svg extension.") : rule);
            continue;
        }
        const std::string destination = (std::filesystem::path(folderPath) / name.utf8_string()).string();
        bool checkFailed = false;
        // An early test, so that the user can choose another name before any work is done. The
        // save repeats it, because the name may be taken in the meantime.
        if (SpriteDestinationTaken(destination, checkFailed)) {
            ShowCreateSpriteError(_("A file or folder with this name already exists."));
            continue;
        }
        // Without an answer from the file system another name in this folder would hardly help, so
        // the command ends here instead of asking again.
        if (checkFailed) {
            ShowCreateSpriteError(_("The sprite destination could not be checked."));
            return;
        }

        wxString text;
        wxString error;
        std::size_t failedIcon = swsprite::kNoIndex;
        // The sprite takes its name from the chosen file: "toolbar.svg" gives "toolbar".
        if (!swsprite::Source::CreateFromIcons(wxString::FromUTF8(SpriteStem(destination)), icons, text, failedIcon, &error)) {
            if (error.empty())
                error = _("The selected SVG files could not be assembled into a sprite.");
            else if (failedIcon < paths.size())
                error = rows[failedIcon].first + wxS("\n\n") + error;
            ShowCreateSpriteError(error);
            return;
        }
        std::unique_ptr<qvSvgDocument> document;
        wxString sessionMessage;
        // The new document exists only in memory at this point. It replaces the open one further
        // down, after it has been saved.
        m_host.documents->RoadSeams().CreateSpriteSession(text.utf8_string(), wxString(), std::nullopt, document,
                                                          sessionMessage);
        if (!document) {
            ShowCreateSpriteError(sessionMessage.empty() ? wxString(_("Unable to activate the new SVG sprite."))
                                                         : sessionMessage);
            return;
        }
        // The question concerns the document now in the editor, which the sprite will replace. It
        // comes before the save, so a refusal leaves no sprite file behind.
        if (!m_host.documents->AskToSave())
            return;
        // Anything may have happened while the dialog and the question
        // were open: the folder, the selection and every byte of every
        // input must still be what was read.
        if (!m_host.explorerShown() || !model->IsCurrentFolderTarget(*folder) || !model->SelectionMatches(targets) ||
            !SpriteInputsUnchanged(paths, snapshots, nullptr) || !VerifyFolderMutationTarget(*folder)) {
            ShowCreateSpriteError(changed);
            return;
        }
        wxString saveMessage;
        if (!SaveNewSprite(*document, destination, saveMessage)) {
            // The save reports its own reasons in English, so they are looked up here for the
            // window.
            ShowCreateSpriteError(saveMessage.empty() ? wxString(_("The new SVG sprite could not be saved."))
                                                      : wxGetTranslation(saveMessage));
            return;
        }
        // Runs before the document is attached, so the new file is selected in the Explorer even
        // if opening it then fails.
        model->RefreshAndSelect({MakeExplorerPathKey(destination)}, true);
        // Ownership passes to the controller here. On failure the saved file stays on disk, so the
        // message gives its path.
        if (!m_host.documents->AttachLoadedDocument(std::move(document), SpritePath(destination), true)) {
            ShowCreateSpriteError(_("The sprite was saved but could not be opened.") + wxS("\n\n") +
                                  SpriteShown(destination));
            return;
        }
        // Both values are true by design of this route: the icons came from the Explorer's
        // selection, and the file was saved into its current folder.
        m_host.documents->NoteCreatedSpriteOpened(true, true);
        m_host.documents->RefreshSpriteEntryList();
        return;
    }
}

// Carries one request through preparation, build and finish. The build reads and writes only this
// object, not the controller, while the other two stages use the window, the documents and the
// Explorer.
struct SpriteJob {
    std::vector<std::string> paths;
    std::vector<DiskBaseline> snapshots;
    std::vector<swsprite::StandaloneIconInput> icons;
    // When set, paths, snapshots and icons hold a single entry, the sheet, and both tile sizes are
    // at least 1. Otherwise the tile sizes are 0.
    bool legacy = false;
    std::int32_t tileWidth = 0;
    std::int32_t tileHeight = 0;
    wxString name;
    std::string output;
    bool useExplorerSelection = false;
    bool force = false;
    // The targets and the folder are filled only when the Explorer's selection is the source; the
    // finish follows the folder only in that case.
    std::vector<IconExplorerResolvedFileOperationTarget> targets;
    std::optional<IconExplorerResolvedFolderMutationTarget> folder;
    // Compared with the active document when the job comes back, never
    // followed before: it may be gone by then.
    const qvSvgDocument* active = nullptr;
    // What the build made: the sprite's session, or why there is none.
    std::unique_ptr<qvSvgDocument> document;
    wxString failure;
};

// Ends with either a document or a failure text. Both are cleared first, so no result of an
// earlier build can be taken for this one.
void BuildSpriteJob(SpriteJob& job)
{
    job.document.reset();
    job.failure.clear();
    wxString text;
    wxString error;
    if (job.legacy) {
        // Taking the first icon is sound because the preparation hands out a legacy job only after
        // its one sheet has been read.
        if (!swsprite::ConvertLegacySpriteSheet(job.icons.front().svgText, job.tileWidth, job.tileHeight, text, &error)) {
            job.failure = error.empty() ? SpriteBridgeText(wxTRANSLATE("The legacy sprite sheet could not be converted.")) : error;
            return;
        }
        // The conversion takes no name, so a requested one is set by loading the result again. The
        // full property set is read, one field is changed and the set is written back, which
        // leaves the other properties at their values.
        if (!job.name.empty()) {
            swsprite::Source source;
            if (source.Load(text, &error) != swsprite::Source::LoadResult::Loaded) {
                job.failure = error;
                return;
            }
            swsprite::SpriteInfo info = source.GetSpriteInfo();
            info.name = job.name;
            wxString renamed;
            if (!source.SetSpriteProperties(info, renamed, &error)) {
                job.failure = error;
                return;
            }
            text = renamed;
        }
    } else {
        // The given name comes first, then the stem of the output file, then "Sprite". An output
        // of "/a/toolbar.svg" without a name gives "toolbar".
        wxString spriteName = job.name;
        if (spriteName.empty())
            spriteName = job.output.empty() ? wxString(wxS("Sprite")) : wxString::FromUTF8(SpriteStem(job.output));
        std::size_t failedIcon = swsprite::kNoIndex;
        if (!swsprite::Source::CreateFromIcons(spriteName, job.icons, text, failedIcon, &error)) {
            // The file is named only if the index points into the list; otherwise the error
            // concerns the sprite as a whole.
            job.failure =
                failedIcon < job.paths.size() ? SpriteShown(job.paths[failedIcon]) + wxS(": ") + error : error;
            return;
        }
    }
    // The service the document road's seams answer with by default; the
    // window's own seams are not asked, as they belong to its thread.
    wxString sessionMessage;
    CurrentSpriteRoadService().CreateSpriteSession(text.utf8_string(), wxString(), std::nullopt, job.document,
                                                   sessionMessage);
    if (!job.document)
        job.failure = sessionMessage.empty() ? SpriteBridgeText(wxTRANSLATE("Unable to prepare the new SVG sprite.")) : sessionMessage;
}

// Runs the three stages in a row on the calling thread. They are separate functions so that the
// middle one can also run elsewhere, between a preparation and a finish that need the window.
bool ExplorerTransferController::CreateSpriteFromMcp(const std::vector<std::string>& givenPaths,
                                                     const std::string& legacyPath, std::int32_t tileWidth,
                                                     std::int32_t tileHeight, const wxString& givenName,
                                                     const std::string& outputPath, bool useExplorerSelection,
                                                     bool force, wxString* message)
{
    const std::shared_ptr<SpriteJob> job = PrepareSpriteFromMcp(givenPaths, legacyPath, tileWidth, tileHeight, givenName,
                                                                outputPath, useExplorerSelection, force, message);
    if (!job)
        return false;
    BuildSpriteJob(*job);
    return FinishSpriteFromMcp(*job, message);
}

// Returns null with the reason in message, or a job whose inputs have all been read and decoded.
// The cheap argument and state checks come first and the file reads last, and nothing is written.
std::shared_ptr<SpriteJob> ExplorerTransferController::PrepareSpriteFromMcp(
    const std::vector<std::string>& givenPaths, const std::string& legacyPath, std::int32_t tileWidth,
    std::int32_t tileHeight, const wxString& givenName, const std::string& outputPath, bool useExplorerSelection,
    bool force, wxString* message)
{
    if (message)
        message->clear();
    // Gives every refusal the same form: the text goes to the caller if one is wanted, and the
    // result is a null job.
    auto fail = [message](const wxString& text) {
        SpriteFail(message, text);
        return std::shared_ptr<SpriteJob>();
    };
    // Counts the kinds of source given, not the files. Paths together with a legacy sheet make 2
    // and no source at all makes 0; both are refused.
    const int sources = (!givenPaths.empty() ? 1 : 0) + (!legacyPath.empty() ? 1 : 0) + (useExplorerSelection ? 1 : 0);
    if (sources != 1)
        return fail(SpriteBridgeText(wxTRANSLATE("Provide exactly one of paths, legacy_path, or use_explorer_selection.")));
    const bool legacy = !legacyPath.empty();
    // A legacy sheet needs both sizes at 1 or more. For the other sources both must be exactly 0,
    // so a size given by mistake is reported rather than ignored.
    if (legacy ? (tileWidth < 1 || tileHeight < 1) : (tileWidth != 0 || tileHeight != 0))
        return fail(SpriteBridgeText(wxTRANSLATE("Positive tile_width and tile_height are required only for a legacy sprite.")));
    const qvSvgDocument* active = m_host.documents->ActiveDocument();
    // A document must be open, since the sprite takes its place and the finish compares against
    // it.
    if (!active || m_closed || (m_host.interactionBlocked && m_host.interactionBlocked()))
        return fail(SpriteBridgeText(wxTRANSLATE("Document replacement is busy or unavailable.")));
    if (active->IsModified() && !force)
        return fail(SpriteBridgeText(wxTRANSLATE("The active document has unsaved changes.")));
    wxString name = givenName;
    name.Trim(true).Trim(false);
    // An empty name is allowed and means the default. A name of blanks only was given but is empty
    // after trimming, so it is refused.
    if (!givenName.empty() && (name.empty() || name.length() > kSpriteMaxNameChars))
        return fail(SpriteBridgeText(wxTRANSLATE("Use a sprite name containing between 1 and 128 characters.")));
    std::string output;
    if (!outputPath.empty()) {
        // A refused path comes back empty, which the next test catches before the file name is
        // examined.
        output = NormalizeAbsoluteNativePath(outputPath);
        if (output.empty() ||
            ValidateSvgFileName(std::filesystem::path(output).filename().string()) != IconExplorerSvgNameCheck::Valid)
            return fail(SpriteBridgeText(wxTRANSLATE("output_path must be an absolute native path with a .svg filename.")));
    }

    auto job = std::make_shared<SpriteJob>();
    job->legacy = legacy;
    job->tileWidth = tileWidth;
    job->tileHeight = tileHeight;
    job->name = name;
    job->output = output;
    job->useExplorerSelection = useExplorerSelection;
    job->force = force;
    job->active = active;
    // The Explorer is held while its selection is read; the finish holds
    // it again and finds the folder and the selection unchanged.
    MutationScope mutation(m_host.explorer);
    std::vector<std::string>& paths = job->paths;
    IconExplorerController* model = m_host.explorer ? m_host.explorer->Model() : nullptr;
    if (useExplorerSelection) {
        if (!CanCreateSpriteFromExplorerSelection())
            return fail(SpriteBridgeText(wxTRANSLATE("Select between 2 and 1,000 SVG files in Explorer.")));
        job->targets = model->ResolveSelectedFileTargets();
        job->folder = model->CurrentFolderTarget();
        if (!job->folder || !model->SelectionMatches(job->targets))
            return fail(SpriteBridgeText(wxTRANSLATE("The Explorer folder or selected SVG files changed.")));
        wxString refused;
        // Only this branch holds the Explorer. Given paths and a legacy sheet do not depend on its
        // selection.
        if (!mutation.Begin(&refused))
            return fail(refused);
        for (const IconExplorerResolvedFileOperationTarget& target : job->targets)
            paths.push_back(target.entry.id.path);
    } else if (legacy) {
        // A path that cannot be normalized is stored as an empty string and refused in the common
        // loop below, which gives one message for both kinds of source.
        paths.push_back(NormalizeAbsoluteNativePath(legacyPath));
    } else {
        if (givenPaths.size() < kSpriteMinIcons || givenPaths.size() > kSpriteMaxIcons)
            return fail(SpriteBridgeText(wxTRANSLATE("Provide between 2 and 1,000 standalone SVG files.")));
        for (const std::string& path : givenPaths)
            paths.push_back(NormalizeAbsoluteNativePath(path));
    }

    const std::string openPath = WxToPathBytes(active->GetFilePath());
    std::uint64_t budget = kSpriteInputBudgetBytes;
    for (const std::string& path : paths) {
        if (path.empty())
            return fail(SpriteBridgeText(wxTRANSLATE("All input paths must be absolute native file paths.")));
        // Forcing the replacement lets the open document's changes go, but it does not allow
        // building from an outdated input: the icon on disk would lack those changes.
        if (active->IsModified() && !openPath.empty() && IsSamePath(path, openPath))
            return fail(SpriteBridgeText(wxTRANSLATE("An input SVG has unsaved changes. Save it before creating a sprite.")));
        DiskBaseline snapshot;
        wxString text;
        wxString decodeMessage;
        // The budget is passed by reference, so each accepted file leaves less for the next.
        switch (ReadSpriteInput(path, budget, snapshot, text, decodeMessage)) {
        case SpriteReadFailure::Read:
            return fail(SpriteBridgeText(wxTRANSLATE("Unable to read the input SVG safely within the 16 MiB limit: ")) + SpriteShown(path));
        case SpriteReadFailure::Decode:
            return fail(SpriteShown(path) + wxS(": ") + decodeMessage);
        case SpriteReadFailure::None:
            break;
        }
        wxString iconName;
        wxString problem;
        // The last argument asks for the English text, since this failure goes to the calling
        // program.
        if (!SpriteIconName(path, iconName, problem, false))
            return fail(SpriteShown(path) + wxS(": ") + problem);
        // Pushed together for each path, so the indexes of icons, snapshots and paths agree, as
        // the build and the finish expect.
        job->icons.push_back({iconName, text});
        job->snapshots.push_back(std::move(snapshot));
    }
    return job;
}

// Time may have passed since the preparation, so the editor, the Explorer and the inputs are
// checked before the first write. After a successful save the file stays, even if opening the
// sprite fails.
bool ExplorerTransferController::FinishSpriteFromMcp(SpriteJob& job, wxString* message)
{
    if (message)
        message->clear();
    if (!job.document)
        return SpriteFail(message, job.failure.empty() ? SpriteBridgeText(wxTRANSLATE("Unable to prepare the new SVG sprite.")) : job.failure);
    const std::vector<std::string>& paths = job.paths;
    const std::string& output = job.output;
    const std::optional<IconExplorerResolvedFolderMutationTarget>& folder = job.folder;

    // Nothing is written before the editor, the Explorer and every input
    // are checked once more.
    const qvSvgDocument* active = job.active;
    IconExplorerController* model = m_host.explorer ? m_host.explorer->Model() : nullptr;
    // The comparison of the pointers must come first: only when the remembered document is still
    // the active one may it be asked whether it was modified.
    const bool sameState = m_host.documents->ActiveDocument() == active && !m_closed &&
                           !(m_host.interactionBlocked && m_host.interactionBlocked()) && m_host.window->IsEnabled() &&
                           !IsModalDialogShown() && (job.force || !active->IsModified());
    // Sources other than the Explorer's selection pass at once, which also keeps the empty folder
    // from being followed for them.
    const bool sameExplorer = !job.useExplorerSelection || (m_host.explorerShown() && model &&
                                                            model->IsCurrentFolderTarget(*folder) &&
                                                            model->SelectionMatches(job.targets));
    if (!sameState || !sameExplorer)
        return SpriteFail(message, SpriteBridgeText(wxTRANSLATE("The active document or Explorer selection changed.")));
    MutationScope mutation(m_host.explorer);
    if (job.useExplorerSelection) {
        wxString refused;
        if (!mutation.Begin(&refused))
            return SpriteFail(message, refused);
    }
    std::size_t changed = 0;
    // Comes after the Explorer is held and directly before the writing part, which keeps the time
    // between the last comparison and the save short.
    if (!SpriteInputsUnchanged(paths, job.snapshots, &changed))
        return SpriteFail(message, SpriteBridgeText(wxTRANSLATE("An input SVG changed while preparing the sprite: ")) + SpriteShown(paths[changed]));

    // Whether it goes into the shown folder is taken before the save: the
    // refresh that selects it rescans, and the folder is not the current
    // target meanwhile.
    const std::optional<IconExplorerResolvedFolderMutationTarget> shown =
        folder ? folder : (model && !output.empty() ? model->CurrentFolderTarget() : std::nullopt);
    // Only a saved sprite can count: an output of "/a/set.svg" matches when the Explorer shows
    // "/a".
    const bool savedInShownFolder = !output.empty() && shown &&
                                    IsSamePath(std::filesystem::path(output).parent_path().string(),
                                               shown->source.resolvedPath);
    // Takes the session out of the job, so a job can be finished only once; a second call finds no
    // document and fails at the top.
    std::unique_ptr<qvSvgDocument> document = std::move(job.document);
    if (!output.empty()) {
        wxString saveMessage;
        if (!SaveNewSprite(*document, output, saveMessage))
            return SpriteFail(message, saveMessage.empty() ? SpriteBridgeText(wxTRANSLATE("The new SVG sprite could not be saved.")) : saveMessage);
        // The Explorer is refreshed here only when its selection was the source and the file went
        // into that same folder.
        if (job.useExplorerSelection && model &&
            IsSamePath(std::filesystem::path(output).parent_path().string(), folder->source.resolvedPath))
            model->RefreshAndSelect({MakeExplorerPathKey(output)}, true);
    } else {
        // A legacy sheet "/a/icons.svg" suggests "icons-symbols.svg", so that a later save does
        // not propose the name of the sheet itself.
        if (job.legacy)
            document->SetFileName(SpritePath(SpriteStem(paths.front()) + "-symbols.svg"));
        // The folder of the first input becomes the new document's folder, as there is no saved
        // path to take one from.
        document->SetFolder(SpritePath(std::filesystem::path(paths.front()).parent_path().string()));
        // The sprite exists only in memory, so it is marked as changed and counts as having
        // unsaved work.
        document->MarkModified();
    }
    // An empty output gives an empty path, meaning a document without a file. The two failure
    // texts differ because in one case a saved file remains and its path must be told.
    if (!m_host.documents->AttachLoadedDocument(std::move(document), SpritePath(output), false))
        return SpriteFail(message, output.empty() ? SpriteBridgeText(wxTRANSLATE("Unable to open the new SVG sprite."))
                                                  : SpriteBridgeText(wxTRANSLATE("The sprite was saved but could not be opened: ")) + SpriteShown(output));
    // Unlike the window's own command, the two facts vary here: the icons may come from given
    // paths, and the file may lie outside the shown folder or not be saved at all.
    m_host.documents->NoteCreatedSpriteOpened(job.useExplorerSelection, savedInShownFolder);
    m_host.documents->RefreshSpriteEntryList();
    return true;
}

}  // namespace sw
