/*
 * Turns a tool's SVG selection into file targets and digests a plan's explicit inputs, then makes
 * that digest again when the plan is applied. ResolveExplorerSvgSelection hashes the targets it
 * has just resolved, while the two context makers start from the paths recorded in a plan and go
 * through MakeExplorerSourceFingerprint. Both routes meet in CheckFingerprintFolder and
 * FingerprintTargets, so an unchanged folder with unchanged files gives the same digest each time.
 * Nothing is kept here between calls: the state lives in the controller, which can move on between
 * plan and apply, so targets are checked against it before hashing.
 */
#include "mcp/tools/ExplorerContext.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "batch/engine/BatchPlan.h"
#include "common/text/Sha256.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/frame/MainFrame.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/model/ExplorerSource.h"
#include "mcp/protocol/PathText.h"
#include "mcp/tools/Utf8Text.h"
#include "common/text/TextConversion.h"
#include "svg/document/qvSvgDocument.h"

namespace swmcp {

namespace {

// These texts leave through `message` without a category. ResolveExplorerSvgSelection files those
// it meets under stale_selection, and the context makers carry them inside the context. This first
// one covers both a missing controller and an empty path list.
const char* const kContextUnavailable =
    "The explicit batch source context is unavailable. Reopen its folder and plan again.";
const char* const kFolderUnverified =
    "The accepted Explorer folder identity cannot be verified. Wait for scanning to finish and plan again.";
const char* const kFolderReplaced =
    "The Explorer folder was replaced or its identity cannot be verified. Reopen its folder and plan again.";
// Covers three cases: a path the controller cannot resolve to a target, a target that belongs to
// another folder source, and a target whose entry has no file id.
const char* const kInputChanged =
    "An explicit batch input is no longer an unchanged indexed SVG with a verifiable file identity. Refresh its "
    "folder and plan again.";
const char* const kDuplicateInput = "Duplicate explicit batch input paths are not allowed.";
// Goes out without a path, even when it was the check of a single file that failed.
const char* const kContextMoved = "The Explorer source context changed during validation. Plan the batch again.";

sw::IconExplorerController* ContextModel(sw::MainFrame* frame)
{
    return frame ? frame->Explorer().Model() : nullptr;
}

bool ContextKeyLess(const sw::IconExplorerResolvedFileOperationTarget& a,
                    const sw::IconExplorerResolvedFileOperationTarget& b)
{
    // Byte order: a key that is a prefix of another sorts first.
    return a.entry.id.key < b.entry.id.key;
}

// Two absent folder identities compare equal here, so the result means something only because
// CheckFingerprintFolder has already required a set identity on the folder side.
bool SameFolderSource(const sw::IconExplorerSource& a, const sw::IconExplorerSource& b)
{
    return a.token == b.token && a.resolvedKey == b.resolvedKey && a.folderIdentity == b.folderIdentity;
}

}  // namespace

// The targets are taken by value because they are sorted here; the caller's order stays as it was.
// On a duplicate the function returns before `document` is assigned.
bool MakeExplorerFingerprintDocument(const sw::IconExplorerResolvedFolderMutationTarget& folder,
                                     std::vector<sw::IconExplorerResolvedFileOperationTarget> targets,
                                     nlohmann::json& document, std::string& duplicatePath)
{
    // The inputs go into an array, and array order, unlike the order of object keys, reaches the
    // digest. Sorting removes the caller's order and puts equal keys side by side. Keys b, a, b
    // become a, b, b: the test at index 2 finds the duplicate, and as the sort is stable,
    // duplicatePath is the path of the b that was given second.
    std::stable_sort(targets.begin(), targets.end(), ContextKeyLess);
    nlohmann::json inputs = nlohmann::json::array();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const sw::IconExplorerEntry& entry = targets[i].entry;
        if (i > 0 && entry.id.key == targets[i - 1].entry.id.key) {
            duplicatePath = entry.id.path;
            return false;
        }
        // A missing file id is written as 0 in both `device` and `file`. FingerprintTargets
        // refuses such targets before it calls this function, so on that route the zeros do not
        // stand in for an unknown file.
        const sw::IconExplorerFileIdentity& identity = entry.fileIdentity;
        inputs.push_back({{"path", PathTextForReply(entry.id.key)},
                          {"size", identity.size},
                          {"modified", identity.lastWriteTime},
                          {"device", identity.fileId ? identity.fileId->volumeSerial : 0},
                          {"file", identity.fileId ? identity.fileId->fileIndex : 0}});
    }
    nlohmann::json rootFile = nlohmann::json::array();
    // An absent identity becomes a default one, so this function does not fail on it; the
    // fingerprint route has required a set identity beforehand. The bytes are pushed one at a time
    // and become JSON numbers: bytes 1 and 255 give [1,255].
    const sw::IconExplorerFolderIdentity rootIdentity = folder.source.folderIdentity.value_or(sw::IconExplorerFolderIdentity{});
    for (const std::uint8_t byte : rootIdentity.fileId)
        rootFile.push_back(byte);
    // Names, types and values all enter the digest. Renaming or adding a field changes the digest
    // of unchanged files, and a plan holding the earlier digest then no longer matches. The order
    // in which the fields are written here has no effect.
    document = {{"schema", 1},
                {"source_kind", folder.source.token.tag},
                {"source_id", folder.source.token.number},
                {"root", folder.source.resolvedKey},
                {"root_volume", rootIdentity.volumeSerial},
                {"root_file", std::move(rootFile)},
                {"inputs", std::move(inputs)}};
    duplicatePath.clear();
    return true;
}

