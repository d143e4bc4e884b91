/*
 * Paints combo boxes and a list box in the program's own colours while the toolkit keeps handling
 * pop-ups, keys and selection. ThemedComboBase settles the colours and paints the closed box; the
 * classes built on it add how an item is measured and drawn, and the same OnDrawItem() serves the
 * closed field and the rows of the open list. Row heights are cached by the toolkit's list, so a
 * change of font, scale or picture has to end in a fresh item count. The answer objects describe
 * the boxes to screen readers as the control at index 0, with its rows from index 1 on.
 */
#include "ui/ThemedItemControls.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>
#include <memory>

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/combobox.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/translation.h>

#include "platform/ui/AccessibleWindow.h"
#include "ui/InterfaceState.h"
#include "ui/FocusRing.h"
#include "ui/ThemedEntries.h"
#include "ui/ToolkitTheme.h"

namespace sw {

// Fits one line of text into a rectangle. Text that fits the rectangle but not inside both margins
// gets smaller margins before it would be shortened. With width 100 and margin 4, a text of 95
// gets margin 2 and is shown whole, while one of 105 keeps margin 4 and is cut with an ellipsis to
// fit 92.
ChoiceItemTextLayout LayoutChoiceItemText(const wxDC& dc, const wxString& text, const wxRect& rect, int margin,
                                          bool rightToLeft)
{
    int m = margin;
    const int fullWidth = dc.GetTextExtent(text).GetWidth();
    if (fullWidth <= rect.width && fullWidth > rect.width - 2 * m)
        m = std::max(0, (rect.width - fullWidth) / 2);
    ChoiceItemTextLayout layout;
    // A rectangle narrower than its margins leaves a width of 0, not a negative one.
    layout.text =
        wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, std::max(0, rect.width - 2 * m), wxELLIPSIZE_FLAGS_NONE);
    const wxSize shown = dc.GetTextExtent(layout.text);
    // Measured again after the shortening, since right-to-left text is placed from its right edge:
    // a shown width of 95 in a rectangle of 100 at x 0 with margin 2 starts at 3.
    layout.x = rightToLeft ? rect.x + rect.width - m - shown.GetWidth() : rect.x + m;
    layout.y = rect.y + (rect.height - shown.GetHeight()) / 2;
    return layout;
}

namespace {

// The amount is the share of `over`: 0 gives `under` alone and 1 gives `over` alone. For one
// channel, 255 over 0 at 0.12 is 30.6 and rounds to 31.
wxColour MixThemedComboColours(const wxColour& over, const wxColour& under, double amount)
{
    auto mix = [amount](unsigned char a, unsigned char b) {
        return static_cast<unsigned char>(std::lround(a * amount + b * (1.0 - amount)));
    };
    return wxColour(mix(over.Red(), under.Red()), mix(over.Green(), under.Green()), mix(over.Blue(), under.Blue()));
}

// Dark in the dark appearance, unless the combo stands on a light surface
// (the batch dialogs keep theirs), where it takes the light colours.
bool ThemedCombosAreDark(const wxWindow& combo)
{
    if (EffectiveAppearance() != kAppearanceDark)
        return false;
    // The surface is judged by the direct parent handed to StandsOnLightSurface(); a combo without
    // a parent stays dark.
    const wxWindow* parent = combo.GetParent();
    return !(parent && StandsOnLightSurface(*parent));
}

// The colours of the toolkit's own combo box. Reading them makes the toolkit
// build and drop a native combo box (about a millisecond), so they are read
// once per system theme and kept; the theme is told by its name and whether
// it is dark.
const wxVisualAttributes& NativeComboClassAttributes()
{
    static wxVisualAttributes attributes;
    static wxString themeKey;
    static bool read = false;
    const wxSystemAppearance appearance = wxSystemSettings::GetAppearance();
    // The dark or light mark is part of the key, so a theme that changes between the two under one
    // name is read again.
    const wxString key = appearance.GetName() + (appearance.IsDark() ? wxS("|dark") : wxS("|light"));
    if (!read || key != themeKey) {
        attributes = wxComboBox::GetClassDefaultAttributes();
        themeKey = key;
        read = true;
    }
    return attributes;
}

}  // namespace

ThemedComboFieldColours ThemedComboFieldColoursFor(bool dark)
{
    // The number fields' colours, so that a choice sits beside them as one
    // of the same kind.
    const FramedEntryColours entry = FramedSpinEntryColours(dark);
    // The values go in by position: background, text, border. The frame fill of the entry colours
    // has no counterpart here.
    return {entry.innerBackground, entry.innerText, entry.border};
}

namespace {

// The box names itself by the value it shows (as the toolkit's own combo
// boxes do; its label stays the label it is labelled by), else by its tool
// tip; its items are the list's, on screen while the list is open.
class ComboAnswers final : public swplatform::DescribedAnswers {
public:
    explicit ComboAnswers(wxOwnerDrawnComboBox& box) : DescribedAnswers(box), m_box(box) {}

