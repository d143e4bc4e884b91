// Badge overlays: placing a badge file, cutting the badge's grown silhouette
// out of the artwork under it, and a soft shadow beneath it. Cutout and
// shadow run existing path commands over the layers list and record them
// as one step.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "commands/ArrangeCommand.h"
#include "commands/BooleanPathCommands.h"
#include "commands/CompoundPathCommands.h"
#include "commands/ConvertToPathCommands.h"
#include "commands/EditorSelection.h"
#include "commands/GeometryEdits.h"
#include "commands/InsertSvgFileCommand.h"
#include "commands/MaskSubtractCommand.h"
#include "commands/OutlineCommands.h"
#include "commands/PaintCommands.h"
#include "commands/SimpleElementCommands.h"
#include "commands/StrokeStyleCommands.h"
#include "commands/TreeIndex.h"
#include "commands/history/CommandHistory.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/iconmenu/IconMenuController.h"
#include "editor/controllers/selection/SelectionEditController.h"
#include "editor/dialogs/BadgeActionDialogs.h"
#include "editor/documents/SvgInsertion.h"
#include "editor/panels/ElementListPanel.h"
#include "geometry/PathOperations.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "ui/ShownNote.h"
#include "ui/ThemedEntries.h"

namespace sw {

namespace {

using wxlunasvg::SVGElement;

// The largest magnitude an offset may have: it is applied as a float.
constexpr double kMaxBadgeOffset = 3.4028234663852886e38;

// The list gives its selected ids as int; the range constructor converts each to the unsigned
// serial type and keeps the list's order, so front() of the result is the first id the list
// reported.
std::vector<std::uint32_t> SelectedSerials(const ElementListPanel& list)
{
    std::vector<int> serials;
    list.GetSelectedElementIds(serials);
    return std::vector<std::uint32_t>(serials.begin(), serials.end());
}

// Takes the serials in the order of the elements given. Each pointer must be non-null, as it is
// read at once. BadgeSteps carries serials from one command to the next because they can still be
// looked up in the list after a command has changed the selection.
std::vector<std::uint32_t> SerialsOf(const std::vector<SVGElement*>& elements)
{
    std::vector<std::uint32_t> serials;
    serials.reserve(elements.size());
    for (const SVGElement* element : elements)
        serials.push_back(element->serial());
    return serials;
}

}  // namespace

// Shared by the menu handler and the bridge's AddBadgeFromMcp, which differ in the interactive
// flag they pass. Returns true once the insertion has been submitted. With no document, message is
// written only if the caller gave one.
bool IconMenuController::PlaceBadgeOverlayFile(const wxString& path, wxString* message, bool interactive)
{
    qvSvgDocument* document = DocumentWithModel();
    if (!document) {
        if (message)
            *message = wxString::FromUTF8(wxTRANSLATE("No document loaded."));  // read by the bridge only
        return false;
    }
    // The pen path is finished before the file is read, so the badge goes in after it. The host's
    // function is optional, and calling an empty std::function would throw.
    if (m_host.finishPenPath)
        m_host.finishPenPath();
    bool cancelled = false;
    const wxString text = LoadSvgFileForInsertion(m_host.window, path, interactive, message, cancelled);
    // Empty text ends the call before anything is submitted, so neither the document nor the
    // history is touched.
    if (text.empty())
        return false;
    // The insertion is named after the file without folder or extension: "icons/plus.svg" gives
    // "plus".
    const wxString name = wxFileName(path).GetName();
    m_host.submit(std::make_unique<InsertSvgFileCommand>(text, name, true, document->GetElementModel(), false, false));
    return true;
}

bool IconMenuController::AddBadgeFromMcp(const wxString& path, wxString* message)
{
    return PlaceBadgeOverlayFile(path, message, false);
}

void IconMenuController::OnIconPlaceBadgeOverlay(wxCommandEvent&)
{
    // Checked before the pen path is finished and before the file dialog opens, so a blocked
    // command leaves a path in progress alone.
    if (!DocumentWithModel() || ExplorerActive() || Blocked(false))
        return;
    if (m_host.finishPenPath)
        m_host.finishPenPath();
    wxString path;
    // When a chooser function is set it takes the place of the file dialog, and an empty path from
    // it counts as a cancel.
    if (m_chooseBadgeFile) {
        path = m_chooseBadgeFile();
    } else {
        wxFileDialog dialog(m_host.window, _("Place a Badge Overlay"), wxString(), wxString(),
                            _("SVG files (*.svg)|*.svg"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return;
        path = dialog.GetPath();
    }
    if (path.empty())
        return;
    wxString message;
    PlaceBadgeOverlayFile(path, &message, true);
}

bool IconMenuController::BadgeOverlayCutout(double offset, wxString* message)
{
    return BadgeAction(true, offset, message);
}

bool IconMenuController::BadgeOverlayShadow(double offset, wxString* message)
{
    return BadgeAction(false, offset, message);
}

// Checks the request, then runs BadgeSteps as one undo step and turns whatever it throws into
// text. Either text pointer may be null. A false result can come with no text at all, for instance
// when BadgeSteps itself returns false, so callers must test the text before showing it.
bool IconMenuController::BadgeAction(bool cutout, double offset, wxString* message, wxString* shown)
{
    // The bridge replies with the English; the menu's box shows the same
    // refusal in the interface language.
    auto say = [message, shown](const wxString& english, const wxString& translated) {
        if (message)
            *message = english;
        if (shown)
            *shown = translated;
    };
    // The literals are only marked by wxTRANSLATE where they stand; the lookup in the interface
    // language happens here, when the text is needed.
    auto sayFixed = [&say](const char* english) {
        say(wxString::FromUTF8(english), wxGetTranslation(wxString::FromUTF8(english)));
    };
    qvSvgDocument* document = DocumentWithModel();
    // BadgeSteps uses the document, the list and the selection function without testing them
    // again, so all three must be present here.
    if (!document || !List() || !m_host.selection) {
        sayFixed(wxTRANSLATE("No document loaded."));
        return false;
    }
    if (m_host.finishPenPath)
        m_host.finishPenPath();
    // Chosen once because it is needed twice: for a selection empty from the start, and for one
    // that turns out to hold nothing but groups.
    const char* emptySelection =
        cutout ? wxTRANSLATE("You must select the overlay badge elements or its group to perform the cutout.")
               : wxTRANSLATE("You must select the overlay badge elements or its group to perform the shadow creation.");
    if (GetSelectedElements().empty()) {
        sayFixed(emptySelection);
        return false;
    }
    // The finite test is needed on its own, since a NaN compares false with the limit and would
    // get past it. The limit keeps the later cast to float in range: 1e39 is refused, -3e38 is
    // accepted.
    if (!std::isfinite(offset) || std::fabs(offset) > kMaxBadgeOffset) {
        sayFixed(wxTRANSLATE("The badge offset must be a finite number within the supported range."));
        return false;
    }
    // Tells a selection that held no shapes from any other false result of the step, as only the
    // former has a text to report.
    bool emptied = false;
    try {
        const bool done = m_host.history().RunAsSingleStep(
            (cutout ? _("Badge Overlay Cutout") : _("Badge Overlay Shadow")).ToStdString(wxConvUTF8), [&] {
                // Descendants are added before the groups are dropped. A selected badge group is
                // thus replaced by the shapes inside it; the other way round it would be gone
                // before its children joined. A group with no shapes in it leaves the selection
                // empty and ends the step.
                ExtendSelectionWithDescendants();
                List()->DeselectGroups();
                if (m_host.selection().empty()) {
                    emptied = true;
                    return false;
                }
                return BadgeSteps(cutout, static_cast<float>(offset));
            });
        if (emptied)
            sayFixed(emptySelection);
        return done;
    } catch (const BooleanCancelled&) {
        // Cancelled in its progress window: nothing to show there; the
        // bridge hears why nothing was made.
        say(cutout ? wxS("The badge cutout was cancelled; nothing was changed.")
                   : wxS("The badge shadow was cancelled; nothing was changed."),
            wxString());
        return false;
    } catch (const PathOperationTooComplex& refusal) {
        // The outline's budget refusal, its format looked up for the box.
        const wxString format = wxString::FromUTF8(refusal.Format());
        // The same refusal is formatted twice, with the English format for the bridge and with its
        // translation for the box.
        say(refusal.Text(format), refusal.Text(wxGetTranslation(format)));
        return false;
    } catch (const std::exception& error) {
        // A refusal written in English below the window, looked up whole.
        say(wxString::FromUTF8(error.what()), ShownMessage(TextNote(), error.what()));
        return false;
    }
}

// Builds the mask, one grown silhouette of the badge, then either colours it and slides it beneath
// the badge or subtracts it from the other artwork and deletes it. The commands pass their results
// on through the selection, so each must be submitted before the next one's elements are read. It
// must run inside the single step that BadgeAction opens, since a false return or an exception can
// come after several commands have been submitted.
bool IconMenuController::BadgeSteps(bool cutout, float offset)
{
    ElementListPanel& list = *List();
    // A short way to read the selection afresh. Every call returns a new vector, so code that
    // submits a command must call it again and not go on with a vector taken earlier.
    struct {
        const std::function<std::vector<SVGElement*>()>& current;
        std::vector<SVGElement*> Selection() const { return current(); }
    } layers{m_host.selection};
    wxlunasvg::Document* model = DocumentWithModel()->GetElementModel();
    // Noted before the duplicate is made, because from then on the selection is the copy, and the
    // original badge could no longer be told from the rest of the icon.
    const std::vector<std::uint32_t> badge = SerialsOf(layers.Selection());

    // A filled copy of the badge on top of everything, grown by the offset.
    m_host.submit(std::make_unique<DuplicateCommand>(layers.Selection(), 0.f, 0.f));
    SVGElement* root = model->rootElement();
    if (!root)
        return false;
    // The target is the root, which brings the copy to the top of the whole drawing. The shadow's
    // moves below make the same call with a single element as target.
    m_host.submit(std::make_unique<ArrangeCommand>(model, layers.Selection(), 5, static_cast<int>(root->serial()), false));
    // Turns the selected copy into the mask: shapes become paths, compound paths are released,
    // strokes are outlined, the pieces are united and the result is offset. The order matters:
    // strokes must be outlined before the union so that their width counts, and the union comes
    // before the offset so that one joined outline is grown.
    auto fillMask = [&] {
        std::vector<SVGElement*> selection = layers.Selection();
        bool anyShape = false;
        for (const SVGElement* element : selection)
            anyShape = anyShape || IsBasicShapeElement(element);
        // Only submitted when there is a basic shape to convert, so a badge made of paths alone
        // adds no needless command.
        if (anyShape)
            m_host.submit(std::make_unique<ConvertToPathCommand>(model, layers.Selection()));
        // Released contours become paths of their own, so the union can fill what was a hole: a
        // ring's outer and inner contours join into a full disc.
        if (SelectionHasCompoundPath()) {
            GuardStructuralEditStyles(model, "release", layers.Selection());
            m_host.submit(std::make_unique<ReleaseCompoundPathCommand>(model, layers.Selection()));
        }
        // Each guard gets the selection that the command after it will take, so it has to stay
        // behind the previous submit.
        GuardStructuralEditStyles(model, "outline", layers.Selection());
        m_host.submit(std::make_unique<OutlineStrokeCommand>(model, layers.Selection()));
        // A single path needs no union and goes straight to the offset.
        if (layers.Selection().size() >= 2) {
            GuardStructuralEditStyles(model, "union", layers.Selection());
            // The union is worked from a copy of the paths off the window's
            // thread; a refusal, a cancel or a change meanwhile ends the
            // whole step, which then leaves the icon as it was.
            auto united = std::make_unique<PathUnionCommand>(model, layers.Selection());
            if (m_host.combineApart)
                m_host.combineApart(*united, cutout ? _("Badge Overlay Cutout") : _("Badge Overlay Shadow"));
            m_host.submit(std::move(united));
        }
        // One vector serves both arguments, so the captured states match the elements index by
        // index. They are captured before the submit, while the paths still have their old data.
        const std::vector<SVGElement*> grown = layers.Selection();
        auto offsetCommand = std::make_unique<OffsetPathCommand>(grown, CaptureBeforeStates(grown), offset);
        // The offset too is worked from a copy of its paths off the
        // window's thread; its refusal ends the whole step.
        if (m_host.workApart) {
            // The worker gets its own copy of the input and shares the result vector, so it reads
            // nothing from the document. The result is moved out right after the call, which
            // therefore has to return only when the work is finished.
            PathDataRewriteCommand::Input input = offsetCommand->CopyInput();
            auto rewritten = std::make_shared<std::vector<std::string>>();
            m_host.workApart(cutout ? _("Badge Overlay Cutout") : _("Badge Overlay Shadow"),
                             [input, rewritten](BooleanProgress& progress) {
                                 // The total is at least 1 even for an empty input, so a share of
                                 // it can be worked out without dividing by zero.
                                 progress.total.store(static_cast<int>(std::max<std::size_t>(1, input.data.size())));
                                 *rewritten = PathDataRewriteCommand::Compute(input, &progress.cancel, &progress.done);
                             });
            // The input is handed over along with the results computed from it. Moving it is
            // possible here because the worker captured a copy.
            offsetCommand->UseComputed(std::move(input), std::move(*rewritten));
        }
        m_host.submit(std::move(offsetCommand));
    };
    fillMask();
    const std::vector<std::uint32_t> maskRows = SelectedSerials(list);
    // Without a selected row there is no mask to go on with, and false ends the step.
    if (maskRows.empty())
        return false;
    // From here on the mask is known by its serial, as the selection moves on to other elements.
    const std::uint32_t mask = maskRows.front();

    if (!cutout) {
        std::vector<SVGElement*> shadow = layers.Selection();
        m_host.submit(std::make_unique<SetFillColorCommand>(shadow, CaptureBeforeStates(shadow), Colour(0, 0, 0, 255)));
        // Read and captured again after the fill, so that the states kept for the opacity command
        // already contain the black.
        shadow = layers.Selection();
        m_host.submit(std::make_unique<SetOpacityCommand>(shadow, CaptureBeforeStates(shadow), 10));
        // The shadow directly beneath the badge's lowest element.
        const std::uint32_t lowest = badge.back();
        // The three list calls belong together: clear the rows, select the one wanted, then
        // collect the rows into the selection that the next command reads.
        list.DeselectAll();
        list.SelectElementId(mask);
        list.CollectSelection();
        // Two moves put the shadow in place. From bottom to top, art, B1, B2, mask first becomes
        // art, B1, mask, B2; moving B1 above the mask then gives art, mask, B1, B2.
        m_host.submit(std::make_unique<ArrangeCommand>(model, layers.Selection(), 5, static_cast<int>(lowest), false));
        list.DeselectAll();
        list.SelectElementId(lowest);
        list.CollectSelection();
        m_host.submit(std::make_unique<ArrangeCommand>(model, layers.Selection(), 5, static_cast<int>(mask), false));
        list.DeselectAll();
        list.SelectElementId(mask);
        list.CollectSelection();
    } else {
        // Selects what the badge is to be cut out of: everything but the badge, the groups, the
        // root and the mask. The mask must be left out or it would be subtracted from itself.
        auto selectTargets = [&] {
            list.DeselectAll();
            list.SelectAllExceptIds(badge);
            list.DeselectGroups();
            list.DeselectElementId(root->serial());
            list.DeselectElementId(mask);
            list.CollectSelection();
        };
        selectTargets();
        // An icon that holds only the badge has no targets. The preparation and the subtraction
        // are then skipped, but the mask is still deleted below.
        if (!layers.Selection().empty()) {
            bool anyShape = false;
            for (const SVGElement* element : layers.Selection())
                anyShape = anyShape || IsBasicShapeElement(element);
            // The targets are prepared as the mask was, but without release or union, so they keep
            // their holes and remain separate elements.
            if (anyShape)
                m_host.submit(std::make_unique<ConvertToPathCommand>(model, layers.Selection()));
            GuardStructuralEditStyles(model, "outline", layers.Selection());
            m_host.submit(std::make_unique<OutlineStrokeCommand>(model, layers.Selection()));
        }
        // Gathered a second time because the conversion and the outlining change the selection,
        // and may leave elements that were not in the first one.
        selectTargets();
        const std::vector<std::uint32_t> targets = SelectedSerials(list);
        // Each target loses a copy of the mask; one command for all of
        // them, as a submit per target would refresh the whole icon each
        // time.
        if (!targets.empty()) {
            auto subtract = std::make_unique<MaskSubtractCommand>(model, mask, targets);
            // Each target's difference is worked from a copy off the
            // window's thread, as the union's is.
            if (m_host.workApart) {
                const wxString caption = _("Badge Overlay Cutout");
                // The function is stored in the command, so it takes the caption by value and must
                // not refer to locals of this block. It holds the controller by plain pointer,
                // which has to be valid whenever the command calls it.
                subtract->SetCombine([this, caption](const std::vector<BooleanInput>& inputs) {
                    auto results = std::make_shared<std::vector<std::string>>();
                    m_host.workApart(caption, [inputs, results](BooleanProgress& progress) {
                        *results = MaskSubtractCommand::CombineEach(inputs, &progress);
                    });
                    return std::move(*results);
                });
            }
            m_host.submit(std::move(subtract));
        }
        // The mask can go only now, since the subtraction finds it by its serial. Selecting it
        // alone keeps the delete from touching the targets.
        list.DeselectAll();
        list.SelectElementId(mask);
        list.CollectSelection();
        m_host.submit(std::make_unique<DeleteCommand>(layers.Selection()));
    }
    // The layout is brought up to date before the repaint and the selection details, which would
    // otherwise work from the old geometry.
    model->updateLayout();
    if (m_host.repaintCanvas)
        m_host.repaintCanvas();
    if (m_host.refreshSelectionInfo)
        m_host.refreshSelectionInfo();
    list.Populate(model);
    // Filling the list anew comes first, then the shadow is selected in the new rows. After a
    // cutout the mask no longer exists, so there is nothing to select.
    if (!cutout) {
        list.SelectElementId(mask);
        list.CollectSelection();
    }
    return true;
}

// Serves both commands: the shadow's id chooses the shadow and any other id the cutout.
void IconMenuController::OnIconBadgeOverlayCutout(wxCommandEvent& event)
{
    const bool cutout = event.GetId() != kCommandBadgeShadow;
    qvSvgDocument* document = DocumentWithModel();
    if (!document || ExplorerActive() || Blocked(false))
        return;
    if (m_host.finishPenPath)
        m_host.finishPenPath();
    BadgeActionMemory& memory = LastBadgeActionValues();
    // A reference into the remembered values, one for each action, so a cutout width never
    // overwrites a shadow enlargement.
    double& remembered = cutout ? memory.cutoutWidth : memory.shadowEnlargement;
    ProposeBadgeActionValue(remembered, document->GetWidth(), document->GetHeight());
    std::unique_ptr<BadgeActionDialog> dialog;
    if (cutout)
        dialog = std::make_unique<ActionCutoutDialog>(m_host.window);
    else
        dialog = std::make_unique<ActionShadowDialog>(m_host.window);
    dialog->GetValueField()->SetValue(remembered);
    if (RunDialog(*dialog) != wxID_OK)
        return;
    // Events are still handled while the modal dialog is open, so the document may have changed or
    // the editor become blocked. The value is then dropped without being remembered.
    if (DocumentWithModel() != document || Blocked(false))
        return;
    // Stored before the action runs, so a value that is refused is still there when the dialog
    // opens again.
    remembered = dialog->GetValueField()->GetValue();
    wxString message;
    // An empty text with a false result, as after a cancel in the progress window, brings up no
    // box.
    if (!BadgeAction(cutout, remembered, nullptr, &message) && !message.empty())
        ShowMessage(message, wxOK | wxICON_INFORMATION,
                    cutout ? _("Badge Overlay Cutout") : _("Badge Overlay Shadow"));
}

void IconMenuController::OnIconBadgeOverlayShadow(wxCommandEvent& event) { OnIconBadgeOverlayCutout(event); }

}  // namespace sw
