/*
 * Holds the decisions and small process-wide state behind opening, naming, saving and closing
 * documents, with all interaction passed in as callbacks. The state lives in statics: the untitled
 * counter, two start-up flags, the dialog folders, one pending sprite request and a cached option.
 * What must outlast the run goes through the current settings store, and a run without a store
 * falls back to defaults. The folders have to be loaded before the first dialog uses them and
 * saved explicitly afterwards, because changing them in memory writes nothing.
 */
#include "editor/documents/DocumentRoad.h"

#include <filesystem>

#include <wx/intl.h>

#include "common/settings/Settings.h"
#include "svg/validation/OpenFindings.h"

namespace sw {

namespace {

constexpr char kLastOpenDirKey[] = "Folders/LastOpenDir";
constexpr char kLastSaveAsDirKey[] = "Folders/LastSaveAsDir";

int g_untitledDocumentCounter = 1;
bool g_newDocumentDialogEnabled = false;
bool g_launchedForDeepLink = false;

struct SpriteEntryRequest {
    wxString iconId;
    wxString svgPath;
};

// Returns a reference to the single slot, so setting a second request replaces the first and
// assigning an empty one clears it.
SpriteEntryRequest& PendingSpriteEntry()
{
    static SpriteEntryRequest request;
    return request;
}

}  // namespace

InteractiveDocumentOpenResult RunInteractiveOpenSteps(const swsvg::InteractiveDocumentOpenSteps& steps)
{
    return swsvg::EvaluateOpenSteps(steps);
}

// Control reaches a true result by three ways only: nothing unsaved, Discard, or a save that
// returned Saved. Any other answer or outcome ends in false, which keeps the document open.
bool RunSaveChangesPrompt(const SaveChangesPromptSteps& steps)
{
    if (!steps.hasUnsavedChanges || !steps.hasUnsavedChanges())
        return true;
    if (steps.beforeQuestion)
        steps.beforeQuestion();
    const InteractiveDirtyDocumentChoice choice = steps.ask ? steps.ask() : InteractiveDirtyDocumentChoice::Cancel;
    if (choice == InteractiveDirtyDocumentChoice::Discard)
        return true;
    if (choice != InteractiveDirtyDocumentChoice::Save)
        return false;
    // The path is tested only after the answer was Save; a document without one goes to Save As,
    // as does a record whose path test is empty.
    const bool inPlace = steps.hasFilePath && steps.hasFilePath();
    const std::function<InteractiveDocumentSaveResult()>& save = inPlace ? steps.saveInPlace : steps.saveAs;
    const InteractiveDocumentSaveResult result = save ? save() : InteractiveDocumentSaveResult::Failed;
    if (result == InteractiveDocumentSaveResult::Saved)
        return true;
    // Cancelled falls through silently, since the user ended that save deliberately; both outcomes
    // still return false.
    if (result == InteractiveDocumentSaveResult::Failed && steps.reportSaveFailure)
        steps.reportSaveFailure();
    return false;
}

wxString FormatSaveChangesQuestion(const wxString& displayTitle, bool inlineDocument)
{
    wxString text =
        displayTitle.empty()
            ? wxString(_("The document has unsaved changes.\nDo you want to save before quitting?"))
            : wxString::Format(_("The document \"%s\" has unsaved changes.\nDo you want to save before quitting?"),
                               displayTitle);
    return inlineDocument ? swsvg::WrapMessageText(text) : text;
}

InteractiveDocumentSaveResult ClassifySaveOutcome(bool saved, const qvSvgDocument& document)
{
    // Success is tested first, so the document's cancel flag matters only for a save that did not
    // succeed.
    if (saved)
        return InteractiveDocumentSaveResult::Saved;
    return document.WasSaveCancelled() ? InteractiveDocumentSaveResult::Cancelled
                                       : InteractiveDocumentSaveResult::Failed;
}

// The number is used up even if the caller drops the name: the first call gives number 1, and a
// peek after it returns 2.
wxString TakeDefaultDocumentName() { return wxString::Format(wxS("%s %d"), _("Icon"), g_untitledDocumentCounter++); }

int PeekUntitledDocumentNumber() { return g_untitledDocumentCounter; }

bool IsNewDocumentDialogEnabled() { return g_newDocumentDialogEnabled; }

void EnableNewDocumentDialog() { g_newDocumentDialogEnabled = true; }

LastFolders& DocumentFolders()
{
    static LastFolders folders;
    return folders;
}

void LoadLastFolders()
{
    SettingsStore* store = CurrentSettingsStore();
    if (!store)
        return;
    // Shared by both reads, but used only after a read succeeds, so a missing second key cannot
    // pick up the first folder.
    std::string value;
    if (store->ReadText(kLastOpenDirKey, value))
        DocumentFolders().open = wxString::FromUTF8(value);
    if (store->ReadText(kLastSaveAsDirKey, value))
        DocumentFolders().saveAs = wxString::FromUTF8(value);
}

bool SaveLastFolders()
{
    SettingsStore* store = CurrentSettingsStore();
    if (!store)
        return false;
    store->WriteText(kLastOpenDirKey, DocumentFolders().open.utf8_string());
    store->WriteText(kLastSaveAsDirKey, DocumentFolders().saveAs.utf8_string());
    return store->Flush();
}

void SetPendingSpriteEntryRequest(const wxString& iconId, const wxString& svgPath)
{
    PendingSpriteEntry() = SpriteEntryRequest{iconId, svgPath};
}

bool IsSpriteEntryPending() { return !PendingSpriteEntry().iconId.empty(); }

bool IsSpriteEntryPendingFor(const wxString& path)
{
    // The id test also guards the cleared state: after a take both strings are empty, and an empty
    // path would otherwise match.
    const SpriteEntryRequest& request = PendingSpriteEntry();
    // Exact characters: a path that differs only in letter case names
    // another file here.
    return !request.iconId.empty() && request.svgPath == path;
}

std::optional<wxString> TakeSpriteEntryRequest(const wxString& path)
{
    if (!IsSpriteEntryPendingFor(path))
        return std::nullopt;
    // Copied out before the slot is reset, because the reset empties the string it comes from.
    wxString id = PendingSpriteEntry().iconId;
    PendingSpriteEntry() = SpriteEntryRequest{};
    return id;
}

// Scans on after the first match to detect a duplicate. With ids a, b, a, asking for b gives 1,
// while asking for a finds 0, meets index 2 and gives none.
std::optional<std::size_t> FindUniqueSpriteEntry(const std::vector<wxString>& entryIds, const wxString& id)
{
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < entryIds.size(); ++i) {
        if (entryIds[i] != id)
            continue;
        if (found)
            return std::nullopt;
        found = i;
    }
    return found;
}