    // Puts the box at index 0 and list item i at index i + 1, whether the list is open or not;
    // Act() counts on this order.
    void Describe(std::vector<swplatform::AccessibleItem>& items) override
    {
        swplatform::AccessibleItem self;
        self.role = swplatform::AccessibleRole::ComboBox;
        const std::string tip = m_box.GetToolTipText().utf8_string();
        self.name = m_box.GetValue().utf8_string();
        // With nothing chosen the value is empty and the tip becomes the name; the description
        // then stays empty, so the tip is not given twice.
        if (self.name.empty())
            self.name = tip;
        self.description = tip != self.name ? tip : std::string();
        self.actions = {wxTRANSLATE("open")};
        self.state.expandable = true;
        self.state.expanded = m_box.IsPopupShown();
        self.state.unavailable = !m_box.IsEnabled();
        items.push_back(self);
        const int selected = m_box.GetSelection();
        const wxSize size = m_box.GetClientSize();
        for (unsigned int i = 0; i < m_box.GetCount(); ++i) {
            swplatform::AccessibleItem item;
            item.role = swplatform::AccessibleRole::ListItem;
            item.name = m_box.GetString(i).utf8_string();
            item.actions = {wxTRANSLATE("select")};
            item.state.selectable = true;
            // With nothing selected GetSelection() is -1, which matches no index, so no item is
            // marked.
            item.state.selected = static_cast<int>(i) == selected;
            item.state.offScreen = !m_box.IsPopupShown();
            // The items all get the box's own rectangle; the position of a row inside the open
            // list is not worked out here.
            item.rect = ScreenRectOf(0, 0, size.x, size.y);
            items.push_back(item);
        }
    }

    // Child 0 opens the list, child n picks item n - 1. A child past the last item, an action
    // other than the first, or a disabled box is refused.
    bool Act(int child, int index) override
    {
        if (index != 0 || !m_box.IsEnabled())
            return false;
        if (child == 0) {
            m_box.Popup();
            return true;
        }
        if (child > static_cast<int>(m_box.GetCount()))
            return false;
        // As a pick from the list: the box shows the item, then tells its
        // owner.
        const int item = child - 1;
        // The list is closed before the selection is set and the owner hears of it, so the owner's
        // handler does not run under an open list.
        if (m_box.IsPopupShown())
            m_box.Dismiss();
        // Setting the selection from code sends no event, so the one a user's pick would cause is
        // built below. In a qvThemedChoice it passes through OnPicked() and reaches the owner as a
        // choice event.
        m_box.SetSelection(item);
        wxCommandEvent picked(wxEVT_COMBOBOX, m_box.GetId());
        picked.SetEventObject(&m_box);
        picked.SetInt(item);
        picked.SetString(m_box.GetString(static_cast<unsigned int>(item)));
        m_box.GetEventHandler()->ProcessEvent(picked);
        return true;
    }

private:
    wxOwnerDrawnComboBox& m_box;
};

// The list box's items as a list, each named by its text; choosing one on
// the bus is a pick as a click makes it.
class ListBoxAnswers final : public swplatform::DescribedAnswers {
public:
    explicit ListBoxAnswers(qvThemedListBox& list) : DescribedAnswers(list), m_list(list) {}

    // The list is item 0 and row i is item i + 1, the same numbering that the list box uses when
    // it reports a focus move.
    void Describe(std::vector<swplatform::AccessibleItem>& items) override
    {
        swplatform::AccessibleItem self;
        self.role = swplatform::AccessibleRole::List;
        self.state.multiSelectable = m_list.HasMultipleSelection();
        self.state.unavailable = !m_list.IsEnabled();
        items.push_back(self);
        // Asked once for the whole list; below, only the current row can then count as focused.
        const bool focused = sw::HoldsKeyboardFocus(m_list);
        for (unsigned int i = 0; i < m_list.GetCount(); ++i) {
            swplatform::AccessibleItem item;
            item.role = swplatform::AccessibleRole::ListItem;
            item.name = m_list.GetString(i).utf8_string();
            item.actions = {wxTRANSLATE("select")};
            item.state.focusable = true;
            item.state.focused = focused && m_list.IsCurrent(i);
            item.state.selectable = true;
            item.state.selected = m_list.IsSelected(i);
            item.state.unavailable = self.state.unavailable;
            // A row counts as off screen when the list is hidden or when the row is scrolled out
            // of view.
            item.state.offScreen = !m_list.IsShownOnScreen() || !m_list.IsRowVisible(i);
            const wxRect r = m_list.GetItemRect(i);
            item.rect = ScreenRectOf(r.x, r.y, r.width, r.height);
            items.push_back(item);
        }
    }

    bool Act(int child, int index) override
    {
        // Child 0, the list itself, has no action, so numbers start at 1; the upper limit keeps
        // item below the number of rows.
        if (index != 0 || child < 1 || child > static_cast<int>(m_list.GetCount()) || !m_list.IsEnabled())
            return false;
        const int item = child - 1;
        // Sends no event by itself. The event made below first passes the list's own handler,
        // which reports the new selection to the screen reader, and then goes on to the owner.
        m_list.SetSelection(item);
        wxCommandEvent picked(wxEVT_LISTBOX, m_list.GetId());
        picked.SetEventObject(&m_list);
        picked.SetInt(item);
        picked.SetString(m_list.GetString(static_cast<unsigned int>(item)));
        m_list.GetEventHandler()->ProcessEvent(picked);
        return true;
    }

private:
    qvThemedListBox& m_list;
};

}  // namespace

// Handlers bound at run time come before the toolkit's event table, and OnThemedPaint() does not
// skip the event, so the toolkit's own painting of the box does not run.
ThemedComboBase::ThemedComboBase() { Bind(wxEVT_PAINT, &ThemedComboBase::OnThemedPaint, this); }

ThemedComboBase::~ThemedComboBase() = default;

