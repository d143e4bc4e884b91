/*
 * Shows a drawing's source code in a notebook with one read-only text view per format. A tab
 * change or the indent checkbox leads to GenerateCurrentTab, which first offers the job to the
 * request callback and otherwise runs the generator at once. A job taken by the callback is
 * answered later through ApplyText or ApplyMadeText, and the ticket drawn for the request decides
 * whether that answer is still wanted. m_shownUtf8 remembers the exact bytes a view holds, so that
 * ApplyMadeText can replace just the changed middle; code that changes a view's text must update
 * or drop that record. Every way of closing ends in Dismiss.
 */
#include "editor/source/SourceCodeDialog.h"

#include <algorithm>
#include <cstddef>

#include "platform/ui/AccessibleToolBar.h"

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>
#include <wx/translation.h>

#include "common/text/TextConversion.h"
#include "common/text/XmlIndentation.h"
#include "ui/InterfaceState.h"
#include "ui/SourceTextView.h"
#include "ui/SvgBitmaps.h"

namespace sw {

namespace {

// The declaration FormatXmlIndented starts its text with; the resource text
// of the WPF tab is a fragment and must not carry it.
const wxString kIndentedDeclaration = wxS("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// Shared by all dialogs of the run: a new dialog takes its checkbox state from here, and
// OnIndentCode writes it back.
bool g_indentCode = true;

// "1 byte", "372 bytes": the text's size in the form its number takes.
wxString ByteCountText(std::size_t bytes)
{
    // The capped number only selects the plural form and keeps a large size within unsigned; the
    // text still prints the full count.
    const auto number = static_cast<unsigned>(bytes < 1000000000u ? bytes : 1000000000u);
    return wxString::Format(wxPLURAL("%zu byte", "%zu bytes", number), bytes);
}

// Labels with translated set go through the message catalogue; the others are format names shown
// as they stand.
struct FormatTab {
    SourceCodeFormat format;
    const char* label;
    bool translated;
};

// The order of the rows matters: FormatOfTab derives a format from a tab's position, so the rows
// must follow the enum's values, starting at 1. Value 0 belongs to the sprite tab, which
// ShowSpriteSource inserts in front.
const FormatTab kFormatTabs[] = {
    {SourceCodeFormat::Svg, "SVG", false},
    {SourceCodeFormat::MinifiedSvg, wxTRANSLATE("Minified SVG"), true},
    {SourceCodeFormat::Xaml, "XAML", false},
    {SourceCodeFormat::WpfGeometry, "WPF Geometry", false},
    {SourceCodeFormat::SvgSymbol, wxTRANSLATE("SVG Symbol"), true},
    {SourceCodeFormat::VueTs, "VueTS", false},
    {SourceCodeFormat::ReactTs, "ReactTS", false},
    {SourceCodeFormat::Cpp, "C++", false},
    {SourceCodeFormat::VectorDrawable, "VectorDrawable", false},
    {SourceCodeFormat::SwiftUi, "SwiftUI", false},
};

bool IsDark() { return EffectiveAppearance() == kAppearanceDark; }

// Tickets count across every window of the run, so a text asked for by a
// window since closed never matches a request of the next one.
std::uint64_t g_lastTicket = 0;

}  // namespace

bool SourceCodeDialog::IndentCode() { return g_indentCode; }

// An open dialog keeps its checkbox as it is; the reset shows in the next one constructed.
void SourceCodeDialog::ResetIndentCode() { g_indentCode = true; }

SourceCodeDialog::SourceCodeDialog(wxWindow* parent, Generator generator, ClosedCallback closed, TextRequest request)
    : wxDialog(parent, wxID_ANY, _("Source Code"), wxDefaultPosition, wxSize(ScaleForDpi(700), ScaleForDpi(450)),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_generator(std::move(generator)), m_closed(std::move(closed)), m_request(std::move(request))
{
    m_notebook = new wxAuiNotebook(this, kSourceCodeNotebookId, wxDefaultPosition, wxDefaultSize,
                                   wxAUI_NB_TOP | wxAUI_NB_SCROLL_BUTTONS);
    // The notebook takes ownership of the art provider and deletes it.
    m_notebook->SetArtProvider(new qvCustomTabArt);
    const bool dark = IsDark();
    m_notebook->SetBackgroundColour(dark ? wxColour(30, 30, 30) : wxColour(250, 250, 250));
    SetBackgroundColour(dark ? wxColour(40, 40, 40) : wxColour(230, 230, 230));
    for (const FormatTab& tab : kFormatTabs) {
        const wxString label = tab.translated ? wxGetTranslation(tab.label) : wxString::FromUTF8(tab.label);
        m_notebook->AddPage(CreateSourceTextView(m_notebook), label + wxS("  "), false);
    }
    swplatform::MakeAccessibleNotebook(*m_notebook, _("Code formats").utf8_string());

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddSpacer(5);
    m_indentCode = new wxCheckBox(this, kSourceCodeIndentId, _("Indent Code"));
    m_indentCode->SetValue(g_indentCode);
    bottom->Add(m_indentCode, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    bottom->AddStretchSpacer();
    m_byteCount = new wxStaticText(this, wxID_ANY, _("0 bytes"));
    bottom->Add(m_byteCount, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 20);
    bottom->Add(new wxButton(this, kSourceCodeCopyId, _("Copy")), 0, wxALL, 10);
    bottom->Add(new wxButton(this, kSourceCodeCloseId, _("Close")), 0, wxALL, 10);
    bottom->AddSpacer(5);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_notebook, 1, wxEXPAND | wxALL, 10);
    column->Add(bottom, 0, wxEXPAND);
    SetSizer(column);

    // Escape and F3 both send wxID_CANCEL. Accelerators deliver it as a menu event, hence the
    // wxEVT_MENU binding below beside the button one.
    wxAcceleratorEntry keys[2];
    keys[0].Set(wxACCEL_NORMAL, WXK_ESCAPE, wxID_CANCEL);
    keys[1].Set(wxACCEL_NORMAL, WXK_F3, wxID_CANCEL);
    SetAcceleratorTable(wxAcceleratorTable(2, keys));

    // Bound only after the pages are added, so filling the notebook generates no text.
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &SourceCodeDialog::OnTabChanged, this, kSourceCodeNotebookId);
    Bind(wxEVT_CHECKBOX, &SourceCodeDialog::OnIndentCode, this, kSourceCodeIndentId);
    Bind(wxEVT_BUTTON, &SourceCodeDialog::OnCopy, this, kSourceCodeCopyId);
    Bind(wxEVT_BUTTON, &SourceCodeDialog::OnClose, this, kSourceCodeCloseId);
    Bind(wxEVT_MENU, &SourceCodeDialog::OnClose, this, wxID_CANCEL);
    // Escape reaches a dialog as the cancel button's command when the
    // accelerator does not catch it first.
    Bind(wxEVT_BUTTON, &SourceCodeDialog::OnClose, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &SourceCodeDialog::OnCloseWindow, this);

    m_notebook->SetSelection(0);
    // With a request callback the dialog opens empty, and its first text waits for a later
    // GenerateCurrentTab.
    if (!m_request)
        GenerateCurrentTab();
}

int SourceCodeDialog::FormatOfTab(int tab) const
{
    if (tab < 0 || static_cast<std::size_t>(tab) >= m_notebook->GetPageCount())
        return -1;
    // The sprite tab shifts the others by one, and this evens it out: SVG is tab 0 without the
    // sprite and tab 1 with it, and gives 1 both times. Tab 0 gives 0 only while the sprite is
    // shown.
    return m_spriteView ? tab : tab + 1;
}

wxStyledTextCtrl* SourceCodeDialog::ViewOfTab(int tab) const
{
    if (tab < 0 || static_cast<std::size_t>(tab) >= m_notebook->GetPageCount())
        return nullptr;
    // The cast relies on each page coming from CreateSourceTextView; a page of another kind would
    // break it.
    return static_cast<wxStyledTextCtrl*>(m_notebook->GetPage(static_cast<std::size_t>(tab)));
}

void SourceCodeDialog::EmptyView(wxStyledTextCtrl* view)
{
    m_shownUtf8.erase(view);
    // The control ignores changes while read-only, so the flag is lifted around the edit and set
    // again afterwards.
    view->SetReadOnly(false);
    view->ClearAll();
    view->EmptyUndoBuffer();
    view->SetSavePoint();
    view->SetReadOnly(true);
}

// Makes every answer still under way stale. The new ticket is not yet open for an answer either:
// that takes m_textPending, set once a request has been accepted.
void SourceCodeDialog::NewTicket()
{
    m_ticket = ++g_lastTicket;
    m_textPending = false;
}

wxString SourceCodeDialog::ShownText(SourceCodeFormat format, wxString text, bool indent)
{
    // Only these three formats are re-indented; the others come back unchanged whatever the
    // checkbox says.
    const bool indentable = format == SourceCodeFormat::Svg || format == SourceCodeFormat::Xaml ||
                            format == SourceCodeFormat::WpfGeometry;
    if (indent && !text.empty() && indentable) {
        text = FormatXmlIndented(text);
        if (format == SourceCodeFormat::WpfGeometry)
            text.Replace(kIndentedDeclaration, wxString());
    }
    return text;
}

void SourceCodeDialog::ShowText(wxStyledTextCtrl* view, const wxString& text)
{
    // This text arrives as a wxString and no UTF-8 record is kept for it, so the next
    // ApplyMadeText on this view replaces the whole text.
    m_shownUtf8.erase(view);
    view->Freeze();
    view->SetReadOnly(false);
    view->SetText(text);
    view->EmptyUndoBuffer();
    view->SetSavePoint();
    view->Colourise(0, -1);
    view->SetReadOnly(true);
    view->Thaw();
}

void SourceCodeDialog::GenerateCurrentTab()
{
    NewTicket();
    const int tab = m_notebook->GetSelection();
    wxStyledTextCtrl* view = ViewOfTab(tab);
    if (!view)
        return;
    const auto format = static_cast<SourceCodeFormat>(FormatOfTab(tab));
    m_indentCode->Enable(format != SourceCodeFormat::SvgSprite);
    const bool indent = m_indentCode->GetValue();
    // True means the callback took the job. The answer must come after this call returns: one
    // given from inside it is refused, because m_textPending is still false. On false the
    // generator below makes the text at once.
    if (m_request && m_request(format, indent, m_ticket)) {
        // The tab keeps its last text until the new one comes.
        m_textPending = true;
        return;
    }
    ShowText(view, ShownText(format, m_generator ? m_generator(format) : wxString(), indent));
    FormatByteCount();
}

bool SourceCodeDialog::ApplyText(std::uint64_t ticket, const wxString& text, std::size_t utf8Bytes)
{
    // Refuses an answer to an older request, a second answer to the same one, and anything
    // arriving while the dialog closes.
    if (ticket != m_ticket || !m_textPending || m_closing)
        return false;
    m_textPending = false;
    // The selected tab is the one the text was made for, since a tab change or a sprite switch
    // draws a new ticket.
    wxStyledTextCtrl* view = ViewOfTab(m_notebook->GetSelection());
    if (!view)
        return false;
    // The text is shown as given: indenting was up to the request, which received the checkbox
    // state.
    ShowText(view, text);
    m_byteCount->SetLabel(ByteCountText(utf8Bytes));
    Layout();
    return true;
}

// Finds how many bytes two UTF-8 texts share at the start and at the end. From "abcd" to "abXYd"
// prefix is 2 and suffix is 1, so "c" gives way to "XY".
void SourceCodeDialog::FindChangedRange(const std::string& before, const std::string& after, std::size_t& prefix,
                                        std::size_t& suffix)
{
    const std::size_t shorter = std::min(before.size(), after.size());
    prefix = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(shorter), after.begin()).first -
        before.begin());
    // UTF-8 continuation bytes have the form 10xxxxxx. From "é" (C3 A9) to "è" (C3 A8) the first
    // difference is at byte 1, and the prefix steps back to 0.
    const auto continuation = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; };
    // A character cut in two is counted as changed: the range starts at its
    // first byte (the same in both texts, as every byte before it is).
    while (prefix > 0 && prefix < after.size() && continuation(after[prefix]))
        --prefix;
    while (prefix > 0 && prefix < before.size() && continuation(before[prefix]))
        --prefix;
    // The end may not reach into the prefix. From "aa" to "aaa" the prefix is 2 and the room 0, so
    // suffix stays 0; without the limit it would count the same two bytes again.
    const std::size_t room = shorter - prefix;
    suffix = static_cast<std::size_t>(
        std::mismatch(before.rbegin(), before.rbegin() + static_cast<std::ptrdiff_t>(room), after.rbegin()).first -
        before.rbegin());
    // The kept end starts on a character's first byte.
    while (suffix > 0 && continuation(after[after.size() - suffix]))
        --suffix;
}

