/*
 * Builds a pane of three tabs over a book whose page numbers 0, 1 and 2 match the tab numbers. A
 * click, a key or a screen reader's action runs the tab's function, which calls SelectPage; that
 * keeps the active page, the book and the tabs' selected flags in step and stores the choice. The
 * constructor reads the stored page and selects it without writing it back. The Styles page starts
 * as a placeholder, and EnsureStylesPage replaces it at most once.
 */
#include "editor/panels/ColorPalettesPane.h"

#include <memory>
#include <string>
#include <vector>

#include <wx/dcbuffer.h>
#include <wx/intl.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "common/palette/ColorPalette.h"
#include "common/settings/Settings.h"
#include "editor/panels/ColorPalettesPanel.h"
#include "editor/panels/ColorsPanel.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/FocusRing.h"
#include "ui/InterfacePalette.h"
#include "ui/PanelColours.h"
#include "ui/SvgBitmaps.h"

namespace sw {

int ColourPageFromSetting(const std::string& text)
{
    if (text == "Colors")
        return 1;
    if (text == "Styles")
        return 2;
    return 0;
}

// The reverse of ColourPageFromSetting for pages 0 to 2; any other number is written as
// "Palettes".
const char* ColourPageSetting(int page)
{
    return page == 2 ? "Styles" : page == 1 ? "Colors" : "Palettes";
}

namespace {

// A tab is a page tab named by its label, selected while its page shows.
class TabAnswers final : public swplatform::DescribedAnswers {
public:
    explicit TabAnswers(ColorPalettesPane::TabButton& tab) : DescribedAnswers(tab), m_tab(tab) {}

    void Describe(std::vector<swplatform::AccessibleItem>& items) override
    {
        swplatform::AccessibleItem self;
        self.role = swplatform::AccessibleRole::PageTab;
        self.name = m_tab.GetLabel().utf8_string();
        self.description = self.name;
        // wxTRANSLATE only marks the word for the message catalogue; the untranslated text is what
        // is stored here.
        self.actions = {wxTRANSLATE("select")};
        self.state.selectable = true;
        self.state.selected = m_tab.IsSelected();
        self.state.pressed = m_tab.IsPressed();
        items.push_back(self);
    }

    bool Act(int child, int index) override
    {
        // Child 0 is the tab itself and index 0 its one action, as Describe lists them.
        if (child != 0 || index != 0)
            return false;
        m_tab.Press();
        return true;
    }

private:
    ColorPalettesPane::TabButton& m_tab;
};

}  // namespace

// Defined here because the header only declares AccessibleWindow, and destroying the unique_ptr to
// it needs the complete type.
ColorPalettesPane::TabButton::~TabButton() = default;

// The label is kept in two forms: as given for the name, help text and screen reader, and in upper
// case for painting and measuring.
ColorPalettesPane::TabButton::TabButton(wxWindow* parent, const wxString& label, std::function<void()> action)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS,
                wxDefaultValidator, wxS("control")),
      m_display(label.Upper()), m_action(std::move(action))
{
    SetLabel(label);
    SetName(label);
    SetHelpText(label);
    m_screenReader = std::make_unique<swplatform::AccessibleWindow>(*this, std::make_unique<TabAnswers>(*this));
    // OnPaint covers the whole client area itself, and wxAutoBufferedPaintDC expects this
    // background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    TakeTextRoom();
    SetName(label);
    SetHelpText(label);
    Bind(wxEVT_PAINT, &TabButton::OnPaint, this);
    Bind(wxEVT_ENTER_WINDOW, &TabButton::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &TabButton::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &TabButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &TabButton::OnLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &TabButton::OnKeyDown, this);
    // The focus ring is part of OnPaint, so gaining or losing the focus needs a repaint. Skip lets
    // the normal focus handling go on.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        Refresh();
        event.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        Refresh();
        event.Skip();
    });
}

// Measures the upper-case text, since that is what gets drawn. With no scaling, a text of 50 by 15
// gives 68 by 25: 50 + 18, and 15 + 10 because that is more than 24.
void ColorPalettesPane::TabButton::TakeTextRoom()
{
    int tw = 0, th = 0;
    GetTextExtent(m_display, &tw, &th);
    SetMinSize(wxSize(tw + ScaleForDpi(18), std::max(ScaleForDpi(24), th + ScaleForDpi(10))));
}

