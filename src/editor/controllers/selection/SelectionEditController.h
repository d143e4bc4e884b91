// Editing the selection from the main window: the control bar's paint and
// stroke values, the C and J keys and the Fill Rule items; Undo, Redo,
// Duplicate and the two web links; Delete, Rename and Select All. The main
// window answers what the controller needs through SelectionEditHost.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/string.h>

class qvSvgDocument;
class wxCommandEvent;
class wxDialog;
class wxWindow;
class wxConfigBase;
namespace wxlunasvg {
class Document;
class SVGElement;
}

namespace sw {

class BooleanPathCommand;
struct BooleanProgress;
class Colour;
class Command;
struct ElementAttributeSnapshot;
struct GeometryBox;
class ControlBar;
class PosSizeEvent;
class StrokeDashEvent;

// Circle, ellipse, line, polygon, polyline or rect: the shapes Convert To
// Path turns into paths.
bool IsBasicShapeElement(const wxlunasvg::SVGElement* element);

class SelectionEditHost {
public:
    virtual ~SelectionEditHost() = default;
    // The document on the canvas; null without one.
    virtual qvSvgDocument* ActiveDocument() const = 0;
    // The editor selection in layers-list order.
    virtual std::vector<wxlunasvg::SVGElement*> Selection() const = 0;
    // Adds every element below a selected one and lets the layers list
    // publish the result.
    virtual void ExtendSelectionWithDescendants() = 0;
    // The window's history: Submit runs the command as one step and throws
    // what it threw.
    virtual void Submit(std::unique_ptr<Command> command) = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    virtual bool HasOpenTransaction() const = 0;
    virtual bool BeginTransaction(const std::string& name, const std::string& label) = 0;
    virtual bool CommitTransaction(const std::string& name) = 0;
    virtual bool RollbackTransaction(const std::string& name) = 0;
    // The views: a whole repaint with background erase, the layers list
    // filled again from the element tree, the status bar, the summary.
    virtual void RepaintCanvas() = 0;
    virtual void PopulateLayers() = 0;
    virtual void UpdateStatusText() = 0;
    virtual void RefreshSelectionInfo() = 0;
    virtual void UpdateTitle() = 0;
    virtual void SetStatusMessage(const wxString& text) = 0;
    // Null while the bar is not built.
    virtual ControlBar* GetControlBar() const = 0;
    // None keeps settings for the run only.
    virtual wxConfigBase* SettingsStore() const = 0;
    virtual bool IsExplorerPageActive() const = 0;
    virtual int ActiveToolId() const = 0;
    // The in-place name editor on the first selected layer row.
    virtual void BeginLayerRename() = 0;
    // Every top-level element, hidden ones included.
    virtual void SelectAllElements() = 0;
    virtual void OpenWebAddress(const wxString& address) = 0;
    // The parent of the editing dialogs.
    virtual wxWindow* DialogParent() const = 0;
    // The layers list repaints its rows at once.
    virtual void RefreshLayersNow() = 0;
    // Sends the window the menu command `id` on a later turn of the loop.
    virtual void QueueCommand(int id) = 0;
    virtual bool HasLayersList() const = 0;
    // Locked in the layers list, itself or below.
    virtual bool IsLockedForEditing(const wxlunasvg::SVGElement* element) const = 0;
    // With the Pen in use, its path in progress is finished first.
    virtual void FinishPenPathForCommand() = 0;
    // Ctrl is held on the keyboard now and the command came from the user,
    // not from the bridge.
    virtual bool IsControlKeyHeldForCommand() const = 0;
};

// The no-change test of the fill and stroke swatches: every non-group element
// of the selection and below it has its own attribute `name` equal, without
// regard to case, to the colour as "#RRGGBB" (or "#RRGGBBAA"). False for an
// invalid or reserved colour, an empty selection, or nothing compared.
bool SelectionPaintEquals(const std::vector<wxlunasvg::SVGElement*>& selection, const std::string& name,
                          const Colour& colour);

class SelectionEditController {
public:
    explicit SelectionEditController(SelectionEditHost& host);
    ~SelectionEditController();

    // --- paint and stroke (SelectionEditPaint.cpp) ---
    // Listens to the bar's value events.
    void AttachControlBar(ControlBar& bar);
    void OnControlBarFill(wxCommandEvent& event);
    void OnControlBarStroke(wxCommandEvent& event);
    void OnControlBarStrokeWidth(wxCommandEvent& event);
    void OnControlBarOpacity(wxCommandEvent& event);
    void OnControlBarLineCap(wxCommandEvent& event);
    void OnControlBarLineJoin(wxCommandEvent& event);
    void OnControlBarStrokeDash(StrokeDashEvent& event);
    void OnControlBarFillRule(wxCommandEvent& event);
    void OnControlBarGeometry(PosSizeEvent& event);
    // C and J on the canvas.
    void CycleLineCap();
    void CycleLineJoin();
    void OnPathFillRuleNonZero(wxCommandEvent& event);
    void OnPathFillRuleEvenOdd(wxCommandEvent& event);
    // Whether Non-Zero (0) or Even-Odd (1) is enabled and checked.
    bool IsFillRuleItemEnabled() const;
    bool IsFillRuleItemChecked(int rule) const;
    void SetDefaultCompoundFillRule(const wxString& rule);
    // True when an element changed; every opened transaction is closed,
    // committed or rolled back, before the call returns or throws.
    bool ApplyFillRuleToSelection(const wxString& rule);
    // A new or opened document draws solid strokes again.
    void ResetDefaultStrokeDash();

