// The in-place runner of the Explorer's batches: the selection read, one
// options dialog per run (shown again after Back with what the user left in
// it), planning behind a progress window, the review, the commit, the
// rescan that keeps the planned files selected and the report.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "batch/engine/BatchCommit.h"
#include "batch/engine/BatchEngine.h"
#include "batch/engine/BatchPlan.h"
#include "batch/engine/BatchSelection.h"
#include "common/paint/ColorText.h"
#include "common/paint/ColourAdjustment.h"
#include "common/palette/ColorPalette.h"
#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/explorer/ExplorerBatchController.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/dialogs/BatchProgressDialog.h"
#include "editor/dialogs/ResizeDialogs.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/model/IconExplorerController.h"
#include "explorer/ui/AdjustColorsDialog.h"
#include "explorer/ui/ApplyStrokesDialog.h"
#include "explorer/ui/BatchDialogFrame.h"
#include "explorer/ui/BatchOutcomeTexts.h"
#include "explorer/ui/BatchResultsDialog.h"
#include "explorer/ui/BatchReviewDialog.h"
#include "explorer/ui/BatchSettings.h"
#include "explorer/ui/CurrentColorDialog.h"
#include "explorer/ui/GeometryDialog.h"
#include "explorer/ui/OptimizeSvgDialog.h"
#include "explorer/ui/PaintDialog.h"
#include "explorer/ui/ReplaceColorsDialog.h"
#include "explorer/ui/SmallExplorerDialogs.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/DialogPlacement.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedSpinField.h"