std::string HashExplorerFingerprintDocument(const nlohmann::json& document)
{
    // nlohmann's objects are key-sorted; dump() without indent is compact.
    return sw::Sha256Hex(document.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict));
}

namespace {

// Steps shared by both ways in: the folder target must be current, pinned
// and carry its identity, and opening its path again must give the same
// folder (one moved into its place under the same name has another
// identity). Null after setting the refusal.
std::optional<sw::IconExplorerResolvedFolderMutationTarget> CheckFingerprintFolder(sw::IconExplorerController& model,
                                                                                   std::string& message,
                                                                                   std::string& failurePath)
{
    const std::optional<sw::IconExplorerResolvedFolderMutationTarget> folder = model.CurrentFolderTarget();
    // The optional tests come before the dereferences that need them. A token tag other than 0 is
    // refused with the same text as a missing identity, and failurePath stays as it was.
    if (!folder || !folder->source.IsResolved() || folder->source.token.tag != 0 || !folder->source.folderIdentity ||
        !folder->source.folderIdentity->IsSet()) {
        message = kFolderUnverified;
        return std::nullopt;
    }
    // Path, generation and token are those already held, so a difference in key or identity comes
    // from what opening the path finds now. The comparison reads `again` after PinExplorerSource
    // has worked on it; testing it earlier would not show the state on disk.
    sw::IconExplorerSource again =
        sw::MakeExplorerSource(folder->source.resolvedPath, folder->generation, folder->source.token);
    const sw::IconExplorerPathResolution pinned = sw::PinExplorerSource(again);
    if (pinned.status != sw::IconExplorerPathStatus::Resolved || !again.IsResolved() ||
        again.resolvedKey != folder->source.resolvedKey || again.folderIdentity != folder->source.folderIdentity) {
        message = kFolderReplaced;
        failurePath = folder->source.resolvedPath;
        return std::nullopt;
    }
    return folder;
}

// The digest of targets resolved against `folder`; `verify` re-reads each
// file's identity on disk (the selection resolution has just done so).
bool FingerprintTargets(sw::IconExplorerController& model, const sw::IconExplorerResolvedFolderMutationTarget& folder,
                        const std::vector<sw::IconExplorerResolvedFileOperationTarget>& targets, bool verify,
                        std::string& fingerprint, std::string& message, std::string& failurePath)
{
    for (const sw::IconExplorerResolvedFileOperationTarget& target : targets) {
        // The folder and the targets come from separate controller calls, so each target is
        // matched to this folder before it is hashed. The file id is required because without it a
        // file replaced under the same name, with equal size and time, would give the same digest.
        if (!SameFolderSource(target.source, folder.source) || !target.entry.fileIdentity.fileId) {
            message = kInputChanged;
            failurePath = target.entry.id.path;
            return false;
        }
    }
    nlohmann::json document;
    std::string duplicate;
    if (!MakeExplorerFingerprintDocument(folder, targets, document, duplicate)) {
        message = kDuplicateInput;
        failurePath = duplicate;
        return false;
    }
    // Runs after the document is built and before `fingerprint` is written, so a refusal here
    // hands out no digest. With `verify` off only the folder is asked about; with it on, the loop
    // stops at the first target that fails.
    bool current = model.IsCurrentFolderTarget(folder);
    for (std::size_t i = 0; current && verify && i < targets.size(); ++i)
        current = model.VerifyFileTargetOnDisk(targets[i]);
    if (!current) {
        message = kContextMoved;
        return false;
    }
    fingerprint = HashExplorerFingerprintDocument(document);
    return true;
}

}  // namespace