// The record a caller can pass back as MadeText::base. Null when the selected view was emptied or
// last filled by ShowText.
std::shared_ptr<const std::string> SourceCodeDialog::ShownUtf8() const
{
    const auto found = m_shownUtf8.find(ViewOfTab(m_notebook->GetSelection()));
    return found == m_shownUtf8.end() ? nullptr : found->second;
}

bool SourceCodeDialog::ApplyMadeText(std::uint64_t ticket, const MadeText& made)
{
    if (ticket != m_ticket || !m_textPending || m_closing || !made.text)
        return false;
    m_textPending = false;
    wxStyledTextCtrl* view = ViewOfTab(m_notebook->GetSelection());
    if (!view)
        return false;
    const std::string& text = *made.text;
    const auto shown = m_shownUtf8.find(view);
    // The base is compared by pointer, so it must be the very string recorded for this view, not
    // an equal copy. The length check confirms the control still holds as many bytes, and the last
    // test keeps the subtractions below from wrapping. If any of these fails, the whole text is
    // set.
    const bool partial = made.base && shown != m_shownUtf8.end() && shown->second == made.base &&
                         static_cast<std::size_t>(view->GetLength()) == made.base->size() &&
                         made.prefix + made.suffix <= std::min(made.base->size(), text.size());
    view->Freeze();
    view->SetReadOnly(false);
    if (partial) {
        const std::size_t middle = text.size() - made.prefix - made.suffix;
        // The control counts positions in bytes, so UTF-8 offsets apply directly. The range is
        // measured in the old text, the replacement in the new one.
        view->SetTargetRange(static_cast<int>(made.prefix), static_cast<int>(made.base->size() - made.suffix));
        view->ReplaceTargetRaw(text.data() + made.prefix, static_cast<int>(middle));
        // The lexer starts again from the line the change begins on; what
        // follows the change is styled again as it comes into view.
        const int from = view->PositionFromLine(view->LineFromPosition(static_cast<int>(made.prefix)));
        view->Colourise(from, static_cast<int>(made.prefix + middle));
    } else {
        view->SetTextRaw(text.c_str());
        view->Colourise(0, -1);
    }
    view->EmptyUndoBuffer();
    view->SetSavePoint();
    view->SetReadOnly(true);
    view->Thaw();
    // Recorded once the control holds exactly these bytes; the shared pointer keeps them alive as
    // the next base.
    m_shownUtf8[view] = made.text;
    m_byteCount->SetLabel(ByteCountText(text.size()));
    Layout();
    return true;
}

