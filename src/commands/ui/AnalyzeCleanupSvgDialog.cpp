/*
 * Builds and runs a modeless window that lists the cleanup findings for the active icon and
 * applies fixes to them. Control runs in a loop: Analyze fills m_issues, FillIssueList turns it
 * into rows, and UpdateDetails derives the details text and the enabled buttons from the selected
 * row. That order matters, because a row number is used directly as an index into m_issues. A fix
 * that succeeds updates the document and the editor's views, then starts the loop again. Closing
 * normally hides the window, so the same one is filled afresh at the next showing.
 */
#include "commands/ui/AnalyzeCleanupSvgDialog.h"

#include <algorithm>
#include <string>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/font.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include "commands/EditorHost.h"
#include "commands/cleanup/CleanupFixes.h"
#include "commands/history/CommandHistory.h"
#include "platform/ui/AccessibleWindow.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"
#include "ui/DialogFrame.h"
#include "ui/FocusRing.h"

namespace sw {

namespace {

// wxTRANSLATE only marks the text for the message catalogue and leaves it in English; DialogTr
// looks up the translation at each use.
const char kDialogCaption[] = wxTRANSLATE("Analyze/Clean Up Icon");
const char kNoIssues[] = wxTRANSLATE("No cleanup issues detected.");
const char kNoIssuesText[] = wxTRANSLATE(
    "The current icon already looks clean based on the checks in this first version of Analyze/Clean Up Icon.");

// Pixel lengths at 100 %, scaled up (never down) by the display's factor.
int ScaleForDpi(int length)
{
    // Without an application or top window the factor is 1. The product is cut to whole pixels: 18
    // at 1.25 gives 22, while 12 at 0.75 stays 12.
    const double factor = wxTheApp && wxTheApp->GetTopWindow() ? wxTheApp->GetTopWindow()->GetDPIScaleFactor() : 1.0;
    return factor > 1.0 ? static_cast<int>(length * factor) : length;
}

wxString DialogTr(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

// A count with its noun, in the form the count's number takes.
wxString DialogCount(const char* one, const char* many, std::size_t count)
{
    // The plural lookup takes an unsigned number, so the count is capped before the cast.
    // Uncapped, 4294967297 would wrap to 1 and pick the singular form. The text itself is still
    // filled with the full count.
    const auto number = static_cast<unsigned>(std::min<std::size_t>(count, 1000000000u));
    return FillCountPlaceholder(wxGetTranslation(wxString::FromUTF8(one), wxString::FromUTF8(many), number), count);
}

// The main window's interface font of that kind, or `fallback`.
wxFont DialogInterfaceFont(int kind, const wxFont& fallback)
{
    // The host gives the font as a text description. One that wxFont cannot read counts as no
    // font, so the caller always gets the fallback instead of an invalid font.
    std::string description;
    if (CurrentEditorHost().InterfaceFont(kind, description)) {
        wxFont font(wxString::FromUTF8(description));
        if (font.IsOk())
            return font;
    }
    return fallback;
}

// Makes the same test as DialogInterfaceFont but tells a found font from a fallback, which lets
// the caller try several kinds in turn.
bool DialogHasInterfaceFont(int kind)
{
    std::string description;
    return CurrentEditorHost().InterfaceFont(kind, description) && wxFont(wxString::FromUTF8(description)).IsOk();
}

// Widens a column of `list` to show its heading whole and, for a column of
// short labels (`entries`), its widest entry too, in the interface language;
// never narrower than `least`.
void FitColumnToItsTexts(wxListCtrl& list, int column, int least, bool entries)
{
    // Texts are measured in the list's own font, since a device context may start with another
    // one.
    wxClientDC dc(&list);
    dc.SetFont(list.GetFont());
    const int room = ScaleForDpi(18);
    wxListItem heading;
    heading.SetMask(wxLIST_MASK_TEXT);
    list.GetColumn(column, heading);
    // With least 100 and a heading 90 pixels wide, the width at 100 % becomes 90 + 18 = 108; a 60
    // pixel heading leaves it at 100.
    int width = std::max(least, dc.GetTextExtent(heading.GetText()).x + room);
    if (entries)
        for (long row = 0; row < list.GetItemCount(); ++row)
            width = std::max(width, dc.GetTextExtent(list.GetItemText(row, column)).x + room);
    if (width != list.GetColumnWidth(column))
        list.SetColumnWidth(column, width);
}

}  // namespace

// Hooks the paint event of the rows window to lay a focus ring over it. The header line is handled
// apart, through OnPaintOrSize, which the dialog binds.
SvgCleanupIssueListCtrl::SvgCleanupIssueListCtrl(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_THEME)
{
    // The generic list control's rows window is its first child.
    if (GetChildren().empty())
        return;
    wxWindow* rows = GetChildren().front();
    // Skipping the event lets the rows paint themselves first. The ring is put off with CallAfter
    // so that it lands on top of them, and the flag keeps several paints from queuing more than
    // one drawing.
    rows->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        event.Skip();
        if (!m_ringQueued) {
            m_ringQueued = true;
            CallAfter(&SvgCleanupIssueListCtrl::DrawRowsFocusRing);
        }
    });
    sw::RepaintWhenFocusMoves(*rows);
}

