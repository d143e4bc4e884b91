// Drop-down lists, combo boxes and list boxes whose items follow the light
// or dark appearance instead of the system's white lists. The toolkit's
// native GTK lists cannot be owner-drawn, so the three combo classes stand on
// the toolkit's owner-drawn combo box and the list box on its virtual list
// box; every item is painted through the colour rule and DrawItemText of
// ThemedItemText.h. The parent window owns and frees each control.
#pragma once

#include <memory>

#include <vector>

#include <wx/arrstr.h>
#include <wx/bmpbndl.h>
#include <wx/font.h>
#include <wx/odcombo.h>
#include <wx/vlbox.h>

#include "ui/ThemedItemText.h"

namespace swplatform {
class AccessibleWindow;
}

namespace sw {

// Where the text of one drop-down list item goes: the possibly shortened
// text and its top-left corner.
struct ChoiceItemTextLayout {
    wxString text;
    int x = 0;
    int y = 0;
};

// Margin `margin` on both sides; a text that fits the rectangle but not
// between the margins is centred instead, and a longer one is shortened with
// an ellipsis at its end. Right-aligned at the margin for right-to-left.
ChoiceItemTextLayout LayoutChoiceItemText(const wxDC& dc, const wxString& text, const wxRect& rect, int margin,
                                          bool rightToLeft);

// The owner-drawn combo box the three themed combo classes share: it keeps
// the list item height that the height routines set.
class ThemedComboBase : public wxOwnerDrawnComboBox {
public:
    // Height of the drop-down list's items; -1 lets the class measure.
    void SetThemedListItemHeight(int height);
    int GetThemedListItemHeight() const { return m_listItemHeight; }
    // Has the drop-down list measure its items again.
    void RecomputeDropDownHeight();

public:
    ~ThemedComboBase() override;

protected:
    ThemedComboBase();
    void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    static unsigned ItemStateFromFlags(int flags);
    // The colour rule over the colours the owner gave the box (the combo
    // box keeps its background apart from the window's); colours the owner
    // did not give are the appearance's field colours.
    ThemedItemColours ThemedColours(unsigned state) const;
    // Runs once the box is created: from here on a colour set on the box is
    // the owner's, and an editable box's text field takes the field colours.
    void FinishThemedCombo();
    void OnThemeChange() override;
    // Paints the whole control, `size` being its client size.
    void PaintThemedCombo(wxDC& dc, const wxSize& size);

public:
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    // An editable box's text field takes the disabled or the normal text
    // colour as the box is disabled or enabled again.
    bool Enable(bool enable = true) override;

private:
    // The toolkit colours the box itself while it is created and when the
    // system theme changes (its parent's background, the system's text);
    // only colours the owner sets count as the owner's.
    void ApplyThemedFieldColours();
    // The whole control is the program's: a flat frame in the field colours,
    // the selection field of a read-only box and the drop-down button. The
    // toolkit's own painting would put a system-coloured field and a native
    // button into a dark window.
    void OnThemedPaint(wxPaintEvent& event);

    int m_listItemHeight = -1;
    // A read-only box is one combo box on the accessibility bus, its items
    // the list's; an editable one leaves that to its text field.
    std::unique_ptr<swplatform::AccessibleWindow> m_screenReader;
    bool m_ownerMaySetColours = false;
    bool m_inThemeChange = false;
    bool m_ownerBackground = false;
    bool m_ownerText = false;
};

// The colours of a combo box field the owner did not colour: background,
// text and frame border for the appearance.
struct ThemedComboFieldColours {
    wxColour background;
    wxColour text;
    wxColour border;
};
ThemedComboFieldColours ThemedComboFieldColoursFor(bool dark);

// Item height FromDIP(4) + character height for the drop-down list of any
// themed combo box; the control keeps a minimum height it was given, else
// takes its best height. Nothing happens without a native window.
void ApplyThemedComboItemHeight(wxWindow* comboBox);

}  // namespace sw