// Second half of construction, to be called once Create() has succeeded: it needs the window and,
// for an editable box, the text field. Until then colours set on the box are not taken for the
// owner's.
void ThemedComboBase::FinishThemedCombo()
{
    // Only a read-only box is given these answers.
    if (HasFlag(wxCB_READONLY))
        m_screenReader = std::make_unique<swplatform::AccessibleWindow>(*this, std::make_unique<ComboAnswers>(*this));
    // From here on a colour set from outside a theme change counts as the owner's choice and wins
    // over the themed one.
    m_ownerMaySetColours = true;
    ApplyThemedFieldColours();
    // The ring and the highlight also go when the window loses the
    // keyboard without the box hearing of it.
    RepaintWhenFocusMoves(*this);
    // The ring round an editable box follows the focus of its text field.
    if (m_text) {
        // Skip() lets the text field handle its focus as usual; the lambda only adds a repaint of
        // the box around it.
        const auto repaint = [this](wxFocusEvent& event) {
            event.Skip();
            Refresh(false);
        };
        m_text->Bind(wxEVT_SET_FOCUS, repaint);
        m_text->Bind(wxEVT_KILL_FOCUS, repaint);
    }
    Refresh();
}

// Replaces the toolkit's handling so that the native colours come from the cache and no native
// combo box is built for each themed one.
void ThemedComboBase::OnThemeChange()
{
    // While this is set, the colour setters called below still store the colours but do not record
    // them as the owner's. Without it the next paint would use the toolkit's colours in place of
    // the themed ones.
    m_inThemeChange = true;
    // What the toolkit's combo control does here, over the kept colours of
    // the native combo box: the text field's background and the control's
    // text unless the owner set them, the parent's background behind it.
    const wxVisualAttributes& attributes = NativeComboClassAttributes();
    if (!m_hasTcBgCol)
        m_tcBgCol = attributes.colBg;
    if (!m_hasFgCol)
        SetOwnForegroundColour(attributes.colFg);
    if (!HasTransparentBackground() && GetParent())
        SetOwnBackgroundColour(GetParent()->GetBackgroundColour());
    m_inThemeChange = false;
    // The steps above leave native colours behind, so the themed ones are put back on the text
    // field last.
    ApplyThemedFieldColours();
}

// When the toolkit reports no change, the owner's mark stays as it was. A valid colour makes the
// box use it, and an invalid one, which resets the colour, hands the field back to the theme.
bool ThemedComboBase::SetBackgroundColour(const wxColour& colour)
{
    if (!wxOwnerDrawnComboBox::SetBackgroundColour(colour))
        return false;
    if (m_ownerMaySetColours && !m_inThemeChange)
        m_ownerBackground = colour.IsOk();
    ApplyThemedFieldColours();
    return true;
}

bool ThemedComboBase::SetForegroundColour(const wxColour& colour)
{
    if (!wxOwnerDrawnComboBox::SetForegroundColour(colour))
        return false;
    // Works like the mark for the background, but separately: an owner may set one colour and
    // leave the other to the theme.
    if (m_ownerMaySetColours && !m_inThemeChange)
        m_ownerText = colour.IsOk();
    ApplyThemedFieldColours();
    return true;
}

// The colours depend on the enabled state, so both the text field, which keeps its own copy, and
// the painted box need renewing.
bool ThemedComboBase::Enable(bool enable)
{
    if (!wxOwnerDrawnComboBox::Enable(enable))
        return false;
    ApplyThemedFieldColours();
    Refresh();
    return true;
}

// Hands the plain, unselected colours to the native text field of an editable box. A read-only box
// has no such field and picks its colours while painting.
void ThemedComboBase::ApplyThemedFieldColours()
{
    if (!m_text)
        return;
    const ThemedItemColours colours = ThemedColours(0);
    m_text->SetBackgroundColour(colours.background);
    m_text->SetForegroundColour(colours.text);
}

void ThemedComboBase::OnThemedPaint(wxPaintEvent& /*event*/)
{
    // GTK 3 buffers every paint itself.
    wxPaintDC dc(this);
    PaintThemedCombo(dc, GetClientSize());
}

