/*
 * Runs an installation or a repair as a modal dialog whose pages are all built up front and shown
 * one at a time. Choices go from the controls into WizardState, and the pages are filled from it,
 * so going back loses nothing. The copy runs in an InstallSession on a worker thread, which
 * reaches the interface only through calls queued with CallAfter. A copy that ends well keeps its
 * session until the finishing steps settle it; a failed or interrupted one is rolled back before
 * its page appears.
 */
#include "installer/ui/InstallerWizard.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <fstream>
#include <future>
#include <system_error>
#include <utility>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/dirdlg.h>
#include <wx/gauge.h>
#include <wx/hyperlink.h>
#include <wx/generic/hyperlink.h>
#include <wx/html/htmlwin.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include "installer/engine/InstallRegistration.h"
#include "installer/engine/InstallerLanguages.h"
#include "installer/engine/InstallerText.h"
#include "installer/ui/DocumentView.h"
#include "installer/ui/InstallerCatalogue.h"
#include "installer/ui/InstallerCheckBox.h"
#include "installer/ui/InstallerLink.h"
#include "installer/ui/InstallerDialogs.h"
#include "installer/ui/InstallerResources.h"
#include "installer/ui/InstallerTheme.h"
#include "platform/DefaultApplications.h"
#include "platform/ProcessSpawn.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/WrappedLabel.h"
#include "ui/SvgBitmaps.h"
#include "ui/ShownNote.h"

namespace swinstall {

namespace {

// Window ids of the pages' controls, shared by every language.
enum : int {
    // The title id is given to a label on every page, and 1014 and 1015 each serve two controls on
    // different pages, so a search by one of these ids has to start from a page, as Trace does for
    // the title. The keys that Trace writes, such as r1092, spell out numbers from this list and
    // have to change with them.
    kIdTitle = 1013,
    kIdLanguageList = 1092,
    kIdHelpLink = 1018,
    kIdDocument = 1011,
    kIdAgree = 1012,
    kIdThumbnails = 1093,
    kIdVsCode = 1094,
    kIdVsCodeBrowse = 1096,
    kIdVsCodeStatus = 1097,
    kIdVisualStudio = 1098,
    kIdVisualStudioStatus = 1100,
    kIdFolder = 1014,
    kIdFolderBrowse = 1015,
    kIdShortcut = 1014,
    kIdLaunch = 1015,
    kIdWebsite = 1020,
    kIdAssociate = 1021,
    kIdBack = 12323,
    kIdNext = 12324,
    kIdFinish = 12325,
};

constexpr const char* kWebsite = "https://www.quorvel.example/shapewright/";

// Single quotes around the attributes let the markup stand in a C++ string without escapes. The 48
// by 48 view box matches the size AddPage gives for the bitmap bundle; change both together to
// keep the proportions.
const char kIconSvg[] =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 48 48'>"
    "<rect x='4' y='4' width='40' height='40' rx='9' fill='#286EB5'/>"
    "<path d='M14 33 L24 12 L34 33 Z' fill='none' stroke='#FFFFFF' stroke-width='3' stroke-linejoin='round'/>"
    "<circle cx='24' cy='28' r='4' fill='#F5B942'/></svg>";

// AddPage draws this 150 wide at an offset of 8, so it ends at 158 and leaves 8 of the 166 kept
// free for it.
const char kIllustrationSvg[] =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 150 330'>"
    "<defs><linearGradient id='g' x1='0' y1='0' x2='0' y2='1'>"
    "<stop offset='0' stop-color='#3C82C9'/><stop offset='1' stop-color='#1E4E80'/></linearGradient></defs>"
    "<rect width='150' height='330' rx='6' fill='url(#g)'/>"
    "<path d='M30 230 L75 120 L120 230 Z' fill='none' stroke='#FFFFFF' stroke-width='6' stroke-linejoin='round'/>"
    "<circle cx='75' cy='200' r='14' fill='#F5B942'/>"
    "<rect x='22' y='40' width='26' height='26' rx='4' fill='#FFFFFF' opacity='0.6'/>"
    "<circle cx='112' cy='60' r='16' fill='#FFFFFF' opacity='0.4'/></svg>";

// getenv gives null for an unset variable, and a std::string must not be built from null. Unset
// and set but empty both come back as an empty string, so a switch such as SW_INSTALLER_TRACE
// needs some value to count as on.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Names UTF-8 outright, so the bytes do not depend on the locale. Text going the other way is read
// with wxString::FromUTF8.
std::string Utf8(const wxString& text) {
    return text.ToStdString(wxConvUTF8);
}

// The product placeholders of a text ({AppName}, {ProductName}); a
// placeholder with no value (this build has no edition name) leaves no
// double space behind.
wxString ExpandText(const wxString& text) {
    wxString expanded = wxString::FromUTF8(ExpandMacros(Utf8(text), MacroValues()));
    // One pass can leave new pairs behind: four spaces become two, then one, and the loop ends
    // when a pass replaces nothing. Double spaces written in the text itself are reduced as well.
    while (expanded.Replace("  ", " ") > 0) {
    }
    return expanded;
}

}  // namespace

// One page: a panel that paints the header band (or, on the welcome page,
// the illustration panel) and holds its controls in `body`.
struct InstallerWizard::Page {
    // The key ShowPage searches for, so no two pages may share one.
    WizardPageId id;
    // The title bar's text while the page is shown; the heading on the page is a separate label.
    wxString caption;
    // The book owns the panel as its parent window, and the panel's outer sizer owns `body`, so
    // this record frees neither.
    wxPanel* panel = nullptr;
    wxBoxSizer* body = nullptr;
    // True paints the band across the top, false the illustration at the left; AddPage also picks
    // the heading's font and the direction of the outer sizer by it.
    bool header = true;
};

// Makes the panel with its painter, the heading and an empty body sizer, which the Build methods
// then fill through the returned page. The page goes into the book and into m_pages in the same
// call, and the two must stay in step: ShowPage uses a position in m_pages as the book's page
// number.
InstallerWizard::Page* InstallerWizard::AddPage(WizardPageId id, const wxString& caption, const wxString& title,
                                                bool header) {
    auto page = std::make_unique<Page>();
    page->id = id;
    page->caption = caption;
    page->header = header;
    page->panel = new wxPanel(m_book, wxID_ANY);
    wxPanel* panel = page->panel;
    // wxAutoBufferedPaintDC needs this style. The toolkit then erases nothing beforehand, so the
    // paint handler has to cover the whole client area itself.
    panel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    panel->SetBackgroundColour(Colours().background);
    panel->SetForegroundColour(Colours().text);
    // The band holds the 48 high icon, drawn from 5 to 53, and the subline, which starts at 5 + 28
    // = 33. The same height becomes the spacer above the body, so the controls begin below what is
    // painted.
    const int headerHeight = panel->FromDIP(58);
    const int illustrationWidth = panel->FromDIP(166);
    // Static, so the drawings are set up once and shared by every page and by a later wizard in
    // the same process. It also lets the paint handler use them after AddPage has returned.
    static wxBitmapBundle icon = sw::MakeSvgBitmapBundle(kIconSvg, 48, 48);
    static wxBitmapBundle illustration = sw::MakeSvgBitmapBundle(kIllustrationSvg, 150, 330);
    // Asks for the colours at each paint instead of keeping a copy. The handler is bound to the
    // panel it captures, so the pointer cannot outlast the panel.
    panel->Bind(wxEVT_PAINT, [panel, header, headerHeight](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(panel);
        const InstallerColours& c = Colours();
        const wxSize size = panel->GetClientSize();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(c.background));
        dc.DrawRectangle(0, 0, size.x, size.y);
        if (header) {
            dc.SetBrush(wxBrush(c.header));
            dc.DrawRectangle(0, 0, size.x, headerHeight);
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            dc.SetFont(InstallerFont(InstallerFontRole::Headline, panel));
            dc.SetTextForeground(*wxWHITE);
            const int x = panel->FromDIP(15);
            const int y = panel->FromDIP(5);
            dc.DrawText(_("Quorvel Shapewright 2.30"), x, y);
            dc.SetFont(InstallerFont(InstallerFontRole::Subline, panel));
            dc.SetTextForeground(c.headerSubline);
            dc.DrawText(_("Vector icon editor for SVG"), x, y + panel->FromDIP(28));
            // Rendered for the scale of the display the panel is on. An invalid bitmap is left
            // out, and the texts of the band still appear.
            const wxBitmap bitmap = icon.GetBitmapFor(panel);
            if (bitmap.IsOk()) dc.DrawBitmap(bitmap, size.x - panel->FromDIP(60), panel->FromDIP(5), true);
        } else {
            const wxBitmap bitmap = illustration.GetBitmapFor(panel);
            if (bitmap.IsOk()) dc.DrawBitmap(bitmap, panel->FromDIP(8), panel->FromDIP(8), true);
        }
    });
    // Under a header the spacer and the body are stacked; beside the illustration they stand in a
    // row, so the spacer keeps a column free instead of a band.
    auto* outer = new wxBoxSizer(header ? wxVERTICAL : wxHORIZONTAL);
    if (header) {
        outer->AddSpacer(headerHeight);
    } else {
        outer->AddSpacer(illustrationWidth);
    }
    page->body = new wxBoxSizer(wxVERTICAL);
    // The border of 16 on each side leaves 660 - 32 = 628 for texts under a header and 660 - 166 -
    // 32 = 462 beside the illustration. The wrap widths of 610 and 450 given to AddText fit into
    // these.
    outer->Add(page->body, 1, wxEXPAND | wxALL, panel->FromDIP(16));
    panel->SetSizer(outer);
    auto* titleText = new wxStaticText(panel, kIdTitle, title);
    titleText->SetFont(InstallerFont(header ? InstallerFontRole::Title : InstallerFontRole::Headline, panel));
    titleText->SetForegroundColour(Colours().title);
    page->body->Add(titleText, 0, wxBOTTOM, panel->FromDIP(10));
    m_book->AddPage(panel, caption);
    // The record lives on the heap, so the returned pointer stays good when the vector grows and
    // moves its unique_ptrs. `page` is empty after this line.
    m_pages.push_back(std::move(page));
    return m_pages.back().get();
}