// The base class returns false when the font does not change, and then the size taken earlier
// still fits.
bool ColorPalettesPane::TabButton::SetFont(const wxFont& font)
{
    if (!wxControl::SetFont(font))
        return false;
    TakeTextRoom();
    return true;
}

void ColorPalettesPane::TabButton::SetSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    Refresh();
}

void ColorPalettesPane::TabButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxRect rect(GetClientSize());
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ThemePanelBackgroundColour()));
    dc.DrawRectangle(rect);
    // An unselected tab is muted, though never below a readable contrast.
    const int percent = (m_selected || m_pressed) ? 0 : m_hovered ? 25 : 45;
    dc.SetTextForeground(ReadableTextColour(MixColours(ThemeTextColour(), ThemePanelBackgroundColour(), percent),
                                            ThemePanelBackgroundColour()));
    dc.SetFont(GetFont());
    const wxSize extent = dc.GetTextExtent(m_display);
    dc.DrawText(m_display, rect.x + (rect.width - extent.x) / 2, rect.y + (rect.height - extent.y) / 2);
    if (m_selected) {
        dc.SetPen(wxPen(wxColour(47, 128, 237), std::max(1, ScaleForDpi(2))));
        dc.DrawLine(rect.x, rect.y + rect.height - 2, rect.x + rect.width - 1, rect.y + rect.height - 2);
    }
    if (sw::HoldsKeyboardFocus(*this)) {
        const int inset = ScaleForDpi(2);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(ThemeTextColour(), 1, wxPENSTYLE_DOT));
        dc.DrawRectangle(wxRect(rect).Deflate(inset));
    }
}

void ColorPalettesPane::TabButton::OnEnter(wxMouseEvent& event)
{
    m_hovered = true;
    Refresh();
    event.Skip();
}

// Leaving cancels the press, so letting the button go after coming back does not count as a click.
void ColorPalettesPane::TabButton::OnLeave(wxMouseEvent& event)
{
    m_hovered = false;
    m_pressed = false;
    Refresh();
    event.Skip();
}

void ColorPalettesPane::TabButton::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    m_pressed = true;
    // With the capture held, the button's release arrives even if it happens outside the tab. The
    // check avoids capturing twice.
    if (!HasCapture())
        CaptureMouse();
    Refresh();
    event.Skip();
}

void ColorPalettesPane::TabButton::OnLeftUp(wxMouseEvent& event)
{
    // Decided before m_pressed is cleared. The capture is released and the state reset before the
    // action runs, so the action meets a tab that is no longer pressed.
    const bool click = m_pressed && wxRect(GetClientSize()).Contains(event.GetPosition());
    m_pressed = false;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
    if (click && m_action)
        m_action();
    event.Skip();
}

void ColorPalettesPane::TabButton::OnKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (code == WXK_SPACE || code == WXK_RETURN) {
        if (m_action)
            m_action();
        // The key is used up here; all other keys are passed on by Skip.
        return;
    }
    event.Skip();
}

namespace {

wxWindow* MakeStylesPlaceholderPage(wxWindow* book)
{
    auto* placeholder = new wxPanel(book, wxID_ANY);
    placeholder->SetBackgroundColour(ThemePanelBackgroundColour());
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(placeholder, wxID_ANY, _("Styles"));
    text->SetForegroundColour(MutedTextColour());
    column->AddStretchSpacer();
    column->Add(text, 0, wxALIGN_CENTER);
    column->AddStretchSpacer();
    placeholder->SetSizer(column);
    return placeholder;
}

}  // namespace