void SvgCleanupIssueListCtrl::DrawRowsFocusRing()
{
    // Cleared before the early return: if it stayed set while the list was hidden or unfocused, no
    // later paint would queue a ring again.
    m_ringQueued = false;
    // The child is looked up again because this runs later than the paint event that queued it.
    wxWindow* rows = GetChildren().empty() ? nullptr : GetChildren().front();
    if (!rows || !sw::HoldsKeyboardFocus(*rows) || !rows->IsShownOnScreen())
        return;
    wxClientDC dc(rows);
    sw::DrawFocusRing(*rows, dc, wxRect(rows->GetClientSize()), rows->GetBackgroundColour());
}

void SvgCleanupIssueListCtrl::OnPaintOrSize(wxEvent& event)
{
    // Without Skip the list's own painting and sizing would not run, as this handler is bound
    // ahead of them.
    event.Skip();
    QueueHeaderSeparator();
}

void SvgCleanupIssueListCtrl::QueueHeaderSeparator()
{
    if (m_separatorQueued)
        return;
    // Set until the drawing runs, so a burst of paint and size events leads to one line.
    m_separatorQueued = true;
    CallAfter(&SvgCleanupIssueListCtrl::DrawHeaderSeparator);
}

void SvgCleanupIssueListCtrl::DrawHeaderSeparator()
{
    // Reset first, for the same reason as the ring's flag: a return below must not block later
    // drawings.
    m_separatorQueued = false;
    if (!GetHandle() || !IsShown())
        return;
    // Minus one means that no header edge has been found; nothing is drawn while y stays negative.
    int y = -1;
    // The generic list control of GTK keeps its header in a child window.
    for (wxWindow* child : GetChildren()) {
        // A header sits at the top and is less than half as high as the list. In a client area 300
        // high, a child 24 high qualifies and puts the line at y = 23, its last pixel row; a tall
        // rows window does not.
        if (child->GetPosition().y == 0 && child->GetSize().GetHeight() < GetClientSize().GetHeight() / 2) {
            y = child->GetRect().GetHeight() - 1;
            break;
        }
    }
    // With no header child found, the line goes one pixel above the first row. An empty list
    // offers no row to measure from and gets no line.
    if (y < 0 && GetItemCount() > 0) {
        wxRect cell;
        if (GetItemRect(0, cell))
            y = cell.GetTop() - 1;
    }
    if (y < 0)
        return;
    wxClientDC dc(this);
    const bool dark = wxSystemSettings::GetAppearance().IsDark();
    dc.SetPen(wxPen(dark ? wxColour(74, 74, 74) : wxColour(214, 214, 214), 1, wxPENSTYLE_SOLID));
    dc.DrawLine(0, y, GetClientSize().GetWidth(), y);
}