namespace {

// The font is set before the wrapping, because the line breaks depend on how wide its letters are.
// `wrap` is in units that follow the display scale, and 0 leaves the text unwrapped. The panel
// owns the label; callers keep the pointer only where the text changes later.
wxStaticText* AddText(wxPanel* panel, wxSizer* sizer, const wxString& text,
                      InstallerFontRole role = InstallerFontRole::Text, int wrap = 610) {
    auto* label = new wxStaticText(panel, wxID_ANY, text);
    label->SetFont(InstallerFont(role, panel));
    label->SetForegroundColour(Colours().text);
    if (wrap > 0) sw::WrapLabel(*label, panel->FromDIP(wrap));
    sizer->Add(label, 0, wxBOTTOM | wxEXPAND, panel->FromDIP(8));
    return label;
}

InstallerCheckBox* AddCheckBox(wxPanel* panel, wxSizer* sizer, int id, const wxString& text, bool ticked) {
    auto* box = new InstallerCheckBox(panel, id, text);
    box->SetFont(InstallerFont(InstallerFontRole::Text, panel));
    // The size worked out at construction belongs to the default font. It is dropped and taken
    // again, or the text in the new font might not fit the box.
    box->InvalidateBestSize();
    box->SetInitialSize();
    box->SetForegroundColour(Colours().text);
    box->SetValue(ticked);
    // The box says what it sets: the paragraph above it is not its label.
    swplatform::UntieToolkitLabels(*box);
    sizer->Add(box, 0, wxBOTTOM, panel->FromDIP(4));
    return box;
}

// A document page reads on the accessibility bus as read-only text.
class DocumentAnswers final : public swplatform::DescribedAnswers {
public:
    // Holds a reference to the window, so this object must not be used after the document is gone.
    // The name is converted to UTF-8 once, here.
    DocumentAnswers(wxHtmlWindow& document, const wxString& name)
        : DescribedAnswers(document), m_document(document), m_name(name.utf8_string()) {}

    // The whole document is one item, with no separate entries for its headings or links. The item
    // carries name, role and state; the words come from Text.
    void Describe(std::vector<swplatform::AccessibleItem>& items) override {
        swplatform::AccessibleItem self;
        self.role = swplatform::AccessibleRole::Text;
        self.name = m_name;
        self.state.readOnly = true;
        items.push_back(self);
    }

    // Reading is all a document offers, so each action asked for is refused.
    bool Act(int, int) override { return false; }
    // Taken from the window at each call, so it follows what the page holds at that moment,
    // without the markup.
    std::string Text() override { return m_document.ToText().utf8_string(); }

private:
    wxHtmlWindow& m_document;
    std::string m_name;
};

// `base` is the document's name without language or extension. For "Agreement" in French the first
// try is a name such as "Agreement_FR.html"; if EmbeddedResource has nothing under it,
// "Agreement.html" is loaded. The proportion of 1 in the sizer gives the document the height the
// page's other controls leave over.
wxHtmlWindow* AddDocument(wxPanel* panel, wxSizer* sizer, const std::string& base, int languageIndex,
                          const wxString& name) {
    auto* document = new DocumentView(panel, kIdDocument, wxDefaultPosition, panel->FromDIP(wxSize(560, 200)),
                                      wxHW_SCROLLBAR_AUTO | wxBORDER_SIMPLE);
    document->SetBackgroundColour(Colours().documentBackground);
    // A language without its own document shows the English one rather
    // than an empty page.
    std::string resource = LocalizedDocumentName(base, languageIndex) + ".html";
    if (EmbeddedResource(resource).empty()) resource = base + ".html";
    document->SetPage(ThemedDocument(resource));
    swplatform::AttachAccessible(*document, std::make_unique<DocumentAnswers>(*document, name));
    sizer->Add(document, 1, wxEXPAND | wxBOTTOM, panel->FromDIP(8));
    return document;
}

}  // namespace

// The order matters here. The book and the four buttons come before the pages, all pages exist
// before the size is worked out, and ShowPage runs last because it uses the buttons and controls
// of the page it opens. Each page is built even in a repair, which shows only some of them.
InstallerWizard::InstallerWizard(WizardState& state)
    : wxDialog(nullptr, wxID_ANY, _("Quorvel Installation"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_state(state) {
    SetBackgroundColour(Colours().buttonBand);
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_book = new wxSimplebook(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(660, 430)));
    column->Add(m_book, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_back = new wxButton(this, kIdBack, _("< &Back"));
    m_next = new wxButton(this, kIdNext, _("&Next >"));
    m_finish = new wxButton(this, kIdFinish, _("&Finish"));
    m_cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    buttons->AddStretchSpacer();
    buttons->Add(m_back, 0, wxRIGHT, FromDIP(2));
    buttons->Add(m_next, 0, wxRIGHT, FromDIP(2));
    buttons->Add(m_finish, 0, wxRIGHT, FromDIP(12));
    buttons->Add(m_cancel);
    column->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(10));
    SetSizer(column);

    BuildWelcome();
    BuildInformation();
    BuildAgreement();
    BuildExtensions();
    BuildDestination();
    BuildProgress();
    BuildFinish();
    BuildInterrupted();
    BuildError();
    BuildRepairFinished();
    // The book was made at the pages' usual size, which then holds as its
    // least; a page whose texts need more (a longer translation of a title)
    // widens the wizard rather than cutting them.
    wxSize least = m_book->GetMinSize();
    // IncTo takes the larger value for each side: a least of 660 by 430 and a best size of 700 by
    // 400 give 700 by 430.
    least.IncTo(m_book->GetBestSize());
    m_book->SetMinSize(least);
    Fit();

    m_back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBack(); });
    m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNext(); });
    m_finish->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFinish(); });
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); });
    // The title bar's close button asks as Cancel does; the dialog ends only
    // through EndModal.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    // Keeps wxDialog from turning Escape into a press of the Cancel button by itself; the key hook
    // below calls OnCancel instead.
    SetEscapeId(wxID_NONE);
    // The hook sees a key before the focused control does. A key used here is not skipped and goes
    // no further; all others must be skipped, or the folder field and the buttons would get no
    // keys.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) {
            OnCancel();
            return;
        }
        // The modifiers have to be Alt and nothing else, so Ctrl+Alt and Alt+Shift combinations
        // pass on to the controls. So does Alt with a letter that no box on the page claims.
        if (event.GetModifiers() == wxMOD_ALT && PressAccessKey(event.GetKeyCode())) return;
        event.Skip();
    });
    // Cleared for the new wizard: a flag left over from the one closed by a language switch would
    // keep Trace silent.
    m_state.languageChanged = false;
    if (!Environment("SW_INSTALLER_TRACE").empty()) {
        // The tests also see what changes without an event (a box that a
        // press, move away and release must leave alone).
        m_traceTimer.SetOwner(this);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Trace(); });
        // Ten looks a second. Trace writes a line only when it differs from the last, so an idle
        // page adds nothing.
        m_traceTimer.Start(100);
        // Told once the toolkit's own handling of the window's activation is
        // over: keys sent before then go to the window active before.
        Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
            event.Skip();
            if (event.GetEventObject() != this) return;
            const bool active = event.GetActive();
            // `active` is copied into the queued call, because the event no longer exists when
            // that call runs.
            CallAfter([active] { TraceLine(active ? "keyboard=taken" : "keyboard=lost"); });
        });
    }
    CentreOnScreen();
    if (m_state.repair) {
        // The repair sheet begins with the copy, once the window is up.
        ShowPage(WizardPageId::Progress);
        CallAfter([this] { StartCopy(); });
    } else {
        ShowPage(WizardPageId::Welcome);
    }
}

