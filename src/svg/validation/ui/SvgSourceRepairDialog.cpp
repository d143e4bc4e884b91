/*
 * Shows an SVG source in an editor beside its findings, has it checked on a worker thread and
 * hands the edited text to a load callback. An edit starts a one-shot timer; StartCheck then
 * submits the text, and a second timer polls for the outcome, which PollCheckResult turns into
 * list rows, editor marks, headline and button states. Request numbers tie this together: loading
 * and applying a suggestion both need the displayed result to carry the newest number. Controls
 * and state sit in Impl, and ValidationWorker is the link to the checking thread.
 */
#include "svg/validation/ui/SvgSourceRepairDialog.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <wx/bmpbndl.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "common/text/TextConversion.h"
#include "ui/DialogFrame.h"
#include "ui/InterfaceState.h"
#include "ui/SourceTextView.h"
#include "ui/SvgBitmaps.h"
#include "ui/InterfaceFonts.h"
#include "ui/qvMessageBox.h"
#include "ui/WrappedLabel.h"
#include "svg/validation/QuickFix.h"
#include "svg/validation/ValidationWorker.h"
#include "svg/validation/ui/RepairArtwork.h"
#include "ui/ListColumnWidth.h"

namespace swsvg {

namespace {

// SetDiagnostics cuts longer lists to this size and marks them as limited.
constexpr std::size_t kMaxListedFindings = 100;
// Length of the shortened headline including its three dots, so 177 characters of the text remain.
constexpr std::size_t kMaxHeadlineChars = 180;
// Quiet time after the latest edit before a check starts by itself.
constexpr int kCheckDelayMs = 400;
constexpr int kPollIntervalMs = 50;

// Scintilla numbers of the finding marks.
constexpr int kErrorLineMarker = 24;
// UpdateMarkers clears the marks with a loop from kErrorLineMarker to kWarningSymbolMarker, so the
// four numbers must stay consecutive, with these two at the ends.
constexpr int kErrorSymbolMarker = 25;
constexpr int kWarningLineMarker = 26;
constexpr int kWarningSymbolMarker = 27;
// Scintilla leaves indicators from 8 upwards to the application; the lower ones belong to lexers.
constexpr int kErrorIndicator = 8;
constexpr int kWarningIndicator = 9;
// Margin 0 holds the line numbers, and margin 2 is set to zero width.
constexpr int kSymbolMargin = 1;


// One prompt shared by all dialogs of the process. It is created on first use, so SetDiscardPrompt
// works before a dialog exists; while it is empty, ConfirmDiscard falls back to the message box.
RepairDiscardPrompt& InstalledDiscardPrompt()
{
    static RepairDiscardPrompt prompt;
    return prompt;
}

// The caller takes wxYES as leave to discard and any other answer as a wish to keep editing.
// wxNO_DEFAULT puts the harmless answer first in line for the Enter key.
int AskDiscardWithMessageBox(wxWindow* parent, const wxString& message, const wxString& caption)
{
    return qvMessageBox(message, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, caption, wxString(), parent, nullptr,
                        _("Discard Changes"), _("Keep Editing"), wxString(), wxString(), wxID_NO);
}

bool IsDarkAppearance() { return sw::EffectiveAppearance() == sw::kAppearanceDark; }

// The interface's panel and text colours of the appearance settled at
// start-up: the light pair on a light desktop, the dark palette's window and
// text colours in a dark one, so the error line's pale red stands on dark.
wxColour RepairPanelColour() { return IsDarkAppearance() ? wxColour(32, 32, 32) : wxColour(244, 244, 245); }
wxColour RepairTextColour() { return IsDarkAppearance() ? wxColour(230, 230, 234) : wxColour(90, 90, 90); }

// Severities other than Warning get the error colours. The dark variants are pale because they are
// drawn as text on the dark panel.
wxColour DiagnosticSeverityColour(SvgSourceSeverity severity)
{
    const bool dark = IsDarkAppearance();
    if (severity == SvgSourceSeverity::Warning)
        return dark ? wxColour(255, 204, 102) : wxColour(130, 75, 0);
    return dark ? wxColour(255, 155, 160) : wxColour(155, 25, 40);
}

// A finding without either kind of message counts as no finding. Callers pass an empty
// SvgSourceDiagnostic to say that there is nothing to report.
bool HasText(const SvgSourceDiagnostic& diagnostic)
{
    return !diagnostic.message.empty() || !diagnostic.messageFormat.empty();
}

// The line end of the text as the editor should keep it: decided by the
// first line feed and what precedes it.
int EndOfLineModeOf(const wxString& source)
{
    // For "a\r\nb" the line feed is at 2 and a carriage return precedes it, which gives CRLF;
    // "a\nb\r\n" gives LF because the first line end decides. Text without a line feed gives CR if
    // it holds a carriage return and LF otherwise, so empty text gives LF.
    const int lf = source.Find('\n');
    if (lf == wxNOT_FOUND)
        return source.Find('\r') != wxNOT_FOUND ? wxSTC_EOL_CR : wxSTC_EOL_LF;
    // The test for lf > 0 keeps the index valid when the text begins with a line feed.
    if (lf > 0 && source[static_cast<std::size_t>(lf - 1)] == '\r')
        return wxSTC_EOL_CRLF;
    return wxSTC_EOL_LF;
}

// The toolkit's SetSelection orders its ends; the anchor goes at the end so
// that the caret stays at the start.
void SelectWithCaretAtStart(wxStyledTextCtrl& editor, int start, int end)
{
    // Neither call scrolls the view, so the callers follow up with EnsureVisible and
    // EnsureCaretVisible.
    editor.SetAnchor(end);
    editor.SetCurrentPos(start);
}

// Two upper-case hex digits per channel, without alpha: (90, 90, 90) becomes "#5A5A5A".
wxString HtmlColour(const wxColour& colour)
{
    return wxString::Format(wxS("#%02X%02X%02X"), colour.Red(), colour.Green(), colour.Blue());
}

}  // namespace

// Controls and state of one dialog. The control pointers do not own anything: the windows belong
// to their wxWidgets parents. A displayed result is current while shownRequestId equals
// lastRequestId; code that changes the source or starts a check raises lastRequestId and resets
// shownRequestId, loadable and checkPending together.
struct SvgSourceRepairDialog::Impl {
    SvgSourceRepairDialog& dialog;
    wxStyledTextCtrl* editor = nullptr;
    wxButton* loadButton = nullptr;
    wxButton* checkButton = nullptr;
    wxButton* applySuggestionButton = nullptr;
    wxStaticText* statusText = nullptr;
    wxStaticText* diagnosticText = nullptr;
    wxStaticBitmap* readyIcon = nullptr;
    wxListCtrl* diagnosticList = nullptr;
    wxStaticText* summaryText = nullptr;
    // True from an edit or a started check until an outcome with the newest number has been taken,
    // and also from the start, since the first check is still to come.
    bool checkPending = true;
    // The text as the dialog received it, against which IsSourceModified compares.
    wxString originalSource;
    SvgSourceValidationOptions options;
    RepairLoadCallback loadCallback;
    // Copy of the finding shown in the headline. It is the default value while the list is empty,
    // so code using it must cope with empty text, no edits and no position.
    SvgSourceDiagnostic selected;
    // Entry i belongs to row i of diagnosticList; the row handlers use the row number as an index
    // here.
    std::vector<SvgSourceDiagnostic> diagnostics;
    // True when findings were left out, either by the check itself or by the cut in
    // SetDiagnostics.
    bool listLimited = false;
    // Has two uses: it silences the row-selected handler while code changes the list, and it tells
    // SelectDiagnostic to select the row itself. SelectDiagnostic clears it.
    bool populatingList = false;
    // Shared with the worker thread object, which receives the same pointer.
    std::shared_ptr<ValidationWorker> worker;
    // Raised by edits, started checks, applied suggestions and failed loads that report a reason.
    // An outcome carrying a lower number is ignored.
    std::uint64_t lastRequestId = 1;
    // Number of the request whose result is on display; 0 means none. Because lastRequestId starts
    // at 1, the two differ until the first outcome arrives.
    std::uint64_t shownRequestId = 0;
    // The displayed result permits loading. Warnings do not prevent this, errors do.
    bool loadable = false;
    bool initialFocusDone = false;
    // Set while the load callback runs. It holds back checks, closing, suggestions and a second
    // load, in case the callback lets events through.
    bool loading = false;
    // Set while the discard question is open, so that another Escape or close request during it
    // does not ask twice.
    bool confirmingDiscard = false;
    // The status text without line breaks, from which UpdateLayout wraps the label afresh when the
    // width changes.
    wxString statusMessage;
    // Both timers send their events to the dialog, where BindEvents tells them apart by id.
    wxTimer checkTimer;
    wxTimer pollTimer;
    wxStaticText* titleText = nullptr;
    wxStaticText* descriptionText = nullptr;
    wxStaticText* pathText = nullptr;
    wxStaticBitmap* headerIcon = nullptr;
    wxPanel* findPanel = nullptr;
    wxTextCtrl* findText = nullptr;
    wxStaticText* findStatusText = nullptr;
    // Joined when the window goes; declared last so that it goes first.
    std::unique_ptr<ValidationWorkerThread> workerThread;