// Creates all controls before binding any event, because the handlers reach UpdateDetails, which
// uses the list, the details labels and the buttons. The first analysis comes last, when
// everything it fills exists.
AnalyzeCleanupSvgDialog::AnalyzeCleanupSvgDialog(wxWindow* mainWindow, CommandHistory& history)
    : wxDialog(mainWindow, wxID_ANY, DialogTr(kDialogCaption), wxDefaultPosition,
               wxSize(ScaleForDpi(860), ScaleForDpi(560)), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_mainWindow(mainWindow), m_history(history)
{
    SetMinSize(wxSize(ScaleForDpi(700), ScaleForDpi(420)));
    const int border = ScaleForDpi(12);
    auto* top = new wxBoxSizer(wxVERTICAL);

    m_summary = new wxStaticText(this, wxID_ANY, DialogTr("Analyze the current icon and review cleanup suggestions."));
    m_summary->SetFont(DialogInterfaceFont(1, GetFont()));
    top->Add(m_summary, 0, wxEXPAND | wxALL, border);

    m_list = new SvgCleanupIssueListCtrl(this, wxID_ANY);
    m_list->AppendColumn(DialogTr("Severity"), wxLIST_FORMAT_LEFT, ScaleForDpi(100));
    m_list->AppendColumn(DialogTr("Issue"), wxLIST_FORMAT_LEFT, ScaleForDpi(260));
    m_list->AppendColumn(DialogTr("Elements"), wxLIST_FORMAT_LEFT, ScaleForDpi(200));
    m_list->AppendColumn(DialogTr("Fix"), wxLIST_FORMAT_LEFT, ScaleForDpi(180));
    // The list is still empty, so only headings are measured. The present width serves as the
    // minimum, so a long translation can widen a column but a short one never narrows it.
    for (int column = 0; column < m_list->GetColumnCount(); ++column)
        FitColumnToItsTexts(*m_list, column, m_list->GetColumnWidth(column), false);
    top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, border);

    m_detailsPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL);
    // Equal minimum and maximum heights pin the details area, so the list gets the remaining
    // height whatever the length of the text; -1 leaves the width free.
    m_detailsPanel->SetMinSize(wxSize(-1, ScaleForDpi(108)));
    m_detailsPanel->SetMaxSize(wxSize(-1, ScaleForDpi(108)));
    auto* details = new wxBoxSizer(wxVERTICAL);
    m_detailsTitle = new wxStaticText(m_detailsPanel, wxID_ANY, wxString());
    // Tries interface font kind 2, then kind 1, then the dialog's own font; the title is then set
    // one point larger than whichever was found.
    wxFont titleFont = DialogHasInterfaceFont(2)   ? DialogInterfaceFont(2, GetFont())
                       : DialogHasInterfaceFont(1) ? DialogInterfaceFont(1, GetFont())
                                                   : GetFont();
    titleFont.SetPointSize(titleFont.GetPointSize() + 1);
    m_detailsTitle->SetFont(titleFont);
    details->Add(m_detailsTitle, 0, wxEXPAND | wxBOTTOM, ScaleForDpi(4));
    m_detailsBody = new wxStaticText(m_detailsPanel, wxID_ANY, wxString());
    m_detailsBody->SetFont(DialogInterfaceFont(0, GetFont()));
    details->Add(m_detailsBody, 0, wxEXPAND);
    m_detailsPanel->SetSizer(details);
    top->Add(m_detailsPanel, 0, wxEXPAND | wxALL, border);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const int gap = ScaleForDpi(8);
    m_refresh = new wxButton(this, wxID_ANY, DialogTr("Refresh"));
    m_select = new wxButton(this, wxID_ANY, DialogTr("Select"));
    m_fix = new wxButton(this, wxID_ANY, DialogTr("Fix"));
    m_lowRisk = new wxButton(this, wxID_ANY, DialogTr("Apply Low-Risk Fixes"));
    m_fixAll = new wxButton(this, wxID_ANY, DialogTr("Fix All..."));
    for (wxButton* button : {m_refresh, m_select, m_fix, m_lowRisk, m_fixAll})
        buttons->Add(button, 0, wxRIGHT, gap);
    buttons->AddStretchSpacer();
    m_close = new wxButton(this, wxID_CLOSE);
    buttons->Add(m_close, 0);
    // The window has no Cancel: Escape presses Close.
    SetEscapeId(wxID_CLOSE);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);
    SetSizer(top);
    Layout();

    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &AnalyzeCleanupSvgDialog::OnIssueSelectionChanged, this);
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &AnalyzeCleanupSvgDialog::OnIssueSelectionChanged, this);
    // The details text is wrapped to a pixel width, so a resize has to set and wrap it again.
    Bind(wxEVT_SIZE, &AnalyzeCleanupSvgDialog::OnIssueSelectionChanged, this);
    // The handler belongs to the list, so the list is also passed as the object it is called on.
    m_list->Bind(wxEVT_PAINT, &SvgCleanupIssueListCtrl::OnPaintOrSize, m_list);
    m_list->Bind(wxEVT_SIZE, &SvgCleanupIssueListCtrl::OnPaintOrSize, m_list);
    m_refresh->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RefreshAnalysis(); });
    m_select->Bind(wxEVT_BUTTON, &AnalyzeCleanupSvgDialog::OnSelectAffected, this);
    m_fix->Bind(wxEVT_BUTTON, &AnalyzeCleanupSvgDialog::OnFixSelected, this);
    m_lowRisk->Bind(wxEVT_BUTTON, &AnalyzeCleanupSvgDialog::OnApplyLowRiskFixes, this);
    m_fixAll->Bind(wxEVT_BUTTON, &AnalyzeCleanupSvgDialog::OnFixAll, this);
    m_close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); });
    Bind(wxEVT_CLOSE_WINDOW, &AnalyzeCleanupSvgDialog::OnClose, this);

    Analyze();
    FillIssueList();
    UpdateDetails();
}