void SourceCodeDialog::FormatByteCount()
{
    wxStyledTextCtrl* view = ViewOfTab(m_notebook->GetSelection());
    if (!view)
        return;
    const std::size_t bytes = ToUtf8(view->GetText()).size();
    m_byteCount->SetLabel(ByteCountText(bytes));
    Layout();
}

// Besides the label, this empties every tab and drops the pending request. Nothing is generated
// again here.
void SourceCodeDialog::UpdateSizeLabel()
{
    // A text still being made is for what the tabs showed before.
    NewTicket();
    for (std::size_t i = 0; i < m_notebook->GetPageCount(); ++i)
        EmptyView(ViewOfTab(static_cast<int>(i)));
    FormatByteCount();
}

void SourceCodeDialog::InvalidateOtherTabs()
{
    const int current = m_notebook->GetSelection();
    for (std::size_t i = 0; i < m_notebook->GetPageCount(); ++i) {
        wxStyledTextCtrl* view = ViewOfTab(static_cast<int>(i));
        // The current tab is left alone because GenerateCurrentTab replaces its text, which may
        // stay visible until an answer comes. The others are filled again when selected.
        if (static_cast<int>(i) != current && view->GetLength() > 0)
            EmptyView(view);
    }
    GenerateCurrentTab();
}