    Impl(SvgSourceRepairDialog& owner, const wxString& path, const wxString& source,
         const SvgSourceDiagnostic& diagnostic, RepairLoadCallback load,
         const SvgSourceValidationOptions& checkOptions);
    ~Impl();

    void CreateControls(const wxString& path);
    void ConfigureEditor(const wxString& source);
    void BindEvents();

    void ApplyTheme();
    void StyleEditor(bool dark);
    void PlaceDialog(bool initial);
    void UpdateLayout();
    void UpdateLineNumberMargin();
    void SetStatus(const wxString& text);
    void LoadRepairedIcon();
    bool ConfirmDiscard();
    bool IsSourceModified() const;
    void ShowFindBar();
    void HideFindBar();
    void FindInSource(bool forwards);
    void EndWith(int code);

    bool IsCleanAndReady() const;
    void UpdateHeadline();
    void ShowSingleDiagnostic(const SvgSourceDiagnostic& diagnostic);
    void SetDiagnostics(std::vector<SvgSourceDiagnostic> list, bool limited);
    void UpdateSummary();
    void UpdateMarkers();
    void SelectDiagnostic(std::size_t index, bool moveCaret);
    void GoToSelectedDiagnostic();
    void OnSourceModified(wxStyledTextEvent& event);
    void StartCheck();
    void PollCheckResult();
    bool CanApplySuggestion() const;
    void UpdateSuggestionButton();
    void ApplySuggestion();
    void ApplyHeadlineCursor(const SvgSourceDiagnostic& diagnostic, bool clean);
    void SetReadyStatus();
};

// The order matters. The controls must exist before they are filled, themed or laid out, and
// BindEvents comes after the source and the first finding are in place, so that filling the editor
// does not count as an edit and does not wipe the finding.
SvgSourceRepairDialog::Impl::Impl(SvgSourceRepairDialog& owner, const wxString& path, const wxString& source,
                                  const SvgSourceDiagnostic& diagnostic, RepairLoadCallback load,
                                  const SvgSourceValidationOptions& checkOptions)
    : dialog(owner), originalSource(source), options(checkOptions), loadCallback(std::move(load)),
      worker(std::make_shared<ValidationWorker>()), checkTimer(&owner), pollTimer(&owner)
{
    dialog.SetName(wxS("svgRepair.dialog"));
    dialog.SetBackgroundColour(RepairPanelColour());
    dialog.SetForegroundColour(RepairTextColour());
    dialog.SetAffirmativeId(wxID_NONE);
    dialog.SetEscapeId(wxID_CANCEL);

    CreateControls(path);
    ConfigureEditor(source);

    ApplyTheme();
    PlaceDialog(true);
    dialog.Layout();
    UpdateLayout();
    dialog.Layout();

    // The finding given by the caller stays on display until the first outcome or edit replaces
    // it.
    ShowSingleDiagnostic(diagnostic);
    BindEvents();

    workerThread = std::make_unique<ValidationWorkerThread>(worker);

    pollTimer.Start(kPollIntervalMs, wxTIMER_CONTINUOUS);
    checkPending = true;
    // The first check runs without any action by the user. Until it succeeds the Load button stays
    // disabled.
    checkTimer.StartOnce(kCheckDelayMs);
}

// The timers stop first so that no check is started or collected while the thread goes. The thread
// object is released here explicitly, while the other members still exist.
SvgSourceRepairDialog::Impl::~Impl()
{
    checkTimer.Stop();
    pollTimer.Stop();
    workerThread.reset();
}

// Builds the window from top to bottom. Creation order is also the order in which Tab visits the
// controls, so a new control belongs at its visual place. Pictures and colours are left to
// ApplyTheme, widths and wrapping to UpdateLayout.
void SvgSourceRepairDialog::Impl::CreateControls(const wxString& path)
{
    wxWindow* parent = &dialog;
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* content = new wxBoxSizer(wxVERTICAL);
    outer->Add(content, 1, wxEXPAND | wxALL, parent->FromDIP(18));

    // Header: icon, then title, description and path.
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    headerIcon = new wxStaticBitmap(parent, wxID_ANY, wxBitmapBundle());
    header->Add(headerIcon, 0, wxRIGHT, parent->FromDIP(18));
    auto* headerText = new wxBoxSizer(wxVERTICAL);
    titleText = new wxStaticText(parent, wxID_ANY, _("Repair SVG Source"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxS("svgRepair.title"));
    wxFont titleFont = dialog.GetFont();
    // Scaled from the dialog's own font, so a 10 point font gives a 16 point title.
    titleFont.SetFractionalPointSize(titleFont.GetFractionalPointSize() * 1.6);
    titleText->SetFont(titleFont);
    headerText->Add(titleText, 0, wxEXPAND | wxBOTTOM, parent->FromDIP(7));
    descriptionText = new wxStaticText(parent, wxID_ANY,
                                       _("Correct the reported errors, then load the icon into the Editor. The "
                                         "original file is not changed until you save it."),
                                       wxDefaultPosition, wxDefaultSize, 0, wxS("svgRepair.description"));
    headerText->Add(descriptionText, 0, wxEXPAND | wxBOTTOM, parent->FromDIP(7));
    // A long path is shortened in the middle, which leaves its beginning and the file name
    // readable; the tooltip holds it in full.
    pathText = new wxStaticText(parent, wxID_ANY, path, wxDefaultPosition, wxDefaultSize,
                                wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE, wxS("svgRepair.path"));
    pathText->SetToolTip(path);
    // Without a zero minimum width, a long path would set the least width of the whole header.
    pathText->SetMinSize(wxSize(0, -1));
    headerText->Add(pathText, 0, wxEXPAND);
    header->Add(headerText, 1, wxEXPAND);
    content->Add(header, 0, wxEXPAND | wxBOTTOM, parent->FromDIP(14));

    // Headline.
    auto* headline = new wxBoxSizer(wxHORIZONTAL);
    readyIcon = new wxStaticBitmap(parent, wxID_ANY, wxBitmapBundle(), wxDefaultPosition, wxDefaultSize, 0,
                                   wxS("svgRepair.cleanReadyIcon"));
    readyIcon->Hide();
    headline->Add(readyIcon, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, parent->FromDIP(8));
    diagnosticText = new wxStaticText(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                      wxS("svgRepair.diagnostic"));
    diagnosticText->SetFont(dialog.GetFont().Bold());
    // Space for two lines from the start, so the first finding does not push the editor down.
    diagnosticText->SetMinSize(wxSize(-1, 2 * dialog.GetCharHeight()));
    headline->Add(diagnosticText, 1, wxALIGN_CENTER_VERTICAL);
    content->Add(headline, 0, wxEXPAND | wxBOTTOM, parent->FromDIP(8));

    // Find bar.
    findPanel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL,
                            wxS("svgRepair.find"));
    auto* find = new wxBoxSizer(wxHORIZONTAL);
    find->Add(new wxStaticText(findPanel, wxID_ANY, _("Find:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
              parent->FromDIP(8));
    findText = new wxTextCtrl(findPanel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                              wxDefaultValidator, wxS("svgRepair.findText"));
    find->Add(findText, 1, wxRIGHT, parent->FromDIP(8));
    auto* previous = new wxButton(findPanel, wxID_ANY, _("Previous"), wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, wxS("svgRepair.findPrevious"));
    auto* next = new wxButton(findPanel, wxID_ANY, _("Next"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              wxS("svgRepair.findNext"));
    auto* close = new wxButton(findPanel, wxID_ANY, _("Close"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               wxS("svgRepair.findClose"));
    for (wxButton* button : {previous, next, close})
        find->Add(button, 0, wxRIGHT, parent->FromDIP(6));
    findStatusText = new wxStaticText(findPanel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                      wxS("svgRepair.findStatus"));
    find->Add(findStatusText, 0, wxALIGN_CENTER_VERTICAL);
    findPanel->SetSizer(find);
    findPanel->Hide();
    content->Add(findPanel, 0, wxEXPAND | wxBOTTOM, parent->FromDIP(8));
    // These three buttons are local to this function, so they are bound here and not in
    // BindEvents.
    previous->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindInSource(false); });
    next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FindInSource(true); });
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { HideFindBar(); });