// Replaces the findings but not the rows. Until FillIssueList has run, the list may still show the
// old ones.
void AnalyzeCleanupSvgDialog::Analyze() { m_issues = AnalyzeActiveIcon(); }

void AnalyzeCleanupSvgDialog::FillIssueList()
{
    // Frozen until Thaw at the end, so that emptying and refilling the list does not flicker.
    m_list->Freeze();
    m_list->DeleteAllItems();
    if (m_issues.empty()) {
        m_summary->SetLabel(DialogTr(kNoIssues));
        SetDetails(DialogTr(kNoIssues), DialogTr(kNoIssuesText));
    } else {
        int counts[3] = {0, 0, 0};
        // Any severity other than error or warning counts as a suggestion. One error and two
        // warnings give {1, 2, 0} and a total of 3.
        for (const CleanupIssue& issue : m_issues)
            ++counts[issue.severity == kCleanupError ? 0 : issue.severity == kCleanupWarning ? 1 : 2];
        // Translators: the issues found, then the errors, warnings and
        // suggestions among them; each %s is a count already in its plural form.
        m_summary->SetLabel(
            FillPlaceholders(DialogTr("%s: %s, %s, %s."),
                             {DialogCount("%zu issue(s)", "%zu issue(s)", m_issues.size()),
                              DialogCount("%d error(s)", "%d error(s)", static_cast<std::size_t>(counts[0])),
                              DialogCount("%d warning(s)", "%d warning(s)", static_cast<std::size_t>(counts[1])),
                              DialogCount("%d suggestion(s)", "%d suggestion(s)", static_cast<std::size_t>(counts[2]))}));
        for (std::size_t i = 0; i < m_issues.size(); ++i) {
            const CleanupIssue& issue = m_issues[i];
            const char* severity = issue.severity == kCleanupError     ? wxTRANSLATE("Error")
                                   : issue.severity == kCleanupWarning ? wxTRANSLATE("Warning")
                                                                       : wxTRANSLATE("Suggestion");
            // Rows go in at the same position as in m_issues, and this must stay so: sorting or
            // filtering the rows alone would make the buttons act on another issue.
            const long row = m_list->InsertItem(static_cast<long>(i), DialogTr(severity));
            m_list->SetItem(row, 1, issue.shownTitle);
            m_list->SetItem(row, 2, issue.shownElements);
            m_list->SetItem(row, 3, CleanupActionLabel(issue.action));
        }
        // The severity and the fix are short labels: shown whole.
        FitColumnToItsTexts(*m_list, 0, ScaleForDpi(100), true);
        FitColumnToItsTexts(*m_list, 3, ScaleForDpi(180), true);
        // Selects the first issue so that the details and the buttons have a subject straight
        // away.
        m_list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_list->EnsureVisible(0);
    }
    m_list->Thaw();
}

