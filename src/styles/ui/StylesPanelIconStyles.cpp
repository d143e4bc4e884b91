// The Styles tab as host of its This Icon page: what each of the page's
// callbacks does with the open icon, and the two flows that change the
// icon's embedded style sheet as a whole (Embed Styles in Icon and Remove
// Embedded Styles). Every change is one command handed to the history.
#include <exception>

#include <wx/progdlg.h>
#include <wx/stopwatch.h>

#include <wx/aui/auibar.h>
#include <wx/simplebook.h>

#include "commands/EditorHost.h"
#include "commands/history/CommandHistory.h"
#include "editor/actions/ActionIds.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/controllers/window/InteractionGuard.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ElementListPanel.h"
#include "styles/embedded/EnableStyleSheet.h"
#include "styles/embedded/ImportMapping.h"
#include "styles/embedded/PanelQueries.h"
#include "styles/embedded/RemoveStyles.h"
#include "styles/embedded/StylesheetEdit.h"
#include "styles/ui/CreateIconStylesDialog.h"
#include "styles/ui/StylesPanel.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/QuorvelToolBarArtProvider.h"

namespace swstylesui {

namespace {

// Connects the icon page to the open icon and carries its changes into the undo history. A change
// checks that the icon may be edited, lets the style engine prepare a command, and submits that
// command if there is one. Embedding and removing for the whole icon also raise m_busy and lower
// it through EndIconStyleFlow. Both may open dialogs, and a dialog runs the event loop, so the
// icon, the frame or the panel can change or vanish meanwhile; that is why they are compared or
// tested again afterwards. Engine diagnostics are converted for reporting without their note,
// which the callers pass along separately.
swstyles::Diagnostic IconLibraryDiagnostic(const swsvgstyles::Diagnostic& diagnostic)
{
    swstyles::Diagnostic converted;
    converted.code = diagnostic.code;
    converted.message = diagnostic.message;
    return converted;
}

swstyles::Diagnostic IconExceptionDiagnostic(const char* code, const std::exception& error)
{
    swstyles::Diagnostic converted;
    converted.code = code;
    converted.message = error.what();
    return converted;
}

}  // namespace

// The callbacks capture this panel by pointer, so it has to outlive whatever holds them.
SvgEmbeddedStylePanelCallbacks StylesPanel::MakeIconStyleCallbacks()
{
    SvgEmbeddedStylePanelCallbacks callbacks;
    callbacks.queryState = [this](SvgEmbeddedStylePanelState& state, swsvgstyles::Diagnostic& diagnostic) {
        GetIconStyleAvailability(state.availability, nullptr);
        // Having no icon is a valid state and not a failure, so the usage is left as it came. Past
        // this test both the frame and the icon are known to exist.
        if (!state.availability.hasDocument)
            return true;
        return swsvgstyles::DescribeEmbeddedStyles(*OpenIcon(), state.usage, diagnostic, m_frame->Layers().Selection());
    };
    callbacks.updateAvailability = [this](SvgEmbeddedStylePanelAvailability& availability, wxAuiToolBar* toolbar) {
        GetIconStyleAvailability(availability, toolbar);
    };
    callbacks.submitEdit = [this](swsvgstyles::EditRequest request, swsvgstyles::Diagnostic& diagnostic) {
        return SubmitIconStyleEdit(std::move(request), diagnostic);
    };
    callbacks.selectUsers = [this](const std::string& identity, swsvgstyles::Diagnostic& diagnostic) {
        return SelectIconStyleUsers(identity, diagnostic);
    };
    callbacks.previewEdit = [this](const swsvgstyles::EditRequest& request, std::string& text,
                                   swsvgstyles::Diagnostic& diagnostic) {
        return PreviewIconStyleEdit(request, text, diagnostic);
    };
    callbacks.showSourceCode = [this] {
        if (!m_frame)
            return;
        if (wxWindow* window = m_frame->SourceWindow().PlainWindow()) {
            // An open source window is brought up to date before it is raised.
            sw::CurrentEditorHost().RefreshDocumentViews();
            window->Raise();
            return;
        }
        // Posting queues the command, so it is handled after the page's current event has
        // finished.
        wxCommandEvent command(wxEVT_MENU, sw::kCommandSourceCode);
        wxPostEvent(m_frame->GetEventHandler(), command);
    };
    callbacks.returnFocus = [this](wxWindow* window) {
        if (m_frame)
            m_frame->CanvasFocus().ReturnAfterPanelClick(window);
    };
    callbacks.removeEmbeddedStyles = [this] {
        // Asked again at the moment of the click, since the state the page last showed may be out
        // of date.
        if (CanRemoveEmbeddedStyles(nullptr))
            ManageLibrary(Action::EmbedOrRemoveStyles);
    };
    // The toolbar takes ownership of the art provider and deletes it.
    callbacks.configureToolbar = [](wxAuiToolBar& toolbar) { toolbar.SetArtProvider(new sw::QuorvelToolBarArtProvider()); };
    return callbacks;
}

void StylesPanel::GetIconStyleAvailability(SvgEmbeddedStylePanelAvailability& availability,
                                           wxWindow* handler) const
{
    // Starts from defaults, so an early return reports no document and keeps nothing of what the
    // caller passed in.
    availability = SvgEmbeddedStylePanelAvailability();
    if (!m_frame || m_frame->Workspaces().IsExplorerShown())
        return;
    qvSvgDocument* document = OpenIcon();
    if (!document)
        return;
    availability.hasDocument = true;
    const std::vector<wxlunasvg::SVGElement*> selection = m_frame->Layers().Selection();
    availability.hasSelection = !selection.empty();
    availability.blocked = !IsIdle() || m_frame->Guard().IsBlocked(false, handler);
    availability.hasStyleSheet = swsvgstyles::HasStyleSheet(*document);
    availability.canRemoveStyles = availability.hasStyleSheet && !availability.blocked;
    // One locked element is enough to make the whole selection not editable.
    if (const sw::ElementListPanel* layers = m_frame->Layers().List())
        for (const wxlunasvg::SVGElement* element : selection)
            if (layers->IsLockedForEditing(element)) {
                availability.selectionEditable = false;
                break;
            }
    // The address serves only as an identity and is not followed. The generation goes with it
    // because an address can recur once a model has been freed.
    availability.documentId = reinterpret_cast<std::uintptr_t>(document->GetElementModel());
    availability.documentGeneration = document->GetDocumentGeneration();
}

bool StylesPanel::IsIconEditRefused() const
{
    // The order matters: the frame is tested for null before the other conditions use it.
    return !m_frame || m_frame->Workspaces().IsExplorerShown() || m_frame->Guard().IsBlocked(false, nullptr) ||
           !OpenIcon();
}

bool StylesPanel::SubmitIconStyleEdit(swsvgstyles::EditRequest request, swsvgstyles::Diagnostic& diagnostic)
{
    if (IsIconEditRefused()) {
        diagnostic.Fail("styles.embedded.busy", _("The icon is busy or unavailable.").utf8_string());
        return false;
    }
    // An assignment goes to what is selected at this moment, whatever targets the request came
    // with.
    if (request.kind == swsvgstyles::EditRequest::Kind::Assign)
        request.targets = m_frame->Layers().Selection();
    std::unique_ptr<sw::Command> command;
    std::size_t count = 0;
    // The refresh callback captures the frame and not the panel, because the history can keep the
    // command, and the callback with it, after the panel is gone.
    sw::MainFrame* frame = m_frame;
    if (!swsvgstyles::PrepareStylesheetEdit(*OpenIcon(), std::move(request), command, count, diagnostic,
                                            [frame] { RefreshViewsAfterStyleEdit(frame); }, LockTest()))
        return false;
    // Success without a command means there is nothing to submit; the call still returns true.
    if (command)
        m_frame->Tools().History().Submit(std::move(command));
    return true;
}

bool StylesPanel::SelectIconStyleUsers(const std::string& identity, swsvgstyles::Diagnostic& diagnostic)
{
    if (IsIconEditRefused()) {
        diagnostic.Fail("styles.embedded.busy", _("The icon is busy or unavailable.").utf8_string());
        return false;
    }
    std::vector<wxlunasvg::SVGElement*> users;
    // Collected before the selection is touched, so a failure leaves the user's selection as it
    // was.
    if (!swsvgstyles::CollectRuleElements(*OpenIcon(), identity, users, diagnostic))
        return false;
    sw::ElementListPanel* layers = m_frame->Layers().List();
    if (layers) {
        // The users of the rule replace the selection and are not added to it.
        layers->DeselectAll();
        layers->SelectElements(users);
        layers->CollectSelection();
    }
    m_frame->RefreshSelectionInfo();
    if (m_frame->GetCanvas())
        m_frame->GetCanvas()->Refresh();
    return true;
}

bool StylesPanel::PreviewIconStyleEdit(const swsvgstyles::EditRequest& request, std::string& text,
                                       swsvgstyles::Diagnostic& diagnostic)
{
    // Does not ask whether the icon is blocked, as a preview submits nothing to the history.
    if (!m_frame || !m_frame->GetCanvas() || !OpenIcon()) {
        diagnostic.Fail("styles.embedded.unavailable", _("The icon is unavailable.").utf8_string());
        return false;
    }
    return swsvgstyles::PreviewStyleEdit(*OpenIcon(), request, text, diagnostic);
}

// Ends a flow on success, failure and cancel alike. The weak reference turns null when the panel
// is destroyed, so it is tested before any member is touched. The flag goes down before the
// refresh, so the list is rebuilt with the panel no longer busy.
void StylesPanel::EndIconStyleFlow(const wxWeakRef<wxWindow>& alive)
{
    if (!alive)
        return;
    m_busy = false;
    if (IsIconScopeShown())
        m_iconStyles->RefreshList();
}

void StylesPanel::EmbedStylesInIcon()
{
    if (!CanEmbedStyles(nullptr) || m_frame->Guard().IsBlocked(false, nullptr))
        return;
    qvSvgDocument* document = OpenIcon();
    // A blank icon has no appearances to share, so it gets an empty style sheet at once, without
    // the progress and review dialogs and without raising m_busy.
    if (swsvgstyles::IsDocumentBlank(*document)) {
        std::unique_ptr<sw::Command> command;
        swsvgstyles::Diagnostic diagnostic;
        sw::MainFrame* frame = m_frame;
        if (!swsvgstyles::PrepareEnableEmptyStyleSheet(*document, command, diagnostic,
                                                       [frame] { RefreshViewsAfterStyleEdit(frame); })) {
            ReportDiagnostic(IconLibraryDiagnostic(diagnostic), diagnostic.note);
            return;
        }
        if (command) {
            try {
                m_frame->Tools().History().Submit(std::move(command));
            } catch (const std::exception& error) {
                ReportDiagnostic(IconExceptionDiagnostic("svg.styles.enable_empty.failed", error));
                return;
            }
        }
        // Also reached without a command, so the page is shown even when nothing had to change.
        ShowIconScope();
        return;
    }
    // Taken before the flow starts, because the dialogs inside it let the panel be destroyed while
    // this method is still running.
    const wxWeakRef<wxWindow> alive(this);
    m_busy = true;
    try {
        GenerateIconStyles();
    } catch (...) {
        // The flag has to come down on an exception too, or the panel would stay busy; the
        // exception then travels on to the caller.
        EndIconStyleFlow(alive);
        throw;
    }
    EndIconStyleFlow(alive);
}

void StylesPanel::RemoveEmbeddedStyles()
{
    if (!CanRemoveEmbeddedStyles(nullptr) || m_frame->Guard().IsBlocked(false, nullptr))
        return;
    qvSvgDocument* document = OpenIcon();
    // This and the next values record the icon as it was when the question was asked, to be
    // compared with its state after the answer.
    const wxlunasvg::Document* model = document->GetElementModel();
    // Holding a share keeps this object alive during the question, so a new one cannot turn up at
    // the same address and pass the comparison.
    const std::shared_ptr<swsvg::EmbeddedStyles> styles = document->GetEmbeddedStyles();
    const auto* typed = dynamic_cast<const swsvgstyles::DocumentStyles*>(styles.get());
    // The revision shows edits made inside the same styles object, which comparing pointers would
    // miss. It counts as 0 for a styles object of another type.
    const std::uint64_t revision = typed ? typed->revision : 0;
    const bool modified = document->IsModified();
    const wxWeakRef<wxWindow> alive(this);
    m_busy = true;

    // A blank icon has no appearance to keep, so it is not asked about.
    if (!swsvgstyles::IsDocumentBlank(*document)) {
        const int answer = AskLabelled(
            m_interaction, m_frame,
            _("Remove embedded styles from this icon?\n\nThe icon's appearance will be kept using local element "
              "properties.\nShared style definitions and their class links will be removed.\n\nYou can undo this "
              "change."),
            wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, _("Remove Embedded Styles"), _("Remove Styles"), _("Cancel"));
        // Cancel and a destroyed panel leave the same way, since EndIconStyleFlow sorts out which
        // one it was.
        if (answer != wxYES || !alive) {
            EndIconStyleFlow(alive);
            return;
        }
        // Anything that changed the icon while the box was open (another
        // window, the bridge, a timer) makes the answer stale.
        qvSvgDocument* now = m_frame ? OpenIcon() : nullptr;
        const auto* nowTyped = now ? dynamic_cast<const swsvgstyles::DocumentStyles*>(now->GetEmbeddedStyles().get())
                                   : nullptr;
        // The addresses are compared first, so a null or different icon fails before the recorded
        // one is followed. A stale answer is dropped without a message, and the user can ask
        // again.
        const bool unchanged = now == document && now->GetElementModel() == model &&
                               now->GetEmbeddedStyles() == styles && (nowTyped ? nowTyped->revision : 0) == revision &&
                               now->IsModified() == modified && swsvgstyles::HasStyleSheet(*now) &&
                               !m_frame->Workspaces().IsExplorerShown() && !m_frame->Guard().IsBlocked(false, nullptr);
        if (!unchanged) {
            EndIconStyleFlow(alive);
            return;
        }
    }
    std::unique_ptr<sw::Command> command;
    std::size_t count = 0;
    swsvgstyles::Diagnostic diagnostic;
    sw::MainFrame* frame = m_frame;
    if (!swsvgstyles::PrepareRemoveEmbeddedStyles(*document, command, count, diagnostic,
                                                  [frame] { RefreshViewsAfterStyleEdit(frame); }, LockTest(), {})) {
        ReportDiagnostic(IconLibraryDiagnostic(diagnostic), diagnostic.note);
        EndIconStyleFlow(alive);
        return;
    }
    // Without a command nothing was removed, so the status bar stays as it was.
    if (command) {
        try {
            m_frame->Tools().History().Submit(std::move(command));
        } catch (const std::exception& error) {
            ReportDiagnostic(IconExceptionDiagnostic("svg.styles.remove.failed", error));
            EndIconStyleFlow(alive);
            return;
        }
        m_frame->SetStatusText(
            wxString::Format(wxPLURAL("Removed embedded styles from %u element.",
                                      "Removed embedded styles from %u elements.", static_cast<unsigned>(count)),
                             static_cast<unsigned>(count)),
            0);
    }
    EndIconStyleFlow(alive);
}

// Works in three steps: plan the shared styles, let the user review their names, then prepare one
// command from both. The plan describes the icon as it was at the start, so each step that ran an
// event loop is followed by a check that it is still the same icon.
void StylesPanel::GenerateIconStyles()
{
    if (!m_frame || !m_frame->GetCanvas())
        return;
    qvSvgDocument* document = OpenIcon();
    if (!document || swsvgstyles::HasStyleSheet(*document) || m_frame->Workspaces().IsExplorerShown() ||
        m_frame->Guard().IsBlocked(false, nullptr))
        return;
    const wxlunasvg::Document* model = document->GetElementModel();
    sw::MainFrame* frame = m_frame;
    const wxWeakRef<wxWindow> frameAlive(frame);
    // The order keeps stale pointers from being followed: the frame is used only while its weak
    // reference holds, and the icon only once it is known to be the active one.
    const auto sameIcon = [frame, frameAlive, document, model] {
        return frameAlive && frame->GetCanvas() && frame->ActiveDocument() == document &&
               document->GetElementModel() == model;
    };
    const swstyles::LockPredicate locked = LockTest();

    swsvgstyles::GenerateStylesPlan plan;
    swsvgstyles::Diagnostic diagnostic;
    bool stopped = false;
    bool planned = false;
    {
        // The enclosing block destroys this dialog before the review opens.
        wxProgressDialog progress(_("Embed Styles in Icon"), _("Finding shared appearances in this icon..."), 100,
                                  m_frame, wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE);
        wxStopWatch watch;
        // The engine asks often; the dialog is serviced at most every 40 ms.
        const auto stop = [&] {
            if (stopped)
                return true;
            if (watch.Time() < 40)
                return false;
            watch.Start();
            // Pulse handles pending events, during which the icon may be closed or replaced, so
            // sameIcon is asked after it. Once set, the flag stays set and later calls return at
            // once.
            if (!progress.Pulse(wxString()) || progress.WasCancelled() || !sameIcon())
                stopped = true;
            return stopped;
        };
        // A missing plan function counts as a failed plan.
        planned = IconStyleGenerator.plan && IconStyleGenerator.plan(*document, plan, diagnostic, locked, stop);
    }
    // Tested before the result of planning, so that a cancel is not reported as an error.
    if (stopped || !sameIcon())
        return;
    if (!planned) {
        ReportDiagnostic(IconLibraryDiagnostic(diagnostic), diagnostic.note);
        return;
    }
    // Holds the plan by reference, so the plan has to outlive the review dialog that is given this
    // check.
    const GeneratedNameCheck check = [this, &plan](const std::vector<std::string>& names,
                                                   swsvgstyles::Diagnostic& failure, std::size_t* index) {
        return IconStyleGenerator.validateNames && IconStyleGenerator.validateNames(plan, names, failure, index);
    };
    std::vector<std::string> names;
    {
        CreateIconStylesDialog review(m_frame, plan, check);
        // RunReviewDialog, when set, takes the place of the modal call. Any answer other than OK
        // leaves the icon unchanged.
        if ((RunReviewDialog ? RunReviewDialog(review) : review.ShowModal()) != wxID_OK)
            return;
        // Read while the dialog still exists, as it ends with this block.
        names = review.GetNames();
    }
    // The review may have stayed open for a long time, so the conditions tested at the start are
    // tested again before the plan is used.
    if (!sameIcon() || m_frame->Workspaces().IsExplorerShown() || m_frame->Guard().IsBlocked(false, nullptr))
        return;
    std::unique_ptr<sw::Command> command;
    if (!IconStyleGenerator.prepare ||
        !IconStyleGenerator.prepare(*document, plan, names, command, diagnostic,
                                    [frame] { RefreshViewsAfterStyleEdit(frame); }, locked)) {
        ReportDiagnostic(IconLibraryDiagnostic(diagnostic), diagnostic.note);
        return;
    }
    // Nothing to submit, so neither the page nor the status bar changes.
    if (!command)
        return;
    try {
        m_frame->Tools().History().Submit(std::move(command));
    } catch (const std::exception& error) {
        ReportDiagnostic(IconExceptionDiagnostic("svg.styles.generate.failed", error));
        return;
    }
    ShowIconScope();
    // Two names covering five elements read "Embedded 2 styles for 5 elements."; each count picks
    // its own plural form.
    const auto styles = static_cast<unsigned>(names.size());
    const auto elements = static_cast<unsigned>(plan.elementCount);
    // Translators: "Embedded N styles" and "for N elements", each already in
    // its plural form, joined into one sentence.
    m_frame->SetStatusText(
        wxString::Format(_("%s %s."), wxString::Format(wxPLURAL("Embedded %u style", "Embedded %u styles", styles), styles),
                         wxString::Format(wxPLURAL("for %u element", "for %u elements", elements), elements)),
        0);
}

void StylesPanel::NewIconStyle()
{
    ShowIconScope();
    // ShowIconScope is not taken to have succeeded; the page is used only if it is really showing.
    if (IsIconScopeShown())
        m_iconStyles->NewIconStyle();
}

void StylesPanel::RefreshIconScopeControls()
{
    // The page may not exist yet, and then there is nothing to refresh.
    if (m_iconStyles)
        m_iconStyles->RefreshControls();
}

}  // namespace swstylesui