    // Editor.
    editor = new wxStyledTextCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE,
                                  wxS("svgRepair.source"));
    // The editor takes the spare height, and with no minimum of its own it also gives way first
    // when the dialog is small.
    editor->SetMinSize(wxSize(0, 0));
    content->Add(editor, 1, wxEXPAND);

    // Summary and the quick fix.
    auto* summary = new wxBoxSizer(wxHORIZONTAL);
    summaryText = new wxStaticText(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                   wxS("svgRepair.diagnosticSummary"));
    summaryText->SetFont(dialog.GetFont().Bold());
    summary->Add(summaryText, 1, wxRIGHT, parent->FromDIP(10));
    applySuggestionButton = new wxButton(parent, wxID_ANY, _("Apply Suggestion"), wxDefaultPosition, wxDefaultSize, 0,
                                         wxDefaultValidator, wxS("svgRepair.applySuggestion"));
    applySuggestionButton->SetToolTip(_("Select a warning with a safe correction to apply it to the source buffer."));
    applySuggestionButton->Disable();
    summary->Add(applySuggestionButton, 0);
    content->Add(summary, 0, wxEXPAND | wxTOP, parent->FromDIP(8));

    // Findings.
    diagnosticList = new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxBORDER_SIMPLE, wxDefaultValidator,
                                    wxS("svgRepair.diagnostics"));
    // A starting value; UpdateLayout replaces it with a share of the dialog's height.
    diagnosticList->SetMinSize(wxSize(-1, parent->FromDIP(96)));
    diagnosticList->AppendColumn(_("Severity"), wxLIST_FORMAT_LEFT);
    diagnosticList->AppendColumn(_("Location"), wxLIST_FORMAT_LEFT);
    diagnosticList->AppendColumn(_("Diagnostic"), wxLIST_FORMAT_LEFT);
    content->Add(diagnosticList, 0, wxEXPAND | wxTOP, parent->FromDIP(4));

    // The check has not started yet at this point, but the text already fits the state in which
    // loading is impossible.
    statusMessage = _("Checking SVG source...");
    statusText =
        new wxStaticText(parent, wxID_ANY, statusMessage, wxDefaultPosition, wxDefaultSize, 0, wxS("svgRepair.status"));
    content->Add(statusText, 0, wxEXPAND | wxTOP, parent->FromDIP(10));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    checkButton = new wxButton(parent, wxID_ANY, _("Check Now"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, wxS("svgRepair.check"));
    buttons->Add(checkButton, 0);
    buttons->AddStretchSpacer();
    loadButton = new wxButton(parent, wxID_ANY, _("Load Icon"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              wxS("svgRepair.load"));
    loadButton->Disable();
    buttons->Add(loadButton, 0, wxRIGHT, parent->FromDIP(10));
    // The button has no handler of its own: its event climbs to the dialog, where BindEvents
    // routes wxID_CANCEL to ConfirmDiscard.
    buttons->Add(new wxButton(parent, wxID_CANCEL, _("Cancel"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              wxS("svgRepair.cancel")),
                 0);
    content->Add(buttons, 0, wxEXPAND | wxTOP, parent->FromDIP(14));

    dialog.SetSizer(outer);
}

// Expects a fresh editor whose events are not yet bound, because SetText raises the same
// modification events as typing.
void SvgSourceRepairDialog::Impl::ConfigureEditor(const wxString& source)
{
    // Under UTF-8 Scintilla counts positions in bytes, which is what the byteOffset and byteLength
    // of findings and edits are used as. Another code page would shift marks and replacements
    // after the first non-ASCII character.
    editor->SetCodePage(wxSTC_CP_UTF8);
    editor->SetReadOnly(false);
    editor->SetWrapMode(wxSTC_WRAP_NONE);
    editor->SetMarginType(0, wxSTC_MARGIN_NUMBER);
    editor->SetMarginType(kSymbolMargin, wxSTC_MARGIN_SYMBOL);
    // The symbols alone are drawn in this margin. The two line markers are left out of the mask,
    // and Scintilla then uses them to tint the whole line.
    editor->SetMarginMask(kSymbolMargin, (1 << kErrorSymbolMarker) | (1 << kWarningSymbolMarker));
    // Without this the margin sends no click events, and the jump from a symbol to its finding
    // would not work.
    editor->SetMarginSensitive(kSymbolMargin, true);
    editor->SetMarginWidth(2, 0);
    // Scintilla's default scroll range is wide even for short lines. Starting at 1 with tracking
    // on lets it grow to the widest line displayed.
    editor->SetScrollWidth(1);
    editor->SetScrollWidthTracking(true);
    editor->SetUseTabs(false);
    editor->SetTabWidth(4);
    editor->SetTabIndents(true);
    editor->SetBackSpaceUnIndents(true);
    // Applies to line ends typed later. The ones already in the text are not converted, so the
    // source still equals originalSource.
    editor->SetEOLMode(EndOfLineModeOf(source));
    editor->SetText(source);
    // Otherwise the first Undo would take back SetText and leave an empty editor.
    editor->EmptyUndoBuffer();
    editor->SetSavePoint();
}

// Connects the events to the methods above and below. The lambdas capture this Impl, so it has to
// outlive the child windows that may call them; the dialog's destructor sees to that order.
void SvgSourceRepairDialog::Impl::BindEvents()
{
    dialog.Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        // Just the first showing places the caret and the focus; a later one leaves the user's
        // position alone.
        if (event.IsShown() && !initialFocusDone) {
            initialFocusDone = true;
            GoToSelectedDiagnostic();
            editor->SetFocus();
        }
    });
    dialog.Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        UpdateLayout();
    });
    // The new scale changes pixel sizes: ApplyTheme renews the margins and pictures, PlaceDialog
    // brings the window back inside the screen, and UpdateLayout measures the result.
    dialog.Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        event.Skip();
        ApplyTheme();
        PlaceDialog(false);
        UpdateLayout();
    });
    dialog.Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        event.Skip();
        ApplyTheme();
    });
    // The hook sees a key before the focused control does, so the shortcuts work from the editor
    // as well as from the find field. Keys it does not use must be skipped, or typing would stop
    // working.
    dialog.Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (event.GetModifiers() == wxMOD_CONTROL && (key == 'F' || key == 'f')) {
            ShowFindBar();
        } else if (key == WXK_F3 && !event.ControlDown() && !event.AltDown()) {
            // F3 searches forwards, Shift+F3 backwards.
            FindInSource(!event.ShiftDown());
        } else if (key == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
            // Escape closes an open find bar first; a second press then asks to leave the dialog.
            if (findPanel->IsShown())
                HideFindBar();
            else
                ConfirmDiscard();
        } else {
            event.Skip();
        }
    });
    dialog.Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // ConfirmDiscard ends the dialog itself when it returns true. A refusal is passed on as a
        // veto where the event permits one.
        if (!ConfirmDiscard() && event.CanVeto())
            event.Veto();
    });
    dialog.Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ConfirmDiscard(); }, wxID_CANCEL);
    checkButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { StartCheck(); });
    loadButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { LoadRepairedIcon(); });
    applySuggestionButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplySuggestion(); });
    diagnosticList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        // Selections made by SetDiagnostics arrive here too and are dropped, since they must not
        // move the caret.
        if (!populatingList && event.GetIndex() >= 0)
            SelectDiagnostic(static_cast<std::size_t>(event.GetIndex()), true);
    });
    // Double click or Enter on a row that is already selected raises no new selection event, so
    // this repeats the jump.
    diagnosticList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) {
        if (event.GetIndex() >= 0)
            SelectDiagnostic(static_cast<std::size_t>(event.GetIndex()), true);
    });
    diagnosticText->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { GoToSelectedDiagnostic(); });
    editor->Bind(wxEVT_STC_MODIFIED, [this](wxStyledTextEvent& event) { OnSourceModified(event); });
    editor->Bind(wxEVT_STC_ZOOM, [this](wxStyledTextEvent& event) {
        event.Skip();
        UpdateLineNumberMargin();
    });
    editor->Bind(wxEVT_STC_MARGINCLICK, [this](wxStyledTextEvent& event) {
        if (event.GetMargin() != kSymbolMargin) {
            event.Skip();
            return;
        }
        // Editor lines count from 0, lines in findings from 1.
        const int line = editor->LineFromPosition(event.GetPosition()) + 1;
        // With several findings on one line, the first in the list is chosen.
        for (std::size_t i = 0; i < diagnostics.size(); ++i)
            if (diagnostics[i].line == line) {
                SelectDiagnostic(i, true);
                break;
            }
    });
    // Also runs when ShowFindBar fills the field by code, so an old "Not found" disappears in both
    // cases.
    findText->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        findStatusText->SetLabel(wxString());
        event.Skip();
    });
    findText->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { FindInSource(true); });
    dialog.Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { StartCheck(); }, checkTimer.GetId());
    dialog.Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { PollCheckResult(); }, pollTimer.GetId());
}

