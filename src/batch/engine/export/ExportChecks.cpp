/*
 * Compares what an export plan recorded with what is there now, and turns the first mismatch into
 * a false result with a finding or a reason text. The file checks take a fresh snapshot, by path
 * or inside a held folder, and what they manage to read goes to CompareWithPlanned, which picks
 * the cause word. The Editor checks resolve the unsaved document once, then match each path by key
 * and, failing that, by file identity. Nothing is kept here between calls: results leave through
 * the sink or the reference arguments, and the caller decides when a check runs again.
 */
#include "batch/engine/export/ExportChecks.h"

#include <optional>

#include <wx/string.h>

#include "batch/options/BatchStyleSnapshot.h"
#include "common/files/SourceFile.h"
#include "common/text/Sha256.h"

namespace sw {

namespace {

// Returns false in every case, so a check can record its refusal and leave in one return
// statement. The sink is passed by value, but its members are references and a pointer, so the
// writes reach the caller's run.
bool Refuse(ExportCheckSink sink, const std::string& code, const std::string& text, const std::filesystem::path& path,
            const std::string& cause)
{
    AddExportDiagnostic(sink.diagnostics, code, text, path, "preflight", cause);
    sink.message = text;
    return false;
}

// The same with the text as a note, which the sink gets too when it asks.
bool Refuse(ExportCheckSink sink, const std::string& code, const TextNote& note, const std::filesystem::path& path,
            const std::string& cause)
{
    AddExportDiagnostic(sink.diagnostics, code, note, path, "preflight", cause);
    // The reason is copied from the finding just appended, so that both carry the same text with
    // the note's parts filled in.
    sink.message = sink.diagnostics.back().message;
    if (sink.note)
        *sink.note = note;
    return false;
}

wxString ToWx(const std::filesystem::path& path)
{
    return wxString::FromUTF8(path.string());
}

// One file known in two ways: by the key of its resolved path, and by volume and file index when
// it could be read. The identity still matches when the same file is reached under another name,
// such as a hard link.
struct DocumentKey {
    std::string key;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> identity;
};

// Gets the pair by reading the file's snapshot, so it costs a file read; a file that cannot be
// read has no identity.
std::optional<std::pair<std::uint64_t, std::uint64_t>> IdentityOf(const std::filesystem::path& path)
{
    DiskBaseline baseline;
    if (!ReadSourceFileSnapshot(path, baseline, nullptr, 0))
        return std::nullopt;
    return std::make_pair(baseline.volumeSerial, baseline.fileIndex);
}

// An empty result means the Editor holds no unsaved document, and the callers then answer false
// without looking at any path.
std::optional<DocumentKey> UnsavedDocument(const IconExplorerExportContext& context)
{
    if (!context.unsavedEditorDocument)
        return std::nullopt;
    const std::filesystem::path stripped = StripExtendedPrefix(*context.unsavedEditorDocument);
    std::error_code error;
    // weakly_canonical also accepts a path whose last parts do not exist, so a document not on
    // disk still gets a key. If resolving fails, the stripped path is used as it stands.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(stripped, error);
    if (error)
        resolved = stripped;
    return DocumentKey{PathKey(resolved), IdentityOf(stripped)};
}

bool IsDocument(const DocumentKey& document, const std::filesystem::path& path)
{
    // The key is compared first because it needs no file access; the identity costs a read of the
    // file for each path asked about.
    if (PathKey(path) == document.key)
        return true;
    // The document's identity must be present: two files that both could not be read would
    // otherwise compare equal as two empty optionals.
    return document.identity && IdentityOf(path) == document.identity;
}

}  // namespace

namespace {

// The verdict on a file read again against its planned snapshot.
bool CompareWithPlanned(const IconExplorerExportFileSnapshot& now, const IconExplorerExportFileSnapshot& planned,
                        const std::string& code, const std::filesystem::path& path, ExportCheckSink sink);

// Sources and overlays are read under the source limit, outputs under the
// output limit.
std::uint64_t PlannedFileByteLimit(const IconExplorerExportPlan& plan, const std::string& code)
{
    // The code word alone decides. Protected inputs are checked under "source_changed" and so get
    // the source limit, while "output_changed", "stage_failed" and "commit_failed" get the output
    // limit.
    const bool sourceSide = code == "source_changed" || code == "overlay_changed";
    return sourceSide ? plan.options.sourceByteLimit : plan.options.outputByteLimit;
}

}  // namespace

bool CheckPlannedFileUnchanged(const IconExplorerExportPlan& plan, const std::filesystem::path& path,
                               const IconExplorerExportFileSnapshot& planned, const std::string& code,
                               ExportCheckSink sink)
{
    // Cleared first, so that a check that passes leaves no reason from an earlier one.
    sink.message.clear();
    const std::uint64_t limit = PlannedFileByteLimit(plan, code);
    IconExplorerExportFileSnapshot now;
    std::string reason;
    if (!CaptureFileSnapshot(path, now, nullptr, reason, !planned.exists, limit)) {
        const swplatform::PathStatus status = swplatform::QueryPathStatus(path, false);
        // Only a plain absence counts as missing. NotFound together with some other error, such as
        // a denied folder, is reported as input_unavailable.
        const bool missing = status.type == swplatform::PathType::NotFound &&
                             (!status.error || status.error == std::errc::no_such_file_or_directory);
        return Refuse(sink, code,
                      TextNote(SW_TEXT("A planned file is missing or cannot be read safely. Plan the export again. "
                                       "{reason}"))
                          .Part("reason", TextNote(reason)),
                      path, missing ? "input_missing" : "input_unavailable");
    }
    return CompareWithPlanned(now, planned, code, path, sink);
}

bool CheckPlannedFileUnchangedIn(const IconExplorerExportPlan& plan, const swplatform::ScopedFileHandle& folder,
                                 const std::string& name, const std::filesystem::path& path,
                                 const IconExplorerExportFileSnapshot& planned, const std::string& code,
                                 ExportCheckSink sink)
{
    sink.message.clear();
    // A name that is not a plain file name component is not looked up in the folder; the walk by
    // path judges it instead.
    if (!IsSafeFileNameComponent(name))
        return CheckPlannedFileUnchanged(plan, path, planned, code, sink);
    // A file planned absent is looked for, not opened.
    if (!planned.exists) {
        const swplatform::PathStatus status = swplatform::QueryStatusIn(folder, name);
        // Anything but a clear absence, a failed status query included, goes on to the open below.
        if (status.type == swplatform::PathType::NotFound && !status.error)
            return true;
    }
    const std::uint64_t limit = PlannedFileByteLimit(plan, code);
    IconExplorerExportFileSnapshot now;
    swplatform::ScopedFileHandle file;
    const std::error_code opened =
        IsSafeFileNameComponent(name) ? swplatform::OpenForReadingIn(folder, name, file)
                                      : std::make_error_code(std::errc::invalid_argument);
    // The file can vanish between the status query and the open; for a planned absence that is
    // still the planned state.
    if (opened == std::errc::no_such_file_or_directory && !planned.exists)
        return true;
    DiskBaseline baseline;
    // A failed open or read is not reported from here: the walk by path decides, and tells a
    // missing file from an unavailable one.
    if (opened || !ReadOpenedSourceFileForComparison(file.Descriptor(), baseline, nullptr, limit))
        return CheckPlannedFileUnchanged(plan, path, planned, code, sink);
    now = SnapshotOf(baseline);
    return CompareWithPlanned(now, planned, code, path, sink);
}

namespace {

// The order of the tests fixes which cause is reported: existence, content, modification time,
// then identity. A file replaced by one with other bytes is content_changed, not identity_changed.
bool CompareWithPlanned(const IconExplorerExportFileSnapshot& now, const IconExplorerExportFileSnapshot& planned,
                        const std::string& code, const std::filesystem::path& path, ExportCheckSink sink)
{
    if (now.exists != planned.exists)
        return Refuse(sink, code,
                      TextNote(SW_TEXT("A planned file's existence changed after planning. Plan the export again.")),
                      path, "existence_changed");
    if (!now.exists)
        return true;
    const bool sameIdentity = now.volumeSerial == planned.volumeSerial && now.fileIndex == planned.fileIndex;
    // All of it must match, so a file rewritten with the same bytes does not pass.
    if (sameIdentity && now.lastWriteTime == planned.lastWriteTime && now.size == planned.size &&
        now.sha256 == planned.sha256)
        return true;
    if (now.sha256 != planned.sha256 || now.size != planned.size)
        return Refuse(sink, code,
                      TextNote(SW_TEXT("A planned file's content changed after planning. Plan the export again.")),
                      path, "content_changed");
    // Size and hash are equal by now, so with the same identity only the modification time can
    // differ. The same bytes under a new file index fall through to identity_changed, whatever
    // their time.
    if (sameIdentity)
        return Refuse(sink, code,
                      TextNote(SW_TEXT("A planned file's modification time changed after planning. Plan the export "
                                       "again.")),
                      path, "metadata_changed");
    return Refuse(sink, code,
                  TextNote(SW_TEXT("A planned file was replaced with a different file identity after planning. Plan "
                                   "the export again.")),
                  path, "identity_changed");
}

}  // namespace

// An input held in memory is judged by its own bytes and its path is not read; any other input is
// checked as a file on disk.
bool CheckPlannedSourceUnchanged(const IconExplorerExportPlan& plan, const IconExplorerExportInput& input,
                                 ExportCheckSink sink)
{
    if (!input.memoryBytes)
        return CheckPlannedFileUnchanged(plan, input.path, input.snapshot, "source_changed", sink);
    sink.message.clear();
    const std::uint64_t limit = plan.options.sourceByteLimit;
    // A limit of 0 means no limit here. With a limit of 100, 101 bytes are refused before any
    // hashing and 100 go on. Refuse is not used because the finding and the reason carry different
    // texts.
    if (limit != 0 && input.memoryBytes->size() > limit) {
        AddExportDiagnostic(sink.diagnostics, "source_changed",
                            TextNote(SW_TEXT("Frozen input content changed after planning.")), input.path, "preflight");
        sink.message = SW_TEXT("Frozen source exceeds the byte limit.");
        return false;
    }
    IconExplorerExportFileSnapshot now;
    now.exists = true;
    now.size = input.memoryBytes->size();
    now.sha256 = Sha256Hex(*input.memoryBytes);
    // The whole snapshot is compared, while only existence, size and hash are set above. The
    // planned snapshot of such an input must therefore hold default values for identity and time
    // too.
    if (now == input.snapshot)
        return true;
    return Refuse(sink, "source_changed", TextNote(SW_TEXT("Frozen input content changed after planning.")), input.path,
                  {});
}

bool CheckSavedStyleDependency(const IconExplorerExportPlan& plan, const BatchStyleSnapshot* styles,
                               ExportCheckSink sink)
{
    if (!plan.options.style)
        return true;
    const IconExplorerBatchStyleOptions& style = *plan.options.style;
    const std::filesystem::path library(style.libraryPath.utf8_string());
    // A plan made under filesystem grants cannot also use a saved style, so this is refused before
    // the library is looked at.
    if (plan.context.grants)
        return Refuse(sink, "invalid_options",
                      TextNote(SW_TEXT("The typed saved-style mode is not a filesystem grant.")), library,
                      "style_dependency");
    // Filled by the missing-library case or by a failing Verify; these are the only two ways to
    // reach the last return.
    std::string code;
    std::string text;
    if (!styles) {
        code = "batch.style.library_unavailable";
        text = SW_TEXT("The saved style library is unavailable.");
    } else if (styles->Verify(style, code, text)) {
        // Returns true when the path is not the library. On a match Refuse has already recorded
        // the finding, so the loops only pass the false on.
        auto aliases = [&](const std::filesystem::path& path) {
            return styles->IsLibraryPath(style, ToWx(path))
                       ? Refuse(
                             sink, "style_library_alias",
                             TextNote(SW_TEXT(
                                 "A planned source or output now aliases the saved style library. Go Back and preview "
                                 "again.")),
                             path, "style_dependency")
                       : true;
        };
        for (const IconExplorerExportInput& input : plan.inputs) {
            if (!aliases(input.path))
                return false;
        }
        for (const IconExplorerExportOutput& output : plan.outputs) {
            if (!aliases(output.path))
                return false;
        }
        return true;
    }
    return Refuse(sink, code, text, library, "style_dependency");
}

// Both contexts must be of the same kind: if just one of them has grants, neither branch can set
// `same`, and the check fails.
bool SameExportContext(const IconExplorerExportContext& captured, const IconExplorerExportContext& current,
                       bool frozen, std::vector<IconExplorerExportDiagnostic>& diagnostics)
{
    bool same = false;
    if (captured.grants) {
        std::string ignored;
        // The held folders are proved once and the result serves both comparisons below, inputs
        // and protected paths.
        const HeldFolderKeys held = current.grants ? ProveHeldFolders(current.grants->heldFolders) : HeldFolderKeys();
        // With grants, a frozen plan needs a non-empty source key equal to the captured one, and
        // any other plan needs it empty. Explorer generation and revision must both be 0.
        same = current.grants.has_value() &&
               (frozen ? !current.sourceContextKey.empty() && current.sourceContextKey == captured.sourceContextKey
                       : current.sourceContextKey.empty()) &&
               current.explorerGeneration == 0 && current.explorerRevision == 0 &&
               MatchesGrantedInputs(captured.grants->inputs, current.grants->inputs, ignored, false, &held) &&
               MatchesGrantedInputs(captured.grants->protectedPaths, current.grants->protectedPaths, ignored, frozen,
                                    &held);
    } else if (!current.grants) {
        // A captured key decides alone. Without one, generation and revision must both match:
        // captured 4 and 7 against current 4 and 8 is a change.
        if (!captured.sourceContextKey.empty())
            same = !current.sourceContextKey.empty() && current.sourceContextKey == captured.sourceContextKey;
        else
            same = current.explorerGeneration == captured.explorerGeneration &&
                   current.explorerRevision == captured.explorerRevision;
    }
    if (same)
        return true;
    TextNote text(SW_TEXT("The Explorer source context or selection changed after planning. Plan the export again."));
    if (captured.grants)
        text = TextNote(SW_TEXT("The filesystem input grant changed or became unavailable. Plan the export again."));
    else if (!captured.sourceContextKey.empty() && !current.message.empty())
        text = TextNote(current.message);
    // The finding names the current folder only when the captured context had a source key;
    // otherwise its path is empty.
    AddExportDiagnostic(diagnostics, "source_changed", text,
                        captured.sourceContextKey.empty() ? std::filesystem::path() : current.folder, "preflight",
                        "context_changed");
    return false;
}

bool ContextHasUnsavedSource(const IconExplorerExportContext& context,
                             const std::vector<IconExplorerExportInput>& inputs)
{
    const std::optional<DocumentKey> document = UnsavedDocument(context);
    if (!document)
        return false;
    for (const IconExplorerExportInput& input : inputs) {
        // Inputs held in memory are passed over, since their bytes do not come from the file the
        // Editor has open.
        if (!input.memoryBytes && IsDocument(*document, input.path))
            return true;
    }
    return false;
}

bool ContextHasUnsavedOverlay(const IconExplorerExportContext& context,
                              const std::vector<IconExplorerExportOverlay>& overlays)
{
    const std::optional<DocumentKey> document = UnsavedDocument(context);
    if (!document)
        return false;
    for (const IconExplorerExportOverlay& overlay : overlays) {
        if (IsDocument(*document, overlay.path))
            return true;
    }
    return false;
}

// Adds no finding of its own, only the reason text; the caller reports it under the code of its
// step.
bool VerifyRetainedDirectories(bool frozen, const std::vector<IconExplorerExportFolderIdentity>& identities,
                               const RetainedFolders& retained, std::string& message)
{
    if (frozen && !RecheckFolderIdentities(nullptr, identities, message))
        return false;
    for (const RetainedFolder& folder : retained) {
        swplatform::ScopedFileHandle again;
        swplatform::FileIdentity now;
        // Each folder is opened anew from its path. The tests run in order, so the identity is
        // queried only on a folder that opened, and compared only when the query succeeded; a
        // failure at any of the three counts as a change.
        if (swplatform::OpenFolderPathWithoutLinks(folder.path, again) || swplatform::QueryIdentity(again, now) ||
            !(now == folder.identity)) {
            message = SW_TEXT("An output directory or ancestor changed after planning. Plan the export again.");
            return false;
        }
    }
    return true;
}

}  // namespace sw