bool MakeExplorerSourceFingerprint(sw::IconExplorerController* model, const std::vector<std::string>& paths,
                                   std::string& fingerprint, std::string& message, std::string& failurePath)
{
    // All three outputs start empty, and `fingerprint` is written only as the very last step, so a
    // false return leaves it empty. The context makers depend on this: an empty digest cannot
    // equal the non-empty one a plan recorded.
    fingerprint.clear();
    message.clear();
    failurePath.clear();
    if (!model || paths.empty()) {
        message = kContextUnavailable;
        return false;
    }
    // The folder is checked before any file, so a replaced folder is reported as that and not as a
    // changed input.
    const std::optional<sw::IconExplorerResolvedFolderMutationTarget> folder =
        CheckFingerprintFolder(*model, message, failurePath);
    if (!folder)
        return false;
    std::vector<sw::IconExplorerResolvedFileOperationTarget> targets;
    targets.reserve(paths.size());
    // One path that does not resolve refuses the whole set; a digest over the remaining files
    // would describe a different plan.
    for (const std::string& path : paths) {
        std::optional<sw::IconExplorerResolvedFileOperationTarget> target = model->ResolveFileTargetByPath(path);
        if (!target) {
            message = kInputChanged;
            failurePath = path;
            return false;
        }
        targets.push_back(std::move(*target));
    }
    return FingerprintTargets(*model, *folder, targets, true, fingerprint, message, failurePath);
}