void SvgSourceRepairDialog::Impl::StyleEditor(bool dark)
{
    sw::SetupXmlSourceStyling(editor, sw::MakeSourceCodeFont(10), dark);
    // These colours come after the shared styling because the later setting wins.
    if (!dark) {
        // Attribute names and comments a shade deeper than in the code
        // window, for the lighter panel around this editor.
        editor->StyleSetForeground(wxSTC_H_ATTRIBUTE, wxColour(180, 20, 30));
        editor->StyleSetForeground(wxSTC_H_COMMENT, wxColour(0, 115, 45));
    }
}

// Runs at creation, after a change of scale and after a change of system colours. It sets
// everything that depends on either, so it must be repeatable and must not rely on earlier values.
void SvgSourceRepairDialog::Impl::ApplyTheme()
{
    const bool dark = IsDarkAppearance();
    dialog.SetBackgroundColour(RepairPanelColour());
    dialog.SetForegroundColour(RepairTextColour());
    findPanel->SetBackgroundColour(RepairPanelColour());
    for (wxWindow* label : std::initializer_list<wxWindow*>{titleText, descriptionText, pathText, statusText,
                                                            findStatusText, summaryText})
        label->SetForegroundColour(RepairTextColour());
    diagnosticList->SetBackgroundColour(RepairPanelColour());
    diagnosticList->SetForegroundColour(RepairTextColour());
    // Rows carry their own text colour, which the list's foreground does not change. The second
    // bound guards against a list with fewer rows than findings.
    for (std::size_t i = 0; i < diagnostics.size() && i < static_cast<std::size_t>(diagnosticList->GetItemCount()); ++i)
        diagnosticList->SetItemTextColour(static_cast<long>(i), DiagnosticSeverityColour(diagnostics[i].severity));

    StyleEditor(dark);
    // The line number style is set after StyleEditor so that the shared styling cannot replace it.
    editor->StyleSetBackground(wxSTC_STYLE_LINENUMBER, dark ? wxColour(38, 38, 38) : wxColour(240, 240, 240));
    editor->StyleSetForeground(wxSTC_STYLE_LINENUMBER, dark ? wxColour(165, 165, 165) : wxColour(90, 90, 90));
    editor->SetCaretForeground(dark ? wxColour(235, 235, 235) : *wxBLACK);
    editor->SetSelForeground(true, *wxWHITE);
    editor->SetSelBackground(true, dark ? wxColour(45, 80, 120) : wxColour(32, 100, 190));

    editor->MarkerDefine(kErrorLineMarker, wxSTC_MARK_BACKGROUND, wxNullColour,
                         dark ? wxColour(82, 38, 42) : wxColour(255, 220, 222));
    editor->MarkerDefine(kErrorSymbolMarker, wxSTC_MARK_CIRCLE, *wxWHITE, wxColour(210, 48, 58));
    editor->MarkerDefine(kWarningLineMarker, wxSTC_MARK_BACKGROUND, wxNullColour,
                         dark ? wxColour(71, 56, 28) : wxColour(255, 241, 207));
    editor->MarkerDefine(kWarningSymbolMarker, wxSTC_MARK_CIRCLE, dark ? *wxBLACK : *wxWHITE, wxColour(190, 125, 20));
    // One row per indicator: number, fill opacity out of 255, then the colour for the dark and for
    // the light appearance.
    const struct {
        int number;
        int fillAlpha;
        wxColour dark, light;
    } indicators[] = {{kErrorIndicator, 45, wxColour(255, 100, 110), wxColour(200, 30, 45)},
                      {kWarningIndicator, 40, wxColour(255, 204, 102), wxColour(145, 85, 0)}};
    for (const auto& indicator : indicators) {
        editor->IndicatorSetStyle(indicator.number, wxSTC_INDIC_ROUNDBOX);
        // Drawn beneath the text, so the characters keep their syntax colours.
        editor->IndicatorSetUnder(indicator.number, true);
        editor->IndicatorSetAlpha(indicator.number, indicator.fillAlpha);
        editor->IndicatorSetOutlineAlpha(indicator.number, 180);
        editor->IndicatorSetForeground(indicator.number, dark ? indicator.dark : indicator.light);
    }
    editor->SetMarginWidth(kSymbolMargin, dialog.FromDIP(16));
    if (dark) {
        // The markers' numbers lie in the folding range, so the symbol margin
        // is painted in the fold margin's colours, light unless set.
        editor->SetFoldMarginColour(true, wxColour(38, 38, 38));
        editor->SetFoldMarginHiColour(true, wxColour(38, 38, 38));
    }
    // Measures digits in the line number style, so it has to follow the styling.
    UpdateLineNumberMargin();

    // The long colour form is replaced before the short one, which is its
    // prefix.
    wxString header = SourceCodeIconSvg();
    // Without this step the shorter pattern below would turn "#000000" into "currentColor000". In
    // the light appearance the stroke ends as "#5A5A5A", in the dark one as "#E6E6EA".
    header.Replace(wxS("#000000"), wxS("currentColor"));
    header.Replace(wxS("#000"), wxS("currentColor"));
    header.Replace(wxS("currentColor"), HtmlColour(RepairTextColour()));
    headerIcon->SetBitmap(sw::MakeSvgBitmapBundle(header, 48, 48));
    readyIcon->SetBitmap(sw::MakeSvgBitmapBundle(SuccessIconSvg(), 20, 20));

    editor->Colourise(0, -1);
    // The headline colour and the marks depend on the appearance as well, so they are renewed from
    // the stored findings.
    UpdateHeadline();
    UpdateMarkers();
    dialog.Refresh();
}