// Returns the index into m_issues of the selected row, or -1 for none, so callers must test it
// before indexing.
int AnalyzeCleanupSvgDialog::GetSelectedIssueIndex() const
{
    if (!m_list)
        return -1;
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // The list can be out of step with m_issues for a moment, since the findings change before the
    // rows do. With row 4 selected and only two issues left, this gives -1 rather than an index
    // past the end.
    if (row < 0 || row >= static_cast<long>(m_issues.size()))
        return -1;
    return static_cast<int>(row);
}

// Brings the buttons and the details in line with the current selection and findings without
// changing either, so it can be called at any time after the controls exist.
void AnalyzeCleanupSvgDialog::UpdateDetails()
{
    if (!m_list)
        return;
    // A sprite document may become active while this window is open. The four acting buttons go
    // off, while Refresh and Close stay usable.
    if (IsSpriteDocumentActive()) {
        for (wxButton* button : {m_select, m_fix, m_lowRisk, m_fixAll})
            EnableHandingFocus(button, false, m_list);
        SetDetails(DialogTr("SVG sprite document"),
                   DialogTr("Analyze/Clean Up is unavailable for SVG sprite documents in this test build."));
        return;
    }
    const int index = GetSelectedIssueIndex();
    bool anyLowRisk = false, anyAction = false;
    // The two bulk buttons depend on the whole list, not on the selection. An issue marked low
    // risk but without an action does not enable the low-risk button.
    for (const CleanupIssue& issue : m_issues) {
        anyAction = anyAction || issue.action != kCleanupNone;
        anyLowRisk = anyLowRisk || (issue.lowRisk && issue.action != kCleanupNone);
    }
    // A fix that leaves nothing more to fix disables its own button: the
    // focus goes back to the list of issues.
    EnableHandingFocus(m_select, index >= 0 && !m_issues[index].serials.empty(), m_list);
    EnableHandingFocus(m_fix, index >= 0 && m_issues[index].action != kCleanupNone, m_list);
    EnableHandingFocus(m_lowRisk, anyLowRisk, m_list);
    EnableHandingFocus(m_fixAll, anyAction, m_list);
    if (index >= 0) {
        const CleanupIssue& issue = m_issues[index];
        wxString body = issue.shownDetails;
        if (!issue.shownElements.empty())
            body += "\n" + DialogTr("Affected elements: ") + issue.shownElements;
        body += "\n" + issue.shownSuggestion;
        if (issue.lowRisk)
            body += "\n" + DialogTr("This fix is included in Apply Low-Risk Fixes.");
        else if (issue.action != kCleanupNone)
            body += "\n" + DialogTr("This fix is only applied by Fix All...");
        SetDetails(issue.shownTitle, body);
    } else if (m_issues.empty()) {
        // No selection has two meanings: nothing was found, or there are issues and none is
        // chosen.
        SetDetails(DialogTr(kNoIssues), DialogTr(kNoIssuesText));
    } else {
        SetDetails(DialogTr("Select an issue."),
                   DialogTr("Choose an item in the list to inspect the problem and review the available cleanup "
                            "action."));
    }
}