namespace {

// Three states: unset means the store has not been asked yet, which differs from a stored false.
std::optional<bool>& FileDimensionsFlag()
{
    static std::optional<bool> flag;
    return flag;
}

constexpr char kFileDimensionsKey[] = "Options/FileDimensionsMessageNotAgain";

}  // namespace

bool FileDimensionsMessageNotAgain()
{
    std::optional<bool>& flag = FileDimensionsFlag();
    if (!flag) {
        std::string value;
        SettingsStore* store = CurrentSettingsStore();
        // The first call settles the answer for the run, false included when there is no store or
        // key, so the store must be installed before it. Only "1" and "true" count as on.
        flag = store && store->ReadText(kFileDimensionsKey, value) && (value == "1" || value == "true");
    }
    return *flag;
}

void SetFileDimensionsMessageNotAgain(bool notAgain)
{
    // Set before the store is touched, so later calls see the new answer even without a store, and
    // a first read never overrides it.
    FileDimensionsFlag() = notAgain;
    if (SettingsStore* store = CurrentSettingsStore())
        store->WriteText(kFileDimensionsKey, notAgain ? "1" : "0");
}

// Unlike the canvas option this is read from the store on each call, so a change in the store
// takes effect without a restart.
bool ExplorerAutoSaveIconsEnabled()
{
    std::string value;
    const SettingsStore* store = CurrentSettingsStore();
    return store && store->ReadText("UI/IconExplorerAutoSaveIcons", value) && (value == "1" || value == "true");
}

void SetExplorerAutoSaveIcons(bool on)
{
    // Written through at once: another editor started next reads it.
    if (SettingsStore* store = CurrentSettingsStore()) {
        store->WriteText("UI/IconExplorerAutoSaveIcons", on ? "1" : "0");
        store->Flush();
    }
}

bool IsLaunchedForDeepLink() { return g_launchedForDeepLink; }

void SetLaunchedForDeepLink(bool launched) { g_launchedForDeepLink = launched; }

// Looks only at the first character: an empty path is refused like a relative one, and whether the
// folder exists is not checked here.
wxString CheckMcpSavePath(const wxString& path)
{
    // Every absolute path here starts with "/"; what does not is resolved
    // against whatever folder the editor happens to run in, and "~" is not
    // expanded by the file functions, so both would write somewhere the
    // caller did not mean.
    if (path.StartsWith(wxS("/")))
        return wxString();
    // The bridge's own refusal: English whatever the interface language.
    return wxString::FromUTF8(
        wxTRANSLATE("Path is not an absolute path. Use an absolute path such as /home/user/Downloads/file.svg, or "
                    "use document_getSvg and save the SVG yourself."));
}

wxString FormatQuotedCommandLine(const std::vector<std::string>& arguments)
{
    wxString line;
    for (const std::string& argument : arguments) {
        // Even an empty argument adds its two quotes, so the line is empty only before the first
        // argument and no blank is lost.
        if (!line.empty())
            line += wxS(' ');
        line += wxS('"');
        for (const wxUniChar c : wxString::FromUTF8(argument)) {
            // The escape goes in front of the character itself: the argument a"b is written as
            // "a\"b", and a single backslash comes out as two.
            if (c == wxS('"') || c == wxS('\\'))
                line += wxS('\\');
            line += c;
        }
        line += wxS('"');
    }
    return line;
}

wxString ChooseSaveAsFolder(const wxString& documentPath, const wxString& documentFolder,
                            const wxString& lastSaveAsFolder)
{
    if (!documentPath.empty())
        return lastSaveAsFolder;
    // Reached only for a document without a path; the result can still be empty when no last
    // folder is known.
    return documentFolder.empty() ? lastSaveAsFolder : documentFolder;
}

}  // namespace sw