namespace sw {

namespace {

// Progress windows count in int while the selection is counted in size_t, so this is the highest
// total a window can be given.
constexpr std::size_t kLargestProgressTotal = INT_MAX;
// Both ends are allowed, in whole pixels. The same limits decide whether a stored pair is
// restored, whether a typed pair is stored, and how the final size is clamped.
constexpr long kSmallestResizeSide = 8;
constexpr long kLargestResizeSide = 1024;

// The minimum is taken before the cast, because a count above INT_MAX has no int value of its own.
// The bar then simply stops at INT_MAX.
int ProgressTotal(std::size_t count) { return static_cast<int>(std::min(count, kLargestProgressTotal)); }

struct OperationOfCommand {
    int command;
    IconExplorerBatchOperation operation;
};

// The menu commands that change files in place. A command with no row here has no operation, and
// RunExplorerBatch then ends without planning. A new row also needs a case in RunBranch and a look
// at the numeric ranges in PlanAndCommit.
constexpr OperationOfCommand kInPlaceCommands[] = {
    {kCommandBatchApplyPalette, IconExplorerBatchOperation::ApplyPalette},
    {kCommandBatchResizeIcons, IconExplorerBatchOperation::ResizeIcons},
    {kCommandBatchChangeLineStroke, IconExplorerBatchOperation::ChangeLineStroke},
    {kCommandBatchReplaceColors, IconExplorerBatchOperation::ReplaceColors},
    {kCommandBatchAdjustColors, IconExplorerBatchOperation::AdjustColors},
    {kCommandBatchOptimize, IconExplorerBatchOperation::OptimizeSvgFiles},
    {kCommandBatchCurrentColor, IconExplorerBatchOperation::ConvertToCurrentColor},
    {kCommandBatchCenterAndFit, IconExplorerBatchOperation::CenterAndFit},
    {kCommandBatchRotateFlip, IconExplorerBatchOperation::RotateFlip},
    {kCommandBatchOutlineStrokes, IconExplorerBatchOperation::OutlineStrokes},
    {kCommandBatchAutoGradient, IconExplorerBatchOperation::ApplyAutoGradient},
    {kCommandBatchApplyStyle, IconExplorerBatchOperation::ApplyStyle},
};

std::optional<IconExplorerBatchOperation> OperationFor(int command)
{
    for (const OperationOfCommand& entry : kInPlaceCommands)
        if (entry.command == command)
            return entry.operation;
    // An unknown command is an ordinary answer here, not an error, so the caller must test the
    // result before using it.
    return std::nullopt;
}

// Reads a number from the settings, which may hold anything. 1 is fill and 2 is stroke; every
// other value, such as 0, -1 or 7, falls back to both, so a damaged setting still gives a usable
// target.
IconExplorerBatchColorTarget StoredColourTarget(std::int32_t stored)
{
    return stored == 1   ? IconExplorerBatchColorTarget::Fill
           : stored == 2 ? IconExplorerBatchColorTarget::Stroke
                         : IconExplorerBatchColorTarget::Both;
}

// The way back from StoredColourTarget, used to pick the scope label: both gives 0, fill 1 and
// stroke 2. The two functions must agree on these numbers.
int ColourTargetIndex(IconExplorerBatchColorTarget target)
{
    return target == IconExplorerBatchColorTarget::Fill ? 1 : target == IconExplorerBatchColorTarget::Stroke ? 2 : 0;
}

// Two upper-case digits for each of the three channels, so red 255, green 128, blue 0 reads
// #FF8000. Nothing else of the colour is shown.
wxString HexOf(const Colour& colour)
{
    return wxString::Format(wxS("#%02X%02X%02X"), colour.Red(), colour.Green(), colour.Blue());
}

// The position of one progress window: each call shows the count so far
// (at most the total) and counts itself.
std::function<int()> CallCounter(int total)
{
    // The count lives behind a shared pointer because std::function may be copied on its way into
    // the engine. All copies then advance one count, where a plain captured int would start afresh
    // in each copy.
    auto counter = std::make_shared<int>(0);
    // The result is the `value` argument of ProgressCheck, which asks it for the position at each
    // cancel check. It therefore counts checks, not finished files.
    return [total, counter] {
        // With a total of 3, successive calls return 0, 1, 2, 3, 3. The first check shows 0, since
        // no item is done yet.
        const int shown = std::min(*counter, total);
        // The count stops at the total, so an engine that checks more often than once per item can
        // neither push the bar past its end nor overflow the int.
        if (*counter < total)
            ++*counter;
        return shown;
    };
}

// Uses the numbering of the options' `adjustment` field. RunBranch relies on the same numbers when
// it adds the two values for 0, 1 and 2, so both places have to change together. An unknown number
// gives an empty name.
wxString AdjustmentName(std::int32_t adjustment)
{
    switch (adjustment) {
    case 0:
        return _("Brightness / Contrast");
    case 1:
        return _("Hue / Saturation");
    case 2:
        return _("Levels");
    case 3:
        return _("Desaturate");
    case 4:
        return _("Invert");
    default:
        return wxString();
    }
}

}  // namespace

// Everything one run carries between its steps. The selection and the dialogs last for the whole
// run, while the fields under "This pass" are reset for every trip round the loop. The dialogs are
// declared after the engine and the selection, so they are destroyed first; the rescan functions
// they hold refer to both.
struct ExplorerBatchController::InPlaceRun {
    int command = 0;
    IconExplorerBatchOperation operation = IconExplorerBatchOperation::ApplyPalette;
    wxString title;
    std::vector<IconExplorerResolvedFileOperationTarget> targets;
    std::vector<wxString> selectedPaths;
    // A subset of selectedPaths: the selected files that have no entry in the current
    // presentation.
    std::vector<wxString> hiddenPaths;
    // One engine serves the whole run: it reads the selection, scans colors, plans and commits.
    IconExplorerBatchEngine engine;
    IconExplorerBatchSelection selection;
    // What reading the selection reported. Each color scan puts these findings in front of its
    // own, so they reach the user even when the scan itself finds nothing wrong.
    std::vector<IconExplorerBatchDiagnostic> selectionDiagnostics;
    // The editor's open file, if it has a path on disk. The engine is told about it in the scan,
    // the plan and the commit.
    std::optional<wxString> activePath;
    // Can be true only while activePath holds a path.
    bool activeModified = false;
    // The options dialog of the run, made at its first pass.
    std::unique_ptr<wxDialog> dialog;
    // Kept apart from `dialog` because ExplorerApplyStyleDialog is not itself a wxDialog; it only
    // hands one out through Window().
    std::unique_ptr<ExplorerApplyStyleDialog> styleDialog;
    // This pass.
    IconExplorerBatchOptions options;
    wxString description;
    // An invalid colour unless the branch sets one. It is passed to the review window.
    wxColour previewColour;
};

// Reads the selection, takes the mutation mark, then loops: RunBranch asks for options,
// PlanAndCommit does the work, and Back in either confirmation starts another pass. The selection
// is read once, so every pass works on the same files.
void ExplorerBatchController::RunExplorerBatch(int id)
{
    if (!IsExplorerReadyForBatch())
        return;
    // Not tested for null, because IsExplorerReadyForBatch has just required a controller.
    ExplorerController* explorer = Explorer();
    IconExplorerController* model = explorer->Model();
    InPlaceRun run;
    run.command = id;
    run.targets = model->ResolveSelectedFileTargets();
    if (run.targets.empty())
        return;
    const IconExplorerPresentation& presentation = explorer->Presentation();
    run.selectedPaths.reserve(run.targets.size());
    for (const IconExplorerResolvedFileOperationTarget& target : run.targets) {
        const wxString path = wxString::FromUTF8(target.entry.id.path);
        run.selectedPaths.push_back(path);
        const bool shown = std::any_of(presentation.entries.begin(), presentation.entries.end(),
                                       [&](const IconExplorerEntry& entry) {
                                           // Both the file identity and the entry key must match.
                                           // A selected file with no such entry is still
                                           // processed, but is also listed as hidden so that the
                                           // selection record can say so.
                                           return entry.fileIdentity.fileId == target.entry.fileIdentity.fileId &&
                                                  entry.id.key == target.entry.id.key;
                                       });
        if (!shown)
            run.hiddenPaths.push_back(path);
    }
    // The selection is stamped with the generation and revision of the presentation it was
    // compared with. Those stamps travel on into an output request made from this run.
    std::optional<IconExplorerBatchSelection> selection =
        ReadBatchSelection(run.engine, run.selectedPaths, run.hiddenPaths, presentation.generation,
                           presentation.revision, &run.selectionDiagnostics);
    // A selection that cannot be read ends the run before the mutation begins, so this return has
    // nothing to undo.
    if (!selection) {
        // Replace Colors shows its diagnostics in a results window, worded as a failed color scan.
        // The other commands put a single diagnostic in a message box, or the fallback text when
        // there is none.
        if (id == kCommandBatchReplaceColors) {
            IconExplorerBatchCommitResult result;
            result.status = IconExplorerBatchStatus::rejected;
            result.diagnostics = run.selectionDiagnostics;
            ShowExplorerBatchResultsDialog(m_host.window, _("Replace Colors"),
                                           _("The color scan could not be completed."), result);
        } else {
            Message(DescribeLastBatchDiagnostic(run.selectionDiagnostics, _("No eligible SVG files were selected.")),
                    wxOK | wxICON_ERROR, _("Batch Operation"));
        }
        return;
    }
    run.selection = std::move(*selection);
    // A refusal ends the run silently. Nothing has been shown or changed by this point.
    if (!explorer->BeginMutation())
        return;
    // The destructor ends the mutation on every return below and also when an exception passes
    // through. It is declared after `run`, so the mutation ends before the run's dialogs are
    // destroyed. Create it only after BeginMutation has succeeded, otherwise it would end a
    // mutation this run does not hold.
    struct MutationEnd {
        ExplorerController* explorer;
        ~MutationEnd() { explorer->EndMutation(); }
    } end{explorer};

    const std::optional<IconExplorerBatchOperation> operation = OperationFor(id);
    if (!operation)
        return;
    run.operation = *operation;
    run.title = ExplorerBatchOperationTitle(static_cast<std::int32_t>(run.operation));
    const qvSvgDocument* document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    run.activePath = ActiveEditorDocumentPath(document);
    // The path test must come first: there is no path for a null document, so the short circuit
    // keeps IsModified from being called through a null pointer.
    run.activeModified = run.activePath && document->IsModified();

    // One turn per showing of the options dialog. `again` is cleared first, so the loop repeats
    // only when this pass has asked for it.
    for (bool again = true; again;) {
        again = false;
        // Options, description and preview colour are rebuilt on each pass. The dialogs in `run`
        // are left alone, and that is how the user's entries survive Back.
        run.options = IconExplorerBatchOptions();
        run.description.clear();
        run.previewColour = wxColour();
        const Branch branch = RunBranch(run);
        // Again comes from Back in the confirmation of an output batch, reached through
        // ModifyOrCopy. Back in the in-place review arrives through the `again` argument of
        // PlanAndCommit instead.
        if (branch == Branch::Again) {
            again = true;
            continue;
        }
        if (branch == Branch::End)
            return;
        PlanAndCommit(run, again);
    }
}

// The fork for operations that can either change the originals or write copies. Originals go on to
// PlanAndCommit. Copies are handed to the output runner, which plans, confirms and writes them
// itself, so the in-place plan is never made.
ExplorerBatchController::Branch ExplorerBatchController::ModifyOrCopy(InPlaceRun& run, bool copies,
                                                                      IconExplorerExportRequest copyRequest)
{
    if (!copies) {
        run.description += wxS("\n") + _("Output: Modify Originals");
        return Branch::Plan;
    }
    // Takes over the output options the dialog filled in. The sources and the context are then set
    // from this run, whatever the dialog put there.
    IconExplorerExportRequest request = std::move(copyRequest);
    request.sources.clear();
    request.hiddenSelection.clear();
    for (const wxString& path : run.selectedPaths)
        request.sources.emplace_back(path.utf8_string());
    for (const wxString& path : run.hiddenPaths)
        request.hiddenSelection.emplace_back(path.utf8_string());
    // The stamps from the time the selection was read, not those of the view as it is now, so they
    // belong to the source list sent with them.
    request.context.explorerGeneration = run.selection.explorerGeneration;
    request.context.explorerRevision = run.selection.explorerRevision;
    // The open document is always named when it has a path, and named a second time as unsaved
    // when it has changes. With no path, both fields keep their defaults.
    if (run.activePath) {
        request.context.openEditorDocument = std::filesystem::path(run.activePath->utf8_string());
        if (run.activeModified)
            request.context.unsavedEditorDocument = request.context.openEditorDocument;
    }
    // Every answer except Back ends the run, including wxID_OK, because by then the output runner
    // has already done the writing.
    return ExecuteExplorerBatchExport(request, false, run.title, run.description) == wxID_BACKWARD ? Branch::Again
                                                                                                     : Branch::End;
}

// Shows the options dialog of the operation and turns its answers into run.options and
// run.description. Plan means both are filled in and PlanAndCommit should follow. End covers
// Cancel, a failed scan, a changed selection and finished copies. Each case creates its dialog on
// the first pass and finds it again in `run` on later ones.
ExplorerBatchController::Branch ExplorerBatchController::RunBranch(InPlaceRun& run)
{
    wxWindow* parent = m_host.window;
    const wxString folder = Explorer() ? wxString::FromUTF8(Explorer()->Presentation().folderPath) : wxString();
    // Asks for the Explorer and its model anew each time instead of keeping pointers, and counts a
    // vanished one as a change. The cases that can write copies test this before showing their
    // dialog, on every pass.
    const auto selectionChanged = [&] {
        ExplorerController* explorer = Explorer();
        return !explorer || !explorer->Model() || !explorer->Model()->SelectionMatches(run.targets);
    };
    // Makes the rescan function for the two color dialogs, which may call it again when the user
    // picks another target. It keeps `run` by reference, which holds because the dialog that
    // stores it is itself owned by `run`. The title is copied, since the argument does not outlive
    // the call.
    const auto scan = [this, &run](const wxString& title) {
        return [this, &run, title](IconExplorerBatchColorTarget target, wxWindow* owner) {
            const int total = ProgressTotal(run.selection.items.size());
            // Owned by the window that asked for the scan: the main window for the first one, the
            // window given by the dialog for a rescan.
            IconExplorerBatchProgressDialog wait(title, _("Collecting colors from selected icons..."), total, owner);
            IconExplorerBatchEditorDocument editor;
            if (run.activePath) {
                editor.path = *run.activePath;
                editor.isOpen = true;
            }
            IconExplorerReplaceColorInventory inventory =
                run.engine.DiscoverBatchColors(run.selection.items, editor, ProgressCheck(wait, CallCounter(total)), target);
            // A cancelled scan leaves the bar where it stopped; any other outcome fills it, even
            // if the engine made fewer checks than there are items.
            if (inventory.status != IconExplorerBatchStatus::cancelled)
                wait.Update(total);
            // Selection findings come first, in the order they arose. Each scan builds a new
            // inventory, so repeated rescans do not pile them up.
            inventory.diagnostics.insert(inventory.diagnostics.begin(), run.selectionDiagnostics.begin(),
                                         run.selectionDiagnostics.end());
            // A scan without problems of its own still counts as having findings when the
            // selection had some. Statuses of failure or cancellation are left as they are.
            if (inventory.status == IconExplorerBatchStatus::completed && !inventory.diagnostics.empty())
                inventory.status = IconExplorerBatchStatus::completed_with_diagnostics;
            return inventory;
        };
    };
    // True lets the case go on to its dialog. Otherwise the user has already been told by the time
    // it returns: a status line for a cancelled scan, the results window for any other failure.
    const auto scanUsable = [this](const IconExplorerReplaceColorInventory& inventory, const wxString& title) {
        if (inventory.status == IconExplorerBatchStatus::completed ||
            inventory.status == IconExplorerBatchStatus::completed_with_diagnostics)
            return true;
        if (inventory.status == IconExplorerBatchStatus::cancelled) {
            SetStatus(StatusBarLine(_("Batch operation cancelled.")));
        } else {
            IconExplorerBatchCommitResult result;
            result.status = inventory.status;
            result.diagnostics = inventory.diagnostics;
            ShowExplorerBatchResultsDialog(m_host.window, title, _("The color scan could not be completed."), result);
        }
        return false;
    };

    switch (run.operation) {
    case IconExplorerBatchOperation::ApplyPalette: {
        LoadColorPalettes();
        const std::vector<ColorPalette>& palettes = LoadedColorPalettes();
        // Serves two situations: no palettes at all, and palettes of which none has a paintable
        // color.
        const auto noPalette = [this] {
            Message(_("No palette containing usable colors is available."), wxOK | wxICON_INFORMATION,
                    _("Apply Palette"));
            return Branch::End;
        };
        if (palettes.empty())
            return noPalette();
        wxArrayString names;
        std::vector<std::vector<Colour>> filtered;
        // Palettes without usable colors are left out, so a position in the list is not a position
        // in `palettes`. With A unusable and B and C usable, names is B, C and indices is 1, 2;
        // choosing entry 0 leads to palettes[1], which is B.
        std::vector<std::size_t> indices;
        for (std::size_t i = 0; i < palettes.size(); ++i) {
            std::vector<Colour> usable = FilterPaintableColours(palettes[i].colors);
            if (usable.empty())
                continue;
            names.Add(wxString::FromUTF8(palettes[i].name));
            filtered.push_back(std::move(usable));
            indices.push_back(i);
        }
        if (names.empty())
            return noPalette();
        // The cast gives null while run.dialog is empty, which is what marks the first pass. The
        // other cases use the same test.
        auto* choice = dynamic_cast<ExplorerSingleChoiceDialog*>(run.dialog.get());
        if (!choice) {
            const wxString selected = wxString::FromUTF8(CurrentSettings().selectedColorPalette);
            // The palette selected in the general settings is preferred, else the first usable
            // one. It serves as the default when this batch has not stored a name of its own.
            wxString fallback = names[0];
            for (const wxString& name : names)
                if (name == selected)
                    fallback = name;
            choice = new ExplorerSingleChoiceDialog(
                parent, _("Choose the palette to apply using the current nearest-color mapping."), _("Apply Palette"),
                names);
            run.dialog.reset(choice);
            ExplorerBatchSettings settings("apply-palette");
            const wxString remembered = settings.Store().GetString("palette-name", fallback);
            // The comparison is case-sensitive. A remembered palette that was renamed, removed or
            // has no usable colors gives wxNOT_FOUND; the list then starts with nothing chosen and
            // OK disabled, so another palette is not applied unnoticed.
            const int found = names.Index(remembered, true);
            choice->SetSelection(found);
            if (wxWindow* ok = choice->FindWindow(wxID_OK))
                ok->Enable(found != wxNOT_FOUND);
            // The handler runs after this block has ended, so the settings and names are captured
            // by value. Each change is stored at once, which means that the choice is remembered
            // even if the dialog is then cancelled.
            choice->Bind(wxEVT_CHOICE, [choice, settings, names](wxCommandEvent& event) {
                event.Skip();
                const int index = choice->GetSelection();
                if (wxWindow* ok = choice->FindWindow(wxID_OK))
                    ok->Enable(index >= 0);
                if (index >= 0 && static_cast<std::size_t>(index) < names.size())
                    settings.Check(settings.Store().SetString("palette-name", names[static_cast<std::size_t>(index)]));
            });
            if (found == wxNOT_FOUND)
                Message(_("The previous palette is unavailable. Choose another palette."), wxOK | wxICON_INFORMATION,
                        _("Apply Palette"));
        }
        if (ShowModal(*choice) != wxID_OK)
            return Branch::End;
        const int index = choice->GetSelection();
        // The index is checked again after OK because it is used below to reach into three lists.
        if (index < 0 || static_cast<std::size_t>(index) >= names.size())
            return Branch::End;
        IconExplorerBatchPaletteOptions options;
        // The filtered colors go to the engine, not the palette's full list, so entries that
        // cannot be painted take no part in the nearest-color mapping.
        options.colors = filtered[static_cast<std::size_t>(index)];
        options.paletteName = palettes[indices[static_cast<std::size_t>(index)]].name;
        run.options = options;
        run.description = wxString::Format(_("Palette: %s\nMapping: nearest palette color"),
                                           names[static_cast<std::size_t>(index)]);
        return Branch::Plan;
    }
    case IconExplorerBatchOperation::ResizeIcons: {
        auto* resize = dynamic_cast<ResizeIconDialog*>(run.dialog.get());
        if (!resize) {
            // A batch dialog keeps its light surface in either appearance,
            // as the other batch dialogs do; the editor's own Resize Icon
            // follows the appearance.
            resize = new ResizeIconDialog(parent, 24, 24, true);
            // From here `run` owns the dialog; the raw pointer is only for use in this case.
            run.dialog.reset(resize);
            resize->SetTitle(_("Resize Icons"));
            // The editor's dialog under the batch header: its own rows go
            // into the header's column unchanged.
            if (wxSizer* rows = resize->GetSizer()) {
                // The false argument detaches the old sizer without deleting it. With the default
                // the rows would be destroyed here, and adding them to the new column below would
                // use a dead object.
                resize->SetSizer(nullptr, false);
                auto* outer = new wxBoxSizer(wxVERTICAL);
                wxBoxSizer* column = AddExplorerBatchHeader(
                    resize, outer, MakeExplorerDialogSpacing(resize), _("Resize Icons"),
                    _("Resize the selected SVG icons to a new canvas size, centering the artwork and scaling its "
                      "strokes."),
                    500);
                column->Add(rows, 1, wxEXPAND);
                resize->SetSizerAndFit(outer);
            }
            ExplorerBatchSettings settings("resize-icons");
            settings.Toggle("keep-aspect-ratio", resize->GetKeepAspectRatio());
            const std::vector<wxString> dimensions = settings.Store().GetStringList("dimensions", {});
            long width = 0;
            long height = 0;
            // The stored pair is restored as a whole or not at all. 48 and 32 are accepted; 48 and
            // 2048 are both dropped, and the dialog stays at 24 x 24.
            if (dimensions.size() == 2 && ParseBatchWholeNumber(dimensions[0], width) &&
                ParseBatchWholeNumber(dimensions[1], height) && width >= kSmallestResizeSide &&
                width <= kLargestResizeSide && height >= kSmallestResizeSide && height <= kLargestResizeSide) {
                resize->GetWidthField()->SetValue(static_cast<double>(width));
                resize->GetHeightField()->SetValue(static_cast<double>(height));
            }
            // Stores the pair only when both texts are whole numbers within the limits. A
            // half-typed or refused side leaves the last good pair in the settings.
            const auto remember = [resize, settings] {
                long w = 0;
                long h = 0;
                if (ParseBatchWholeNumber(resize->GetWidthField()->GetTextValue(), w) &&
                    ParseBatchWholeNumber(resize->GetHeightField()->GetTextValue(), h) && w >= kSmallestResizeSide &&
                    w <= kLargestResizeSide && h >= kSmallestResizeSide && h <= kLargestResizeSide)
                    settings.Check(settings.Store().SetStringList(
                        "dimensions", {wxString::Format(wxS("%ld"), w), wxString::Format(wxS("%ld"), h)}));
            };
            // Whole pixels within the range only: a text the field could not
            // take as one (1e3, 12.5, 7) gives way to the last number taken
            // when the focus leaves.
            ExplorerBatchSettings::ProtectSpinEdits(resize->GetWidthField(), true);
            ExplorerBatchSettings::ProtectSpinEdits(resize->GetHeightField(), true);
            // The pair stored is the pair shown: a side is taken when the
            // field commits it (a step, Enter, the focus leaving), after the
            // guard has put back a number it refused, and, with the ratio
            // kept, after the other side has followed. Not at each typed
            // text: on the way to 12.5 the field holds 12, and to 1e3 it
            // holds 1.
            // A commit is taken at once, so that OK plans what it shows, and
            // once more after the event, which the guard may still correct.
            // The focus leaving stores what stays after the guard and the
            // commit; a refused text that left the number as it was moves
            // neither side.
            const auto follow = [resize, remember](wxQvSpinCtrlDouble* changed, wxQvSpinCtrlDouble* other) {
                const auto take = [resize, remember, changed, other] {
                    if (resize->GetKeepAspectRatio()->GetValue())
                        other->SetValue(changed->GetValue());
                    remember();
                };
                return [resize, take](wxSpinDoubleEvent&) {
                    take();
                    resize->CallAfter(take);
                };
            };
            // The same handler is bound in both directions, so either side can lead the other.
            for (auto [changed, other] : {std::pair(resize->GetWidthField(), resize->GetHeightField()),
                                          std::pair(resize->GetHeightField(), resize->GetWidthField())}) {
                changed->Bind(wxEVT_SPINCTRLDOUBLE, follow(changed, other));
                if (wxTextCtrl* text = changed->GetSpinCtrl()->GetTextCtrl())
                    text->Bind(wxEVT_KILL_FOCUS, [resize, remember](wxFocusEvent& event) {
                        // Lets the field's own handling of the lost focus run as well; without it
                        // the control would miss the event.
                        event.Skip();
                        resize->CallAfter(remember);
                    });
            }
            // Placed only when the dialog is made, so after Back it is not moved from where the
            // user left it.
            CentreDialogOnParentDisplay(resize);
        }
        if (ShowModal(*resize) != wxID_OK)
            return Branch::End;
        IconExplorerBatchResizeOptions options;
        // The side the field shows: a whole number it was left with, else
        // the number it holds (the guard has put back the last one taken).
        const auto side = [](const wxQvSpinCtrlDouble* field) {
            long typed = 0;
            // The text wins over the stored number because it may hold a typed value the field has
            // not committed. A text of 48 gives 48; 12.5 is not a whole number, so the field's own
            // value is used.
            const double value = ParseBatchWholeNumber(field->GetTextValue(), typed) ? static_cast<double>(typed)
                                                                                      : field->GetValue();
            // Clamping comes before rounding, and as both limits are whole numbers the result
            // stays within 8 to 1024. A value of 5 becomes 8, 2000 becomes 1024, and 31.5 rounds
            // to 32.
            return static_cast<int>(std::lround(std::clamp(value, static_cast<double>(kSmallestResizeSide),
                                                           static_cast<double>(kLargestResizeSide))));
        };
        const int width = side(resize->GetWidthField());
        const int height = side(resize->GetHeightField());
        options.width = static_cast<float>(width);
        options.height = static_cast<float>(height);
        run.options = options;
        // Built from the rounded numbers, so the text the user confirms names exactly the size
        // sent to the engine.
        run.description =
            wxString::Format(_("Size: %d x %d px\nContent: resize and center with scaled strokes"), width, height);
        return Branch::Plan;
    }
    case IconExplorerBatchOperation::ReplaceColors: {
        IconExplorerBatchReplaceColorsOptions options;
        ExplorerBatchSettings settings("replace-colors");
        // The stored target and source color are starting values for a new dialog. The target also
        // decides what the scan below collects.
        options.target = StoredColourTarget(settings.Store().GetLong("target", 0));
        const wxString source = settings.Store().GetString("source-color", wxString());
        Colour parsed;
        bool remembered = false;
        // currentColor is a keyword and not a color value, so it is tested before the parser and
        // kept in a flag of its own. The match is exact, including case.
        if (source == wxS("currentColor")) {
            options.sourceIsCurrentColor = true;
            remembered = true;
        } else if (ParseColourString(source.utf8_string(), parsed)) {
            options.sourceColor = parsed;
            remembered = true;
        }
        const ExplorerColorRescan rescan = scan(_("Replace Colors"));
        // The scan has to come before the dialog, which is built from its inventory. It runs on
        // later passes too, where the dialog already exists and the new inventory only decides
        // whether the run goes on.
        const IconExplorerReplaceColorInventory inventory = rescan(options.target, parent);
        if (!scanUsable(inventory, _("Replace Colors")))
            return Branch::End;
        auto* dialog = dynamic_cast<IconExplorerReplaceColorsDialog*>(run.dialog.get());
        if (!dialog) {
            dialog = new IconExplorerReplaceColorsDialog(parent, options, remembered, inventory, rescan);
            run.dialog.reset(dialog);
        }
        if (ShowModal(*dialog) != wxID_OK)
            return Branch::End;
        const IconExplorerBatchReplaceColorsOptions chosen = dialog->GetOptions();
        run.options = chosen;
        // The source is written as a word or as a hexadecimal value, depending on the flag,
        // because sourceColor says nothing when currentColor was chosen.
        run.description = wxString::Format(_("Color to replace: %s\nReplacement color: %s\nApply to: %s"),
                                           chosen.sourceIsCurrentColor ? wxString(wxS("currentColor"))
                                                                       : HexOf(chosen.sourceColor),
                                           HexOf(chosen.replacementColor),
                                           ReplaceColorsScopeLabel(ColourTargetIndex(chosen.target)));
        return Branch::Plan;
    }
    case IconExplorerBatchOperation::AdjustColors: {
        auto* dialog = dynamic_cast<IconExplorerAdjustColorsDialog*>(run.dialog.get());
        if (!dialog) {
            dialog = new IconExplorerAdjustColorsDialog(parent, IconExplorerBatchAdjustColorsOptions{});
            run.dialog.reset(dialog);
        }
        if (ShowModal(*dialog) != wxID_OK)
            return Branch::End;
        const IconExplorerBatchAdjustColorsOptions chosen = dialog->GetOptions();
        run.options = chosen;
        run.description = wxString::Format(_("Adjustment: %s"), AdjustmentName(chosen.adjustment));
        const int first = static_cast<int>(chosen.value1);
        const int second = static_cast<int>(chosen.value2);
        // Only adjustments 0 to 2 have values to report; Desaturate and Invert are described by
        // name alone. The plural for hue follows the absolute value, so -1 reads "degree" and -30
        // "degrees". The negation is done in long long, where even the lowest int has a positive
        // counterpart.
        if (chosen.adjustment == 0)
            run.description += wxString::Format(_("\nBrightness: %d\nContrast: %d"), first, second);
        else if (chosen.adjustment == 1)
            run.description += wxString::Format(
                wxPLURAL("\nHue: %d degree\nSaturation: %d", "\nHue: %d degrees\nSaturation: %d",
                         static_cast<unsigned>(first < 0 ? -static_cast<long long>(first) : first)),
                first, second);
        else if (chosen.adjustment == 2)
            run.description += wxString::Format(_("\nInput shadow: %d\nInput highlight: %d"), first, second);
        return Branch::Plan;
    }
    case IconExplorerBatchOperation::OptimizeSvgFiles: {
        auto* dialog = dynamic_cast<IconExplorerOptimizeSvgDialog*>(run.dialog.get());
        if (!dialog) {
            dialog = new IconExplorerOptimizeSvgDialog(parent, SvgBatchOptimizeOptions{});
            run.dialog.reset(dialog);
        }
        if (ShowModal(*dialog) != wxID_OK)
            return Branch::End;
        const SvgBatchOptimizeOptions chosen = dialog->GetOptions();
        run.options = chosen;
        run.previewColour = *wxBLACK;
        wxString items;
        // Puts the line break before each item but the first, so the list has no empty line at its
        // end.
        const auto addItem = [&items](const wxString& item) {
            if (!items.empty())
                items += wxS("\n");
            items += item;
        };
        if (chosen.compactFormatting)
            addItem(_("Compact SVG formatting"));
        if (chosen.shortenHexColors)
            addItem(_("Shorten hexadecimal paint colors"));
        if (chosen.compactPathNumbers)
            addItem(_("Compact path numbers"));
        if (chosen.roundPathCoordinates)
            addItem(wxString::Format(wxPLURAL("Round path coordinates: %d decimal place",
                                              "Round path coordinates: %d decimal places",
                                              static_cast<unsigned>(chosen.decimalPrecision)),
                                     static_cast<int>(chosen.decimalPrecision)));
        run.description = _("Optimizations:") + wxS("\n") + items;
        return Branch::Plan;
    }
    case IconExplorerBatchOperation::ConvertToCurrentColor: {
        IconExplorerBatchCurrentColorOptions options;
        ExplorerBatchSettings settings("current-color");
        options.target = StoredColourTarget(settings.Store().GetLong("target", 0));
        Colour parsed;
        const bool remembered =
            ParseColourString(settings.Store().GetString("source-color", wxString()).utf8_string(), parsed);
        // A stored text that is not a color leaves the default source color in place, and
        // `remembered` tells the new dialog that there was none to restore.
        if (remembered)
            options.sourceColor = parsed;
        const ExplorerColorRescan rescan = scan(_("Convert to currentColor"));
        const IconExplorerReplaceColorInventory inventory = rescan(options.target, parent);
        // Also reached after Back, so cancelling the repeated scan ends the run instead of
        // returning to the dialog.
        if (!scanUsable(inventory, _("Convert to currentColor")))
            return Branch::End;
        auto* dialog = dynamic_cast<IconExplorerCurrentColorDialog*>(run.dialog.get());
        if (!dialog) {
            dialog = new IconExplorerCurrentColorDialog(parent, options, remembered, *wxBLACK, inventory, rescan);
            run.dialog.reset(dialog);
        }
        if (ShowModal(*dialog) != wxID_OK)
            return Branch::End;
        const IconExplorerBatchCurrentColorOptions chosen = dialog->GetOptions();
        run.options = chosen;
        // The colour chosen in the dialog for showing currentColor is carried on to the review, so
        // both windows draw the icons alike.
        run.previewColour = dialog->GetPreviewColor();
        // Scope 0 converts all solid colors, so the single source color is named only for the
        // other scopes.
        run.description = wxString::Format(_("Colors to convert: %s\nApply to: %s"),
                                           chosen.colorScope == 0 ? _("All solid colors") : HexOf(chosen.sourceColor),
                                           ReplaceColorsScopeLabel(ColourTargetIndex(chosen.target)));
        return Branch::Plan;
    }
    case IconExplorerBatchOperation::CenterAndFit:
    case IconExplorerBatchOperation::RotateFlip: {
        // Tested before the dialog is created or shown again, so the user is not asked for options
        // on files that are no longer the selection.
        if (selectionChanged())
            return Branch::End;
        // Two commands share this dialog and differ in the mode it is built with. An operation
        // stays the same for a whole run, so a dialog found in `run` always has the right mode.
        const bool centre = run.operation == IconExplorerBatchOperation::CenterAndFit;
        auto* dialog = dynamic_cast<IconExplorerGeometryDialog*>(run.dialog.get());
        if (!dialog) {
            IconExplorerBatchGeometryOptions start;
            start.action = centre ? 0 : 3;
            dialog = new IconExplorerGeometryDialog(parent, centre, folder, start);
            run.dialog.reset(dialog);
        }
        if (ShowModal(*dialog) != wxID_OK)
            return Branch::End;
        const IconExplorerBatchGeometryOptions chosen = dialog->GetOptions();
        run.options = chosen;
        run.previewColour = *wxBLACK;
        run.description = GeometrySummaryText(chosen);
        IconExplorerExportRequest copies;
        // The request is filled only for copies. When originals are changed it stays at its
        // defaults, and ModifyOrCopy does not look at it.
        if (dialog->IsCreateCopies())
            dialog->BuildExportRequest(copies);
        return ModifyOrCopy(run, dialog->IsCreateCopies(), std::move(copies));
    }
    case IconExplorerBatchOperation::OutlineStrokes:
    case IconExplorerBatchOperation::ApplyAutoGradient: {
        if (selectionChanged())
            return Branch::End;
        const bool gradient = run.operation == IconExplorerBatchOperation::ApplyAutoGradient;
        auto* dialog = dynamic_cast<IconExplorerPaintDialog*>(run.dialog.get());
        if (!dialog) {
            dialog = new IconExplorerPaintDialog(parent, gradient, folder, IconExplorerBatchAutoGradientOptions{});
            run.dialog.reset(dialog);
        }
        if (ShowModal(*dialog) != wxID_OK)
            return Branch::End;
        // Outlining has no settings to choose, so its options are a default object. Assigning it
        // still matters, as it tells the engine which kind of options the request holds.
        if (gradient) {
            const IconExplorerBatchAutoGradientOptions chosen = dialog->GetOptions();
            run.options = chosen;
            run.description = AutoGradientSummaryText(chosen);
        } else {
            run.options = IconExplorerBatchOutlineOptions{};
            run.description = _("Outline supported strokes while preserving original fills, paint appearance and "
                                "canvas dimensions.");
        }
        run.previewColour = *wxBLACK;
        IconExplorerExportRequest copies;
        if (dialog->IsCreateCopies())
            dialog->BuildExportRequest(copies);
        return ModifyOrCopy(run, dialog->IsCreateCopies(), std::move(copies));
    }
    case IconExplorerBatchOperation::ApplyStyle: {
        if (selectionChanged())
            return Branch::End;
        if (!run.styleDialog) {
            // With no factory installed, or one that returns nothing, the command ends silently.
            const ExplorerApplyStyleDialogFactory& factory = InstalledExplorerApplyStyleDialogFactory();
            if (!factory)
                return Branch::End;
            run.styleDialog = factory(parent, folder);
            if (!run.styleDialog)
                return Branch::End;
        }
        if (ShowModal(run.styleDialog->Window()) != wxID_OK)
            return Branch::End;
        run.options = run.styleDialog->Options();
        run.description = run.styleDialog->Summary();
        run.previewColour = *wxBLACK;
        IconExplorerExportRequest copies;
        if (run.styleDialog->CreatesCopies()) {
            // Emptied first so that the request holds just the sizes ExportOptions puts there, and
            // none from its defaults.
            copies.options.pngSizes.clear();
            run.styleDialog->ExportOptions(copies.options);
        }
        return ModifyOrCopy(run, run.styleDialog->CreatesCopies(), std::move(copies));
    }
    case IconExplorerBatchOperation::ChangeLineStroke: {
        auto* dialog = dynamic_cast<IconExplorerApplyStrokesDialog*>(run.dialog.get());
        if (!dialog) {
            // The current drawing options supply the cap, join and colour passed to the loader
            // along with the settings store.
            const swstyles::DrawingOptions& drawing = swstyles::CurrentDrawingOptions();
            dialog = new IconExplorerApplyStrokesDialog(
                parent, LoadApplyStrokesDialogSettings(m_host.settingsStore, drawing.lineCap, drawing.lineJoin,
                                                       drawing.strokeColour));
            run.dialog.reset(dialog);
            CentreDialogOnParentDisplay(dialog);
        }
        if (ShowModal(*dialog) != wxID_OK)
            return Branch::End;
        const IconExplorerBatchStrokeOptions chosen = dialog->GetOptions();
        run.options = chosen;
        // The width is written in the C conventions, whatever the locale.
        wxString width = wxString::FromCDouble(static_cast<double>(chosen.strokeWidth.value_or(0.0f)), 2);
        // The width carries two decimals and a point in every locale, so 1.5 reads 1.50.
        run.description = wxString::Format(_("Stroke width: %s px\nTargets: existing stroked content only"), width);
        return Branch::Plan;
    }
    // Each operation in kInPlaceCommands has a case above. One added to the table without a case
    // would end here without a word.
    default:
        return Branch::End;
    }
}

// Plans, asks, commits, rescans and reports, in that order; nothing is written before the user has
// accepted the plan. `again` is set only for Back in the confirmation, and every other way out
// ends the run.
void ExplorerBatchController::PlanAndCommit(InPlaceRun& run, bool& again)
{
    again = false;
    IconExplorerBatchRequest request;
    request.operation = run.operation;
    // Copied, not moved, because Back leads to another pass that plans from the same selection.
    request.selection = run.selection;
    request.options = run.options;
    if (run.activePath) {
        request.editorDocumentPath = *run.activePath;
        request.hasEditorDocument = true;
    }
    IconExplorerBatchPlan plan;
    {
        // The inner block destroys the progress window before a message or the review opens. The
        // commit below does the same.
        const int total = ProgressTotal(run.selection.items.size());
        IconExplorerBatchProgressDialog wait(run.title, _("Preparing batch operation..."), total, m_host.window);
        plan = run.engine.PlanModifyingBatch(request, ProgressCheck(wait, CallCounter(total)));
        if (plan.status != IconExplorerBatchStatus::cancelled)
            wait.Update(total);
    }
    // Cancelling is the user's own doing, so it gets a status line and no message box. It also
    // does not go back to the options.
    if (plan.status == IconExplorerBatchStatus::cancelled) {
        SetStatus(StatusBarLine(_("Batch operation cancelled.")));
        return;
    }
    if (plan.status != IconExplorerBatchStatus::planned) {
        Message(DescribeLastBatchDiagnostic(plan.diagnostics, _("The batch plan could not be created.")),
                wxOK | wxICON_ERROR, run.title);
        return;
    }
    const wxString summary = FormatExplorerBatchPlanSummary(run.description, plan) + FormatPlannedByteLines(plan);
    int answer = wxID_CANCEL;
    // The comparisons below use the raw enumerator values. Reordering IconExplorerBatchOperation,
    // or adding to its middle, would change which window an operation gets.
    const auto op = static_cast<std::int32_t>(run.operation);
    if (op <= 2) {
        IconExplorerBatchConfirmationDialog confirmation(m_host.window, run.title, summary);
        // A plan that changes nothing can still be read here, but not accepted.
        if (wxWindow* ok = confirmation.FindWindow(wxID_OK))
            ok->Enable(plan.changedCount > 0);
        answer = ShowModal(confirmation);
    } else {
        wxString windowTitle;
        // The geometry operations keep these starting values: an empty window title, "Process" on
        // the button, and the preview colour set by their case.
        wxString primary = _("Process");
        wxColour colour = run.previewColour;
        switch (run.operation) {
        case IconExplorerBatchOperation::ReplaceColors:
        // These two operations give the review an invalid colour instead of a preview colour.
        case IconExplorerBatchOperation::AdjustColors:
            colour = wxColour();
            break;
        case IconExplorerBatchOperation::OptimizeSvgFiles:
        case IconExplorerBatchOperation::ConvertToCurrentColor:
        case IconExplorerBatchOperation::OutlineStrokes:
        case IconExplorerBatchOperation::ApplyAutoGradient:
        case IconExplorerBatchOperation::ApplyStyle:
            // The window title names the operation after "Confirm", and the button carries the
            // operation's title instead of the general word.
            windowTitle = wxString::Format(_("Confirm %s"), run.title);
            primary = run.title;
            break;
        default:
            break;
        }
        IconExplorerReplaceColorsReviewDialog review(m_host.window, plan, summary, run.title, windowTitle, primary,
                                                     colour);
        answer = ShowModal(review);
    }
    // Tested before anything is committed, so going back leaves the files untouched. The plan is
    // dropped, and the next pass makes a new one.
    if (answer == wxID_BACKWARD) {
        again = true;
        return;
    }
    // The count is tested here as well because the review window's button is not disabled above.
    // Accepting a plan with no changes then ends quietly.
    if (answer != wxID_OK || plan.changedCount == 0)
        return;

    IconExplorerBatchContext context;
    if (run.activePath) {
        context.editorDocumentPath = *run.activePath;
        context.hasEditorDocument = true;
    }
    // Read anew after the confirmation, so the engine receives the state of the Explorer at the
    // time of the commit. The plan was made from a selection stamped earlier.
    if (ExplorerController* explorer = Explorer()) {
        context.explorerGeneration = explorer->Presentation().generation;
        context.explorerRevision = explorer->Presentation().revision;
    }
    IconExplorerBatchCommitResult result;
    {
        // Counts the files that will change, not all that were selected: with ten selected and
        // three to change, the bar runs to 3.
        const int total = ProgressTotal(static_cast<std::size_t>(plan.changedCount));
        IconExplorerBatchProgressDialog wait(run.title, _("Applying batch operation..."), total, m_host.window);
        result = run.engine.CommitModifyingBatch(plan, plan.planId, context, ProgressCheck(wait, CallCounter(total)));
        if (result.status != IconExplorerBatchStatus::cancelled)
            wait.Update(total);
    }
    // Done before the status is looked at, because a cancelled or failed commit may still return
    // paths. The folder view is then brought up to date in those cases too.
    if (!result.paths.empty()) {
        // Built from all plan items and not from result.paths, so files that needed no change stay
        // selected beside the changed ones.
        std::vector<wxString> planned;
        for (const IconExplorerBatchPlanItem& item : plan.planItems)
            planned.push_back(item.path);
        RefreshSelecting(planned);
    }
    if (result.status == IconExplorerBatchStatus::cancelled) {
        SetStatus(StatusBarLine(_("Batch operation cancelled.")));
        return;
    }
    // Any status other than the two completed ones, and cancelled handled above, shows the results
    // window with the diagnostics and leaves the status bar as it was.
    if (result.status != IconExplorerBatchStatus::completed &&
        result.status != IconExplorerBatchStatus::completed_with_diagnostics) {
        ShowExplorerBatchResultsDialog(m_host.window, run.title, _("The batch operation could not be completed."),
                                       result);
        return;
    }
    const wxString outcome = FormatExplorerBatchOutcome(result);
    SetStatus(StatusBarLine(outcome));
    const bool findings = result.status == IconExplorerBatchStatus::completed_with_diagnostics;
    // Optimize always ends with a window, since its outcome text is itself the answer the user
    // wants. Findings only decide whether that is the results window or a plain message.
    if (run.operation == IconExplorerBatchOperation::OptimizeSvgFiles) {
        if (findings)
            ShowExplorerBatchResultsDialog(m_host.window, run.title, outcome, result);
        else
            Message(outcome, wxOK | wxICON_INFORMATION, run.title);
        return;
    }
    // For the other operations a run without findings is reported in the status bar alone.
    if (!findings)
        return;
    // Formatted again without the planned byte lines that the confirmation had appended.
    const wxString planSummary = FormatExplorerBatchPlanSummary(run.description, plan);
    // Operations 3 to 10 list their findings in the results window. The rest make do with a
    // message, unless there are recovery paths, which the user must be able to see whatever the
    // operation.
    if ((op >= 3 && op <= 10) || !result.recoveryPaths.empty())
        ShowExplorerBatchResultsDialog(m_host.window, run.title, planSummary, result);
    else
        Message(planSummary, wxOK | wxICON_INFORMATION, run.title);
}

}  // namespace sw