// A thread still joinable when it is destroyed ends the process, and the worker uses members of
// this object, so it is joined first. The interruption is flagged before the pause is lifted: a
// worker held in WorkerStep then wakes, sees the flag and tells the copy to stop.
InstallerWizard::~InstallerWizard() {
    if (m_worker.joinable()) {
        m_interrupted = true;
        {
            std::lock_guard<std::mutex> hold(m_pauseLock);
            m_paused = false;
        }
        m_pauseChanged.notify_all();
        m_worker.join();
    }
    // A session still held here was never finished, so what it did is taken back, after the join
    // so that no copy is running meanwhile. FinishingSteps lets go of the session, which keeps a
    // completed installation out of reach of this line.
    if (m_session) m_session->RollBack();
}

// The one page without a header: its texts stand beside the illustration, hence the narrower wrap
// of 450. Choosing another language here ends the dialog, while the other controls leave it open.
void InstallerWizard::BuildWelcome() {
    Page* page = AddPage(WizardPageId::Welcome, _("Quorvel Installation - Welcome"),
                         ExpandText(_("{AppName} Installation")), false);
    wxPanel* panel = page->panel;
    AddText(panel, page->body, _("Thank you for choosing Quorvel Software!"), InstallerFontRole::Bold, 450);
    AddText(panel, page->body,
            ExpandText(_("This program will install Quorvel {ProductName} {ProductVersion} {Edition} (64-bit) on your "
                         "computer.")),
            InstallerFontRole::Text, 450);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* label = new wxStaticText(panel, wxID_ANY, _("Application Language:"));
    label->SetFont(InstallerFont(InstallerFontRole::Text, panel));
    label->SetForegroundColour(Colours().text);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, panel->FromDIP(8));
    m_languages = new wxChoice(panel, kIdLanguageList);
    // The list in the order of the user's locale, case ignored.
    std::vector<std::pair<wxString, int>> entries;
    // The languages are numbered from 1, which leaves 0 to mean an entry without data in the
    // handler below.
    for (int index = 1; index <= kLanguageCount; ++index) {
        entries.emplace_back(wxString::FromUTF8(LanguageRow(index).listName), index);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return wxStrcoll(a.first.Lower(), b.first.Lower()) < 0;
    });
    int selected = -1, english = 0;
    for (const auto& [name, index] : entries) {
        // The language's number is packed into the client data pointer itself, because after the
        // sort an entry's position says nothing about its language. Nothing is allocated, so there
        // is nothing to free. The position is noted from Append for the selection that follows.
        const int at = m_languages->Append(name, reinterpret_cast<void*>(static_cast<wxIntPtr>(index)));
        if (index == m_state.languageIndex) selected = at;
        if (index == kEnglishIndex) english = at;
    }
    // A stored language that is not in the list falls back to English.
    m_languages->SetSelection(selected >= 0 ? selected : english);
    m_languages->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        const auto data = reinterpret_cast<wxIntPtr>(m_languages->GetClientData(event.GetSelection()));
        const int index = data > 0 ? static_cast<int>(data) : kEnglishIndex;
        // Picking the current language again must not close the wizard and build it anew.
        if (index == m_state.languageIndex) return;
        // languageChanged sets this ending apart from a real cancel, which returns the same
        // wxID_CANCEL but sets userCancelled. The new language is applied before the dialog ends,
        // and the end itself is queued, so the list can finish handling its own event first.
        m_state.languageIndex = index;
        m_state.languageChanged = true;
        ApplyInterfaceLanguage(index);
        // The pages hold their texts: the whole wizard is made again.
        CallAfter([this] { EndModal(wxID_CANCEL); });
    });
    row->Add(m_languages, 0, wxALIGN_CENTER_VERTICAL);
    // Named by the label beside it, on the button that takes the focus too.
    swplatform::TieLabel(*label, m_languages);
    page->body->Add(row, 0, wxBOTTOM, panel->FromDIP(12));
    AddText(panel, page->body, _("Click Cancel to quit Install.\nClick Next to continue."), InstallerFontRole::Text, 450);
    auto* link = new InstallerLink(panel, kIdHelpLink, _("Command-line Help"), "#help");
    link->SetNormalColour(Colours().link);
    // The same as the normal colour, so the link looks no different once it has been used.
    link->SetVisitedColour(Colours().link);
    link->SetHoverColour(Colours().linkHover);
    link->SetBackgroundColour(Colours().background);
    // "#help" is no address to open. The event is handled here without being skipped, and the help
    // appears in a dialog over the wizard.
    link->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { ShowCommandLineHelp(this); });
    // Opened by a screen reader's action as by a click.
    swplatform::MakeAccessibleControl(
        *link, swplatform::AccessibleRole::Link, [link] { return link->GetLabel().utf8_string(); }, "open",
        [link] {
            // Sends the link the event a click produces, so both ways run the handler bound above.
            wxHyperlinkEvent opened(link, link->GetId(), link->GetURL());
            link->HandleWindowEvent(opened);
        });
    // The link says what it opens: the paragraph above is not its label.
    swplatform::UntieToolkitLabels(*link);
    if (!Environment("SW_INSTALLER_TRACE").empty()) {
        // The colour the link was last painted in, for the trace.
        link->Bind(wxEVT_PAINT, [this, link](wxPaintEvent& event) {
            // Skipped so that the link still paints itself. The colour is compared with the
            // current set here, while the trace is written by a queued call once the painting is
            // over.
            event.Skip();
            const wxColour colour = link->GetForegroundColour();
            const char* painted = colour == Colours().linkHover ? "hover" : colour == Colours().link ? "normal" : "other";
            CallAfter([this, painted] {
                m_linkPainted = painted;
                Trace();
            });
        });
    }
    page->body->Add(link, 0, wxBOTTOM, panel->FromDIP(12));
    page->body->AddStretchSpacer();
    AddText(panel, page->body, _("Legal notice"), InstallerFontRole::Bold, 450);
    AddText(panel, page->body,
            _("This program is protected by copyright law. Unauthorized reproduction or distribution of this "
              "program, or any portion of it, may result in civil and criminal penalties."),
            InstallerFontRole::Small, 450);
}

void InstallerWizard::BuildInformation() {
    Page* page = AddPage(WizardPageId::Information, _("Quorvel Installation - Product Information"),
                         _("Product Information"), true);
    AddDocument(page->panel, page->body, "Information", m_state.languageIndex, _("Information"));
}