bool ResolveExplorerSvgSelection(sw::MainFrame* frame, const nlohmann::json& params, bool wantFingerprint,
                                 ExplorerSvgSelection& out)
{
    out = ExplorerSvgSelection{};
    out.details = {{"phase", "selection"}, {"path", ""}, {"active_folder", ""}};
    // Leaves `details` and usedExplorerSelection as they stand, so the refusal still names the
    // path that was being worked on and the folder that was open.
    auto fail = [&](const char* category, const std::string& text) {
        out.targets.clear();
        out.fingerprint.clear();
        out.category = category;
        out.message = text;
        return false;
    };
    sw::IconExplorerController* model = ContextModel(frame);
    if (!model)
        return fail("no_active_explorer_folder", "Explorer is not available.");
    const bool hasSelection = params.is_object() && params.contains("use_explorer_selection");
    const bool hasPaths = params.is_object() && params.contains("paths");
    // Both present or both absent is refused, and so are params that are not an object, since then
    // both flags are false. The const lookups by key further down need this test: they are valid
    // only for a key that exists.
    if (hasSelection == hasPaths)
        return fail("invalid_selection", "Exactly one SVG selection source is required.");
    const sw::IconExplorerPresentation& presentation = model->Presentation();
    out.details["active_folder"] = PathTextForReply(presentation.folderPath);
    if (presentation.folderPath.empty() || presentation.generation == 0)
        return fail("no_active_explorer_folder", "No active Explorer folder.");

    if (hasSelection) {
        const nlohmann::json& flag = params["use_explorer_selection"];
        if (!flag.is_boolean() || !flag.get<bool>())
            return fail("invalid_selection", "use_explorer_selection must be true.");
        // Set before resolving, so it is true on the refusals that follow as well. This route
        // keeps the controller's order and returns without a fingerprint, even when one was asked
        // for.
        out.usedExplorerSelection = true;
        out.targets = model->ResolveSelectedFileTargets();
        if (out.targets.empty())
            return fail("no_eligible_selection", "No eligible SVG files are selected.");
        if (!model->SelectionMatches(out.targets))
            return fail("stale_selection", "The Explorer selection is stale.");
        return true;
    }

    const nlohmann::json& paths = params["paths"];
    if (!paths.is_array() || paths.empty())
        return fail("invalid_selection", "paths must be a non-empty array.");
    std::set<std::string> keys;
    std::vector<sw::IconExplorerResolvedFileOperationTarget> targets;
    for (const nlohmann::json& element : paths) {
        // Clears the previous element's path, so that a malformed element is not reported under
        // its neighbour's name.
        out.details["path"] = "";
        // The type test has to come first, because get_ref throws when the element is not a
        // string.
        if (!element.is_string() || element.get_ref<const std::string&>().empty() ||
            element.get_ref<const std::string&>().find('\0') != std::string::npos)
            return fail("invalid_path", "Every path must be a non-empty string without NUL.");
        const std::string& path = element.get_ref<const std::string&>();
        out.details["path"] = PathTextForReply(path);
        std::optional<sw::IconExplorerResolvedFileOperationTarget> target = model->ResolveFileTargetByPath(path);
        if (target) {
            // Compares resolved keys and not the given text, so two spellings that resolve to one
            // file count as a duplicate.
            if (!keys.insert(target->entry.id.key).second)
                return fail("invalid_selection", "Duplicate SVG paths are not allowed.");
            targets.push_back(std::move(*target));
            continue;
        }
        // A listed file that no longer matches its listing is stale, not
        // foreign: the agent should refresh rather than pick another path.
        const sw::IconExplorerPathResolution resolved = sw::ResolveExplorerPath(path);
        if (resolved.status == sw::IconExplorerPathStatus::Resolved && !resolved.resolvedKey.empty()) {
            for (const sw::IconExplorerEntry& entry : model->Entries())
                if (entry.kind == sw::IconExplorerEntryKind::SvgFile && entry.id.key == resolved.resolvedKey)
                    return fail("stale_selection", "An Explorer SVG path changed after it was indexed.");
        }
        return fail("invalid_path",
                    "A path is not a current indexed SVG file in the active Explorer folder. Open its folder in "
                    "Explorer and plan again.");
    }
    std::stable_sort(targets.begin(), targets.end(), ContextKeyLess);
    out.details["path"] = "";
    // Each target was opened and its identity compared with the listing
    // while it was resolved above, in this same turn of the main thread; a
    // second open of every file would only repeat that (and the engine
    // proves the bytes it reads again when it commits). What is checked
    // again is that the listing still holds every target.
    for (const sw::IconExplorerResolvedFileOperationTarget& target : targets)
        if (!model->IsFileTargetCurrent(target, false))
            return fail("stale_selection", "One or more Explorer SVG paths became stale.");
    if (wantFingerprint) {
        // The targets were resolved and verified on disk just now, in this
        // same turn of the main thread: the digest is made from them rather
        // than by resolving and reading every file a second time.
        std::string message;
        std::string failurePath;
        const std::optional<sw::IconExplorerResolvedFolderMutationTarget> folder =
            CheckFingerprintFolder(*model, message, failurePath);
        // CheckFingerprintFolder has set the message when `folder` is empty, and the short circuit
        // then keeps it from being dereferenced. failurePath may be empty, in which case the
        // refusal names no file.
        if (!folder || !FingerprintTargets(*model, *folder, targets, false, out.fingerprint, message, failurePath)) {
            out.details["path"] = PathTextForReply(failurePath);
            return fail("stale_selection", message);
        }
    }
    // Handed over only after the last check, so targets and fingerprint become visible to the
    // caller together.
    out.targets = std::move(targets);
    return true;
}