// A drop-down list (read-only); sends wxEVT_CHOICE when the user picks an item.
class qvThemedChoice : public sw::ThemedComboBase {
public:
    qvThemedChoice(wxWindow* parent, const wxSize& size, int count, const wxString choices[],
                   const wxString& name = wxASCII_STR("choice"));
    qvThemedChoice(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   const wxArrayString& choices, long style = 0, const wxValidator& validator = wxDefaultValidator,
                   const wxString& name = wxASCII_STR("choice"));

    bool SetFont(const wxFont& font) override;
    // The selected item's text; empty when nothing is selected.
    wxString GetStringSelection() const;
    // The height recorded by the first sized placement under a set minimum
    // height; -1 before.
    int GetOwnHeight() const { return m_ownHeight; }

protected:
    wxSize DoGetBestSize() const override;
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    // The best width follows the items.
    int DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** clientData,
                      wxClientDataType type) override;
    void DoClear() override;
    void DoDeleteOneItem(unsigned int n) override;

private:
    void SetUpThemedChoice();
    void OnPicked(wxCommandEvent& event);
    void OnDpiChanged(wxDPIChangedEvent& event);

    int m_ownHeight = -1;
};

// An editable combo box (the zoom box): the edit part shows the value, the
// list draws themed items.
class qvThemedComboBox : public sw::ThemedComboBase {
public:
    qvThemedComboBox(wxWindow* parent, const wxString& value, const wxArrayString& choices,
                     const wxString& name = wxASCII_STR("comboBox"));

    bool SetFont(const wxFont& font) override;
    // List item height := character height; a set minimum height is kept.
    void ApplyItemHeight();

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;

private:
    void OnDpiChanged(wxDPIChangedEvent& event);
};

// A read-only combo box whose items carry a picture.
class qvThemedBitmapComboBox : public sw::ThemedComboBase {
public:
    qvThemedBitmapComboBox(wxWindow* parent, const wxString& value, const wxString& name = wxASCII_STR("comboBox"));

    int Append(const wxString& text, const wxBitmapBundle& bitmap);
    int Insert(const wxString& text, const wxBitmapBundle& bitmap, unsigned int pos);
    void SetItemBitmap(unsigned int n, const wxBitmapBundle& bitmap);
    wxBitmapBundle GetItemBitmap(unsigned int n) const;

    using sw::ThemedComboBase::Append;
    using sw::ThemedComboBase::Insert;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;
    int DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** clientData,
                      wxClientDataType type) override;
    void DoClear() override;
    void DoDeleteOneItem(unsigned int n) override;

private:
    wxBitmap ItemBitmap(int n) const;
    // Draws the picture and text of item n (or of the selection field).
    void DrawBitmapItem(wxDC& dc, const wxRect& rect, int n, const wxString& text) const;

    std::vector<wxBitmapBundle> m_bitmaps;
};

// A list box of text items; sends the toolkit's list box events. A screen
// reader reads it as a list of its items, the selected one selected, and
// picks an item as a click does.
class qvThemedListBox : public wxVListBox {
public:
    qvThemedListBox(wxWindow* parent, wxWindowID id, const wxSize& size, long style = 0,
                    const wxString& name = wxASCII_STR("listBox"));
    ~qvThemedListBox() override;

    int Append(const wxString& text);
    void Insert(const wxString& text, unsigned int pos);
    void Set(const wxArrayString& items);
    void Delete(unsigned int n);
    void Clear();
    unsigned int GetCount() const { return static_cast<unsigned int>(m_items.size()); }
    wxString GetString(unsigned int n) const;
    void SetString(unsigned int n, const wxString& text);
    int FindString(const wxString& text) const;
    wxString GetStringSelection() const;
    bool SetStringSelection(const wxString& text);

    bool SetFont(const wxFont& font) override;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

private:
    void ApplyCharHeight();
    unsigned ItemState(size_t n) const;
    // The font and the row height the rows are drawn and measured with,
    // read once after each change of font or scale: without a font of its
    // own, asking the toolkit makes a widget to read the theme's, which cost
    // every row of every Append and every paint.
    const wxFont& RowFont() const;

    std::vector<wxString> m_items;
    std::unique_ptr<swplatform::AccessibleWindow> m_screenReader;
    mutable wxFont m_rowFont;
    mutable wxCoord m_rowHeight = 0;
};