void InstallerWizard::BuildAgreement() {
    Page* page = AddPage(WizardPageId::Agreement, _("Quorvel Installation - User License Agreement"),
                         _("License Agreement: Terms and Conditions of Use"), true);
    AddDocument(page->panel, page->body, "Agreement", m_state.languageIndex, _("License Agreement"));
    AddText(page->panel, page->body, _("Do you accept all the terms of this User License Agreement?"),
            InstallerFontRole::Bold);
    // Ticked from the stored answer, so an agreement given earlier survives when the wizard is
    // built again for another language.
    m_agree = AddCheckBox(page->panel, page->body, kIdAgree, _("Yes, I agree to all the terms"),
                          m_state.agreementAccepted);
    m_agree->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // The state has to be stored first: UpdateButtons looks at agreementAccepted, not at the
        // box, to decide whether Next is enabled.
        m_state.agreementAccepted = m_agree->GetValue();
        UpdateButtons();
    });
}

void InstallerWizard::BuildExtensions() {
    Page* page = AddPage(WizardPageId::Extensions, _("Quorvel Installation - Install Quorvel Shapewright Extensions"),
                         _("Install Quorvel Shapewright Extensions"), true);
    wxPanel* panel = page->panel;
    AddText(panel, page->body, _("Choose the optional extensions you want to install:"));
    m_thumbnails = AddCheckBox(panel, page->body, kIdThumbnails, _("File manager SVG thumbnails and previews"),
                               m_state.installThumbnailExtension);
    AddText(panel, page->body, _("Show SVG thumbnails and previews in the file manager and in Open and Save dialogs."),
            InstallerFontRole::Small);
    m_vsCode = AddCheckBox(panel, page->body, kIdVsCode, _("Visual Studio Code"), false);
    // Disabled and unticked until the page is opened and RefreshVsCodeStatus has found an
    // installation it can use.
    m_vsCode->Disable();
    AddText(panel, page->body, _("Edit SVG files from VS Code with Shapewright."), InstallerFontRole::Small);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_vsCodeStatus = new wxStaticText(panel, kIdVsCodeStatus, _("Checking for Visual Studio Code..."));
    m_vsCodeStatus->SetFont(InstallerFont(InstallerFontRole::Text, panel));
    m_vsCodeStatus->SetForegroundColour(Colours().text);
    row->Add(m_vsCodeStatus, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, panel->FromDIP(8));
    m_vsCodeBrowse = new wxButton(panel, kIdVsCodeBrowse, _("Browse..."));
    row->Add(m_vsCodeBrowse, 0, wxALIGN_CENTER_VERTICAL);
    page->body->Add(row, 0, wxEXPAND | wxBOTTOM, panel->FromDIP(8));
    m_visualStudio = AddCheckBox(panel, page->body, kIdVisualStudio, _("Visual Studio 2022 / 2026"), false);
    m_visualStudio->Disable();
    m_visualStudioStatus = AddText(panel, page->body, wxString(), InstallerFontRole::Text);
    // AddText gives its labels no fixed id, so this one gets its id afterwards. It is empty until
    // ShowPage opens the page and sets the text.
    m_visualStudioStatus->SetId(kIdVisualStudioStatus);
    page->body->AddStretchSpacer();
    AddText(panel, page->body, _("Click Next when your selection is done.\nClick Cancel to quit the installation."));
    m_vsCodeBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // RefreshVsCodeStatus sets the box from the state, so a tick not stored before browsing
        // would be lost on return.
        m_state.installVsCodeExtension = m_vsCode->GetValue();
        // Starts at the folder found or picked before, and at the user's home when there is none
        // yet.
        const std::string start =
            !m_state.vsCodeFolder.empty() ? m_state.vsCodeFolder : m_state.start.places.home;
        wxDirDialog picker(this, _("Select the Visual Studio Code installation folder"), wxString::FromUTF8(start),
                           wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (picker.ShowModal() != wxID_OK) return;
        // The pick is where the check begins, not its result: when RefreshVsCodeStatus finds an
        // installation, its root replaces this folder. A pick that leads to nothing stays and is
        // where the next browsing starts.
        m_state.vsCodeFolder = Utf8(picker.GetPath());
        RefreshVsCodeStatus();
    });
}

void InstallerWizard::BuildDestination() {
    Page* page =
        AddPage(WizardPageId::Destination, _("Quorvel Installation - Destination Folder"), _("Destination Folder"), true);
    wxPanel* panel = page->panel;
    AddText(panel, page->body, ExpandText(_("{AppName} will be installed in the following folder.")));
    AddText(panel, page->body,
            _("To install to a different folder, click browse and select another folder. You can also specify a new "
              "folder in the edit zone below. If the folder does not exist, it will be created."));
    AddText(panel, page->body, _("Destination Folder"), InstallerFontRole::Bold);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Typed text reaches the state only when OnBack or OnNext leaves the page. ShowPage fills the
    // field again from the state at each visit.
    m_folder = new wxTextCtrl(panel, kIdFolder, wxString::FromUTF8(m_state.targetFolder));
    m_folder->SetBackgroundColour(Colours().editBackground);
    swplatform::SetAccessibleName(*m_folder, _("Destination Folder").utf8_string());
    m_folder->SetForegroundColour(Colours().text);
    row->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, panel->FromDIP(8));
    auto* browse = new wxButton(panel, kIdFolderBrowse, _("Browse..."));
    row->Add(browse, 0, wxALIGN_CENTER_VERTICAL);
    page->body->Add(row, 0, wxEXPAND | wxBOTTOM, panel->FromDIP(8));
    page->body->AddStretchSpacer();
    AddText(panel, page->body,
            _("Click Back to return to the previous screen.\nClick Next to launch the installation procedure."));
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxDirDialog picker(this, _("Please choose a destination folder below:"), m_folder->GetValue());
        if (picker.ShowModal() != wxID_OK) return;
        m_folder->SetValue(picker.GetPath());
        m_folder->SelectAll();
        m_folder->SetFocus();
        // Stored at once, unlike typed text. The folder is not checked here; that waits for Next.
        m_state.targetFolder = Utf8(picker.GetPath());
    });
}

void InstallerWizard::BuildProgress() {
    Page* page = AddPage(WizardPageId::Progress, _("Quorvel Installation - Copy in progress"),
                         ExpandText(_("Installing {AppName}...")), true);
    wxPanel* panel = page->panel;
    AddText(panel, page->body,
            _("The program is copying the Application Files to the destination folder.\nPlease wait a few "
              "moments..."));
    wxStaticText* heading = AddText(panel, page->body, _("Copy in progress"), InstallerFontRole::Bold);
    m_copyFile = AddText(panel, page->body, wxString(), InstallerFontRole::Small, 0);
    // The range of 100 lets WorkerStep put in a percentage as it is.
    m_gauge = new wxGauge(panel, 1016, 100);
    // A reader names the bar by the heading over the copy.
    swplatform::SetAccessibleLabel(*m_gauge, *heading);
    page->body->Add(m_gauge, 0, wxEXPAND | wxBOTTOM, panel->FromDIP(8));
}