    // --- history, duplicate, links, delete, rename, select all
    // (SelectionEditHistory.cpp) ---
    void OnEditUndo(wxCommandEvent& event);
    void OnEditRedo(wxCommandEvent& event);
    bool IsUndoEnabled() const;
    bool IsRedoEnabled() const;
    // The bridge's entries: false with "Nothing to undo." (or redo) and no
    // refresh when the stack is empty.
    bool UndoFromMcp(wxString* message);
    bool RedoFromMcp(wxString* message);
    void OnEditDuplicate(wxCommandEvent& event);
    // Duplicate and Copy: a selection on the editor page.
    bool IsCopyEnabled() const;
    void OnIconFindIcons(wxCommandEvent& event);
    // Opens the links in place of the browser; tests set it.
    void SetWebAddressOpener(std::function<void(const wxString&)> opener) { m_openWebAddress = std::move(opener); }
    void OnIconBuyIcons(wxCommandEvent& event);
    // The configured addresses of the two links.
    wxString FindIconsAddress() const;
    wxString BuyIconsAddress() const;
    void OnEditClear(wxCommandEvent& event);
    bool IsClearEnabled() const;
    void OnEditRename(wxCommandEvent& event);
    bool IsRenameEnabled() const;
    void OnEditSelectAll(wxCommandEvent& event);

    // --- transforms and arrangement (SelectionEditTransform.cpp) ---
    void OnElementMove(wxCommandEvent& event);
    void OnElementScale(wxCommandEvent& event);
    void OnElementRotate(wxCommandEvent& event);
    void OnElementReflect(wxCommandEvent& event);
    void OnElementMatrix(wxCommandEvent& event);
    void OnElementCenterHorizontally(wxCommandEvent& event);
    void OnElementCenterVertically(wxCommandEvent& event);
    void OnElementCenterBoth(wxCommandEvent& event);
    void OnElementCenterOnLargest(wxCommandEvent& event);
    // The six Align items by id, modes 0 (left) to 5 (bottom).
    void OnElementAlign(wxCommandEvent& event);
    void OnElementDistribute(wxCommandEvent& event);
    // Bring to Top, Bring Up, Send Down, Send to Bottom by id.
    void OnElementArrange(wxCommandEvent& event);
    void AlignSelection(int mode);
    // 0 horizontal, 1 vertical.
    void DistributeSelection(int mode);
    // 1 to top, 2 up, 3 down, 4 to bottom.
    void Arrange(int kind);
    // The drawable leaves of the selection, their before-states and the union
    // of their boxes; false when there are none.
    bool CollectCenterTargets(std::vector<wxlunasvg::SVGElement*>& targets,
                              std::vector<ElementAttributeSnapshot>& before, GeometryBox& box) const;
    std::size_t SelectionSize() const;
    // --- structure (SelectionEditStructure.cpp) ---
    void OnElementGroup(wxCommandEvent& event);
    void OnElementUngroup(wxCommandEvent& event);
    void OnPathConvertToPath(wxCommandEvent& event);
    void OnPathMakeCompoundPath(wxCommandEvent& event);
    void OnPathReleaseCompoundPath(wxCommandEvent& event);
    // The outermost live groups Ungroup would dissolve; none when one of
    // them is locked, on the Explorer page or without a layers list.
    std::vector<wxlunasvg::SVGElement*> CollectUngroupTargets() const;
    bool SelectionHoldsShape() const;
    // Two or more elements and no group among them.
    bool CanCombinePaths() const;
    bool HasCompoundPathSelected() const;

    // --- path operations (SelectionEditPathOps.cpp) ---
    void OnPathOutlineStroke(wxCommandEvent& event);
    void OnPathSimplify(wxCommandEvent& event);
    void OnPathOffset(wxCommandEvent& event);
    void OnPathRoundCorners(wxCommandEvent& event);
    // Union, Subtract, Intersect and Exclude by id.
    void OnPathBoolean(wxCommandEvent& event);
    void CombinePaths(int id);
    bool CanOutlineStroke() const;
    // A path selected and no group.
    bool CanSimplifyPaths() const;
    // A selected anchor is a corner that can be rounded.
    bool CanRoundCorners() const;
    static double RememberedRoundRadius();
    // The Simplify, Offset and Round Corners values as at start-up.
    static void ResetPathDialogMemory();