// Fits the dialog to the screen that holds its parent. The first call chooses the size and centres
// the window; later calls keep the current size where it fits and move the window just as far as
// needed.
void SvgSourceRepairDialog::Impl::PlaceDialog(bool initial)
{
    wxWindow* anchor = dialog.GetParent() ? dialog.GetParent() : &dialog;
    int index = wxDisplay::GetFromWindow(anchor);
    if (index == wxNOT_FOUND)
        index = 0;
    // The client area leaves out space taken by the taskbar or similar bars.
    const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    const int margin = dialog.FromDIP(24);
    // With a client area of 1024 by 600 at normal scale, 1000 by 576 is available. The wanted 940
    // by 690 becomes 940 by 576, placed 42 from the left and 12 from the top. The lower bound of 1
    // keeps the sizes positive on a tiny area.
    const int availableWidth = std::max(1, area.width - margin);
    const int availableHeight = std::max(1, area.height - margin);
    const wxSize wanted = initial ? dialog.FromDIP(wxSize(940, 690)) : dialog.GetSize();
    // The minimum is limited to the available space too; otherwise it would force the dialog
    // beyond a small screen.
    dialog.SetMinSize(
        wxSize(std::min(availableWidth, dialog.FromDIP(600)), std::min(availableHeight, dialog.FromDIP(420))));
    const wxSize size(std::min(availableWidth, wanted.x), std::min(availableHeight, wanted.y));
    dialog.SetSize(size);
    if (initial) {
        dialog.Move(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
        return;
    }
    wxPoint position = dialog.GetPosition();
    // GetRight is the last pixel inside the area, hence the + 1. Right and bottom are corrected
    // before left and top, so if both edges cannot fit, the title bar's corner stays visible.
    if (position.x > area.GetRight() + 1 - size.x)
        position.x = area.GetRight() + 1 - size.x;
    if (position.x < area.x)
        position.x = area.x;
    if (position.y > area.GetBottom() + 1 - size.y)
        position.y = area.GetBottom() + 1 - size.y;
    if (position.y < area.y)
        position.y = area.y;
    dialog.Move(position);
}

// Recomputes whatever depends on the client size. Each label gets its full text back before it is
// wrapped, because wrapping an already wrapped text for a new width would keep the old breaks.
void SvgSourceRepairDialog::Impl::UpdateLayout()
{
    if (!descriptionText || !diagnosticText)
        return;
    // 36 is the outer border of 18 on both sides; the lower bound keeps wrapping sensible in a
    // very narrow window.
    const int width = std::max(dialog.FromDIP(140), dialog.GetClientSize().x - dialog.FromDIP(36));
    descriptionText->SetLabel(_("Correct the reported errors, then load the icon into the Editor. The original file "
                                "is not changed until you save it."));
    // 66 is the header picture's 48 plus the gap of 18 beside it.
    sw::WrapLabel(*descriptionText, std::max(dialog.FromDIP(120), width - dialog.FromDIP(66)));
    UpdateHeadline();

    // One sixth of the client height within limits. At normal scale a height of 600 gives 100,
    // while 690 would give 115 and is held at 112.
    const int listHeight = std::clamp(dialog.GetClientSize().y / 6, dialog.FromDIP(48), dialog.FromDIP(112));
    diagnosticList->SetMinSize(wxSize(0, listHeight));
    // Each column as wide as its heading and its widest entry, in the
    // interface language.
    const int severityWidth =
        std::max(dialog.FromDIP(78), ListColumnWidth(*diagnosticList, {_("Severity"), _("Warning"), _("Error")}));
    // Measured with three-digit sample numbers, so the width does not depend on the current
    // findings.
    const int locationWidth =
        std::max(dialog.FromDIP(142), ListColumnWidth(*diagnosticList, {_("Location"), wxString::Format(
                                                                             _("Line %d, column %d"), 999, 999)}));
    const int clientWidth = std::max(0, diagnosticList->GetClientSize().x);
    diagnosticList->SetColumnWidth(0, severityWidth);
    diagnosticList->SetColumnWidth(1, locationWidth);
    // The message column takes what the other two leave, less a small reserve. Below 280 it stops
    // shrinking and the list scrolls sideways instead.
    diagnosticList->SetColumnWidth(
        2, std::max(dialog.FromDIP(280), clientWidth - severityWidth - locationWidth - dialog.FromDIP(6)));

    // Sets the summary text anew and decides which of the lower controls are visible, so it must
    // come before the wrapping and before the final Layout.
    UpdateSummary();
    sw::WrapLabel(*summaryText, std::max(dialog.FromDIP(120), width - dialog.FromDIP(10) - applySuggestionButton->GetSize().x));
    statusText->SetLabel(statusMessage);
    sw::WrapLabel(*statusText, width);
    dialog.Layout();
}

void SvgSourceRepairDialog::Impl::UpdateLineNumberMargin()
{
    const int lines = editor->GetLineCount();
    // Room for at least three digits, so the margin stays put in short files; from 1000 lines on
    // it follows the real count. The width is measured in the current zoom, which is why the zoom
    // event calls this method.
    const wxString digits = lines < 1000 ? wxString(wxS("999")) : wxString::Format(wxS("%d"), lines);
    editor->SetMarginWidth(0, editor->TextWidth(wxSTC_STYLE_LINENUMBER, digits) + 12);
}

// Also refreshes the headline, whose clean state depends on the request numbers and flags. Callers
// therefore set those first and the status last.
void SvgSourceRepairDialog::Impl::SetStatus(const wxString& text)
{
    statusMessage = text;
    statusText->SetLabel(text);
    sw::WrapLabel(*statusText, std::max(dialog.FromDIP(140), dialog.GetClientSize().x - dialog.FromDIP(36)));
    UpdateHeadline();
    dialog.Layout();
}

// EndModal is valid for a modal dialog alone. Shown without a modal loop, the dialog stores the
// code and hides; it is not destroyed here in either case.
void SvgSourceRepairDialog::Impl::EndWith(int code)
{
    if (dialog.IsModal()) {
        dialog.EndModal(code);
    } else {
        dialog.SetReturnCode(code);
        dialog.Hide();
    }
}

// Called once loadable is true, so the remaining findings are warnings. A limited list counts as
// warnings even if it is empty, because something was left out.
void SvgSourceRepairDialog::Impl::SetReadyStatus()
{
    if (!diagnostics.empty() || listLimited)
        SetStatus(_("Warnings found. Review the list; the icon can still be loaded."));
    else
        SetStatus(_("No syntax errors detected. Ready to load."));
}

// Hands the text to the callback and closes on success. On failure the dialog stays open with the
// edits intact. A reason given in failure is shown as a finding and blocks loading until another
// check; without one, the button is enabled again if the checked state still holds.
void SvgSourceRepairDialog::Impl::LoadRepairedIcon()
{
    // The text in the editor must be exactly the one whose result is displayed, which equal
    // request numbers guarantee.
    if (loading || !loadable || lastRequestId != shownRequestId || !loadCallback)
        return;
    const wxString text = editor->GetText();
    const std::uint64_t requestAtStart = lastRequestId;
    loading = true;
    loadButton->Disable();
    checkButton->Disable();
    // Keeps the text the same as the copy being loaded, even if the callback lets events through.
    editor->SetReadOnly(true);
    UpdateSuggestionButton();
    SetStatus(_("Loading the repaired icon..."));

    SvgSourceDiagnostic failure;
    bool loaded = false;
    // An exception from the callback must not leave the dialog stuck with loading set and a
    // read-only editor, so it becomes an ordinary failure with a message.
    try {
        loaded = loadCallback(text, failure);
    } catch (...) {
        failure = SvgSourceDiagnostic();
        failure.code = wxS("svg.import.failed");
        failure.message = _("The icon could not be loaded. Your source edits have been kept.");
        loaded = false;
    }
    // Cleared before the dialog ends or a new status is set, since the headline and the suggestion
    // test both read it.
    loading = false;

    if (loaded) {
        // After success there is nothing left to check; the stop request also makes StartCheck
        // return early from now on.
        checkTimer.Stop();
        pollTimer.Stop();
        worker->RequestStop();
        UpdateHeadline();
        EndWith(wxID_OK);
        return;
    }
    editor->SetReadOnly(false);
    checkButton->Enable();
    if (HasText(failure)) {
        // The new number makes any earlier outcome stale, so it cannot overwrite the callback's
        // error. With shownRequestId at 0 the button stays off until a check of the source
        // succeeds.
        ++lastRequestId;
        worker->Supersede(lastRequestId);
        loadable = false;
        shownRequestId = 0;
        ShowSingleDiagnostic(failure);
        SetStatus(_("The icon could not be loaded. Review the error above."));
        GoToSelectedDiagnostic();
    } else {
        // The callback declined without a reason, so a retry is allowed unless a newer request was
        // made in the meantime.
        loadable = loadable && lastRequestId == requestAtStart;
        if (loadable)
            SetReadyStatus();
        else
            SetStatus(_("Checking SVG source..."));
        loadButton->Enable(loadable);
    }
    UpdateSuggestionButton();
    editor->SetFocus();
}

// The single way out without loading, used by Escape, Cancel and the close box. Returns true when
// the dialog has been ended and false when it stays, including when a load or another question is
// in progress.
bool SvgSourceRepairDialog::Impl::ConfirmDiscard()
{
    if (loading || confirmingDiscard)
        return false;
    confirmingDiscard = true;
    bool discard = true;
    // An unchanged text closes at once, without the question.
    if (IsSourceModified()) {
        const wxString message = _("Discard your changes to the SVG source? The original file has not been changed.");
        const wxString caption = _("Repair SVG Source");
        // Looked up at each call, so a prompt installed while the dialog is open is used as well.
        const RepairDiscardPrompt& prompt = InstalledDiscardPrompt();
        const int answer =
            prompt ? prompt(&dialog, message, caption) : AskDiscardWithMessageBox(&dialog, message, caption);
        discard = answer == wxYES;
    }
    confirmingDiscard = false;
    if (!discard)
        return false;
    // Reached after consent only: while the question was open, the check had to go on in case the
    // user kept editing.
    checkTimer.Stop();
    pollTimer.Stop();
    worker->RequestStop();
    UpdateHeadline();
    UpdateSuggestionButton();
    EndWith(wxID_CANCEL);
    return true;
}

// Compares the whole text instead of asking the editor for its modified flag, so changes that were
// typed back by hand count as unmodified.
bool SvgSourceRepairDialog::Impl::IsSourceModified() const { return editor->GetText() != originalSource; }

void SvgSourceRepairDialog::Impl::ShowFindBar()
{
    const wxString selection = editor->GetSelectedText();
    // A selection within one line becomes the search text. One with line breaks is ignored, as the
    // field holds a single line, and the previous search text stays.
    if (!selection.empty() && selection.find_first_of(wxS("\r\n")) == wxString::npos)
        findText->SetValue(selection);
    // The panel must be visible before its field can take the focus.
    findPanel->Show();
    dialog.Layout();
    findText->SetFocus();
    findText->SelectAll();
}

void SvgSourceRepairDialog::Impl::HideFindBar()
{
    findPanel->Hide();
    dialog.Layout();
    editor->SetFocus();
}

// Searches from the selection and wraps around once at the end of the text. With an empty search
// text it opens the find bar instead.
void SvgSourceRepairDialog::Impl::FindInSource(bool forwards)
{
    const wxString needle = findText->GetValue();
    if (needle.empty()) {
        ShowFindBar();
        return;
    }
    const int length = editor->GetLength();
    // Starting at the far end of the selection steps past the current match. With 40 to 45
    // selected in a text of 100 bytes, forwards searches 45 to 100 and then 0 to 45; backwards
    // searches 40 to 0 and then 100 to 40. A single match is thus found again.
    const int start = forwards ? editor->GetSelectionEnd() : editor->GetSelectionStart();
    // No flags means plain text without regard to case.
    editor->SetSearchFlags(0);
    // Scintilla searches backwards when the target's start lies behind its end. On success it
    // moves the target to the match, which the selection below reads.
    auto search = [&](int from, int to) {
        editor->SetTargetStart(from);
        editor->SetTargetEnd(to);
        return editor->SearchInTarget(needle);
    };
    int found = forwards ? search(start, length) : search(start, 0);
    if (found < 0)
        found = forwards ? search(0, start) : search(length, start);
    if (found < 0) {
        findStatusText->SetForegroundColour(DiagnosticSeverityColour(SvgSourceSeverity::Error));
        findStatusText->SetLabel(_("Not found"));
        // The label has a new width, and the panel's sizer has to make room for it.
        findPanel->Layout();
        return;
    }
    findStatusText->SetLabel(wxString());
    editor->SetSelection(editor->GetTargetStart(), editor->GetTargetEnd());
    editor->EnsureVisible(editor->LineFromPosition(found));
    editor->EnsureCaretVisible();
}

// Checks and findings.

bool SvgSourceRepairDialog::Impl::IsCleanAndReady() const
{
    // Stricter than loadable: a source with warnings can be loaded but is not announced as clean.
    // While a check, a load or the closing is under way the answer is no.
    return loadable && shownRequestId != 0 && shownRequestId == lastRequestId && !checkPending && !loading &&
           !worker->StopRequested() && diagnostics.empty() && !listLimited;
}

void SvgSourceRepairDialog::Impl::ApplyHeadlineCursor(const SvgSourceDiagnostic& diagnostic, bool clean)
{
    // An offset of 0 is a valid position and a negative one means none, whereas line numbers start
    // at 1. The hand cursor thus appears where GoToSelectedDiagnostic has a position to try.
    const bool jumps = !clean && (diagnostic.byteOffset >= 0 || diagnostic.line > 0);
    diagnosticText->SetCursor(jumps ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
}

// Shows either the clean message with its picture or the selected finding. It derives everything
// from the current state, so it can be called after any change to it.
void SvgSourceRepairDialog::Impl::UpdateHeadline()
{
    if (!diagnosticText || !readyIcon)
        return;
    const bool clean = IsCleanAndReady();
    readyIcon->Show(clean);
    const wxString text =
        clean ? wxString(_("The SVG code is clean and ready to open.")) : FormatDiagnosticLine(selected, true);
    // A finding reserves two lines, the clean message needs one.
    diagnosticText->SetMinSize(wxSize(0, (clean ? 1 : 2) * dialog.GetCharHeight()));
    wxString label = text;
    if (!clean && label.length() > kMaxHeadlineChars)
        label = label.Left(kMaxHeadlineChars - 3) + wxS("...");
    diagnosticText->SetLabel(label);
    if (clean)
        diagnosticText->SetForegroundColour(IsDarkAppearance() ? *wxWHITE : RepairTextColour());
    else
        diagnosticText->SetForegroundColour(DiagnosticSeverityColour(selected.severity));
    // The tooltip keeps the full text even when the label was shortened.
    diagnosticText->SetToolTip(text);
    ApplyHeadlineCursor(selected, clean);
    // The picture and its gap reduce the width left for the text, but just while the picture is
    // shown.
    const int iconRoom = clean ? dialog.FromDIP(8) + readyIcon->GetSize().x : 0;
    sw::WrapLabel(*diagnosticText, std::max(dialog.FromDIP(120), dialog.GetClientSize().x - dialog.FromDIP(36) - iconRoom));
}

// Replaces the whole list by one finding; one without a message clears the list, the marks and the
// headline.
void SvgSourceRepairDialog::Impl::ShowSingleDiagnostic(const SvgSourceDiagnostic& diagnostic)
{
    std::vector<SvgSourceDiagnostic> list;
    if (HasText(diagnostic))
        list.push_back(diagnostic);
    SetDiagnostics(std::move(list), false);
}

// The one place where the findings change. It stores them, rebuilds the rows, summary and marks,
// and selects the first error, or the first row if there are warnings alone. Callers set the
// request numbers and flags beforehand, because the headline and the suggestion button are
// refreshed from here.
void SvgSourceRepairDialog::Impl::SetDiagnostics(std::vector<SvgSourceDiagnostic> list, bool limited)
{
    // With 250 findings the first 100 stay and the list counts as limited, whatever the caller
    // passed.
    if (list.size() > kMaxListedFindings) {
        list.resize(kMaxListedFindings);
        limited = true;
    }
    diagnostics = std::move(list);
    listLimited = limited;
    populatingList = true;
    // Frozen while the rows change, so the list is painted once and not row by row.
    diagnosticList->Freeze();
    diagnosticList->DeleteAllItems();
    std::size_t firstError = 0;
    bool errorSeen = false;
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
        const SvgSourceDiagnostic& finding = diagnostics[i];
        const bool warning = finding.severity == SvgSourceSeverity::Warning;
        // For warning, warning, error the index becomes 2. Without an error it stays 0.
        if (!warning && !errorSeen) {
            firstError = i;
            errorSeen = true;
        }
        // Stays empty when the finding has no line; the column is left out when that alone is
        // unknown.
        wxString location;
        if (finding.line > 0 && finding.column > 0)
            location = wxString::Format(_("Line %d, column %d"), finding.line, finding.column);
        else if (finding.line > 0)
            location = wxString::Format(_("Line %d"), finding.line);
        const long row = diagnosticList->InsertItem(static_cast<long>(i), warning ? _("Warning") : _("Error"));
        diagnosticList->SetItem(row, 1, location);
        diagnosticList->SetItem(row, 2, FormatDiagnosticLine(finding, false));
        diagnosticList->SetItemTextColour(row, DiagnosticSeverityColour(finding.severity));
    }
    diagnosticList->Thaw();
    populatingList = false;
    UpdateSummary();
    UpdateMarkers();
    if (diagnostics.empty()) {
        // The old finding must go too, or its suggestion and position would outlive the list.
        selected = SvgSourceDiagnostic();
        diagnosticText->SetLabel(wxString());
        diagnosticText->UnsetToolTip();
        diagnosticText->SetCursor(wxNullCursor);
        UpdateSuggestionButton();
        UpdateLayout();
        return;
    }
    // The dialog's own selection must not run the row-selected handler.
    populatingList = true;
    // The caret stays where it is: a result that arrives while the user works in the text must not
    // pull it away.
    SelectDiagnostic(firstError, false);
}

// Counts the stored findings, which may be a shortened list; for that case the wording says
// "Shown". Whatever is not an error is counted as a warning.
void SvgSourceRepairDialog::Impl::UpdateSummary()
{
    std::size_t errors = 0;
    for (const SvgSourceDiagnostic& finding : diagnostics)
        if (finding.severity == SvgSourceSeverity::Error)
            ++errors;
    const unsigned errorCount = static_cast<unsigned>(errors);
    const unsigned warningCount = static_cast<unsigned>(diagnostics.size() - errors);
    summaryText->SetLabel(listLimited ? wxString::Format(_("Shown errors: %u; warnings: %u (more findings omitted)"),
                                                         errorCount, warningCount)
                                      : wxString::Format(_("Errors: %u; warnings: %u"), errorCount, warningCount));
    if (listLimited)
        summaryText->SetToolTip(
            _("The diagnostic list is limited. Correct the listed issues, then check the source again."));
    else
        summaryText->UnsetToolTip();
    // If all findings were left out, the summary still says so while the empty list stays hidden.
    const bool anything = !diagnostics.empty() || listLimited;
    summaryText->Show(anything);
    applySuggestionButton->Show(anything);
    diagnosticList->Show(!diagnostics.empty());
}

// Redraws the marks from the stored findings. Everything old is removed first, so repeated calls
// do not pile up markers on a line.
void SvgSourceRepairDialog::Impl::UpdateMarkers()
{
    for (int marker = kErrorLineMarker; marker <= kWarningSymbolMarker; ++marker)
        editor->MarkerDeleteAll(marker);
    const int length = editor->GetLength();
    for (const int indicator : {kErrorIndicator, kWarningIndicator}) {
        // Clearing and filling act on the current indicator, so it has to be chosen before each.
        editor->SetIndicatorCurrent(indicator);
        editor->IndicatorClearRange(0, length);
    }
    // Lines with an error are collected first: there a warning gets no tint or symbol of its own,
    // whatever the order of the findings. Its character range is still marked below.
    std::vector<std::int32_t> errorLines;
    for (const SvgSourceDiagnostic& finding : diagnostics)
        if (finding.severity == SvgSourceSeverity::Error)
            errorLines.push_back(finding.line);
    const int lineCount = editor->GetLineCount();
    for (const SvgSourceDiagnostic& finding : diagnostics) {
        const bool warning = finding.severity == SvgSourceSeverity::Warning;
        const bool lineHasError = std::find(errorLines.begin(), errorLines.end(), finding.line) != errorLines.end();
        // Findings without a line, or with one beyond the text, get no line mark.
        if (finding.line > 0 && finding.line <= lineCount && (!warning || !lineHasError)) {
            editor->MarkerAdd(finding.line - 1, warning ? kWarningLineMarker : kErrorLineMarker);
            editor->MarkerAdd(finding.line - 1, warning ? kWarningSymbolMarker : kErrorSymbolMarker);
        }
        if (finding.byteOffset >= 0 && finding.byteOffset < length && finding.byteLength > 0) {
            // The range is cut at the end of the text: at offset 95 of 100 bytes, a length of 20
            // marks 5 bytes. The offset was tested to be below the length, so the difference is
            // positive.
            const std::uint64_t room = static_cast<std::uint64_t>(length - finding.byteOffset);
            editor->SetIndicatorCurrent(warning ? kWarningIndicator : kErrorIndicator);
            editor->IndicatorFillRange(static_cast<int>(finding.byteOffset),
                                       static_cast<int>(std::min(finding.byteLength, room)));
        }
    }
}

// Makes one finding the current one. Called by the user's click, it moves the caret; called by
// SetDiagnostics, it first selects the row in the list and then clears populatingList.
void SvgSourceRepairDialog::Impl::SelectDiagnostic(std::size_t index, bool moveCaret)
{
    if (index >= diagnostics.size()) {
        // The flag is cleared here as well, or the list would ignore the user's selections from
        // then on.
        populatingList = false;
        return;
    }
    selected = diagnostics[index];
    const wxString text = FormatDiagnosticLine(selected, true);
    diagnosticText->SetForegroundColour(DiagnosticSeverityColour(selected.severity));
    diagnosticText->SetToolTip(text);
    diagnosticList->SetToolTip(text);
    ApplyHeadlineCursor(selected, false);
    if (populatingList) {
        const long row = static_cast<long>(index);
        // This raises the row-selected event during the call. The flag is still set then, so the
        // handler ignores it, and it may be cleared only afterwards.
        diagnosticList->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        diagnosticList->EnsureVisible(row);
        populatingList = false;
    }
    UpdateSuggestionButton();
    UpdateLayout();
    if (moveCaret)
        GoToSelectedDiagnostic();
}

// Prefers the byte offset and falls back to the start of the line. A finding with neither, or with
// positions beyond the text, moves neither caret nor focus.
void SvgSourceRepairDialog::Impl::GoToSelectedDiagnostic()
{
    const int length = editor->GetLength();
    int start = 0;
    // An offset equal to the length is accepted, so an error at the very end of the text can be
    // reached.
    if (selected.byteOffset >= 0 && selected.byteOffset <= length) {
        start = static_cast<int>(selected.byteOffset);
    } else if (selected.line > 0 && selected.line <= editor->GetLineCount()) {
        start = editor->PositionFromLine(selected.line - 1);
    } else {
        return;
    }
    // Without an offset the span stays 0, which places the caret without selecting anything.
    int span = 0;
    if (selected.byteOffset >= 0)
        span =
            static_cast<int>(std::min<std::uint64_t>(selected.byteLength, static_cast<std::uint64_t>(length - start)));
    SelectWithCaretAtStart(*editor, start, start + span);
    const int line = editor->LineFromPosition(start);
    editor->EnsureVisible(line);
    editor->EnsureCaretVisible();
    editor->SetFocus();
}

// Makes the previous result invalid at once and schedules a new check. Typing, undo and applied
// suggestions all pass through here.
void SvgSourceRepairDialog::Impl::OnSourceModified(wxStyledTextEvent& event)
{
    event.Skip();
    // Scintilla also reports marker, indicator and style changes as modifications. The calls below
    // change markers themselves, so without this test the handler would set itself off again.
    if ((event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)) == 0)
        return;
    ++lastRequestId;
    // Tells the worker that earlier requests no longer matter.
    worker->Supersede(lastRequestId);
    loadable = false;
    shownRequestId = 0;
    loadButton->Disable();
    checkPending = true;
    // The findings' positions refer to the text before the edit, so they are removed and not left
    // on the wrong characters.
    ShowSingleDiagnostic(SvgSourceDiagnostic());
    SetStatus(_("Checking SVG source..."));
    UpdateLineNumberMargin();
    // Starting a running timer begins the wait anew. With keys at 0, 200 and 300 ms, one check
    // starts at 700 ms.
    checkTimer.StartOnce(kCheckDelayMs);
}