void InstallerWizard::BuildFinish() {
    Page* page = AddPage(WizardPageId::Finish, _("Quorvel Installation - Installation Successfully Completed"),
                         _("Installation Successfully Completed!"), true);
    wxPanel* panel = page->panel;
    AddText(panel, page->body,
            ExpandText(_("Congratulations! {AppName} has been successfully installed on your computer.")));
    // The two boxes act on nothing when they are ticked. OnFinish reads them when the page is
    // left, so changing one's mind here costs nothing.
    m_shortcut = AddCheckBox(panel, page->body, kIdShortcut, _("&Create a Shortcut on the Desktop"),
                             m_state.createDesktopShortcut);
    m_launch = AddCheckBox(panel, page->body, kIdLaunch, _("&Launch the application"), m_state.launchAfterInstall);
    // Has its place in the page from the start but stays hidden, and takes no room, until ShowPage
    // learns from the session that changed sample icons were kept.
    m_keptSamples = AddText(panel, page->body, wxString());
    m_keptSamples->Hide();
    auto* website = new wxButton(panel, kIdWebsite, _("Visit our &Website..."));
    page->body->Add(website, 0, wxBOTTOM | wxTOP, panel->FromDIP(6));
    AddText(panel, page->body,
            ExpandText(_("To open SVG files directly with {AppName}, click the following button to associate them "
                         "with the application.")));
    auto* associate = new wxButton(panel, kIdAssociate, _("Associate SVG Files..."));
    page->body->Add(associate, 0, wxBOTTOM, panel->FromDIP(8));
    AddText(panel, page->body, _("Recommendation"), InstallerFontRole::Bold);
    AddText(panel, page->body,
            _("We recommend backing up this installation file or keeping it on your hard drive. It will be needed if "
              "you ever need to repair the installation in the future."));
    website->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { swplatform::SpawnDetachedProgram({"xdg-open", kWebsite}); });
    // The person makes the choice in the desktop's own chooser; the wizard
    // writes no default. Where the desktop has none, nothing happens.
    associate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The folder chosen in the wizard is only in the session's places, since StartCopy changes
        // a copy and leaves m_state.start.places as it was. The session is held for as long as the
        // finish page is shown.
        const InstallPlaces& places = m_session ? m_session->Places() : m_state.start.places;
        const bool opened = swplatform::OpenDefaultApplicationChooser(
            ChildPlaces(places.installDir, places.dataHome, places.configHome, places.cacheHome));
        TraceLine(opened ? "associate=opened" : "associate=none");
    });
}

void InstallerWizard::BuildInterrupted() {
    Page* page = AddPage(WizardPageId::Interrupted, _("Quorvel Installation - User Interrupted Installation"),
                         _("Installation Interrupted"), true);
    AddText(page->panel, page->body,
            _("You chose to stop the installation process. The files copied so far have been removed; "
              "the application is not installed."),
            InstallerFontRole::Bold);
    page->body->AddStretchSpacer();
    AddText(page->panel, page->body,
            _("Click Back to return to the previous screen and try again (if you interrupted Install by error).\n"
              "Click Finish to quit Install."));
}

void InstallerWizard::BuildError() {
    Page* page = AddPage(WizardPageId::Error, _("Quorvel Installation - Error during installation"),
                         _("Error During Installation"), true);
    wxPanel* panel = page->panel;
    AddText(panel, page->body, ExpandText(_("Sorry! Install encountered errors during {ProductName} installation.")));
    AddText(panel, page->body, _("Frequently Encountered Errors"), InstallerFontRole::Bold);
    // These are the usual causes and do not depend on what went wrong. The messages of the actual
    // failure go to a dialog or to stderr, so this page needs nothing from the session, which is
    // gone by the time it is shown.
    for (const wxString& line :
         {_("Your destination volume (drive) has not enough free space. Delete some files to increase free space and "
            "try again."),
          _("The destination volume is not writeable (read-only medium or folder)."),
          _("Bad or used subfolder name specified. Check that no name conflict exists between an existing file and a "
            "subfolder you specified in the installation full path you specified. If this is the case change the "
            "subfolder name and try again.")}) {
        AddText(panel, page->body, wxString::FromUTF8("\u2022 ") + line);
    }
    page->body->AddStretchSpacer();
    AddText(panel, page->body,
            _("Click Back to return to the previous screen and try again.\nClick Finish to quit Install."));
}

void InstallerWizard::BuildRepairFinished() {
    Page* page = AddPage(WizardPageId::RepairFinished, _("Quorvel Installation - Repair Successfully Completed"),
                         _("Installation Repair Successfully Completed!"), true);
    AddText(page->panel, page->body,
            ExpandText(_("Congratulations! {AppName} installation has been successfully repaired!")));
    page->body->AddStretchSpacer();
    AddText(page->panel, page->body, _("Click Finish to close this window."));
}

// The one way to change pages. It selects the page and its title, loads the controls of that page
// from the state, and then has UpdateButtons set the buttons and the focus. Controls are not
// stored here: whoever leaves a page has to save its choices first, or the next visit overwrites
// them.
void InstallerWizard::ShowPage(WizardPageId id) {
    m_current = id;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i]->id == id) {
            // The position in m_pages is also the book's page number, as AddPage keeps both in the
            // same order. ChangeSelection, unlike SetSelection, sends no page change events.
            m_book->ChangeSelection(i);
            SetTitle(m_pages[i]->caption);
        }
    }
    switch (id) {
    case WizardPageId::Agreement:
        m_agree->SetValue(m_state.agreementAccepted);
        // An unanswered agreement gets the keyboard straight away, so the space bar can tick it.
        // UpdateButtons leaves the focus alone on this page.
        if (!m_state.agreementAccepted) m_agree->SetFocus();
        break;
    case WizardPageId::Extensions:
        m_thumbnails->SetValue(m_state.installThumbnailExtension);
        m_visualStudio->SetValue(false);
        // The editor refuses the Visual Studio extension on this platform
        // (its menu item and set-up switches): the page says the same and
        // promises nothing for later.
        m_visualStudioStatus->SetLabel(_("The Visual Studio extension is not available on this platform."));
        // Wrapped again after each change of text, because SetLabel replaces the text together
        // with the line breaks put in before.
        sw::WrapLabel(*m_visualStudioStatus, FromDIP(600));
        RefreshVsCodeStatus();
        break;
    case WizardPageId::Destination:
        m_folder->SetValue(wxString::FromUTF8(m_state.targetFolder));
        m_folder->SetFocus();
        break;
    case WizardPageId::Finish: {
        m_shortcut->SetValue(m_state.createDesktopShortcut);
        m_launch->SetValue(m_state.launchAfterInstall);
        // Asked for while the session is still held; FinishingSteps lets go of it when this page
        // is left. Without a session the list is empty and the note stays hidden.
        const std::vector<std::string> kept = m_session ? m_session->KeptSampleIcons() : std::vector<std::string>();
        if (!kept.empty()) {
            // At most three icons are named, so a long list cannot stretch the page. With five
            // kept, three lines name icons and a fourth says "and 2 more"; with three, there is no
            // such line.
            constexpr std::size_t kNamed = 3;
            wxString text = _("These sample icons you changed stay as they are; the shipped ones were left out:");
            for (std::size_t i = 0; i < kept.size() && i < kNamed; ++i) {
                // The set's folder and the file: the icons folder is the
                // user's own and known to them.
                const std::filesystem::path path(kept[i]);
                // Keeps the last two parts of the path: /home/user/icons/Arrows/left.svg is shown
                // as Arrows/left.svg.
                text += wxS("\n") + wxString::FromUTF8((path.parent_path().filename() / path.filename()).string());
            }
            if (kept.size() > kNamed) {
                const auto more = static_cast<int>(kept.size() - kNamed);
                text += wxS("\n") + wxString::Format(wxPLURAL("and %d more", "and %d more", static_cast<unsigned>(more)), more);
            }
            m_keptSamples->SetLabel(text);
            sw::WrapLabel(*m_keptSamples, FromDIP(610));
        }
        m_keptSamples->Show(!kept.empty());
        if (!kept.empty()) {
            // The note makes the page taller than the window was made for.
            m_book->GetCurrentPage()->InvalidateBestSize();
            // Best sizes are cached, so those of the page, the book and the dialog are all
            // dropped; otherwise GetBestSize could answer with the height from before the note
            // appeared.
            m_book->InvalidateBestSize();
            InvalidateBestSize();
            const wxSize best = GetBestSize();
            const wxSize now = GetSize();
            // Only ever grows the window: the width stays, and a note that fits changes nothing.
            if (best.y > GetClientSize().y) SetSize(wxSize(now.x, now.y + best.y - GetClientSize().y));
        }
        break;
    }
    case WizardPageId::Error:
        // Set by showing the page, so each way to a failure gives the same exit code. A later
        // successful try sets it back in OnCopyEnded.
        m_state.exitCode = kExitFailed;
        break;
    default:
        break;
    }
    UpdateButtons();
    // Labels and hidden controls may have changed since the page was last laid out, so their
    // places are worked out again before the repaint.
    m_book->GetCurrentPage()->Layout();
    m_book->GetCurrentPage()->Refresh();
    Trace();
}