void AnalyzeCleanupSvgDialog::SetDetails(const wxString& title, const wxString& text)
{
    // The unwrapped texts are kept apart, since Wrap puts line breaks into the labels themselves.
    m_detailsTitleText = title;
    m_detailsBodyText = text;
    // A panel 600 pixels wide wraps at 596. The floor of 1 matters before the first layout, when
    // the panel may be narrower than 4: wxStaticText takes a negative width as no wrapping.
    const int width =
        std::max(1, (m_detailsPanel ? m_detailsPanel->GetClientSize().GetWidth() : GetClientSize().GetWidth()) - 4);
    // The full text is set again before each wrap; otherwise the breaks of a narrower width would
    // remain after the window is widened.
    m_detailsTitle->SetLabel(title);
    m_detailsTitle->Wrap(width);
    m_detailsBody->SetLabel(text);
    m_detailsBody->Wrap(width);
    // The area takes the focus while it holds no control: it is read as
    // the finding it shows.
    swplatform::SetAccessibleName(*m_detailsPanel, title.utf8_string());
    swplatform::SetAccessibleDescription(*m_detailsPanel, text.utf8_string());
    m_detailsPanel->Layout();
    Layout();
}

void AnalyzeCleanupSvgDialog::RefreshAnalysis()
{
    Analyze();
    FillIssueList();
    UpdateDetails();
}

// Drops the findings and hides the window without destroying it. The buttons are disabled here
// directly, as UpdateDetails is not called.
void AnalyzeCleanupSvgDialog::Forget()
{
    m_issues.clear();
    m_list->DeleteAllItems();
    for (wxButton* button : {m_select, m_fix, m_lowRisk, m_fixAll})
        button->Disable();
    Hide();
}

// Does nothing without an active document and element model. The document and its layout are
// updated first, so that the layers, selection and canvas are refreshed from the edited state.
void AnalyzeCleanupSvgDialog::RefreshEditorViews()
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* document = host.ActiveDocument();
    if (!document || !document->GetElementModel())
        return;
    document->UpdateAfterEdit();
    document->GetElementModel()->updateLayout();
    host.PopulateLayers(document->GetElementModel());
    host.RefreshControlBar();
    host.CollectSelection();
    host.RepaintCanvas();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
    host.RefreshDocumentViews();
    if (m_mainWindow)
        m_mainWindow->Refresh(false);
}

// Returns false when nothing was applied. On a sprite document it re-analyses, which replaces
// m_issues and ends the life of any reference into it.
bool AnalyzeCleanupSvgDialog::ApplyFixAction(const CleanupIssue& issue)
{
    if (IsSpriteDocumentActive()) {
        RefreshAnalysis();
        return false;
    }
    return ApplyCleanupFix(m_history, issue);
}

bool AnalyzeCleanupSvgDialog::RunLowRiskFixes()
{
    if (IsSpriteDocumentActive()) {
        RefreshAnalysis();
        return false;
    }
    return RunLowRiskCleanupFixes(m_history, m_issues);
}

bool AnalyzeCleanupSvgDialog::RunAllFixes()
{
    if (IsSpriteDocumentActive()) {
        RefreshAnalysis();
        return false;
    }
    return RunAllCleanupFixes(m_history, m_issues);
}

// The sw:: prefix is needed: inside the class the bare name finds this member, which takes no
// argument.
bool AnalyzeCleanupSvgDialog::ConfirmFixAll() { return sw::ConfirmFixAll(m_issues); }

// Works on the findings already held and analyses again afterwards. Having nothing to fix counts
// as success; false means a sprite document or a run that reported failure, and after the latter
// the list is left as it was.
bool AnalyzeCleanupSvgDialog::ApplyLowRiskFixes()
{
    if (IsSpriteDocumentActive()) {
        RefreshAnalysis();
        return false;
    }
    bool any = false;
    for (const CleanupIssue& issue : m_issues)
        any = any || (issue.lowRisk && issue.action != kCleanupNone);
    if (any) {
        if (!RunLowRiskFixes())
            return false;
        RefreshEditorViews();
    }
    RefreshAnalysis();
    return true;
}