std::optional<std::string> GetCurrentEditorFileReference(sw::MainFrame* frame)
{
    const sw::SvgCanvas* canvas = frame ? frame->GetCanvas() : nullptr;
    const qvSvgDocument* document = canvas ? canvas->GetDocument() : nullptr;
    if (!document || document->GetFilePath().empty())
        return std::nullopt;
    const sw::IconExplorerPathResolution resolved = sw::ResolveExplorerPath(sw::WxToPathBytes(document->GetFilePath()));
    // Both tests matter because callers take any value returned here as an open file and do not
    // test it for emptiness.
    if (resolved.status != sw::IconExplorerPathStatus::Resolved || resolved.resolvedPath.empty())
        return std::nullopt;
    return resolved.resolvedPath;
}

void CaptureEditorContextForExport(sw::MainFrame* frame, sw::IconExplorerExportContext& context)
{
    // Clears just the four fields this function owns, so a reused context keeps no earlier editor
    // file; its other fields are left alone. Without a controller, generation and revision stay 0.
    context.openEditorDocument.reset();
    context.unsavedEditorDocument.reset();
    context.explorerGeneration = 0;
    context.explorerRevision = 0;
    if (const std::optional<std::string> file = GetCurrentEditorFileReference(frame)) {
        context.openEditorDocument = std::filesystem::path(*file);
        // The frame and canvas need no null test here: a returned reference means that both were
        // found a moment ago.
        const qvSvgDocument* document = frame->GetCanvas()->GetDocument();
        if (document && document->IsModified())
            context.unsavedEditorDocument = std::filesystem::path(*file);
    }
    if (const sw::IconExplorerController* model = ContextModel(frame)) {
        context.explorerGeneration = model->Presentation().generation;
        context.explorerRevision = model->Presentation().revision;
    }
}

sw::IconExplorerBatchContext MakeExplorerBatchContext(sw::MainFrame* frame, const sw::IconExplorerBatchPlan& plan)
{
    sw::IconExplorerBatchContext context;
    if (const std::optional<std::string> file = GetCurrentEditorFileReference(frame)) {
        context.editorDocumentPath = sw::PathBytesToWx(*file);
        context.hasEditorDocument = true;
    }
    sw::IconExplorerController* model = ContextModel(frame);
    if (model) {
        context.explorerGeneration = model->Presentation().generation;
        context.explorerRevision = model->Presentation().revision;
    }
    // Digests the paths stored in the plan as they are on disk now. A null model is passed on as
    // it is, since MakeExplorerSourceFingerprint turns it into a refusal. A plan without a
    // recorded digest skips this, and its context digest stays empty too.
    if (!plan.explicitContext.empty()) {
        std::vector<std::string> paths;
        paths.reserve(plan.items.size());
        for (const sw::IconExplorerBatchSelectionItem& item : plan.items)
            paths.push_back(sw::WxToPathBytes(item.path));
        std::string failurePath;
        if (!MakeExplorerSourceFingerprint(model, paths, context.explicitContext, context.contextMessage,
                                           failurePath))
            context.contextPath = sw::PathBytesToWx(failurePath);
    }
    return context;
}

sw::IconExplorerExportContext MakeExplorerExportContext(sw::MainFrame* frame, const sw::IconExplorerExportPlan& plan)
{
    sw::IconExplorerExportContext context;
    CaptureEditorContextForExport(frame, context);
    if (!plan.context.sourceContextKey.empty()) {
        std::vector<std::string> paths;
        paths.reserve(plan.inputs.size());
        for (const sw::IconExplorerExportInput& input : plan.inputs)
            paths.push_back(input.path.native());
        std::string failurePath;
        // On failure sourceContextKey is left empty, `message` holds the reason and `folder` takes
        // the path concerned, which may be an input file as well as the folder.
        if (!MakeExplorerSourceFingerprint(ContextModel(frame), paths, context.sourceContextKey, context.message,
                                           failurePath))
            context.folder = std::filesystem::path(failurePath);
    }
    return context;
}

}  // namespace swmcp