// Submits the current text under a new number. Reached from the delay timer, from Check Now and
// from ApplySuggestion; it does nothing during a load or once the dialog is ending.
void SvgSourceRepairDialog::Impl::StartCheck()
{
    if (loading || worker->StopRequested())
        return;
    // A check is starting now, so one still waiting for its delay would be superfluous.
    checkTimer.Stop();
    // A new number is taken even for unchanged text, so the outcome of an earlier request cannot
    // pass for this one.
    ++lastRequestId;
    worker->Supersede(lastRequestId);
    loadable = false;
    shownRequestId = 0;
    loadButton->Disable();
    checkPending = true;
    UpdateSuggestionButton();
    SetStatus(_("Checking SVG source..."));
    ValidationRequest request;
    request.id = lastRequestId;
    wxString text = editor->GetText();
    // Moves the text into the request without another copy. The worker gets a string of its own
    // and never has to touch the editor.
    request.source.swap(text);
    request.options = options;
    worker->Submit(std::move(request));
}

// Runs on the interface thread at each tick of the poll timer, so the results can go straight into
// the controls. Usually there is nothing to take and it returns at once.
void SvgSourceRepairDialog::Impl::PollCheckResult()
{
    std::optional<CompletedValidation> outcome = worker->TakeCompleted();
    if (!outcome)
        return;
    // If request 5 was submitted and an edit has raised the number to 6, outcome 5 is dropped
    // here, as its positions belong to the older text.
    if (outcome->id != lastRequestId || loading)
        return;
    // Cleared, like the numbers below, before SetDiagnostics, which enables the suggestion button
    // and chooses the headline from these values.
    checkPending = false;
    SvgSourceValidationResult& result = outcome->result;
    // A cancelled check has no verdict, so its findings are not shown and loading stays blocked.
    if (result.diagnostic.code == wxS("svg.source.cancelled"))
        return;
    loadable = result.valid;
    shownRequestId = lastRequestId;
    std::vector<SvgSourceDiagnostic> findings = std::move(result.diagnostics);
    // Some results carry a single finding in place of a list.
    if (findings.empty() && HasText(result.diagnostic))
        findings.push_back(result.diagnostic);
    if (!result.valid) {
        // An invalid source without any finding would leave the Load button disabled for no
        // visible reason, so an entry is made up. A truncated result needs none, as the summary
        // mentions the omission.
        if (findings.empty() && !result.truncated) {
            SvgSourceDiagnostic failed;
            failed.severity = SvgSourceSeverity::Error;
            failed.message = _("The source check could not be completed. Choose Check Now to try again.");
            findings.push_back(failed);
        }
        loadable = false;
    } else {
        // A result reported as valid is still held back if one of its findings is an error.
        loadable = std::none_of(findings.begin(), findings.end(), [](const SvgSourceDiagnostic& finding) {
            return finding.severity == SvgSourceSeverity::Error;
        });
    }
    SetDiagnostics(std::move(findings), result.truncated);
    if (loadable)
        SetReadyStatus();
    else
        SetStatus(_("Correct the errors listed above, then check the source again."));
    sw::EnableHandingFocus(loadButton, loadable && lastRequestId == shownRequestId, editor);
}

