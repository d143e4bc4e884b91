// The Path menu's operations on geometry: Outline Stroke, Simplify, Offset,
// Round Corners on the selected anchors, and the four Boolean combinations.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <stdexcept>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/evtloop.h>
#include <wx/intl.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include "commands/BooleanPathCommands.h"
#include "commands/CompoundPathCommands.h"
#include "commands/ConvertToPathCommands.h"
#include "commands/EditorSelection.h"
#include "commands/OutlineCommands.h"
#include "commands/PathPointCommands.h"
#include "common/text/NumberText.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/selection/SelectionEditController.h"
#include "editor/dialogs/PathDialogs.h"
#include "editor/dialogs/ProgressDialogs.h"
#include "geometry/CornerRounding.h"
#include "geometry/PathOperations.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/SvgNumericError.h"
#include "ui/DialogFrame.h"
#include "ui/DialogPlacement.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedIndicators.h"

namespace sw {

namespace {

bool HoldsGroup(const std::vector<wxlunasvg::SVGElement*>& elements)
{
    for (const wxlunasvg::SVGElement* element : elements)
        if (element->id() == wxlunasvg::ElementID::G)
            return true;
    return false;
}

// The Round Corners radius the dialog offers next, for the run.
double& RememberedRadius()
{
    static double radius = 2.0;
    return radius;
}

// A selected point that Round Corners may act on: found, an anchor, on a
// path being edited.
PathPoint* SelectedAnchor(PathPointKey key)
{
    PathPoint* point = FindEditablePathPoint(key);
    return point && point->IsAnchor() && point->path ? point : nullptr;
}

// "%.2f" without the locale's decimal comma.
wxString TwoDecimals(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return wxString::FromUTF8(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

int IndexInPath(const PathPoint* point)
{
    return static_cast<int>(point - point->path->points.data());
}

// A path operation worked on its own thread, and how it ended.
struct BooleanWork {
    BooleanProgress progress;
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    std::exception_ptr error;
};

std::function<void()>& BooleanWorkerHook()
{
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void SelectionEditController::SetBooleanWorkerHook(std::function<void()> hook)
{
    BooleanWorkerHook() = std::move(hook);
}

std::function<void()> SelectionEditController::CurrentBooleanWorkerHook() { return BooleanWorkerHook(); }

double SelectionEditController::RememberedRoundRadius() { return RememberedRadius(); }

void SelectionEditController::ResetPathDialogMemory()
{
    LastPathDialogValues() = PathDialogMemory{};
    RememberedRadius() = 2.0;
}

void SelectionEditController::RefreshAfterPathEdit()
{
    if (wxlunasvg::Document* tree = ElementTree())
        tree->updateLayout();
    m_host.RepaintCanvas();
    m_host.RefreshSelectionInfo();
    if (m_host.ActiveDocument())
        m_host.PopulateLayers();
    m_host.UpdateTitle();
}

bool SelectionEditController::CanOutlineStroke() const
{
    const SelectionFacts& facts = CurrentFacts();
    return !facts.selection.empty() && !facts.anyGroup;
}

bool SelectionEditController::CanSimplifyPaths() const
{
    const SelectionFacts& facts = CurrentFacts();
    return facts.anyPath && !facts.anyGroup;
}

bool SelectionEditController::CanRoundCorners() const
{
    for (const PathPointKey key : GetEditorSelection().selectedPointKeys) {
        const PathPoint* point = SelectedAnchor(key);
        swgfx::Point corner, previous, next;
        float room = 0.f;
        if (point && MeasureEditablePathCorner(*point->path, IndexInPath(point), corner, previous, next, room))
            return true;
    }
    return false;
}

bool SelectionEditController::SubmitPathOperation(std::unique_ptr<Command> command, const wxString& caption)
{
    try {
        m_host.Submit(std::move(command));
        return true;
    } catch (...) {
        return ShowPathRefusal(std::current_exception(), caption);
    }
}

bool SelectionEditController::ShowPathRefusal(std::exception_ptr error, const wxString& caption)
{
    // Outline and offset work within a budget: past it the operation
    // refuses with the rule it broke, and geometry the sweep cannot build
    // (or a combination that leaves nothing) refuses with its own message; the document keeps what it had (a
    // conversion to paths submitted before stays one undoable step). The
    // numeric and preservation errors have the application's own message.
    try {
        std::rethrow_exception(error);
    } catch (const swsvg::SvgNumericError&) {
        throw;
    } catch (const PathOperationTooComplex& refusal) {
        // The budget refusal in the interface language, its limit put in
        // after the translation.
        swsvg::CurrentDocumentServices().MessageBox(
            refusal.Text(wxGetTranslation(wxString::FromUTF8(refusal.Format()))), wxOK | wxICON_WARNING, caption, {});
        return false;
    } catch (const std::runtime_error& refusal) {
        // The path operations' own refusals are listed for the catalogue;
        // any other text reads as the engine wrote it (an empty text would
        // look up the catalogue's header).
        const wxString text = wxString::FromUTF8(refusal.what());
        swsvg::CurrentDocumentServices().MessageBox(text.empty() ? text : wxGetTranslation(text), wxOK | wxICON_WARNING,
                                                    caption, {});
        return false;
    }
}

bool SelectionEditController::ComputeBooleanApart(BooleanPathCommand& command, const wxString& caption)
{
    std::exception_ptr refusal;
    const BooleanApartEnd end = WorkBooleanApart(command, caption, refusal);
    if (end == BooleanApartEnd::Refused)
        return ShowPathRefusal(refusal, caption);
    return end == BooleanApartEnd::Computed;
}

void SelectionEditController::CombineApartOrThrow(BooleanPathCommand& command, const wxString& caption)
{
    std::exception_ptr refusal;
    switch (WorkBooleanApart(command, caption, refusal)) {
    case BooleanApartEnd::Computed:
        return;
    case BooleanApartEnd::Cancelled:
        throw BooleanCancelled();
    case BooleanApartEnd::Changed:
        throw BooleanInputChanged();
    case BooleanApartEnd::Refused:
        std::rethrow_exception(refusal);
    }
}

void SelectionEditController::WorkApartOrThrow(const wxString& caption,
                                               std::function<void(BooleanProgress&)> compute)
{
    std::exception_ptr refusal;
    switch (WorkApart(caption, _("Combining paths..."), std::move(compute), refusal)) {
    case BooleanApartEnd::Computed:
        return;
    case BooleanApartEnd::Cancelled:
        throw BooleanCancelled();
    case BooleanApartEnd::Changed:
        throw BooleanInputChanged();
    case BooleanApartEnd::Refused:
        std::rethrow_exception(refusal);
    }
}

SelectionEditController::BooleanApartEnd SelectionEditController::WorkBooleanApart(BooleanPathCommand& command,
                                                                                   const wxString& caption,
                                                                                   std::exception_ptr& refusal)
{
    BooleanInput input;
    try {
        input = command.Input();
    } catch (...) {
        refusal = std::current_exception();
        return BooleanApartEnd::Refused;
    }
    auto data = std::make_shared<std::string>();
    const BooleanApartEnd end =
        WorkApart(caption, _("Combining paths..."),
                  [input, data](BooleanProgress& progress) { *data = BooleanPathCommand::Compute(input, &progress); },
                  refusal);
    if (end == BooleanApartEnd::Computed)
        command.UseComputed(std::move(input), std::move(*data));
    return end;
}

SelectionEditController::BooleanApartEnd SelectionEditController::WorkApart(
    const wxString& caption, const wxString& text, std::function<void(BooleanProgress&)> compute,
    std::exception_ptr& refusal)
{
    const DialogSnapshot snapshot = TakeDialogSnapshot();
    auto work = std::make_shared<BooleanWork>();
    std::thread worker([work, compute = std::move(compute), hook = BooleanWorkerHook()] {
        if (hook)
            hook();
        std::exception_ptr error;
        try {
            compute(work->progress);
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(work->mutex);
            work->error = error;
            work->finished = true;
        }
        work->ended.notify_all();
    });
    const auto finishedWithin = [&work](std::chrono::milliseconds wait) {
        std::unique_lock<std::mutex> lock(work->mutex);
        return work->ended.wait_for(lock, wait, [&work] { return work->finished; });
    };
    bool cancelled = false;
    // A short piece of work ends before a progress window would be worth
    // showing; a long one shows it, with Cancel, while the rest of the
    // editor waits but keeps painting.
    if (!finishedWithin(std::chrono::milliseconds(50))) {
        auto* dialog = new qvProgressDialog(caption, text, 100, m_host.DialogParent());
        CentreDialogOnParentDisplay(dialog);
        dialog->Show();
        {
            wxWindowDisabler others(dialog);
            // The menus' and tools' states are not asked for while the
            // editor waits behind the progress window: each asking reads
            // the whole selection, and on a large one it would take this
            // thread's share of the processor from the worker's.
            struct UpdatesPaused {
                long interval = wxUpdateUIEvent::GetUpdateInterval();
                UpdatesPaused() { wxUpdateUIEvent::SetUpdateInterval(-1); }
                ~UpdatesPaused() { wxUpdateUIEvent::SetUpdateInterval(interval); }
            } paused;
            // A loop of its own, as a dialog's: windows closed meanwhile go
            // only once it has returned, and idle work waits for it.
            wxGUIEventLoop loop;
            wxEventLoopActivator active(&loop);
            int shown = -1;
            while (!finishedWithin(std::chrono::milliseconds(0))) {
                const int total = std::max(1, work->progress.total.load());
                const int done = std::clamp(work->progress.done.load(), 0, total);
                // The bar is drawn again only when it moves: a redraw on
                // every turn would keep this thread busy beside the worker.
                if (const int percent = static_cast<int>(100LL * done / total); percent != shown) {
                    dialog->GetProgressBar()->SetValue(percent);
                    shown = percent;
                }
                loop.DispatchTimeout(20);
                if (wxTheApp)
                    wxTheApp->ProcessPendingEvents();
                // Cancel wins over a result that came meanwhile.
                if (dialog->IsCancelRequested()) {
                    cancelled = true;
                    break;
                }
            }
        }
        dialog->Destroy();
    }
    if (cancelled) {
        // The work stops at its next step; the thread is joined when the
        // controller goes, and what it still gives is dropped.
        work->progress.cancel = true;
        m_stoppedBooleans.push_back(std::move(worker));
        return BooleanApartEnd::Cancelled;
    }
    worker.join();
    // A change while the work ran (the bridge still answers) ends the
    // operation without changes, as an edit under a dialog does.
    if (!IsDialogSnapshotCurrent(snapshot))
        return BooleanApartEnd::Changed;
    if (work->error) {
        refusal = work->error;
        return BooleanApartEnd::Refused;
    }
    return BooleanApartEnd::Computed;
}

void SelectionEditController::OnPathOutlineStroke(wxCommandEvent&)
{
    wxlunasvg::Document* tree = ElementTree();
    if (!tree || !CanOutlineStroke())
        return;
    m_host.FinishPenPathForCommand();
    if (SelectionHoldsShape())
        m_host.Submit(std::make_unique<ConvertToPathCommand>(tree, m_host.Selection()));
    if (SelectionHasCompoundPath()) {
        m_host.Submit(std::make_unique<ReleaseCompoundPathCommand>(tree, m_host.Selection()));
    }
    SubmitPathOperation(std::make_unique<OutlineStrokeCommand>(tree, m_host.Selection()), _("Outline Stroke"));
    RefreshAfterPathEdit();
}

void SelectionEditController::RewritePaths(bool offset)
{
    if (!ElementTree() || !CanSimplifyPaths())
        return;
    m_host.FinishPenPathForCommand();
    PathDialogMemory& memory = LastPathDialogValues();
    const DialogSnapshot snapshot = TakeDialogSnapshot();
    float value = 0.f;
    if (offset) {
        OffsetPathDialog dialog(m_host.DialogParent());
        dialog.GetValueField()->SetValue(memory.offsetDistance);
        if (RunDialog(dialog) != wxID_OK || !IsDialogSnapshotCurrent(snapshot))
            return;
        memory.offsetDistance = dialog.GetValueField()->GetValue();
        value = static_cast<float>(memory.offsetDistance);
    } else {
        SimplifyPathDialog dialog(m_host.DialogParent());
        dialog.GetValueField()->SetValue(memory.simplifyTolerance);
        if (RunDialog(dialog) != wxID_OK || !IsDialogSnapshotCurrent(snapshot))
            return;
        memory.simplifyTolerance = dialog.GetValueField()->GetValue();
        value = static_cast<float>(memory.simplifyTolerance);
    }
    std::vector<wxlunasvg::SVGElement*> targets = m_host.Selection();
    std::vector<ElementAttributeSnapshot> before(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        before[i].Capture(targets[i]);
    std::unique_ptr<PathDataRewriteCommand> command;
    if (offset)
        command = std::make_unique<OffsetPathCommand>(std::move(targets), std::move(before), value);
    else
        command = std::make_unique<SimplifyPathCommand>(std::move(targets), std::move(before), value);
    const wxString caption = offset ? _("Offset Path") : _("Simplify Path");
    // Each path's new data is worked from a copy on a worker, behind the
    // progress window once it takes a moment; the command then writes it
    // here as one step.
    PathDataRewriteCommand::Input input = command->CopyInput();
    auto rewritten = std::make_shared<std::vector<std::string>>();
    std::exception_ptr refusal;
    const BooleanApartEnd end = WorkApart(
        caption, offset ? _("Offsetting paths...") : _("Simplifying paths..."),
        [input, rewritten](BooleanProgress& progress) {
            progress.total.store(static_cast<int>(std::max<std::size_t>(1, input.data.size())));
            *rewritten = PathDataRewriteCommand::Compute(input, &progress.cancel, &progress.done);
        },
        refusal);
    if (end == BooleanApartEnd::Refused) {
        ShowPathRefusal(refusal, caption);
    } else if (end == BooleanApartEnd::Computed) {
        command->UseComputed(std::move(input), std::move(*rewritten));
        if (offset)
            SubmitPathOperation(std::move(command), caption);
        else
            m_host.Submit(std::move(command));
    }
    RefreshAfterPathEdit();
}

void SelectionEditController::OnPathSimplify(wxCommandEvent&) { RewritePaths(false); }

void SelectionEditController::OnPathOffset(wxCommandEvent&) { RewritePaths(true); }

void SelectionEditController::OnPathRoundCorners(wxCommandEvent&)
{
    if (!ElementTree() || !CanRoundCorners())
        return;
    const DialogSnapshot snapshot = TakeDialogSnapshot();
    wxTextEntryDialog dialog(m_host.DialogParent(), _("Round size in pixels:"), _("Round Corners"),
                             TwoDecimals(RememberedRadius()), wxOK | wxCANCEL | wxCENTRE);
    ApplyDialogButtonLayout(&dialog);
    if (RunDialog(dialog) != wxID_OK || !IsDialogSnapshotCurrent(snapshot))
        return;
    const std::string text = dialog.GetValue().Strip(wxString::both).utf8_string();
    double radius = 0;
    if (text.empty() || MatchDecimal(text) != text.size() || ReadDecimal(text, radius) != NumberRead::Ok ||
        !(radius > 0) || !std::isfinite(radius))
        return;
    RememberedRadius() = radius;
    std::vector<wxlunasvg::SVGElement*> targets = m_host.Selection();
    std::vector<ElementAttributeSnapshot> before(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        before[i].Capture(targets[i]);
    // Highest index first, so that a fillet never shifts a corner still to
    // be rounded.
    std::map<EditablePath*, std::vector<int>> corners;
    for (const PathPointKey key : GetEditorSelection().selectedPointKeys)
        if (PathPoint* point = SelectedAnchor(key))
            corners[point->path].push_back(IndexInPath(point));
    bool changed = false;
    for (auto& [path, indices] : corners) {
        std::sort(indices.begin(), indices.end(), std::greater<int>());
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        bool pathChanged = false;
        for (const int index : indices) {
            swgfx::Point corner, previous, next;
            float room = 0.f;
            if (!MeasureEditablePathCorner(*path, index, corner, previous, next, room))
                continue;
            const double dot = std::clamp(static_cast<double>(previous.x) * next.x +
                                              static_cast<double>(previous.y) * next.y,
                                          -1.0, 1.0);
            const double t = std::tan(std::acos(dot) / 2.0);
            if (std::fabs(t) <= 1e-6)
                continue;
            const double distance = radius / t;
            if (distance <= 1e-6)
                continue;
            if (RoundEditablePathCorner(*path, index, static_cast<float>(distance)))
                pathChanged = true;
        }
        if (pathChanged) {
            path->Relink(-1, true);
            changed = true;
        }
    }
    if (!changed)
        return;
    m_host.Submit(
        std::make_unique<ModifyPathCommand>(std::move(targets), std::move(before), GetEditorSelection().EditedPaths()));
    if (wxlunasvg::Document* tree = ElementTree())
        tree->updateLayout();
    GetEditorSelection().selectedPointKeys.clear();
    m_host.RepaintCanvas();
    m_host.RefreshSelectionInfo();
    if (m_host.ActiveDocument())
        m_host.PopulateLayers();
    m_host.UpdateStatusText();
    m_host.UpdateTitle();
}

void SelectionEditController::CombinePaths(int id)
{
    wxlunasvg::Document* tree = ElementTree();
    const std::vector<wxlunasvg::SVGElement*> selection = m_host.Selection();
    if (!tree || selection.size() < 2 || HoldsGroup(selection))
        return;
    const wxlunasvg::SVGElement* firstParent = selection.front()->parentElement();
    bool sameParent = firstParent != nullptr;
    for (const wxlunasvg::SVGElement* element : selection)
        sameParent = sameParent && element->parentElement() &&
                     element->parentElement()->serial() == firstParent->serial();
    if (!sameParent) {
        wxString message, caption;
        switch (id) {
        case kCommandPathUnion:
            message = _("Can't make union of path elements that are from different groups.");
            caption = _("Union Paths");
            break;
        case kCommandPathSubtract:
            message = _("Can't subtract path elements that are from different groups.");
            caption = _("Subtract Paths");
            break;
        case kCommandPathIntersect:
            message = _("Can't intersect path elements that are from different groups.");
            caption = _("Intersect Paths");
            break;
        default:
            message = _("Can't exclude path elements that are from different groups.");
            caption = _("Exclude Paths");
            break;
        }
        swsvg::CurrentDocumentServices().MessageBox(message, wxOK | wxICON_WARNING, caption, {});
        return;
    }
    bool shapes = false;
    for (const wxlunasvg::SVGElement* element : selection)
        shapes = shapes || IsBasicShapeElement(element);
    if (shapes)
        m_host.Submit(std::make_unique<ConvertToPathCommand>(tree, m_host.Selection()));
    // Ctrl held on the keyboard outlines strokes first; a command the bridge
    // sent never does, whatever keys the user happens to hold.
    if (m_host.IsControlKeyHeldForCommand() &&
        !SubmitPathOperation(std::make_unique<OutlineStrokeCommand>(tree, m_host.Selection()), _("Outline Stroke"))) {
        RefreshAfterPathEdit();
        return;
    }
    // The combination refuses paths that meet in nothing, or that leave
    // nothing to draw, with its own message: shown, and the paths stay.
    const std::vector<wxlunasvg::SVGElement*> targets = m_host.Selection();
    std::unique_ptr<BooleanPathCommand> command;
    wxString caption;
    switch (id) {
    case kCommandPathUnion:
        command = std::make_unique<PathUnionCommand>(tree, targets);
        caption = _("Union Paths");
        break;
    case kCommandPathSubtract:
        command = std::make_unique<PathDifferenceCommand>(tree, targets);
        caption = _("Subtract Paths");
        break;
    case kCommandPathIntersect:
        command = std::make_unique<PathIntersectionCommand>(tree, targets);
        caption = _("Intersect Paths");
        break;
    default:
        command = std::make_unique<PathExclusionCommand>(tree, targets);
        caption = _("Exclude Paths");
        break;
    }
    // The geometry is worked from a copy of the paths on a worker; the
    // command then applies its result here as one undoable step.
    const bool combined = ComputeBooleanApart(*command, caption) && SubmitPathOperation(std::move(command), caption);
    if (!combined) {
        RefreshAfterPathEdit();
        return;
    }
    QueuePathEditor();
}

void SelectionEditController::OnPathBoolean(wxCommandEvent& event) { CombinePaths(event.GetId()); }

}  // namespace sw