// Paints from back to front: the parent's colour, the rounded box, the button, the arrow, and then
// the value and the focus ring. An editable box stops before the value. The size is a parameter,
// so the drawing relies on no window size of its own.
void ThemedComboBase::PaintThemedCombo(wxDC& dc, const wxSize& size)
{
    const ThemedItemColours colours = ThemedColours(0);
    // In high contrast the border takes the system's text colour, not one from the program's own
    // palette.
    const wxColour border = IsHighContrastActive() ? OwnerDrawSystemColours::Read().windowText
                                                   : ThemedComboFieldColoursFor(ThemedCombosAreDark(*this)).border;

    // The parent shows around the rounded corners.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : colours.background));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetBrush(wxBrush(colours.background));
    dc.SetPen(wxPen(border, 1));
    dc.DrawRoundedRectangle(0, 0, size.x, size.y, 2.0);

    // The button is at least 16 scaled pixels wide but takes no more than half the box. With a
    // toolkit button of 20, a box of 100 gets 20 and a box of 30 gets 15.
    const int buttonWidth = std::max(0, std::min(std::max(m_btnArea.width, FromDIP(16)), size.x / 2));
    // Leaves the one-pixel border free on three sides: in a box of 100 by 24 with a button of 20
    // it covers x 79 to 98 and y 1 to 22.
    const wxRect button(size.x - 1 - buttonWidth, 1, buttonWidth, std::max(0, size.y - 2));
    if (m_btnState & (wxCONTROL_PRESSED | wxCONTROL_CURRENT)) {
        // A pressed button is tinted more strongly than one under the pointer. Pressed is tested
        // first, since both bits can be set together.
        const double amount = (m_btnState & wxCONTROL_PRESSED) ? 0.25 : 0.12;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(MixThemedComboColours(colours.text, colours.background, amount)));
        dc.DrawRectangle(button);
    }
    const int half = std::max(2, FromDIP(4));
    const wxPoint centre(button.x + button.width / 2, button.y + button.height / 2);
    // Three points form a downward arrow around the button's centre. With half at 4 it is 8 wide
    // and 4 high: (-4, -2), (0, 2), (4, -2).
    const wxPoint chevron[] = {wxPoint(centre.x - half, centre.y - half / 2), wxPoint(centre.x, centre.y + half / 2),
                               wxPoint(centre.x + half, centre.y - half / 2)};
    dc.SetPen(wxPen(colours.text, std::max(1, FromDIP(1))));
    dc.DrawLines(3, chevron);

    // The focus ring, inside the border and round the field, for as long as
    // the box or its text field holds the keyboard.
    const bool focused = HoldsKeyboardFocus(*this);
    // An editable box shows its value in its own text field.
    if (m_text) {
        if (focused)
            DrawFocusRing(*this, dc, wxRect(size).Deflate(1), colours.background);
        return;
    }
    // Starts inside the border and stops one pixel before the button: with the button at x 79 the
    // field covers x 2 to 77. In a tiny box the sizes are held at 0 and nothing more is drawn.
    const wxRect field(2, 2, std::max(0, button.x - 3), std::max(0, size.y - 4));
    if (field.IsEmpty())
        return;
    // The field is highlighted while the keys are on the closed box. The
    // toolkit's own test asks FindFocus(), which still names the box while
    // a dialog opened from a pop-up menu holds the keys.
    int flags = wxODCB_PAINTING_CONTROL;
    // While the list is open the highlight belongs to the row in the list, so the closed field
    // loses it.
    if (focused && IsPopupWindowState(Hidden))
        flags |= wxODCB_PAINTING_SELECTED;
    const int selection = GetSelection();
    dc.SetFont(GetFont());
    {
        // The clip ends with this block. The focus ring below lies outside the field and would be
        // cut away if the clip were still active.
        wxDCClipper clip(dc, field);
        OnDrawBackground(dc, field, selection, flags);
        // With nothing selected the field shows its background only.
        if (selection != wxNOT_FOUND)
            OnDrawItem(dc, field, selection, flags);
    }
    if (focused)
        DrawFocusRing(*this, dc, wxRect(size).Deflate(1), colours.background);
}

// Only stores the height. It takes effect when the list measures its rows again, so
// RecomputeDropDownHeight() has to follow.
void ThemedComboBase::SetThemedListItemHeight(int height) { m_listItemHeight = height; }

void ThemedComboBase::RecomputeDropDownHeight()
{
    // The list caches its row heights; a fresh count makes it ask again.
    // Before the first drop-down the list has no window and nothing cached.
    wxVListBoxComboPopup* popup = GetVListBoxComboPopup();
    // The count stays the same; setting it is what drops the cached heights.
    if (popup && popup->GetHandle())
        popup->SetItemCount(popup->GetItemCount());
}

// Turns the toolkit's paint flags into the item states the colour choice works with. Both can be
// set at once, as for the closed field while it holds the focus.
unsigned ThemedComboBase::ItemStateFromFlags(int flags)
{
    unsigned state = 0;
    if (flags & wxODCB_PAINTING_SELECTED)
        state |= kItemSelected;
    if (flags & wxODCB_PAINTING_CONTROL)
        state |= kItemSelectionField;
    return state;
}

// The one place where the box's colours are settled, used for the field, the rows and the native
// text field alike. A colour the owner set replaces the themed one, and the choice then also
// weighs state, enabling and high contrast.
ThemedItemColours ThemedComboBase::ThemedColours(unsigned state) const
{
    const ThemedComboFieldColours field = ThemedComboFieldColoursFor(ThemedCombosAreDark(*this));
    const wxColour background = m_ownerBackground ? m_tcBgCol : field.background;
    const wxColour text = m_ownerText ? GetForegroundColour() : field.text;
    return ChooseThemedItemColours(OwnerDrawSystemColours::Read(), background, text, IsEnabled(), state,
                                   IsHighContrastActive());
}

void ThemedComboBase::OnDrawBackground(wxDC& dc, const wxRect& rect, int /*item*/, int flags) const
{
    PaintThemedItemBackground(dc, rect, ThemedColours(ItemStateFromFlags(flags)));
}

// Sets the row height from the font plus 4 scaled pixels, so a character height of 16 gives rows
// of 20, and then fits the box's own height while keeping its width. It also accepts a window that
// is not a themed combo, which is only resized.
void ApplyThemedComboItemHeight(wxWindow* comboBox)
{
    if (!comboBox || !comboBox->GetHandle())
        return;
    const int height = comboBox->FromDIP(4) + comboBox->GetCharHeight();
    auto* themed = dynamic_cast<ThemedComboBase*>(comboBox);
    // Stored before the resize and the new measuring below, so that both already work with the new
    // row height.
    if (themed)
        themed->SetThemedListItemHeight(height);
    const wxSize size = comboBox->GetSize();
    // A minimum height, where one is set, is used as the height itself; -1 means there is none,
    // and the best height is taken.
    const int minHeight = comboBox->GetMinSize().GetHeight();
    // GTK draws the selection field at the control's own height, so the
    // field follows the resize.
    if (minHeight == -1)
        comboBox->SetSize(size.GetWidth(), comboBox->GetBestSize().GetHeight());
    else
        comboBox->SetSize(size.GetWidth(), minHeight);
    if (themed)
        themed->RecomputeDropDownHeight();
}

}  // namespace sw