    // Shows the editing dialogs in place of ShowModal; tests set it to fill
    // in the fields and answer.
    void SetDialogRunner(std::function<int(wxDialog&)> runner) { m_runDialog = std::move(runner); }
    // Runs on the worker of every later path combination before it starts;
    // tests hold it there to see the window while the work is under way.
    static void SetBooleanWorkerHook(std::function<void()> hook);
    // The hook as set now, for a combination worked elsewhere (the
    // bridge's): taken on the window's thread, run on the worker.
    static std::function<void()> CurrentBooleanWorkerHook();
    // Works a combination on a worker from a copy of its paths, as the
    // Path menu does (a progress window with Cancel once it takes a
    // moment), and hands the result to the command for the caller to
    // submit. Throws the combination's refusal, BooleanCancelled when
    // cancelled, or BooleanInputChanged when the document or the selection
    // changed meanwhile; nothing is shown.
    void CombineApartOrThrow(BooleanPathCommand& command, const wxString& caption);
    // Runs `compute` on the same worker road; throws what it threw,
    // BooleanCancelled when cancelled, or BooleanInputChanged.
    void WorkApartOrThrow(const wxString& caption, std::function<void(BooleanProgress&)> compute);

private:
    // What a dialog's handler acts on, checked again after OK: a change
    // while the dialog was up ends the handler without changes.
    struct DialogSnapshot {
        const qvSvgDocument* document = nullptr;
        const wxlunasvg::Document* model = nullptr;
        std::uint64_t generation = 0;
        std::uint64_t editStamp = 0;
        std::vector<wxlunasvg::SVGElement*> selection;
    };
    DialogSnapshot TakeDialogSnapshot() const;
    bool IsDialogSnapshotCurrent(const DialogSnapshot& snapshot) const;
    int RunDialog(wxDialog& dialog);
    void RefreshAfterTransform(bool populate);
    void CenterSelection(bool horizontal, bool vertical);
    wxlunasvg::Document* ElementTree() const;
    std::vector<wxlunasvg::SVGElement*> FindUngroupGroups(const std::vector<wxlunasvg::SVGElement*>& selection) const;
    void RefreshAfterPathEdit();
    void RewritePaths(bool offset);
    // Submits an outline, offset or combination of paths; its refusal (past
    // its work budget, or geometry it cannot build) is shown under `caption`
    // and gives false.
    bool SubmitPathOperation(std::unique_ptr<Command> command, const wxString& caption);
    // Shows a path operation's refusal as SubmitPathOperation does; false.
    bool ShowPathRefusal(std::exception_ptr error, const wxString& caption);
    // Works the combination on a worker from a copy of its paths and hands
    // the result to the command; false when cancelled, refused (shown), or
    // when the document changed meanwhile.
    bool ComputeBooleanApart(BooleanPathCommand& command, const wxString& caption);
    enum class BooleanApartEnd { Computed, Cancelled, Changed, Refused };
    // The worker and its progress window; a refusal is left in `refusal`.
    BooleanApartEnd WorkBooleanApart(BooleanPathCommand& command, const wxString& caption,
                                     std::exception_ptr& refusal);
    // Runs `compute` on a worker behind the progress window (showing
    // `text`) once it takes a moment; what it throws is left in `refusal`.
    BooleanApartEnd WorkApart(const wxString& caption, const wxString& text,
                              std::function<void(BooleanProgress&)> compute, std::exception_ptr& refusal);
    void QueuePathEditor();

    // Steps 3 to 6 of every property edit: descendants, snapshots, the
    // command from `make`, one step, the refresh.
    template <typename Make>
    void ApplyToSelection(Make make);
    void OnPaint(const wxString& text, bool stroke);
    void PostEditRefresh(bool selectionInfo);
    void AfterHistoryMove();

    // Every update pass asks the enabling rules about the selection many
    // times, and a large one is costly to walk (path data is parsed to count
    // subpaths): the answers are worked out again only when the selection,
    // the document or its edit stamp changed.
    struct SelectionFacts {
        const qvSvgDocument* document = nullptr;
        std::uint64_t generation = 0;
        std::uint64_t editStamp = 0;
        std::vector<wxlunasvg::SVGElement*> selection;
        // Compound paths among the selection and below its groups.
        bool any = false;
        // A selected path has two or more subpaths.
        bool anyCompound = false;
        // 0 all non-zero, 1 all even-odd, -1 mixed.
        int rule = -1;
        bool anyGroup = false;
        bool anyShape = false;
        bool anyPath = false;
        // The groups Ungroup would dissolve, before the lock test.
        std::vector<wxlunasvg::SVGElement*> ungroup;
    };
    const SelectionFacts& CurrentFacts() const;

    SelectionEditHost& m_host;
    std::function<void(const wxString&)> m_openWebAddress;
    std::function<int(wxDialog&)> m_runDialog;
    // Cancelled combinations still finishing their current step.
    std::vector<std::thread> m_stoppedBooleans;
    mutable SelectionFacts m_facts;
    mutable bool m_factsValid = false;
};

}  // namespace sw