// The edits hold byte offsets into the text that was checked, so they may be used just while that
// result is current. Errors are excluded, and so are suggestions without edits, which are advice
// to read.
bool SvgSourceRepairDialog::Impl::CanApplySuggestion() const
{
    return !checkPending && !loading && !worker->StopRequested() && lastRequestId == shownRequestId &&
           selected.severity == SvgSourceSeverity::Warning && !selected.suggestion.empty() && !selected.edits.empty();
}

void SvgSourceRepairDialog::Impl::UpdateSuggestionButton()
{
    const bool applicable = CanApplySuggestion();
    // Applying a suggestion changes the source and so disables the button
    // under the focus: the source takes it.
    sw::EnableHandingFocus(applySuggestionButton, applicable, editor);
    wxString tip;
    if (applicable) {
        // A suggestion may consist of several edits; the tooltip quotes the first.
        // CanApplySuggestion has made sure that there is one.
        const SvgSourceEdit& edit = selected.edits.front();
        tip = wxString::Format(_("Replace '%s' with '%s' in the source buffer."), sw::FromUtf8(edit.expected),
                               sw::FromUtf8(edit.replacement));
    } else if (checkPending) {
        tip = _("Wait for the source check to finish before applying a suggestion.");
    } else if (selected.severity == SvgSourceSeverity::Warning && !selected.suggestion.empty() &&
               selected.edits.empty()) {
        tip = _("This suggestion is advisory. Edit the source manually.");
    } else {
        tip = _("Select a warning with a safe correction to apply it to the source buffer.");
    }
    applySuggestionButton->SetToolTip(tip);
}