using sw::ApplyThemedComboItemHeight;
using sw::GetThemedItemColours;

// --- qvThemedChoice ---------------------------------------------------------

qvThemedChoice::qvThemedChoice(wxWindow* parent, const wxSize& size, int count, const wxString choices[],
                               const wxString& name)
{
    // The base is made without a window, and Create() builds it afterwards. If that fails, nothing
    // is set up on a window that does not exist.
    if (Create(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, size, count, choices, wxCB_READONLY,
               wxDefaultValidator, name))
        SetUpThemedChoice();
}

qvThemedChoice::qvThemedChoice(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                               const wxArrayString& choices, long style, const wxValidator& validator,
                               const wxString& name)
{
    // Read-only is added to whatever style the caller asks for, so the box has no text field and
    // its value is painted by OnDrawItem().
    if (Create(parent, id, wxEmptyString, pos, size, choices, style | wxCB_READONLY, validator, name))
        SetUpThemedChoice();
}

// The order matters: the cached size is dropped first, because the height set in the last step is
// taken from the best size, and the colours and handlers are in place before that resize.
void qvThemedChoice::SetUpThemedChoice()
{
    // The size the box was made with was measured before its items were in.
    InvalidateBestSize();
    FinishThemedCombo();
    Bind(wxEVT_COMBOBOX, &qvThemedChoice::OnPicked, this);
    Bind(wxEVT_DPI_CHANGED, &qvThemedChoice::OnDpiChanged, this);
    ApplyThemedComboItemHeight(this);
}

void qvThemedChoice::OnPicked(wxCommandEvent& event)
{
    // Owners listen for a choice event, as from a native drop-down list.
    wxCommandEvent choice(wxEVT_CHOICE, GetId());
    // The new event names this box as its sender and carries the index and text of the pick. The
    // combo event itself is not skipped, so it ends here and does not travel on to the parent
    // windows.
    choice.SetEventObject(this);
    choice.SetInt(event.GetInt());
    choice.SetString(event.GetString());
    ProcessWindowEvent(choice);
}

void qvThemedChoice::OnDpiChanged(wxDPIChangedEvent& event)
{
    // The toolkit handles the change of scale as well; the heights have to follow because both the
    // font's pixels and FromDIP() depend on it.
    event.Skip();
    ApplyThemedComboItemHeight(this);
}

bool qvThemedChoice::SetFont(const wxFont& font)
{
    if (!ThemedComboBase::SetFont(font))
        return false;
    // Row height and box height come from the character height, so a new font makes both out of
    // date.
    ApplyThemedComboItemHeight(this);
    return true;
}

// DoGetBestSize() measures the items, so each change of the items has to drop the cached best
// size, here as in the clearing and deleting below. Without that a box filled later would keep the
// width of its former items.
int qvThemedChoice::DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** clientData,
                                  wxClientDataType type)
{
    const int last = ThemedComboBase::DoInsertItems(items, pos, clientData, type);
    InvalidateBestSize();
    return last;
}

void qvThemedChoice::DoClear()
{
    ThemedComboBase::DoClear();
    InvalidateBestSize();
}

void qvThemedChoice::DoDeleteOneItem(unsigned int n)
{
    ThemedComboBase::DoDeleteOneItem(n);
    InvalidateBestSize();
}

wxString qvThemedChoice::GetStringSelection() const
{
    const int n = GetSelection();
    // An empty string stands for no selection, so it can't be told from an item with empty text;
    // GetSelection() tells the two apart.
    return n == wxNOT_FOUND ? wxString() : GetString(static_cast<unsigned>(n));
}

// Takes the larger of the toolkit's measure and the widest item in the current font, each with a
// margin of 4 scaled pixels on both sides. These are the margins OnDrawItem() leaves, so at this
// width the items fit without an ellipsis.
wxSize qvThemedChoice::DoGetBestSize() const
{
    wxSize best = ThemedComboBase::DoGetBestSize();
    best.x += 2 * FromDIP(4);
    // Every item whole in the font the box has now: a font set after the
    // items, or a translation longer than the English text, is not in the
    // list's own measure.
    int widest = 0;
    for (unsigned i = 0; i < GetCount(); ++i)
        widest = std::max(widest, GetTextExtent(GetString(i)).x);
    // If the widest item needs a box of 150 and FromDIP(4) is 4, the result is at least 158. An
    // empty box measures a text width of 0.
    best.x = std::max(best.x, GetSizeFromTextSize(widest).x + 2 * FromDIP(4));
    return best;
}

void qvThemedChoice::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    // The size is applied first and only then recorded. -1 for the height means the caller leaves
    // it alone, and m_ownHeight keeps the first value it was given.
    ThemedComboBase::DoSetSize(x, y, width, height, sizeFlags);
    // The first explicit height under a minimum height is the control's own;
    // GTK's selection field is the control itself, so recording it is all.
    if (GetMinSize().GetHeight() != -1 && height != -1 && m_ownHeight == -1)
        m_ownHeight = height;
}

wxCoord qvThemedChoice::OnMeasureItem(size_t /*item*/) const
{
    const int height = GetThemedListItemHeight();
    // Used until a height has been set; it follows the same rule as ApplyThemedComboItemHeight(),
    // character height plus 4 scaled pixels.
    return height > 0 ? height : GetCharHeight() + FromDIP(4);
}