// The order matters: the edited document is updated and laid out before it is analysed again, and
// the views are refreshed once more when the new findings are in place.
void AnalyzeCleanupSvgDialog::AfterSuccessfulFix()
{
    RefreshEditorViews();
    RefreshAnalysis();
    RefreshEditorViews();
}

// Takes the base event type so that one handler serves both the list's selection events and the
// dialog's resize.
void AnalyzeCleanupSvgDialog::OnIssueSelectionChanged(wxEvent& event)
{
    event.Skip();
    UpdateDetails();
}

void AnalyzeCleanupSvgDialog::OnSelectAffected(wxCommandEvent&)
{
    if (IsSpriteDocumentActive()) {
        RefreshAnalysis();
        return;
    }
    const int index = GetSelectedIssueIndex();
    // Some issues name no elements. UpdateDetails disables the button for them, and the test here
    // keeps the host from being given an empty list.
    if (index < 0 || m_issues[index].serials.empty())
        return;
    std::vector<std::uint32_t> serials(m_issues[index].serials.begin(), m_issues[index].serials.end());
    std::string error;
    TextNote reason;
    if (!CurrentEditorHost().SelectElementsByOrdinals(serials, error, &reason)) {
        // The host's reason in the interface language where it gave its
        // note, its English otherwise.
        const wxString shown =
            reason.empty() ? wxString::FromUTF8(error)
                           : wxString::FromUTF8(RenderNote(reason, [](const std::string& text) {
                                 return wxGetTranslation(wxString::FromUTF8(text)).utf8_string();
                             }));
        CurrentEditorHost().qvMessageBox((DialogTr("Unable to select the affected elements.\n") + shown).utf8_string(),
                                         DialogTr(kDialogCaption).utf8_string(), wxOK | wxICON_WARNING);
    }
}

void AnalyzeCleanupSvgDialog::OnFixSelected(wxCommandEvent&)
{
    const int index = GetSelectedIssueIndex();
    if (index < 0)
        return;
    // The fix may re-analyse (sprite documents), so it works on a copy.
    const CleanupIssue issue = m_issues[index];
    if (ApplyFixAction(issue))
        AfterSuccessfulFix();
}

void AnalyzeCleanupSvgDialog::OnApplyLowRiskFixes(wxCommandEvent&)
{
    if (RunLowRiskFixes())
        AfterSuccessfulFix();
}

void AnalyzeCleanupSvgDialog::OnFixAll(wxCommandEvent&)
{
    // The question comes first, and refusing it ends the expression before any fix is run.
    if (ConfirmFixAll() && RunAllFixes())
        AfterSuccessfulFix();
}

void AnalyzeCleanupSvgDialog::OnClose(wxCloseEvent& event)
{
    // A close that can be refused is turned into hiding, which keeps the window and its caller's
    // pointer valid. One that cannot be refused goes on to wxDialog's own handling.
    if (event.CanVeto()) {
        Hide();
        event.Veto();
        return;
    }
    event.Skip();
}

// Shows the one window kept in `slot`, creating it on first use; later calls ignore mainWindow and
// history. Returns null and leaves `slot` alone when there is no ordinary icon to analyse. A
// filled `slot` is used unchecked, so its holder must clear it once the window is destroyed.
AnalyzeCleanupSvgDialog* ShowAnalyzeCleanupSvgDialog(wxWindow* mainWindow, CommandHistory& history,
                                                     AnalyzeCleanupSvgDialog*& slot)
{
    qvSvgDocument* document = CurrentEditorHost().ActiveDocument();
    if (!document || !document->GetElementModel() || IsSpriteDocumentActive())
        return nullptr;
    if (!slot)
        slot = new AnalyzeCleanupSvgDialog(mainWindow, history);
    // Analysed at every showing, because the icon may have changed, or another been activated,
    // while the window was hidden.
    slot->Analyze();
    slot->FillIssueList();
    slot->UpdateDetails();
    slot->Show();
    slot->Raise();
    return slot;
}

}  // namespace sw