void SourceCodeDialog::ShowSpriteSource(bool show)
{
    if ((m_spriteView != nullptr) == show)
        return;
    // Adding or removing the first tab changes the selection; nothing is
    // generated until the caller invalidates the tabs.
    m_notebook->Unbind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &SourceCodeDialog::OnTabChanged, this, kSourceCodeNotebookId);
    // Runs before the pages move, so no answer made for the old selection can land in the tab
    // selected next.
    UpdateSizeLabel();
    if (show) {
        m_spriteView = CreateSourceTextView(m_notebook);
        m_notebook->InsertPage(0, m_spriteView, _("SVG Sprite") + wxS("  "), true);
    } else {
        // DeletePage destroys the view, so its record goes first; a stale key could otherwise
        // match a later view at the same address.
        m_shownUtf8.erase(m_spriteView);
        m_notebook->DeletePage(0);
        m_spriteView = nullptr;
    }
    // With the page handler unbound, GenerateCurrentTab does not run, so the checkbox state is set
    // here.
    m_indentCode->Enable(m_notebook->GetSelection() != 0 || !m_spriteView);
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &SourceCodeDialog::OnTabChanged, this, kSourceCodeNotebookId);
}

void SourceCodeDialog::OnTabChanged(wxCommandEvent& /*event*/) { GenerateCurrentTab(); }

void SourceCodeDialog::OnIndentCode(wxCommandEvent& /*event*/)
{
    g_indentCode = m_indentCode->GetValue();
    // Only the visible tab is made again; the others pick up the setting when selected, as each
    // tab change generates anew.
    GenerateCurrentTab();
}

void SourceCodeDialog::OnCopy(wxCommandEvent& /*event*/)
{
    wxStyledTextCtrl* view = ViewOfTab(m_notebook->GetSelection());
    if (!view)
        return;
    const wxString text = view->GetText();
    // An empty view leaves the clipboard's contents untouched.
    if (text.empty() || !wxTheClipboard->Open())
        return;
    // The clipboard takes ownership of the data object.
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

void SourceCodeDialog::Dismiss()
{
    if (m_closing)
        return;
    // Set before the callback, so a close request made from inside it returns at once and late
    // answers are refused.
    m_closing = true;
    // Called before Destroy, while the dialog and its screen position are still valid.
    if (m_closed)
        m_closed(this, GetScreenPosition());
    Destroy();
}

void SourceCodeDialog::OnClose(wxCommandEvent& /*event*/) { Dismiss(); }

void SourceCodeDialog::OnCloseWindow(wxCloseEvent& /*event*/) { Dismiss(); }

}  // namespace sw