// Draws the closed field as well as the rows of the list; the flags tell which, and through them
// the colours. An index outside the items draws nothing.
void qvThemedChoice::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    if (item < 0 || static_cast<unsigned>(item) >= GetCount())
        return;
    const sw::ThemedItemColours colours = ThemedColours(ItemStateFromFlags(flags));
    dc.SetTextForeground(colours.text);
    dc.SetFont(GetFont());
    // Keeps text that is taller than its row, or a glyph that reaches past its measured width, out
    // of the neighbouring rows.
    wxDCClipper clip(dc, rect);
    const sw::ChoiceItemTextLayout layout = sw::LayoutChoiceItemText(
        dc, GetString(static_cast<unsigned>(item)), rect, FromDIP(4), GetLayoutDirection() == wxLayout_RightToLeft);
    dc.DrawText(layout.text, layout.x, layout.y);
}

// --- qvThemedComboBox -------------------------------------------------------

qvThemedComboBox::qvThemedComboBox(wxWindow* parent, const wxString& value, const wxArrayString& choices,
                                   const wxString& name)
{
    // Without the read-only style the toolkit makes a text field, which FinishThemedCombo() then
    // colours and watches. Enter is reported as an event of its own, and the native border is left
    // off because PaintThemedCombo() draws one.
    if (Create(parent, wxID_ANY, value, wxDefaultPosition, wxDefaultSize, choices,
               wxCB_DROPDOWN | wxTE_PROCESS_ENTER | wxBORDER_NONE, wxDefaultValidator, name)) {
        FinishThemedCombo();
        Bind(wxEVT_DPI_CHANGED, &qvThemedComboBox::OnDpiChanged, this);
        ApplyItemHeight();
    }
}

void qvThemedComboBox::OnDpiChanged(wxDPIChangedEvent& event)
{
    event.Skip();
    ApplyItemHeight();
}

bool qvThemedComboBox::SetFont(const wxFont& font)
{
    if (!ThemedComboBase::SetFont(font))
        return false;
    ApplyItemHeight();
    return true;
}

// Differs from the choice box: rows are exactly one character height, without extra space, and the
// box is resized only when a minimum height is set. The row height is stored before the list is
// told to measure again.
void qvThemedComboBox::ApplyItemHeight()
{
    if (!GetHandle())
        return;
    SetThemedListItemHeight(GetCharHeight());
    const int minHeight = GetMinSize().GetHeight();
    if (minHeight != -1)
        SetSize(GetSize().GetWidth(), minHeight);
    RecomputeDropDownHeight();
}

wxCoord qvThemedComboBox::OnMeasureItem(size_t /*item*/) const
{
    const int height = GetThemedListItemHeight();
    return height > 0 ? height : GetCharHeight();
}

// Reached for the closed field and for the rows. For the field of an editable box it returns at
// once, or the value would be painted a second time behind the text field.
void qvThemedComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    // The edit part shows the value of an editable box itself.
    if ((flags & wxODCB_PAINTING_CONTROL) && !HasFlag(wxCB_READONLY))
        return;
    if (item < 0 || static_cast<unsigned>(item) >= GetCount())
        return;
    const sw::ThemedItemColours colours = ThemedColours(ItemStateFromFlags(flags));
    dc.SetTextForeground(colours.text);
    dc.SetFont(GetFont());
    sw::DrawItemText(this, dc, GetString(static_cast<unsigned>(item)), rect, FromDIP(4));
}

// --- qvThemedBitmapComboBox -------------------------------------------------

qvThemedBitmapComboBox::qvThemedBitmapComboBox(wxWindow* parent, const wxString& value, const wxString& name)
{
    // Made read-only and without items; text and pictures come in later through Append() and
    // Insert(). As nothing sets a row height here, OnMeasureItem() falls back to the character
    // height until someone does.
    if (Create(parent, wxID_ANY, value, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY, wxDefaultValidator,
               name))
        FinishThemedCombo();
}

// The base class adds the text through DoInsertItems(), which also opens an empty picture slot at
// that position, and the picture is then put into it. A negative index means nothing was added, so
// there is no slot to fill.
int qvThemedBitmapComboBox::Append(const wxString& text, const wxBitmapBundle& bitmap)
{
    const int n = ThemedComboBase::Append(text);
    if (n >= 0)
        SetItemBitmap(static_cast<unsigned>(n), bitmap);
    return n;
}

int qvThemedBitmapComboBox::Insert(const wxString& text, const wxBitmapBundle& bitmap, unsigned int pos)
{
    const int n = ThemedComboBase::Insert(text, pos);
    if (n >= 0)
        SetItemBitmap(static_cast<unsigned>(n), bitmap);
    return n;
}

// An index without a slot is ignored. A picture may be taller than the text, so the list has to
// measure its rows again before it is next shown.
void qvThemedBitmapComboBox::SetItemBitmap(unsigned int n, const wxBitmapBundle& bitmap)
{
    if (n >= m_bitmaps.size())
        return;
    m_bitmaps[n] = bitmap;
    if (GetVListBoxComboPopup())
        RecomputeDropDownHeight();
    Refresh();
}

wxBitmapBundle qvThemedBitmapComboBox::GetItemBitmap(unsigned int n) const
{
    return n < m_bitmaps.size() ? m_bitmaps[n] : wxBitmapBundle();
}