// Applies the selected finding's edits as one step, checks the new text at once and selects the
// last replacement.
void SvgSourceRepairDialog::Impl::ApplySuggestion()
{
    if (!CanApplySuggestion())
        return;
    std::vector<SvgSourceEdit> edits;
    // A copy is needed: the first replacement runs OnSourceModified, which resets selected while
    // this method still works.
    const SvgSourceDiagnostic finding = selected;
    // The fix is prepared against the text as it is now. If that yields no edits, the text stays
    // as it is and a new check brings the findings up to date.
    if (!PrepareDiagnosticFix(editor->GetText(), finding, edits) || edits.empty()) {
        StartCheck();
        return;
    }
    // The old result is withdrawn before the text changes, so nothing can be loaded or applied
    // between the replacements.
    applySuggestionButton->Disable();
    loadButton->Disable();
    loadable = false;
    shownRequestId = 0;
    checkPending = true;
    ++lastRequestId;
    worker->Supersede(lastRequestId);
    UpdateHeadline();

    // Groups the replacements, so a single Undo takes back the whole suggestion.
    editor->BeginUndoAction();
    for (const SvgSourceEdit& edit : edits) {
        // Each offset is used as given, on the text as the preceding edits left it. The order in
        // edits therefore matters: going from the end of the text to its start, for example, keeps
        // the earlier offsets valid.
        editor->SetTargetStart(static_cast<int>(edit.byteOffset));
        // The size of expected is in bytes, like the positions: 3 bytes expected at offset 10
        // replace the range 10 to 13.
        editor->SetTargetEnd(static_cast<int>(edit.byteOffset + edit.expected.size()));
        editor->ReplaceTarget(sw::FromUtf8(edit.replacement));
    }
    editor->EndUndoAction();
    // Checks without waiting for the delay, and stops the timer that the replacements have just
    // started.
    StartCheck();

    // The last edit was applied after all others, so its offset still holds in the final text. If
    // its replacement has 4 bytes at offset 10, the range 10 to 14 is selected.
    const SvgSourceEdit& last = edits.back();
    const int start = static_cast<int>(last.byteOffset);
    SelectWithCaretAtStart(*editor, start, start + static_cast<int>(last.replacement.size()));
    editor->EnsureVisible(editor->LineFromPosition(start));
    editor->EnsureCaretVisible();
    editor->SetFocus();
}

SvgSourceRepairDialog::SvgSourceRepairDialog(wxWindow* parent, const wxString& path, const wxString& source,
                                             const SvgSourceDiagnostic& diagnostic, RepairLoadCallback load,
                                             const SvgSourceValidationOptions& options)
    : wxDialog(parent, wxID_ANY, _("Repair SVG Source"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxS("dialog"))
{
    SetAffirmativeId(wxID_NONE);
    SetEscapeId(wxID_CANCEL);
    // Comes last, because Impl creates its controls as children of this dialog and needs the
    // window to exist.
    m_impl = std::make_unique<Impl>(*this, path, source, diagnostic, std::move(load), options);
}

SvgSourceRepairDialog::~SvgSourceRepairDialog()
{
    // The children's handlers reach into the state; let them go while it is
    // still there.
    DestroyChildren();
    // Stops the timers and releases the thread while the dialog that owns the timers' events is
    // still a complete window.
    m_impl.reset();
}

// Takes effect for dialogs already open too. Passing an empty prompt brings back the built-in
// message box.
void SvgSourceRepairDialog::SetDiscardPrompt(RepairDiscardPrompt prompt)
{
    InstalledDiscardPrompt() = std::move(prompt);
}

}  // namespace swsvg