// Works out the four buttons from the current page and the state alone, so it can be called at any
// time, as the agreement box does at each tick. Cancel starts as shown and is taken away on the
// pages that end the run, where Finish takes its place.
void InstallerWizard::UpdateButtons() {
    bool back = false, next = false, finish = false, cancel = true, nextEnabled = true;
    switch (m_current) {
    case WizardPageId::Welcome: next = true; break;
    case WizardPageId::Information:
    case WizardPageId::Extensions:
    case WizardPageId::Destination: back = next = true; break;
    case WizardPageId::Agreement:
        back = next = true;
        nextEnabled = m_state.agreementAccepted;
        break;
    // Only Cancel remains during the copy; it asks before it stops anything.
    case WizardPageId::Progress: break;
    case WizardPageId::Finish:
    case WizardPageId::RepairFinished:
        finish = true;
        cancel = false;
        break;
    case WizardPageId::Interrupted:
    case WizardPageId::Error:
        // The repair sheet has no page to go back to.
        back = !m_state.repair;
        finish = true;
        cancel = false;
        break;
    }
    m_back->Show(back);
    m_next->Show(next);
    m_next->Enable(nextEnabled);
    m_finish->Show(finish);
    m_cancel->Show(cancel);
    // Hidden buttons give up their room in the row, so the shown ones have to be moved together
    // again.
    Layout();
    if (finish) {
        m_finish->SetDefault();
        m_finish->SetFocus();
    } else if (next && nextEnabled && m_current != WizardPageId::Destination && m_current != WizardPageId::Agreement) {
        // The destination and agreement pages are left out of this case because ShowPage has put
        // the keyboard in the folder field or on the agreement box, and this would take it away.
        m_next->SetDefault();
        m_next->SetFocus();
    } else if (m_current == WizardPageId::Progress) {
        // The focused Next went with the page: keys go to Cancel now.
        m_cancel->SetFocus();
    }
    Trace();
}

// Called on both ways out of the extensions page, before ShowPage. The second box counts only
// while it is enabled, so a tick on a box that cannot be used is not stored.
void InstallerWizard::StoreExtensionChoices() {
    m_state.installThumbnailExtension = m_thumbnails->GetValue();
    m_state.installVsCodeExtension = m_vsCode->IsEnabled() && m_vsCode->GetValue();
}

// Looks for an installation the extension can go into, then sets the box, the status text and the
// browse button from the result. Runs at each visit of the page and after each pick of a folder.
// The state leads: an unusable result clears the stored choice, and the box is then set from it.
void InstallerWizard::RefreshVsCodeStatus() {
    // The payload stays the same while the wizard is open, so it is examined once; the search for
    // an installation below is repeated each time.
    if (!m_vsCodePackageChecked) {
        m_vsCodePackage = PayloadCarriesVsCodePackage(m_state.start.payload.main, m_state.start.payload.mainSize);
        m_vsCodePackageChecked = true;
    }
    if (!m_vsCodePackage) {
        // Nothing to install: the page offers no installation that must fail.
        m_state.installVsCodeExtension = false;
        m_vsCode->Enable(false);
        m_vsCode->SetValue(false);
        m_vsCodeStatus->SetLabel(_("The Visual Studio Code extension package is not part of this installation."));
        sw::WrapLabel(*m_vsCodeStatus, FromDIP(480));
        m_vsCodeBrowse->Enable(false);
        // The new text may take more or fewer lines, so what stands under it has to move.
        if (m_book->GetCurrentPage()) m_book->GetCurrentPage()->Layout();
        Trace();
        return;
    }
    m_state.lastVsCodeCheck =
        CheckVsCodeForUser(m_state.desktopUser, m_state.vsCodeFolder, swide::FindVSCodeInstallationCandidates());
    // Stored so that the next check and the folder picker start from the installation found. When
    // nothing was found, the folder picked earlier is left in place.
    if (!m_state.lastVsCodeCheck.installation.root.empty()) {
        m_state.vsCodeFolder = m_state.lastVsCodeCheck.installation.root;
    }
    const bool usable = IsVsCodeUsable(m_state.lastVsCodeCheck);
    // Cleared before the box is set from it, so a choice made for one folder does not stay ticked
    // after browsing to one that cannot be used.
    if (!usable) m_state.installVsCodeExtension = false;
    m_vsCode->Enable(usable);
    m_vsCode->SetValue(m_state.installVsCodeExtension);
    wxString text;
    switch (m_state.lastVsCodeCheck.status) {
    case VsCodeStatus::NotFound:
        text = _("VS Code was not found. Click Browse... to choose its installation folder.");
        break;
    case VsCodeStatus::PortableOnly:
        text = _("Portable VS Code was found. Install the extension manually in VS Code, or browse to another "
                 "installation.");
        break;
    case VsCodeStatus::Found:
        text = m_state.lastVsCodeCheck.installation.insiders ? _("Visual Studio Code Insiders was found.")
                                                             : _("Visual Studio Code was found.");
        break;
    default:
        text = _("VS Code could not be checked for your user. You can install the extension later from Shapewright.");
        break;
    }
    m_vsCodeStatus->SetLabel(text);
    sw::WrapLabel(*m_vsCodeStatus, FromDIP(480));
    // After a check that could not be made for this user there is nothing to browse for; with the
    // other results the person may point to another installation.
    m_vsCodeBrowse->Enable(m_state.lastVsCodeCheck.status != VsCodeStatus::CouldNotCheck);
    if (m_book->GetCurrentPage()) m_book->GetCurrentPage()->Layout();
    Trace();
}

// Saves what the page holds before leaving it, then shows the one before. Pages without a case,
// such as the welcome page and the copy, have nowhere to go back to.
void InstallerWizard::OnBack() {
    switch (m_current) {
    case WizardPageId::Information: ShowPage(WizardPageId::Welcome); break;
    case WizardPageId::Agreement: ShowPage(WizardPageId::Information); break;
    case WizardPageId::Extensions:
        StoreExtensionChoices();
        ShowPage(WizardPageId::Agreement);
        break;
    case WizardPageId::Destination:
        // Kept just as typed, even if it is no valid folder; only Next checks it.
        m_state.targetFolder = Utf8(m_folder->GetValue());
        ShowPage(WizardPageId::Extensions);
        break;
    case WizardPageId::Interrupted:
    case WizardPageId::Error:
        // Goes back to the folder rather than to the copy page, so a new try passes through the
        // checks in OnNext and makes a new session.
        if (!m_state.repair) ShowPage(WizardPageId::Destination);
        break;
    default: break;
    }
}

// The forward path: welcome, information, agreement, extensions, destination and then the copy.
// Only the agreement and the destination can hold it up.
void InstallerWizard::OnNext() {
    switch (m_current) {
    case WizardPageId::Welcome: ShowPage(WizardPageId::Information); break;
    case WizardPageId::Information: ShowPage(WizardPageId::Agreement); break;
    case WizardPageId::Agreement:
        // Asked again here although the button is disabled without the agreement, so the page
        // cannot be passed by any other call either.
        if (m_state.agreementAccepted) ShowPage(WizardPageId::Extensions);
        break;
    case WizardPageId::Extensions:
        StoreExtensionChoices();
        ShowPage(WizardPageId::Destination);
        break;
    case WizardPageId::Destination: {
        m_state.targetFolder = Utf8(m_folder->GetValue());
        std::string folder;
        InstallerNote error;
        std::vector<std::string> made;
        // The folder is tried out by really making it, so a missing right shows up before the copy
        // starts. If the path cannot be brought into normal form, nothing is made. On failure the
        // page stays and the state keeps the text as typed, which the message quotes.
        if (!NormalizeInstallFolder(m_state.targetFolder, folder) || !MakeInstallFolder(folder, made, error)) {
            // Which level stopped it and why, where the engine knows.
            const wxString reason = error.text.empty() ? wxString() : ShownNote(error) + "\n";
            InstallerMessage(this,
                             _("Unable to create the target directory:") + "\n\"" +
                                 wxString::FromUTF8(m_state.targetFolder) + "\".\n" + reason +
                                 _("Please check the target drive or directory."),
                             _("Installation"), wxOK | wxICON_ERROR);
            Trace();
            return;
        }
        // The folders made here are the session's to take back.
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            // Taken in reverse because remove deletes a directory only when it is empty: with
            // /opt/a and /opt/a/b made, b has to go before a. A folder that cannot be removed is
            // no reason to stop, so the error is dropped.
            std::error_code ignored;
            std::filesystem::remove(*it, ignored);
        }
        // From here on the state holds the normal form of the path, which StartCopy hands to the
        // session.
        m_state.targetFolder = folder;
        // The page comes before the copy, because StartCopy shows the error page itself when the
        // preparation fails; the other way round the copy page would cover it.
        ShowPage(WizardPageId::Progress);
        StartCopy();
        break;
    }
    default: break;
    }
}