// Keeps one picture slot per item. The number added is taken from the counts before and after:
// adding two items at position 1 of three opens empty slots 1 and 2 and moves the old slot 1 to 3.
int qvThemedBitmapComboBox::DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** clientData,
                                          wxClientDataType type)
{
    const unsigned int before = GetCount();
    const int last = ThemedComboBase::DoInsertItems(items, pos, clientData, type);
    const unsigned int added = GetCount() - before;
    // A sorted box may have put the items anywhere; only unsorted boxes keep
    // pictures by position.
    const unsigned int at = std::min<unsigned int>(pos, static_cast<unsigned int>(m_bitmaps.size()));
    m_bitmaps.insert(m_bitmaps.begin() + at, added, wxBitmapBundle());
    return last;
}

void qvThemedBitmapComboBox::DoClear()
{
    ThemedComboBase::DoClear();
    m_bitmaps.clear();
}

void qvThemedBitmapComboBox::DoDeleteOneItem(unsigned int n)
{
    ThemedComboBase::DoDeleteOneItem(n);
    // Removed after the item, so the pictures behind it move up together with their texts.
    if (n < m_bitmaps.size())
        m_bitmaps.erase(m_bitmaps.begin() + n);
}

// Returns an invalid bitmap for an item without a picture or an index out of range; callers test
// IsOk() and lay the item out as text only. The bundle picks the size that suits this window's
// scale.
wxBitmap qvThemedBitmapComboBox::ItemBitmap(int n) const
{
    if (n < 0 || static_cast<size_t>(n) >= m_bitmaps.size() || !m_bitmaps[size_t(n)].IsOk())
        return wxBitmap();
    return m_bitmaps[size_t(n)].GetBitmapFor(this);
}

wxCoord qvThemedBitmapComboBox::OnMeasureItem(size_t item) const
{
    const int listHeight = GetThemedListItemHeight();
    const int textHeight = listHeight > 0 ? listHeight : GetCharHeight() + FromDIP(4);
    const wxBitmap bitmap = ItemBitmap(static_cast<int>(item));
    // A picture gets one pixel of space above and below: with a text height of 20, a picture of 24
    // makes the row 26 high and one of 16 leaves it at 20.
    return std::max(textHeight, bitmap.IsOk() ? int(bitmap.GetLogicalHeight()) + 2 : 0);
}

wxCoord qvThemedBitmapComboBox::OnMeasureItemWidth(size_t item) const
{
    const wxBitmap bitmap = ItemBitmap(static_cast<int>(item));
    const int bitmapWidth = bitmap.IsOk() ? bitmap.GetLogicalWidth() + FromDIP(6) : 0;
    // Adds up what DrawBitmapItem() draws: 2 before the picture, the picture, 6 after it, the
    // text, and 4 left free on the right. At normal scale a picture of 16 and a text of 50 need
    // 78. A change of the spacing there has to be made here too.
    return FromDIP(2) + bitmapWidth + GetTextExtent(GetString(static_cast<unsigned>(item))).GetWidth() + FromDIP(4);
}

// Puts the picture, centred in height, before the text. In a rectangle of 100 starting at x 0, a
// picture of 16 is drawn at 2 and the text gets 76 pixels from x 24. Without a picture the text
// starts at 2.
void qvThemedBitmapComboBox::DrawBitmapItem(wxDC& dc, const wxRect& rect, int n, const wxString& text) const
{
    int x = rect.x + FromDIP(2);
    const wxBitmap bitmap = ItemBitmap(n);
    if (bitmap.IsOk()) {
        dc.DrawBitmap(bitmap, x, rect.y + (rect.height - int(bitmap.GetLogicalHeight())) / 2, true);
        x += int(bitmap.GetLogicalWidth()) + FromDIP(6);
    }
    const wxRect textRect(x, rect.y, rect.x + rect.width - x, rect.height);
    sw::DrawItemText(this, dc, text, textRect, 0);
}

void qvThemedBitmapComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    const bool field = (flags & wxODCB_PAINTING_CONTROL) != 0;
    if (field && !HasFlag(wxCB_READONLY))
        return;
    // The closed field shows the current selection and the box's value, whatever index was passed;
    // a row shows the item it was asked for.
    const int n = field ? GetSelection() : item;
    if (n < 0 || static_cast<unsigned>(n) >= GetCount())
        return;
    const sw::ThemedItemColours colours = ThemedColours(ItemStateFromFlags(flags));
    dc.SetTextForeground(colours.text);
    dc.SetFont(GetFont());
    wxDCClipper clip(dc, rect);
    DrawBitmapItem(dc, rect, n, field ? GetValue() : GetString(static_cast<unsigned>(n)));
}

// --- qvThemedListBox --------------------------------------------------------

qvThemedListBox::qvThemedListBox(wxWindow* parent, wxWindowID id, const wxSize& size, long style, const wxString& name)
{
    // If the window can't be made, no handler is bound and m_screenReader stays null.
    if (!Create(parent, id, wxDefaultPosition, size, style, name))
        return;
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        event.Skip();
        ApplyCharHeight();
    });
    // The focus rectangle follows the keys, which also go when the window
    // loses the keyboard without the list hearing of it.
    sw::RepaintWhenFocusMoves(*this);
    // Made before the selection handler below is bound, as that handler uses it without a test.
    m_screenReader = std::make_unique<swplatform::AccessibleWindow>(*this, std::make_unique<sw::ListBoxAnswers>(*this));
    // A pick with the keys or the mouse moves the focus item and the
    // selection; the bus hears both.
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
        event.Skip();
        m_screenReader->Answers().Invalidate();
        m_screenReader->SelectionChanged();
        // Row n is item n + 1 for the screen reader, because item 0 is the list itself. A negative
        // index means no row, so no focus move is reported.
        if (event.GetInt() >= 0)
            m_screenReader->FocusMoved(event.GetInt() + 1);
    });
    ApplyCharHeight();
}