ColorPalettesPane::ColorPalettesPane(wxWindow* parent, std::shared_ptr<SidePanelHost> host, PageFactory stylesPage,
                                     std::function<void()> stylesShown)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel")),
      m_stylesShown(std::move(stylesShown))
{
    SetBackgroundColour(ThemePanelBackgroundColour());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_tabBar =
        new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel"));
    m_tabBar->SetBackgroundColour(ThemePanelBackgroundColour());
    auto* tabs = new wxBoxSizer(wxHORIZONTAL);
    const wxString labels[] = {_("Palettes"), _("Colors"), _("Styles")};
    for (int page = 0; page < 3; ++page) {
        // Each tab captures its own page number by value. The true argument stores the choice, as
        // it comes from the user.
        m_tabs[page] = new TabButton(m_tabBar, labels[page], [this, page] { SelectPage(page, true); });
        tabs->Add(m_tabs[page], 0, wxEXPAND);
    }
    tabs->AddStretchSpacer(1);
    // The bar is at least 24 high, and as high as its tabs: at a larger
    // text they are taller.
    tabs->Add(0, ScaleForDpi(24));
    m_tabBar->SetSizer(tabs);
    sizer->Add(m_tabBar, 0, wxEXPAND);
    // The pane is never narrower than its three tabs: a language whose
    // names for them are long widens the column rather than cutting one.
    SetMinSize(wxSize(m_tabBar->GetBestSize().x, -1));

    m_book = new wxSimplebook(this, wxID_ANY);
    m_palettes = new ColorPalettesPanel(m_book, host);
    // The order matters: RefreshPalettes returns early until BuildUi has made the choice control,
    // and it shows the list that LoadColorPalettes has filled.
    m_palettes->BuildUi();
    LoadColorPalettes();
    m_palettes->RefreshPalettes();
    m_palettes->UpdateTools();
    // The order of the three AddPage calls fixes the page numbers that SelectPage and
    // EnsureStylesPage rely on.
    m_book->AddPage(m_palettes, _("Palettes"), true);
    m_colors = new ColorsPanel(m_book, host);
    m_book->AddPage(m_colors, _("Colors"), false);
    // Until the Styles page is made (or when no Styles panel is installed),
    // its place says what it is.
    m_styles = MakeStylesPlaceholderPage(m_book);
    // Must be stored before the SelectPage call at the end, which makes the Styles page at once if
    // that was the remembered one.
    m_stylesFactory = std::move(stylesPage);
    m_book->AddPage(m_styles, _("Styles"), false);
    sizer->Add(m_book, 1, wxEXPAND);
    SetSizer(sizer);

    m_activePage = 0;
    if (SettingsStore* store = CurrentSettingsStore()) {
        std::string text;
        if (store->ReadText(kActiveColourPageKey, text))
            m_activePage = ColourPageFromSetting(text);
    }
    // Comes last because it touches the tabs, the book and the pages. It passes false so that the
    // setting just read is not written again.
    SelectPage(m_activePage, false);
}

wxWindow* ColorPalettesPane::EnsureStylesPage()
{
    if (m_stylesMade)
        return m_styles;
    // Set before the factory runs, so a factory that gives null is not asked again and a nested
    // call returns the placeholder.
    m_stylesMade = true;
    PageFactory factory = std::move(m_stylesFactory);
    wxWindow* page = factory ? factory(m_book) : nullptr;
    if (!page)
        return m_styles;
    // The made page takes the placeholder's place in the book.
    const bool shown = m_book->GetSelection() == 2;
    // Inserting at 2 moves the placeholder to 3, where it is then deleted. A pointer taken from
    // StylesPage() before this is no longer valid afterwards.
    m_book->InsertPage(2, page, _("Styles"), false);
    m_book->DeletePage(3);
    m_styles = page;
    // Swapping the pages can change the book's selection, so it is set again if Styles was the
    // page on show.
    if (shown)
        m_book->SetSelection(2);
    return m_styles;
}

// The page must be 0, 1 or 2, as it is used as an index into the book without a check.
void ColorPalettesPane::SelectPage(int page, bool remember)
{
    if (page == 2)
        EnsureStylesPage();
    m_activePage = page;
    m_book->SetSelection(static_cast<std::size_t>(page));
    for (int i = 0; i < 3; ++i)
        m_tabs[i]->SetSelected(i == m_activePage);
    // Runs on every selection of Styles, even if it was already active, and also from the
    // constructor when Styles is the remembered page.
    if (m_activePage == 2 && m_stylesShown)
        m_stylesShown();
    if (remember) {
        if (SettingsStore* store = CurrentSettingsStore()) {
            store->WriteText(kActiveColourPageKey, ColourPageSetting(page));
            store->Flush();
        }
    }
}

}  // namespace sw
