// The headless part of the document road of the main window: the outcomes
// of an interactive open and of the unsaved-changes question, the runner of
// the question's seven steps, the names of new icons, the folders the file
// dialogs start in, the pending `--sprite-entry` request, the checks the MCP
// saves make of a path, and the small texts of the File menu. Nothing here
// shows a window; the frame fills the steps with its boxes and dialogs, and
// tests fill them with scripted answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

// The outcome of every interactive open; the values are stable.
using InteractiveDocumentOpenResult = swsvg::InteractiveDocumentOpenResult;

// The answer to "Unsaved Changes".
enum class InteractiveDirtyDocumentChoice : int { Save = 0, Discard = 1, Cancel = 2 };

// What the save that the answer started came to.
enum class InteractiveDocumentSaveResult : int { Saved = 0, Cancelled = 1, Failed = 2 };

// Runs the ten open steps (already active, reactivate, open elsewhere, load,
// Explorer target, replace, caller guard, attach, on-cancelled, on-failed)
// in their fixed order; an empty step is skipped.
InteractiveDocumentOpenResult RunInteractiveOpenSteps(const swsvg::InteractiveDocumentOpenSteps& steps);

// The unsaved-changes question as seven optional steps. An empty test counts
// as false, an empty question as Cancel and an empty save as Failed, so that
// a half-filled record can never drop changes.
struct SaveChangesPromptSteps {
    std::function<bool()> hasUnsavedChanges;
    std::function<void()> beforeQuestion;
    std::function<InteractiveDirtyDocumentChoice()> ask;
    std::function<bool()> hasFilePath;
    std::function<InteractiveDocumentSaveResult()> saveInPlace;
    std::function<InteractiveDocumentSaveResult()> saveAs;
    std::function<void()> reportSaveFailure;
};

// True when the caller may replace or close the document: nothing to save,
// changes discarded, or saved. A failed save is reported, a cancelled one
// is not.
bool RunSaveChangesPrompt(const SaveChangesPromptSteps& steps);

// The question's text for a document title (empty: the untitled form);
// wrapped for inline documents, whose titles are long.
wxString FormatSaveChangesQuestion(const wxString& displayTitle, bool inlineDocument);

// A save's outcome from its success and the document's last-save-cancelled
// flag.
InteractiveDocumentSaveResult ClassifySaveOutcome(bool saved, const qvSvgDocument& document);

// "Icon N": the translated word, a blank and the untitled counter, which
// starts at 1 and moves on with every name handed out.
wxString TakeDefaultDocumentName();
// The number the next default name will carry.
int PeekUntitledDocumentNumber();

// The first document of a run is made without the New Icon dialog; any open
// or New turns the dialog on.
bool IsNewDocumentDialogEnabled();
void EnableNewDocumentDialog();

// The folders the Open and Save As dialogs start in (`Folders/LastOpenDir`,
// `Folders/LastSaveAsDir`).
struct LastFolders {
    wxString open;
    wxString saveAs;
};
LastFolders& DocumentFolders();
// Reads both from the installed settings store (kept as they are when the
// store has none).
void LoadLastFolders();
// Writes both and flushes the store; false when the flush failed.
bool SaveLastFolders();

// The `--sprite-entry` request handed over from start-up: an icon id and the
// SVG path it applies to. Pending while the id is not empty.
void SetPendingSpriteEntryRequest(const wxString& iconId, const wxString& svgPath);
bool IsSpriteEntryPending();
// Pending for exactly this path (same length and characters).
bool IsSpriteEntryPendingFor(const wxString& path);
// Takes the request when it is pending for exactly this path: both strings
// are emptied, so it applies at most once.
std::optional<wxString> TakeSpriteEntryRequest(const wxString& path);
// The index of the one entry whose id equals `id`; none when no entry or
// more than one has it.
std::optional<std::size_t> FindUniqueSpriteEntry(const std::vector<wxString>& entryIds, const wxString& id);

// The process handled a `shapewright://` link at start-up: its files are not
// recent files and it does not look for legacy sprite sheets.
bool IsLaunchedForDeepLink();
void SetLaunchedForDeepLink(bool launched);

// `Options/FileDimensionsMessageNotAgain`: the large-canvas question is
// not asked. Read from the settings store once, kept for the run, written
// back when it changes.
bool FileDimensionsMessageNotAgain();
void SetFileDimensionsMessageNotAgain(bool notAgain);

// `UI/IconExplorerAutoSaveIcons` (Auto Save Icons): an Explorer icon with
// unsaved changes is saved without a question before another icon of the
// Explorer opens. Read from the settings store; off when it has none.
bool ExplorerAutoSaveIconsEnabled();
// The Explorer File menu's check item: stores the setting and flushes it.
void SetExplorerAutoSaveIcons(bool on);

// The MCP saves' check of a path: empty when it may be written, otherwise
// the message. Absolute paths pass; a relative or "~" path is refused.
wxString CheckMcpSavePath(const wxString& path);

// Each argument in double quotes, backslashes and quotes inside escaped,
// separated by blanks: the text a failed start of a program is logged with.
wxString FormatQuotedCommandLine(const std::vector<std::string>& arguments);

// The folder a Save As dialog starts in: the last Save As folder for a saved
// document, otherwise the document's own folder when it has one.
wxString ChooseSaveAsFolder(const wxString& documentPath, const wxString& documentFolder,
                            const wxString& lastSaveAsFolder);

}  // namespace sw