qvThemedListBox::~qvThemedListBox() = default;

// Drops the cached font and row height, which RowFont() and OnMeasureItem() fill again when next
// asked. They are cleared before the count is set, since that may already cause rows to be
// measured.
void qvThemedListBox::ApplyCharHeight()
{
    m_rowFont = wxFont();
    m_rowHeight = 0;
    // Rows are measured through OnMeasureItem; a fresh count drops the
    // cached heights.
    SetItemCount(m_items.size());
    Refresh();
}

bool qvThemedListBox::SetFont(const wxFont& font)
{
    if (!wxVListBox::SetFont(font))
        return false;
    ApplyCharHeight();
    return true;
}

int qvThemedListBox::Append(const wxString& text)
{
    // The text is stored before the list learns of the new row, so a row it asks for already has
    // its string.
    m_items.push_back(text);
    SetItemCount(m_items.size());
    return static_cast<int>(m_items.size()) - 1;
}

// Keeps the same item selected although its index may move: with row 2 selected, inserting at 1
// makes it row 3, while inserting at 3 leaves it at 2. A position past the end is taken as the
// end.
void qvThemedListBox::Insert(const wxString& text, unsigned int pos)
{
    pos = std::min<unsigned int>(pos, GetCount());
    const int selection = GetSelection();
    m_items.insert(m_items.begin() + pos, text);
    SetItemCount(m_items.size());
    if (selection != wxNOT_FOUND)
        SetSelection(selection >= int(pos) ? selection + 1 : selection);
}

void qvThemedListBox::Set(const wxArrayString& items)
{
    m_items.assign(items.begin(), items.end());
    SetItemCount(m_items.size());
    // The old selection was an index into the former items and would point at an unrelated text.
    SetSelection(wxNOT_FOUND);
    Refresh();
}

// The selection follows its item: with row 4 selected, deleting row 2 moves it to 3, and deleting
// row 4 itself leaves nothing selected. An index past the end changes nothing.
void qvThemedListBox::Delete(unsigned int n)
{
    if (n >= m_items.size())
        return;
    const int selection = GetSelection();
    m_items.erase(m_items.begin() + n);
    SetItemCount(m_items.size());
    if (selection == int(n))
        SetSelection(wxNOT_FOUND);
    else if (selection > int(n))
        SetSelection(selection - 1);
    Refresh();
}

void qvThemedListBox::Clear()
{
    m_items.clear();
    wxVListBox::Clear();
}

wxString qvThemedListBox::GetString(unsigned int n) const { return n < m_items.size() ? m_items[n] : wxString(); }

void qvThemedListBox::SetString(unsigned int n, const wxString& text)
{
    if (n >= m_items.size())
        return;
    m_items[n] = text;
    // Rows share one height that does not depend on their text, so redrawing this row is enough
    // and nothing has to be measured again.
    RefreshRow(n);
}

// Compares the whole text with case, and returns the first of several equal items.
int qvThemedListBox::FindString(const wxString& text) const
{
    const auto it = std::find(m_items.begin(), m_items.end(), text);
    return it == m_items.end() ? wxNOT_FOUND : static_cast<int>(it - m_items.begin());
}

wxString qvThemedListBox::GetStringSelection() const
{
    const int n = GetSelection();
    return n == wxNOT_FOUND ? wxString() : GetString(static_cast<unsigned>(n));
}

// A text that is not in the list leaves the selection as it was. No event is sent on success, as
// the change comes from code.
bool qvThemedListBox::SetStringSelection(const wxString& text)
{
    const int n = FindString(text);
    if (n == wxNOT_FOUND)
        return false;
    SetSelection(n);
    return true;
}

// Selected and focused are separate bits: a row can have both, either or none. The current row
// counts as focused only while the list holds the keyboard.
unsigned qvThemedListBox::ItemState(size_t n) const
{
    unsigned state = 0;
    if (IsSelected(n))
        state |= sw::kItemSelected;
    if (sw::HoldsKeyboardFocus(*this) && IsCurrent(n))
        state |= sw::kItemFocused;
    return state;
}

void qvThemedListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const
{
    // Uses the same state and colours as OnDrawItem(), so that text and background belong
    // together.
    sw::PaintThemedItemBackground(dc, rect, GetThemedItemColours(this, ItemState(n)));
}

void qvThemedListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (n >= m_items.size())
        return;
    const unsigned state = ItemState(n);
    dc.SetTextForeground(GetThemedItemColours(this, state).text);
    dc.SetFont(RowFont());
    sw::DrawItemText(this, dc, m_items[n], rect, FromDIP(2));
    // The renderer wants a window it may change, while this method is const, hence the cast. The
    // rectangle is drawn last so that the text can't cover it.
    if (state & sw::kItemFocused)
        wxRendererNative::Get().DrawFocusRect(const_cast<qvThemedListBox*>(this), dc, rect);
}

// Fetched once and used for the rows that follow; ApplyCharHeight() clears it when the font or the
// scale changes.
const wxFont& qvThemedListBox::RowFont() const
{
    if (!m_rowFont.IsOk())
        m_rowFont = GetFont();
    return m_rowFont;
}

// Measured once for all rows, whatever their text. A height of 0 means it has not been measured
// since the last ApplyCharHeight().
wxCoord qvThemedListBox::OnMeasureItem(size_t /*n*/) const
{
    if (m_rowHeight <= 0)
        m_rowHeight = GetCharHeight();
    return m_rowHeight;
}