// Returns true when a box took the key, and the caller then lets it go no further. Only the
// current page is searched, so the same letter may be used again on another page.
bool InstallerWizard::PressAccessKey(int key) {
    // The page's own check boxes are drawn here, so their access keys are
    // too: Alt and the marked letter toggles the box.
    if (key <= 0 || key > 0x7f) return false;
    // Key codes of letters arrive as capitals, so Alt+C comes as 67 and is compared as 99, a small
    // c. AccessKey has to give the letter in lower case for a match.
    const wxChar letter = static_cast<wxChar>(wxTolower(key));
    for (wxWindow* child : m_book->GetCurrentPage()->GetChildren()) {
        auto* box = dynamic_cast<InstallerCheckBox*>(child);
        // Hidden and disabled boxes are passed over as if they had no key. The first box that
        // matches wins, so letters should differ within a page.
        if (box && box->IsShown() && box->IsEnabled() && box->AccessKey() == letter) {
            box->SetFocus();
            box->Toggle();
            return true;
        }
    }
    return false;
}

// Asks whether to leave and notes a yes in the state, so that this ending can be told from a
// language switch. The caller ends the dialog.
bool InstallerWizard::ConfirmExit() {
    const bool leave = AskExitInstallation(this);
    if (leave) m_state.userCancelled = true;
    return leave;
}

// The Cancel button, the title bar's close button and Escape all come here. What happens depends
// on how much there is to lose: the welcome page closes at once, the pages after it ask first, the
// copy is held while it asks, and the closing pages act as if Finish had been pressed.
void InstallerWizard::OnCancel() {
    switch (m_current) {
    case WizardPageId::Welcome:
        m_state.userCancelled = true;
        EndModal(wxID_CANCEL);
        break;
    case WizardPageId::Information:
    case WizardPageId::Agreement:
    case WizardPageId::Extensions:
    case WizardPageId::Destination:
        if (ConfirmExit()) EndModal(wxID_CANCEL);
        break;
    case WizardPageId::Progress: {
        // Without a running worker there is nothing to stop, and a second press after a yes must
        // not ask again while the copy is winding down.
        if (!m_worker.joinable() || m_interrupted) return;
        {
            std::lock_guard<std::mutex> hold(m_pauseLock);
            // Set before the question appears. The worker is not halted in the middle of its work;
            // it waits at its next call of WorkerStep.
            m_paused = true;
        }
        const int answer = InstallerMessage(this, _("The installation is not finished.\nDo you really want to abort ?"),
                                            _("Installation"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
        // Has to be set before the pause is lifted below. Otherwise the worker could wake, find no
        // interruption and go on copying. The page changes later, when OnCopyEnded sees the flag.
        if (answer == wxID_YES) m_interrupted = true;
        {
            std::lock_guard<std::mutex> hold(m_pauseLock);
            m_paused = false;
        }
        // Needed after either answer: the worker sleeps until it is notified and finds m_paused
        // cleared.
        m_pauseChanged.notify_all();
        break;
    }
    case WizardPageId::Finish:
    case WizardPageId::RepairFinished:
    case WizardPageId::Interrupted:
    // Closing these pages is the same as finishing them. On the finish page this means the ticked
    // boxes still count and the installation is kept.
    case WizardPageId::Error: OnFinish(); break;
    }
}

// Makes a fresh session for each try, prepares it on the interface thread and then copies on the
// worker. No worker may be left from an earlier try, since assigning to a joinable std::thread
// ends the process; OnCopyEnded joins it before a page with a Back button appears.
void InstallerWizard::StartCopy() {
    // A copy, so the places the wizard was started with stay unchanged for another try with a
    // different folder.
    InstallPlaces places = m_state.start.places;
    places.installDir = m_state.targetFolder;
    m_session = std::make_unique<InstallSession>(places, m_state.start.payload);
    m_session->SetInteractive(true);
    m_session->SetRepair(m_state.repair);
    // Left over from an interrupted try, this flag would stop the new copy at its first step. The
    // counts and the bar start again for the same reason.
    m_interrupted = false;
    m_done = 0;
    m_total = 0;
    m_gauge->SetValue(0);
    const int prepared = m_session->Prepare();
    if (prepared != kExitInstalled) {
        wxString text;
        // The session's notes have to be read before it is let go. The message names the cause;
        // the page after it lists only the usual ones.
        for (const InstallerNote& note : m_session->Notes()) text += ShownNote(note) + "\n";
        InstallerMessage(this, text, _("Installation"), wxOK | wxICON_ERROR);
        m_session.reset();
        ShowPage(WizardPageId::Error);
        return;
    }
    // Both callbacks are set before the thread starts, and both run on the worker. They must not
    // touch a control directly.
    m_session->SetInteraction(
        [this](const std::string& path, const InstallerNote& problem) { return AskFromWorker(path, problem); });
    m_session->SetProgress([this](std::size_t done, std::size_t total) { return WorkerStep(done, total); });
    // Tests slow the copy down to interrupt it halfway.
    const std::string pause = Environment("SHAPEWRIGHT_INSTALL_COPY_PAUSE_MS");
    // Milliseconds to wait at each step. Without the variable, or with text that does not begin
    // with a number, there is no wait.
    m_stepPause = std::chrono::milliseconds(pause.empty() ? 0 : std::atoi(pause.c_str()));
    // The result is sent as a queued call, so OnCopyEnded runs on the interface thread, where it
    // may join this thread and change pages.
    m_worker = std::thread([this] {
        const ExtractionCode code = m_session->Copy();
        CallAfter([this, code] { OnCopyEnded(code); });
    });
}

// Called by the copy on the worker thread as it advances. Returning false makes the copy stop, and
// this is also the place where it waits while the abort question is open.
bool InstallerWizard::WorkerStep(std::size_t done, std::size_t total) {
    m_done = done;
    m_total = total;
    if (m_stepPause.count() > 0) std::this_thread::sleep_for(m_stepPause);
    // While the abort question is open the copy waits for its answer.
    std::unique_lock<std::mutex> hold(m_pauseLock);
    // Goes straight through when nothing is paused. The condition is checked again after each
    // wake-up, so a false one does not let the copy run on.
    m_pauseChanged.wait(hold, [this] { return !m_paused; });
    hold.unlock();
    // Checked after the wait, since the answer that ended the pause may have been yes.
    if (m_interrupted) return false;
    CallAfter([this] {
        // Read when the call runs, so several queued calls may all show the newest figures. The
        // total is read once, and with a total of 0 the bar stays where it is instead of dividing
        // by it.
        const std::size_t all = m_total;
        // Multiplied before it is divided, as whole numbers: 37 of 150 gives 3700 / 150 = 24.
        // Dividing first would give 0 until the very end.
        if (all > 0) m_gauge->SetValue(static_cast<int>(m_done * 100 / all));
    });
    return true;
}

// Runs on the worker, has the interface thread ask the question, and blocks until the answer is
// there. It must not be called on the interface thread, which would then wait for itself.
CopyAnswer InstallerWizard::AskFromWorker(const std::string& path, const InstallerNote& problem) {
    if (m_interrupted) return CopyAnswer::Abort;
    // Shared, because a promise cannot be copied while a function given to CallAfter has to be.
    // The path and the problem are captured as copies.
    auto answer = std::make_shared<std::promise<CopyAnswer>>();
    std::future<CopyAnswer> reply = answer->get_future();
    CallAfter([this, answer, path, problem] {
        // Written before the question opens, since that call returns only when the person has
        // answered.
        Trace();
        answer->set_value(AskCopyError(this, path, problem));
    });
    return reply.get();
}

// The end of each copy, on the interface thread. An interruption is looked at first, whatever the
// code says. On success the session stays, for the finish page to ask about kept icons and for
// FinishingSteps to complete.
void InstallerWizard::OnCopyEnded(ExtractionCode code) {
    // The thread has nothing left to do after queueing this call, so the wait is short. It also
    // leaves m_worker free for another try.
    if (m_worker.joinable()) m_worker.join();
    if (m_interrupted) {
        m_session->RollBack();
        m_session.reset();
        ShowPage(WizardPageId::Interrupted);
        return;
    }
    if (code != ExtractionCode::Done) {
        for (const std::string& message : m_session->Messages()) std::fprintf(stderr, "Install: %s\n", message.c_str());
        // Taken back before the page is shown, so that Back leads to a new try without the files
        // of this one.
        m_session->RollBack();
        m_session.reset();
        ShowPage(WizardPageId::Error);
        return;
    }
    m_gauge->SetValue(100);
    // A retry that got here after the error page succeeded.
    m_state.exitCode = kExitInstalled;
    if (m_state.repair) {
        // Nothing to choose: the repair is kept at once.
        ShowPage(FinishingSteps() ? WizardPageId::RepairFinished : WizardPageId::Error);
        return;
    }
    ShowPage(WizardPageId::Finish);
}

// Only the finish page has work left to do; the other closing pages just end the dialog. Nothing
// is final before this point: up to here the session can still be rolled back.
void InstallerWizard::OnFinish() {
    if (m_current == WizardPageId::Finish) {
        m_state.createDesktopShortcut = m_shortcut->GetValue();
        m_state.launchAfterInstall = m_launch->GetValue();
        if (!FinishingSteps()) {
            // Taken back whole: the error page says so, as after the copy.
            ShowPage(WizardPageId::Error);
            return;
        }
    }
    // wxID_OK also closes the interrupted and error pages, so the return value does not tell
    // whether the program was installed; m_state.installed does.
    EndModal(wxID_OK);
}

// Completes the session with the choices made and stores the outcome in the state. Gives true when
// the installation stands. The session is let go in either case, so this can run once per copy,
// and a second call gives false.
bool InstallerWizard::FinishingSteps() {
    if (!m_session) return false;
    FinishOptions finish;
    finish.repair = m_state.repair;
    finish.registerThumbnailer = m_state.installThumbnailExtension;
    finish.languageCode = EditorLanguageCode(m_state.languageIndex);
    // The repair sheet offers no language: the editor keeps its own.
    finish.languageChosen = !m_state.repair;
    finish.thumbnailerProgram = Environment("SHAPEWRIGHT_INSTALL_THUMBNAILER");
    // Without the tick, or in a repair, desktopDir stays empty and no desktop folder is passed on.
    if (m_state.createDesktopShortcut && !m_state.repair) {
        finish.desktopDir = DesktopFolder(m_state.start.places.home);
    }
    const int code = m_session->Finish(finish);
    for (const std::string& message : m_session->Messages()) std::fprintf(stderr, "Install: %s\n", message.c_str());
    // Kept apart from the question whether the installation stands: the code is stored in both
    // cases, while Installed alone decides what follows.
    m_state.exitCode = code;
    const bool installed = m_session->Installed();
    if (installed) {
        m_state.installed = true;
        // Read from the session, so it has to come before the reset below.
        m_state.installedFolder = m_session->Places().installDir;
    } else {
        wxString text;
        for (const InstallerNote& note : m_session->Notes()) text += ShownNote(note) + "\n";
        InstallerMessage(this, text, _("Installation"), wxOK | wxICON_ERROR);
    }
    // Letting go here keeps the destructor from rolling back an installation that was just
    // completed.
    m_session.reset();
    return installed;
}

// Writes one line with the whole visible state of the wizard, if tracing is on. Many places call
// it freely, because a line equal to the last is dropped. Before the dialog is on screen it writes
// nothing, so the constructor's own calls leave no trace.
void InstallerWizard::Trace() {
    // A wizard closing for a language switch is no longer what is shown.
    if (Environment("SW_INSTALLER_TRACE").empty() || !m_book || !IsShownOnScreen() || m_state.languageChanged) {
        return;
    }
    // The page's number picks its name, so the order here has to follow WizardPageId; a page added
    // there needs its name at the same place.
    static const char* const names[] = {"welcome",     "information", "agreement",   "extensions", "destination",
                                        "progress",    "finish",      "interrupted", "error",
                                        "repair-finished"};
    // Shown speaks of the control itself: one on a page that is not in front can still read as
    // enabled.
    auto flag = [](const wxWindow* w) {
        return w && w->IsShown() ? (w->IsEnabled() ? "enabled" : "disabled") : "hidden";
    };
    // Left, top, width and height in screen coordinates; a missing control gives an empty
    // rectangle instead of a crash.
    auto rect = [](const wxWindow* w) {
        const wxRect r = w ? w->GetScreenRect() : wxRect();
        return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
               std::to_string(r.height);
    };
    // The box the pointer is over, as the toolkit told it: a test clicks a
    // box once it is named here.
    const char* pointer = m_agree && m_agree->PointerOver()     ? "agree"
                          : m_vsCode && m_vsCode->PointerOver() ? "vscode"
                                                                : "-";
    // Written as key=value pairs separated by spaces, with the free texts in quotes at the end.
    // The title label is looked up from the current page because each page has one with the same
    // id, while the help link's id is unique and can be searched from the dialog.
    std::string line = std::string("page=") + names[static_cast<int>(m_current)] + " back=" + flag(m_back) +
                       " next=" + flag(m_next) + " finish=" + flag(m_finish) + " cancel=" + flag(m_cancel) +
                       " agree=" + (m_agree && m_agree->GetValue() ? "1" : "0") + " vscode=" + flag(m_vsCode) + "," +
                       (m_vsCode && m_vsCode->GetValue() ? "1" : "0") + " browse=" + flag(m_vsCodeBrowse) +
                       " shortcut=" + (m_shortcut && m_shortcut->GetValue() ? "1" : "0") +
                       " launch=" + (m_launch && m_launch->GetValue() ? "1" : "0") + " pointer=" + pointer +
                       " link=" + m_linkPainted +
                       " focus=" + std::to_string(wxWindow::FindFocus() ? wxWindow::FindFocus()->GetId() : 0) +
                       " language=" + std::to_string(m_state.languageIndex) +
                       " languages=" + std::to_string(m_languages ? m_languages->GetCount() : 0) +
                       " selected=" + std::to_string(m_languages ? m_languages->GetSelection() : -1) +
                       " french=" + std::to_string(m_languages ? m_languages->FindString(wxString::FromUTF8("Français")) : -1) +
                       " japanese=" + std::to_string(m_languages ? m_languages->FindString(wxString::FromUTF8("日本語")) : -1) +
                       " dialog=" + rect(this) + " book=" + rect(m_book) + " r1092=" + rect(m_languages) +
                       " r1018=" + rect(FindWindow(kIdHelpLink)) + " r1012=" + rect(m_agree) +
                       " r1094=" + rect(m_vsCode) + " r1013=" + rect(m_book->GetCurrentPage()->FindWindow(kIdTitle)) +
                       " title=\"" + Utf8(GetTitle()) + "\" vscodeStatus=\"" +
                       (m_vsCodeStatus ? Utf8(m_vsCodeStatus->GetLabel()) : std::string()) + "\" vsStatus=\"" +
                       (m_visualStudioStatus ? Utf8(m_visualStudioStatus->GetLabel()) : std::string()) + "\"";
    // The timer, the buttons and the page changes often ask for the same line in a row; only a
    // change is worth writing.
    if (line == m_lastTrace) return;
    m_lastTrace = line;
    TraceLine(line);
}

}  // namespace swinstall
